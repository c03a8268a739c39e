/*
 * These tests cover the total-captions screen that the main window opens as "Form22". SetUp sets
 * every caption column of the working database to NULL before the main window exists, so the
 * screen starts from the fallback texts. The tests check four things: what saving writes, and only
 * to the working database; an emptied caption; a caption over the length limit; and how the boxes
 * show focus.
 */
#include "shell/screens/captions_screen.h"
#include "shell/screens/main_window.h"
#include "shell/total_captions.h"

#include "shell/shell_fixture.h"

#include <QPushButton>

using namespace belgeon;
using belgeon::test::ShellTest;

namespace {

// The three lists are parallel by index: column i, box i and fallback i belong together. For
// example, index 2 pairs kdv_etiket, Text2 and "K.D.V:". The box numbers do not follow the column
// order.
const QStringList kFields = {
    QStringLiteral("faturamatrah_etiket"), QStringLiteral("iskonto_etiket"),  QStringLiteral("kdv_etiket"),
    QStringLiteral("aratoplam_etiket"),    QStringLiteral("geneltoplam_etiket"), QStringLiteral("tevkifat_etiket"),
    QStringLiteral("tevkifat_tahsil_etiket"), QStringLiteral("tahsiledilecektutar_etiket"),
    QStringLiteral("masraf_etiket")};
const QStringList kBoxes = {QStringLiteral("Text9"), QStringLiteral("Text1"), QStringLiteral("Text2"),
                            QStringLiteral("Text3"), QStringLiteral("Text4"), QStringLiteral("Text5"),
                            QStringLiteral("Text6"), QStringLiteral("Text8"), QStringLiteral("Text7")};
const QStringList kFallbacks = {
    QStringLiteral("Fatura Matrahı:"),   QStringLiteral("Toplam İskonto:"),    QStringLiteral("K.D.V:"),
    QStringLiteral("Aratoplam:"),        QStringLiteral("Genel Toplam:"),      QStringLiteral("Tevkif Edilen KDV:"),
    QStringLiteral("Tahsil Edilen KDV:"), QStringLiteral("Tahsil Edilecek Toplam Tutar:"),
    QStringLiteral("Alan Vergisi:")};

class CaptionsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        work = pointElsewhere();
        QStringList sets;
        // This builds a single statement of the form "update AYARLAR set
        // faturamatrah_etiket=NULL,… where id=1".
        for (const QString& f : kFields) sets << f + QStringLiteral("=NULL");
        exec(work, QStringLiteral("update AYARLAR set ") + sets.join(u',') + QStringLiteral(" where id=1"));
        main = std::make_unique<MainWindow>();
    }
    // A NULL column reads back as an empty string.
    QString column(const QString& f) {
        return stored(work, QStringLiteral("select %1 from AYARLAR where id=1").arg(f)).toString();
    }
    QString work;
    std::unique_ptr<MainWindow> main;
};

}  // namespace

TEST_F(CaptionsTest, NullCaptionsShowTheirTextsAndKaydetStoresThemInTheWorkingDatabase) {
    // The program database's value is kept so the end of the test can show that saving left it
    // alone.
    const QVariant programBefore = stored(programDb, QStringLiteral("select kdv_etiket from AYARLAR"));
    QWidget* s = main->openScreen(QStringLiteral("Form22"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isWindow());
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Etiket Ayarları"));
    for (int i = 0; i < kBoxes.size(); ++i) {
        auto* box = s->findChild<QLineEdit*>(kBoxes[i]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), kFallbacks[i]);
    }
    s->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("KDV %18:"));
    s->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "no message";
    EXPECT_FALSE(s->isVisible());
    for (int i = 0; i < kFields.size(); ++i)
        EXPECT_EQ(column(kFields[i]), i == 2 ? QStringLiteral("KDV %18:") : kFallbacks[i]);
    EXPECT_EQ(stored(programDb, QStringLiteral("select kdv_etiket from AYARLAR")), programBefore);
}

TEST_F(CaptionsTest, AnEmptiedCaptionIsStoredEmptyAndShowsItsTextAgain) {
    QWidget* s = main->openScreen(QStringLiteral("Form22"));
    s->findChild<QLineEdit*>(QStringLiteral("Text7"))->clear();
    static_cast<TotalCaptionsScreen*>(s)->kaydet();
    // An emptied box is stored as an empty string, not as NULL.
    EXPECT_EQ(stored(work, QStringLiteral("select masraf_etiket from AYARLAR")), QVariant(QString()));
    // Pending deletions run before reopening, so the second openScreen does not meet the first
    // screen while it is being deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s = main->openScreen(QStringLiteral("Form22"));
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("Text7"))->text(), QStringLiteral("Alan Vergisi:"));
}

TEST_F(CaptionsTest, ACaptionTooLongForItsFieldIsRefusedWithNothingWritten) {
    QWidget* s = main->openScreen(QStringLiteral("Form22"));
    s->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("yeni"));
    // Text4 pairs with geneltoplam_etiket, and 51 characters is one over the 50 the message names.
    s->findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(QString(51, u'x'));
    s->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Genel Toplam Etiketi en fazla 50 karakter olabilir.")});
    // The valid edit to Text1 is not saved either, so its column stays NULL.
    EXPECT_TRUE(stored(work, QStringLiteral("select iskonto_etiket from AYARLAR")).isNull());
}

TEST_F(CaptionsTest, BoxesTurnYellowWithTheirTextSelected) {
    QWidget* s = main->openScreen(QStringLiteral("Form22"));
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    auto* untouched = s->findChild<QLineEdit*>(QStringLiteral("Text5"));
    auto* second = s->findChild<QLineEdit*>(QStringLiteral("Text1"));
    // Focus given by the mouse selects the whole text.
    second->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(second->selectedText(), QStringLiteral("Toplam İskonto:"));
    QTest::keyClick(second, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s->findChild<QLineEdit*>(QStringLiteral("Text2"))->hasFocus());
    // The yellow background stays after focus moves on, while a box that never had focus never
    // turns yellow.
    EXPECT_EQ(second->palette().color(QPalette::Base), QColor(255, 255, 192)) << "the colour stays";
    EXPECT_NE(untouched->palette().color(QPalette::Base), QColor(255, 255, 192));
}
