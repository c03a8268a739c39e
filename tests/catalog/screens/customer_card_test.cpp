/*
 * Exercises the customer card through its child widgets, which it finds by object name, and
 * through its public calls kaydet, musteribul, sil and reset. Each test checks what reaches the
 * scripted dialogs, the MUSTERI table (read through the fixture's customers() and str()) and the
 * catalog notifier. Every test gets a fresh card, built after the fixture is set up and deleted
 * before it is torn down. kartDurumu reads "yeni" for a new card and "eski" once a customer is
 * loaded. Tests read it after a save or delete to see which path that call took.
 */
#include "catalog/catalog_notifier.h"
#include "catalog/screens/customer_card.h"
#include "catalog/picker_handover.h"
#include "catalog/catalog_fixture.h"
#include "box_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace belgeon;
using belgeon::test::CatalogFixture;
using belgeon::test::ScriptedDialogs;

namespace {

// One card per test. If the card renames a widget, findChild returns null in these helpers and the
// calls made on that result fail.
class CustomerCardTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        card = new CustomerCard;
    }
    // The card goes before the fixture's teardown. The Esc test sets card to nullptr after the
    // card has destroyed itself, so this delete then does nothing.
    void TearDown() override {
        delete card;
        CatalogFixture::TearDown();
    }
    QComboBox* combo(const char* name) { return card->findChild<QComboBox*>(QLatin1String(name)); }
    QLineEdit* text(const char* name) { return card->findChild<QLineEdit*>(QLatin1String(name)); }
    QPlainTextEdit* address1() { return card->findChild<QPlainTextEdit*>(QStringLiteral("Text1")); }
    // Sets only the editable text of the code and title boxes. The other fields keep what they
    // held.
    void type(const QString& code, const QString& title) {
        combo("Combo1")->setEditText(code);
        combo("Combo2")->setEditText(title);
    }
    // Returns the drop-down entries in list order. Tests use it to see which codes or titles the
    // card reloaded.
    QStringList items(const char* name) {
        QStringList out;
        for (int i = 0; i < combo(name)->count(); ++i) out << combo(name)->itemText(i);
        return out;
    }

    ScriptedDialogs dialogs;
    CustomerCard* card = nullptr;
};

}  // namespace

TEST_F(CustomerCardTest, ScreenCarriesItsNamesCaptionsAndAccessibleNames) {
    EXPECT_EQ(card->objectName(), QStringLiteral("Form2"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Müşteri Tanıtım Kartı"));
    // Each widget's accessible name is its caption on the form, so a lookup by name also checks
    // the caption.
    const std::pair<const char*, const char*> fields[] = {
        {"Combo1", "Müşteri Kodu:"}, {"Combo2", "Ünvanı:"},  {"Text1", "Adres 1:"},  {"Text2", "Adres 2:"},
        {"Text3", "Vergi Dairesi:"}, {"Text4", "Vergi No:"}, {"Text8", "Telefon:"}, {"Text5", "Faks No:"},
        {"Text6", "E-Posta:"}};
    for (const auto& [name, caption] : fields) {
        auto* w = card->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->accessibleName(), QString::fromUtf8(caption));
    }
    // The phone field keeps at most 15 characters and the tax number 50, as the fixture's
    // charactersKept measures them.
    EXPECT_EQ(test::charactersKept(text("Text8")), 15);
    EXPECT_EQ(test::charactersKept(text("Text4")), 50);
}

// The checks run in order; a failing check writes nothing and leaves the card.
TEST_F(CustomerCardTest, SaveChecksShowTheFirstFailingMessageAndWriteNothing) {
    // Each row passes the checks of the rows before it, which fixes the order. Row one has both
    // boxes empty yet gets the title message, so the title is checked before the code is. Row four
    // has a title but no code.
    const struct {
        const char *code, *title, *message;
    } cases[] = {
        {"", "", "Müşteri adı girilmelidir!"},
        {"A\"", "", "Müşteri kodunda çift tırnak karakteri kullanılamaz!"},
        {"A", "B\"", "Müşteri adında çift tırnak karakteri kullanılamaz!"},
        {"", "Işık", "Müşteri kodu girilmelidir!"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that exactly one message belongs to that case.
        dialogs.clear();
        type(QString::fromUtf8(c.code), QString::fromUtf8(c.title));
        card->kaydet();
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.message));
        // Check failures carry no icon. A duplicate code carries Critical and a success
        // Information.
        EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::None);
        EXPECT_EQ(combo("Combo2")->currentText(), QString::fromUtf8(c.title));
    }
    EXPECT_TRUE(customers().isEmpty());
}

