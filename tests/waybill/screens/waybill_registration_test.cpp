// The waybill screen in the main window: opened from its menu item, always
// maximised, laid out by the resize rule, reached by the printing through its
// access, and opening the print dialog once one is registered.
#include "catalog/screens/catalog_registration.h"
#include "shell/screens/main_window.h"
#include "waybill/screens/waybill_registration.h"
#include "waybill/screens/screen_fixture.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace belgeon;

namespace {

class WaybillInMainWindow : public test::WaybillScreenFixture {
protected:
    void SetUp() override {
        WaybillScreenFixture::SetUp();
        window = new MainWindow;
        registerCatalogScreens(*window);
        registerWaybillScreens(*window);
        window->resize(1200, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override {
        delete window;
        waybillScreenAccess() = WaybillScreenAccess{};
        WaybillScreenFixture::TearDown();
    }
    WaybillEntryScreen* fromMenu() {
        window->menuItem(QStringLiteral("irsaliye"))->trigger();
        QCoreApplication::processEvents();
        screen = qobject_cast<WaybillEntryScreen*>(window->screen(QStringLiteral("Form27")));
        return screen;
    }
    QMdiSubWindow* sub() const { return qobject_cast<QMdiSubWindow*>(screen->parentWidget()); }

    MainWindow* window = nullptr;
};

}  // namespace

TEST_F(WaybillInMainWindow, MenuOpensItMaximisedAndItStaysSo) {
    ASSERT_TRUE(window->menuItem(QStringLiteral("irsaliye"))->isEnabled());
    ASSERT_TRUE(fromMenu());
    ASSERT_TRUE(sub());
    EXPECT_TRUE(sub()->isMaximized());
    box("Text1")->setText(QStringLiteral("yazıldı"));
    fromMenu();  // again: the same screen comes forward, nothing reset
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("yazıldı"));
    sub()->showMinimized();
    QTest::qWait(20);
    EXPECT_TRUE(sub()->isMaximized());
    sub()->showNormal();
    QTest::qWait(20);
    EXPECT_TRUE(sub()->isMaximized());
}

// Two sizes of the main window: the grid, its name column and the notes follow.
TEST_F(WaybillInMainWindow, ResizeRuleAtTwoSizes) {
    ASSERT_TRUE(fromMenu());
    for (QSize size : {QSize(1000, 750), QSize(1400, 1000)}) {
        window->resize(size);
        QTest::qWait(20);
        const int w = forms::toTwips(sub()->frameGeometry().width());
        const int h = forms::toTwips(sub()->frameGeometry().height());
        EXPECT_EQ(sub()->size(), window->mdiArea()->viewport()->size());
        EXPECT_NEAR(forms::toTwips(grid()->width()), w - 250, 15);
        EXPECT_NEAR(forms::toTwips(grid()->height()), h - 6525, 15);
        EXPECT_NEAR(forms::toTwips(grid()->horizontalHeader()->sectionSize(4)), w - 5550, 15);
        EXPECT_NEAR(forms::toTwips(memo("Text17")->width()), w - 300, 15);
    }
}

// The printing reads the waybill on the screen and resets it; the print
// dialog opens after a save answered Yes once it is registered.
TEST_F(WaybillInMainWindow, AccessForThePrintingAndThePrintDialog) {
    EXPECT_FALSE(window->screen(QStringLiteral("Form27")));
    auto first = currentWaybillScreen();  // loads the screen hidden
    ASSERT_TRUE(first);
    EXPECT_EQ(first->series, QStringLiteral("A"));
    EXPECT_EQ(first->number, QStringLiteral("1"));
    ASSERT_TRUE(fromMenu());
    int opened = 0;
    window->registerScreen(QStringLiteral("Form45"), [&opened] {
        ++opened;
        return new QWidget;
    });
    combo("Combo2")->setEditText(QStringLiteral("Işık"));
    box("Text6")->setText(QStringLiteral("ÖZ"));
    addLine(QStringLiteral("X1"));
    key(Qt::Key_F2);
    EXPECT_EQ(opened, 1);
    auto saved = currentWaybillScreen();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->number, QStringLiteral("1"));
    EXPECT_EQ(saved->specialCode, QStringLiteral("ÖZ"));
    // The printing's end starts a new waybill without moving the focus.
    focus(box("Text2"));
    waybillScreenAccess().yeni();
    EXPECT_EQ(box("Text12")->text(), QStringLiteral("2"));
    EXPECT_TRUE(box("Text6")->text().isEmpty());
    EXPECT_TRUE(workLines().isEmpty());
    EXPECT_TRUE(box("Text2")->hasFocus());
}

// The picker buttons set their caller words and open the pickers.
TEST_F(WaybillInMainWindow, PickerButtonsOpenThePickers) {
    ASSERT_TRUE(fromMenu());
    for (const char* button : {"Command1", "Command3"}) {
        appContext().customerPickerCaller.clear();
        screen->findChild<QPushButton*>(QLatin1String(button))->click();
        EXPECT_EQ(appContext().customerPickerCaller, QStringLiteral("irsaliye_cikis"));
        EXPECT_TRUE(window->screen(QStringLiteral("Form41"))) << button;
        window->unloadScreen(QStringLiteral("Form41"));
    }
    screen->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    EXPECT_EQ(appContext().productPickerCaller, QStringLiteral("cikis_irsaliyesi"));
    EXPECT_TRUE(window->screen(QStringLiteral("Form42")));
}
