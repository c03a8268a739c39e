// The bulk-invoicing screen in the main window: opened from its menu, its
// least size, and the hand-over of the issued invoices to bulk printing.
#include "bulk_screen_fixture.h"

#include "platform/forms/field_entry.h"

#include <QMdiSubWindow>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class BulkInMainWindow : public BulkScreenFixture {
protected:
    void SetUp() override {
        BulkScreenFixture::SetUp();
        openMainWindow();
    }
    BulkIssueScreen* openFromMenu() { return BulkScreenFixture::openFromMenu("topfat_olustur", "Form30"); }
    // Bulk printing as another part of the program builds it: its screen takes
    // the request through the hand-over while it lives.
    void registerBulkPrinting() {
        window->registerScreen(QStringLiteral("Form31"), [this] {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("Form31"));
            BulkPrintHandover::setReceiver([this](const BulkPrintRequest& r) { received << r; });
            return w;
        });
    }

    QList<BulkPrintRequest> received;
};

}  // namespace

TEST_F(BulkInMainWindow, TheMenuOpensTheScreenMaximisedAndItSpringsBackToItsLeastSize) {
    ASSERT_TRUE(window->menuItem(QStringLiteral("topfat_olustur"))->isEnabled());
    ASSERT_TRUE(openFromMenu());
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(focused(), box("Text12"));
    // The grid takes the window's width less 405 twips.
    EXPECT_NEAR(forms::toTwips(grid()->width()), forms::toTwips(sub->width()) - 405, 30);

    sub->showNormal();
    sub->resize(400, 300);
    settle();
    EXPECT_GE(forms::toTwips(sub->width()), 13140 - 15);
    EXPECT_GE(forms::toTwips(sub->height()), 9500 - 15);
}

TEST_F(BulkInMainWindow, YesHandsTheIssuedRangeToBulkPrintingAndNoDoesNot) {
    registerBulkPrinting();
    addCustomer("C1", "Birinci");
    addCustomer("C2", "İkinci");
    ASSERT_TRUE(openFromMenu());
    exampleTemplate(1, 2);
    dialogs.answer(MsgResult::No);
    run();
    EXPECT_FALSE(window->screen(QStringLiteral("Form31")));
    EXPECT_TRUE(received.isEmpty());

    exampleTemplate(1, 2);
    dialogs.answer(MsgResult::Yes);
    run();
    ASSERT_TRUE(window->screen(QStringLiteral("Form31")));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], (BulkPrintRequest{"A", "3", "4"}));
}