TEST_F(CustomerCardTest, NewCustomerIsSavedAsTypedAnnouncedAndTheCardStartsAnew) {
    QSignalSpy saved(&catalogNotifier(), &CatalogNotifier::customersSaved);
    // The first save is refused and nothing is written. The second, with a clean title, goes
    // through.
    type(QStringLiteral("O'NEIL %1"), QStringLiteral("Işık & O'Neil \"Ltd\""));  // the quote in the title is refused
    card->kaydet();
    // value(0) gives an empty string when nothing was shown, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("Müşteri adında çift tırnak karakteri kullanılamaz!"));
    dialogs.clear();
    type(QStringLiteral("O'NEIL %1"), QStringLiteral("Işık & O'Neil Ltd. Şti."));
    address1()->setPlainText(QStringLiteral("Atatürk Cd.\nNo 5"));
    text("Text2")->setText(QStringLiteral("Çankaya"));
    text("Text3")->setText(QStringLiteral("Kavaklıdere"));
    text("Text4")->setText(QStringLiteral("123"));
    text("Text8")->setText(QStringLiteral("0312"));
    text("Text5")->setText(QString());
    text("Text6")->setText(QStringLiteral("a@b.com"));
    card->kaydet();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Müşteri kaydı başarıyla tamamlandı."));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(saved.count(), 1);
    const auto rows = customers();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(str(rows[0].KODU), QStringLiteral("O'NEIL %1"));
    EXPECT_EQ(str(rows[0].ADI_SOYADI), QStringLiteral("Işık & O'Neil Ltd. Şti."));
    EXPECT_EQ(str(rows[0].adresi1), QStringLiteral("Atatürk Cd.\nNo 5"));
    EXPECT_EQ(str(rows[0].vergidairesi), QStringLiteral("Kavaklıdere"));
    // A field left empty is stored as an empty string. A Null here would read as std::nullopt.
    EXPECT_EQ(rows[0].faks_no, std::optional<QString>(QString()));  // empty text, not Null
    EXPECT_EQ(str(rows[0].eposta), QStringLiteral("a@b.com"));
    // Reset: empty, new, lists reloaded.
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
    EXPECT_TRUE(combo("Combo1")->currentText().isEmpty());
    EXPECT_TRUE(text("Text6")->text().isEmpty());
    // After a save the card resets and reloads its lists, so the new code is the only entry.
    EXPECT_EQ(items("Combo1"), QStringList{QStringLiteral("O'NEIL %1")});
}

TEST_F(CustomerCardTest, ANewCardWithAnExistingCodeIsRefusedAndKept) {
    addCustomer(QStringLiteral("IŞIK"), QStringLiteral("Eski"));
    // The duplicate check ignores case under Turkish rules. Upper-cased in Turkish, "ışık" is
    // "IŞIK" (ı becomes I, ş becomes Ş), so it matches the stored code.
    type(QStringLiteral("ışık"), QStringLiteral("Yeni"));
    card->kaydet();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Bu müşteri kodu daha önceden kullanılmış!"));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(customers().size(), 1);
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("Yeni"));
}

TEST_F(CustomerCardTest, LookUpsLoadByCodeOrTitleAndASaveUpdatesTheLoadedCustomer) {
    addCustomer(QStringLiteral("K1"), QStringLiteral("Bir"), QStringLiteral("111"));
    // addCustomer takes no fax, so SQL sets one. Only K1 exists at this point, which leaves K2's
    // faks_no Null.
    Database::open(dbPath).execute(QStringLiteral("UPDATE MUSTERI SET faks_no = '999'"));
    addCustomer(QStringLiteral("K2"), QStringLiteral("İki"));  // faks_no Null
    // An unknown code loads nothing, and the card stays new.
    card->musteribul(QStringLiteral("YOK"), QStringLiteral("kod"));
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
    // The code lookup ignores case. Loading a customer disables the code box, so the loaded row's
    // code cannot be edited.
    card->musteribul(QStringLiteral("k1"), QStringLiteral("kod"));
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("eski"));
    EXPECT_FALSE(combo("Combo1")->isEnabled());
    EXPECT_EQ(combo("Combo1")->currentText(), QStringLiteral("K1"));
    EXPECT_EQ(text("Text5")->text(), QStringLiteral("999"));
    // Under Turkish rules the upper case of "i" is "İ", so "iki" matches the title "İki".
    card->musteribul(QStringLiteral("iki"), QStringLiteral("unvan"));  // Turkish case: İki
    EXPECT_EQ(combo("Combo1")->currentText(), QStringLiteral("K2"));
    // A Null fax is shown as an empty box.
    EXPECT_TRUE(text("Text5")->text().isEmpty());
    text("Text8")->setText(QStringLiteral("222"));
    // The save updates the loaded K2 instead of inserting a row. Its empty fax box now turns the
    // Null into an empty string, and K1 keeps its phone.
    card->kaydet();
    const auto rows = customers();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(str(rows[1].telefonu), QStringLiteral("222"));
    EXPECT_EQ(rows[1].faks_no, std::optional<QString>(QString()));
    EXPECT_EQ(str(rows[0].telefonu), QStringLiteral("111"));
    // The save resets the card, which enables the code box again.
    EXPECT_TRUE(combo("Combo1")->isEnabled());
}

TEST_F(CustomerCardTest, DeleteAsksFirstAndOnlyForALoadedCustomer) {
    addCustomer(QStringLiteral("K1"), QStringLiteral("Bir"));
    // With no customer loaded, the delete is refused with a message before anything is asked.
    card->sil();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Silmek için henüz eski bir kayıt seçmediniz!")});
    card->musteribul(QStringLiteral("K1"), QStringLiteral("kod"));
    dialogs.clear();
    // The No answer covers only the next question. The second sil is asked with no answer queued,
    // goes ahead and removes the row.
    dialogs.answer(MsgResult::No);
    card->sil();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Bu kayıt silinecek, Emin misiniz?"));
    EXPECT_EQ(dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(customers().size(), 1);
    card->sil();
    EXPECT_TRUE(customers().isEmpty());
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
}

// Another window removed the loaded customer: the deletion says so, and a
// save keeps what was typed and offers to add it again.
TEST_F(CustomerCardTest, ACustomerRemovedByAnotherWindowIsReportedAndNothingIsLost) {
    addCustomer(QStringLiteral("K1"), QStringLiteral("Bir"));
    card->musteribul(QStringLiteral("K1"), QStringLiteral("kod"));
    // Removes the row behind the card's back while the card still holds K1 as loaded.
    Database::open(dbPath).execute(QStringLiteral("DELETE FROM MUSTERI"));
    card->sil();
    // last() because the delete's confirmation question is shown before this message.
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Silinecek kayıt veritabanında bulunamadı; başka bir pencereden silinmiş olabilir."));
    addCustomer(QStringLiteral("K1"), QStringLiteral("Bir"));
    card->musteribul(QStringLiteral("K1"), QStringLiteral("kod"));
    Database::open(dbPath).execute(QStringLiteral("DELETE FROM MUSTERI"));
    text("Text8")->setText(QStringLiteral("555"));
    dialogs.clear();
    card->kaydet();
    // A save of the vanished customer keeps what was typed and turns the card new. The next kaydet
    // then inserts the row instead of updating it.
    EXPECT_TRUE(dialogs.texts().value(0).startsWith(QStringLiteral("Bu müşteri kaydı artık veritabanında yok")));
    EXPECT_EQ(text("Text8")->text(), QStringLiteral("555"));
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
    card->kaydet();
    ASSERT_EQ(customers().size(), 1);
    EXPECT_EQ(str(customers()[0].telefonu), QStringLiteral("555"));
}

TEST_F(CustomerCardTest, ASaveThatTheDatabaseRefusesIsReportedAndTheCardKept) {
    // 51 characters is one more than KODU holds, so the insert fails in the database, not in the
    // card's checks. The message is the prefix followed by the database's text.
    type(QString(51, u'K'), QStringLiteral("Uzun kodlu"));  // KODU holds 50
    card->kaydet();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Kayıt yapılamadı: ")));
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("Uzun kodlu"));
    EXPECT_TRUE(customers().isEmpty());
}

TEST_F(CustomerCardTest, ListsHoldTheFirstFiveCustomersByCode) {
    // Codes are added out of order so that the lists must sort them.
    for (const char* c : {"G", "C", "Ç", "A", "F", "B", "D"}) addCustomer(QString::fromUtf8(c), QStringLiteral("T") + c);
    card->reset();
    // Only five of the seven are listed. Ç falls between C and D as in the Turkish alphabet; by
    // code point it would sort after every ASCII letter.
    EXPECT_EQ(items("Combo1"), (QStringList{"A", "B", "C", "Ç", "D"}));
    EXPECT_EQ(items("Combo2"), (QStringList{"TA", "TB", "TC", "TÇ", "TD"}));
}

TEST_F(CustomerCardTest, KeysAndEnterChainDriveTheCard) {
    // The window must be shown and active for focus changes and key clicks to reach the widgets.
    card->show();
    QApplication::setActiveWindow(card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(card));
    addCustomer(QStringLiteral("K1"), QStringLiteral("Bir"));
    // Enter in e-mail goes to the code box, or to the title box while a customer is loaded.
    text("Text6")->setFocus();
    // A focused field gets this background, and loses it again when focus leaves.
    EXPECT_EQ(text("Text6")->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));  // light yellow
    QTest::keyClick(text("Text6"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo("Combo1"));
    EXPECT_NE(text("Text6")->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    // Leaving the code box looks the code up.
    combo("Combo1")->setEditText(QStringLiteral("K1"));
    // Enter in the code box moves focus on and looks the typed code up, loading K1.
    QTest::keyClick(combo("Combo1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo("Combo2"));
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("eski"));
    text("Text6")->setFocus();
    // With a customer loaded the code box is disabled, so the Enter chain from e-mail goes to the
    // title box.
    QTest::keyClick(text("Text6"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), combo("Combo2"));
    // Enter in address 1 is a line break.
    address1()->setFocus();
    // Address 1 is a plain text editor. Enter adds a line there and keeps the focus.
    QTest::keyClick(address1(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), address1());
    // F4 starts anew, F2 saves (the check message shows), F3 asks about a delete.
    QTest::keyClick(address1(), Qt::Key_F4);
    EXPECT_EQ(card->kartDurumu(), QStringLiteral("yeni"));
    dialogs.clear();
    QTest::keyClick(combo("Combo2"), Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Müşteri adı girilmelidir!")});
    QTest::keyClick(combo("Combo2"), Qt::Key_F3);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Silmek için henüz eski bir kayıt seçmediniz!"));
    // The picker is opened with the card's caller word.
    int opened = 0;
    // The hook counts the opens, and the caller word is cleared first, so the later checks show
    // that the button set both.
    catalogHooks().openCustomerPicker = [&] { ++opened; };
    appContext().customerPickerCaller.clear();
    card->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(appContext().customerPickerCaller, QStringLiteral("ch_karti"));
    // Esc closes.
    QPointer<CustomerCard> alive(card);
    QTest::keyClick(combo("Combo2"), Qt::Key_Escape);
    // Closing with Esc removes the card by a deferred delete. Sending the posted DeferredDelete
    // events carries that out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // Keeps TearDown from deleting the card a second time.
    card = nullptr;
}
