// The wizard and the open-waybill picker with the sales invoice screen in the
// main window, from the menu to the stored invoice and the waybills' marks.
#include "main_window_fixture.h"

#include "catalog/record_table_model.h"
#include "invoice/screens/invoice_wizard.h"
#include "invoice/screens/waybill_picker.h"
#include "invoice/waybill_marks.h"
#include "waybill/screens/waybill_entry_screen.h"
#include "waybill_picking.h"

#include <QRadioButton>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class WizardInMainWindow : public InvoiceInMainWindow {
protected:
    InvoiceWizard* openWizard() {
        window->menuItem(QStringLiteral("sihirbaz"))->trigger();
        settle();
        return qobject_cast<InvoiceWizard*>(window->screen(QStringLiteral("Form13")));
    }
    static void set(QWidget* wizard, const char* box, const QString& text) {
        auto* e = wizard->findChild<QLineEdit*>(QLatin1String(box));
        ASSERT_TRUE(e) << box;
        e->setText(text);
    }
    void addWaybillLine(const QString& series, const QString& number, const QString& code, const QString& quantity,
                        bool invoiced = false) {
        sql("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, adi_soyadi, giris_cikis, faturalandi, "
            "urunkodu, MIKTAR) VALUES (?, ?, 'M1', 'Müşteri Bir', 'C', ?, ?, ?)",
            {series, number, invoiced, code, quantity});
    }
    void takeWaybill(const QString& series, const QString& number) {
        test::takeWaybill(*window, *box("Text12"), series, number);
    }
    QStringList invoicedWaybills() {
        QStringList out;
        const RecordSet rs = Database::open(db).query(
            "SELECT Serino || '/' || irsaliye_no FROM irsaliyeler WHERE faturalandi <> 0 ORDER BY rowid");
        for (int r = 0; r < rs.rowCount(); ++r) out << rs.value(r, 0).toString();
        return out;
    }
    // "series/number:customer=mark" of each stored waybill.
    QStringList waybillMarks() { return column("SELECT DISTINCT Serino || '/' || irsaliye_no || ':' || musterikodu || '=' || "
                                              "COALESCE(faturalandi, 0) FROM irsaliyeler ORDER BY 1"); }
    // "series|number|customer|waybill numbers" of each stored invoice, and its summary rows.
    QStringList storedInvoices() {
        return column("SELECT DISTINCT Serino || '|' || FATURANO || '|' || musterikodu || '|' || irsaliye_no "
                      "FROM FATURALAR ORDER BY 1") +
               column("SELECT 'özet ' || Serino || '|' || faturano FROM FATURA_OZET ORDER BY 1");
    }
    QStringList column(const QString& sql) {
        QStringList out;
        const RecordSet rs = Database::open(db).query(sql);
        for (int r = 0; r < rs.rowCount(); ++r) out << rs.value(r, 0).toString();
        return out;
    }
    // "series/number" of the rows the open-waybill picker lists for the invoice on screen (F6), then closed.
    QStringList pickerRows() {
        QTest::keyClick(box("Text12"), Qt::Key_F6);
        settle();
        auto* picker = qobject_cast<OpenWaybillPicker*>(window->screen(QStringLiteral("Form29")));
        if (!picker) return {"no picker"};
        QStringList out;
        for (int r = 0; r < picker->model()->rowCount(); ++r)
            out << picker->model()->text(r, "serino") + u'/' + picker->model()->text(r, "irsaliye_no");
        window->unloadScreen(QStringLiteral("Form29"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        return out;
    }
    // The customer code typed into its box and left, as the user changes it.
    void chooseCustomer(const QString& code) {
        // Back on the invoice, as after the picker has closed.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        type("Combo1", code);
        key(Qt::Key_Tab);
    }
    // The grid line at `row` deleted with the Delete key, as the user deletes it.
    void deleteGridLine(int row) {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(row, 0));
        key(Qt::Key_Delete, grid());
    }
    // F2 on the invoice, the print question answered No; the messages shown.
    QStringList saveWithF2() {
        dialogs.clear();
        dialogs.answer(MsgResult::No);
        key(Qt::Key_F2, box("Text12"));
        return dialogs.texts();
    }
    // "series/number:customer=mark@invoice" of each stored waybill (@- without the invoice that billed it).
    QStringList billedMarks() {
        return column("SELECT DISTINCT Serino || '/' || irsaliye_no || ':' || musterikodu || '=' || "
                      "COALESCE(faturalandi, 0) || '@' || COALESCE(faturalayan_serino || '/' || faturalayan_no, '-') "
                      "FROM irsaliyeler ORDER BY 1");
    }
    // The customer code `was` on the waybill screen retyped as `code` and left, as the user changes it.
    void retypeWaybillCustomer(WaybillEntryScreen* waybills, const QString& was, const QString& code) {
        auto* box = waybills->findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_EQ(box->currentText(), was);
        box->setFocus(Qt::TabFocusReason);
        box->lineEdit()->selectAll();
        keys(box, code);
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
    }
    // F2 on the waybill screen.
    void saveWaybillWithF2(WaybillEntryScreen* waybills) {
        QTest::keyClick(waybills->findChild<QLineEdit*>(QStringLiteral("Text1")), Qt::Key_F2);
        settle();
    }
    // The waybill screen from the menu, with the stored waybill of that number loaded as the user loads it.
    WaybillEntryScreen* openWaybill(const QString& number) {
        window->menuItem(QStringLiteral("irsaliye"))->trigger();
        settle();
        auto* waybills = qobject_cast<WaybillEntryScreen*>(window->screen(QStringLiteral("Form27")));
        if (!waybills) return nullptr;
        auto* box = waybills->findChild<QLineEdit*>(QStringLiteral("Text12"));
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        keys(box, number);
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
        return waybills;
    }
    void customersAndWaybills() {
        addCustomer("M1", "Müşteri Bir");
        addCustomer("M2", "Müşteri İki");
        addProduct("P1", "Çay", localeForm("12,50"));
        addProduct("P2", "Şeker", localeForm("3,00"));
        sql("UPDATE IRSALIYE_AYARLAR SET serino = 'A'");
        addWaybillLine("A", "5", "P1", "1");
        addWaybillLine("A", "6", "P1", "2");
        addWaybillLine("A", "7", "P2", "3");
    }
};

}  // namespace

// Default series A up to 10, B up to 50: the wizard proposes 51; after "Bitir"
// the screen shows the wizard's lines under A/51 with their totals, and F2 stores A/51.
TEST_F(WizardInMainWindow, TheWizardLeadsToASavedInvoice) {
    for (int n = 1; n <= 10; ++n) storeInvoice("A", n);
    storeInvoice("B", 50);
    InvoiceWizard* wizard = openWizard();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->findChild<QLineEdit*>("Text0")->text(), "51");
    set(wizard, "Text1", "M1");
    set(wizard, "Text2", "Müşteri Bir");
    set(wizard, "Text7", "12");
    wizard->findChild<QComboBox*>("Combo2")->setCurrentIndex(0);  // "Dahil"
    while (wizard->page() != 8) wizard->next();
    set(wizard, "Text8", "P1");
    set(wizard, "Text9", "Kalem");
    set(wizard, "Text10", "2");
    set(wizard, "Text13", "118");
    wizard->findChild<QPushButton*>("Command4")->click();
    wizard->findChild<QPushButton*>("Command6")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(window->screen(QStringLiteral("Form13")), nullptr);

    screen = qobject_cast<SalesInvoiceScreen*>(window->screen(QStringLiteral("Form3")));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(text("Text19"), "A");
    EXPECT_EQ(text("Text12"), "51");
    EXPECT_EQ(text("Combo1"), "M1");
    EXPECT_EQ(text("Combo2"), "Müşteri Bir");
    EXPECT_EQ(text("Combo3"), "Dahil");
    EXPECT_EQ(text("Text4"), "12");
    EXPECT_EQ(text("Text1"), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(screen->invoiceScreen().totals.grandTotal, localeForm("236,00"));

    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2, box("Text12"));
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    const auto lines = storedLines();
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.last().FATURANO, 51);
    EXPECT_EQ(str(lines.last().serino), "A");
    EXPECT_EQ(str(lines.last().BR_FIYAT), localeForm("100,00"));
    EXPECT_EQ(str(lines.last().irsaliye_no), "12");
    EXPECT_TRUE(invoicedWaybills().isEmpty());  // a number typed in the wizard marks nothing
}

// The invoice screen is closed first, through its own question; while it stays
// open with its lines, the wizard does not open.
TEST_F(WizardInMainWindow, TheWizardOpensOnceTheInvoiceScreenCloses) {
    openFromMenu();
    combo("Combo2")->setEditText("Müşteri");
    addLine("Kalem", "P1", "1", "", "18", "10");
    dialogs.answer(MsgResult::No);
    EXPECT_EQ(openWizard(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"});
    EXPECT_TRUE(screen);
    EXPECT_EQ(draftLines(), 1);

    dialogs.answer(MsgResult::Yes);
    EXPECT_TRUE(openWizard());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->screen(QStringLiteral("Form3")), nullptr);
    EXPECT_EQ(draftLines(), 0);
}

// Waybills taken in from the picker become lines; the saved invoice marks them,
// its deletion releases them; another series' waybill of the same number stays open.
TEST_F(WizardInMainWindow, WaybillsBecomeAnInvoiceThatMarksThem) {
    addCustomer("M1", "Müşteri Bir");
    addProduct("P1", "Çay", localeForm("12,50"));
    addWaybillLine("A", "5", "P1", "3");
    addWaybillLine("B", "5", "P1", "1");
    addWaybillLine("A", "7", "P1", localeForm("2,5"));
    openFromMenu();
    combo("Combo1")->setEditText("M1");
    combo("Combo2")->setEditText("Müşteri Bir");
    takeWaybill("A", "5");
    EXPECT_EQ(text("Text4"), "5");
    EXPECT_EQ(gridRows(), 1);
    dialogs.answer(MsgResult::Yes);
    takeWaybill("A", "7");
    EXPECT_EQ(dialogs.texts(), QStringList{"P1 kodlu ürün faturada var. Miktarları birleştirilsin mi?"});
    EXPECT_EQ(text("Text4"), "5,7");
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(screen->invoiceScreen().totals.subtotal, localeForm("68,75"));
    // The same waybill again: only the message.
    dialogs.clear();
    takeWaybill("A", "5");
    EXPECT_EQ(dialogs.texts(), QStringList{"Bu irsaliye faturada zaten var!"});
    EXPECT_EQ(text("Text4"), "5,7");
    EXPECT_EQ(gridRows(), 1);
    EXPECT_TRUE(invoicedWaybills().isEmpty());  // open until the invoice is saved

    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2, box("Text12"));
    EXPECT_EQ(invoicedWaybills(), (QStringList{"A/5", "A/7"}));

    ASSERT_TRUE(screen->faturabul("A", "1"));
    EXPECT_EQ(screen->invoiceScreen().waybills, (QList<WaybillPair>{{"A", "5"}, {"A", "7"}}));
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_TRUE(storedLines().isEmpty());
    EXPECT_EQ(invoicedWaybills(), QStringList{});

    // An invoice stored before its lines kept their waybills, whose number two
    // series of the customer's invoiced waybills carry, and no other invoice:
    // the load says it holds both, and the delete releases both.
    addWaybillLine("A", "9", "P1", "1", true);
    addWaybillLine("B", "9", "P1", "1", true);
    storeInvoice("A", 20);
    sql("UPDATE FATURALAR SET irsaliye_no = '9', musterikodu = 'M1', irsaliyeleri = NULL WHERE FATURANO = 20");
    dialogs.clear();
    ASSERT_TRUE(screen->faturabul("A", "20"));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("9 (A, B)"));
    EXPECT_EQ(screen->invoiceScreen().waybills, (QList<WaybillPair>{{"A", "9"}, {"B", "9"}}));
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_EQ(invoicedWaybills(), QStringList{});
}

// A waybill taken in and the customer then changed: the save is refused while
// the invoice holds the waybill, so one waybill never goes to two invoices.
TEST_F(WizardInMainWindow, AWaybillGoesToOneInvoiceWhateverTheCustomerBecomes) {
    customersAndWaybills();
    openFromMenu();
    chooseCustomer("M1");
    EXPECT_EQ(text("Combo2"), "Müşteri Bir");
    takeWaybill("A", "6");
    chooseCustomer("M2");
    EXPECT_EQ(saveWithF2(), QStringList{"Faturadaki A seri 6 numaralı irsaliye M1 kodlu müşterinin.\nİrsaliyesi "
                                        "alınmış bir faturanın müşterisi değiştirilemez."});
    EXPECT_EQ(storedInvoices(), QStringList{});
    EXPECT_EQ(waybillMarks(), (QStringList{"A/5:M1=0", "A/6:M1=0", "A/7:M1=0"}));

    chooseCustomer("M1");
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|6", "özet A|1"}));
    EXPECT_EQ(waybillMarks(), (QStringList{"A/5:M1=0", "A/6:M1=1", "A/7:M1=0"}));
    // The next invoice of the customer no longer lists it.
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), (QStringList{"A/5", "A/7"}));
}

// A waybill taken in, then given another customer on the waybill screen
// before the invoice is saved: the save is refused with what happened (the
// waybill moved, the invoice's customer is as it was); once its line is
// deleted the invoice is saved without it.
TEST_F(WizardInMainWindow, AWaybillMovedAfterItWasTakenInIsNamedSo) {
    customersAndWaybills();
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "6");
    takeWaybill("A", "7");

    WaybillEntryScreen* waybills = openWaybill("6");
    ASSERT_TRUE(waybills);
    retypeWaybillCustomer(waybills, "M1", "M2");
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    saveWaybillWithF2(waybills);
    ASSERT_EQ(dialogs.texts(), QStringList{"İrsaliye Kaydedildi. Yazdırılsın mı?"});
    ASSERT_EQ(waybillMarks(), (QStringList{"A/5:M1=0", "A/6:M2=0", "A/7:M1=0"}));

    window->openScreen(QStringLiteral("Form3"));
    settle();
    EXPECT_EQ(text("Combo1"), "M1");
    EXPECT_EQ(saveWithF2(),
              QStringList{"Faturadaki A seri 6 numaralı irsaliye faturaya alındıktan sonra M2 kodlu müşteriye "
                          "aktarılmış.\nBu irsaliyenin satırlarını faturadan silin ya da irsaliyeyi yeniden M1 kodlu "
                          "müşteriye aktarın."});
    EXPECT_EQ(storedInvoices(), QStringList{});
    ASSERT_EQ(gridRows(), 2);
    deleteGridLine(0);  // the line of waybill 6
    ASSERT_EQ(gridRows(), 1);
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|7", "özet A|1"}));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "A/6:M2=0@-", "A/7:M1=1@A/1"}));
}

// A stored invoice whose customer is changed keeps its waybill; deleted, it
// lets the waybill go to the customer's next invoice.
TEST_F(WizardInMainWindow, ADeletedInvoiceReleasesItsWaybillWhateverTheScreenShows) {
    customersAndWaybills();
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "5");
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(waybillMarks(), (QStringList{"A/5:M1=1", "A/6:M1=0", "A/7:M1=0"}));

    ASSERT_TRUE(screen->faturabul("A", "1"));
    chooseCustomer("M2");
    EXPECT_EQ(saveWithF2(), QStringList{"Faturadaki A seri 5 numaralı irsaliye M1 kodlu müşterinin.\nİrsaliyesi "
                                        "alınmış bir faturanın müşterisi değiştirilemez."});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|5", "özet A|1"}));

    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura kalıcı olarak silinecek, onaylıyor musunuz?"});
    EXPECT_EQ(storedInvoices(), QStringList{});
    EXPECT_EQ(waybillMarks(), (QStringList{"A/5:M1=0", "A/6:M1=0", "A/7:M1=0"}));
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), (QStringList{"A/5", "A/6", "A/7"}));
}

// An invoiced waybill deleted on the waybill screen (the user warned) and a new
// one made under its number: saving the invoice again marks nothing it did not take in.
TEST_F(WizardInMainWindow, AnInvoiceSavedAgainMarksNoWaybillItDidNotTakeIn) {
    customersAndWaybills();
    sql("DELETE FROM irsaliyeler WHERE irsaliye_no = '7'");  // 6 is the last number
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "6");
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});

    window->menuItem(QStringLiteral("irsaliye"))->trigger();
    settle();
    auto* waybills = qobject_cast<WaybillEntryScreen*>(window->screen(QStringLiteral("Form27")));
    ASSERT_TRUE(waybills);
    waybills->irsaliyebul("A", "6");
    settle();
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    QTest::keyClick(waybills->findChild<QLineEdit*>(QStringLiteral("Text1")), Qt::Key_F3);
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"Bu irsaliye A seri 1 numaralı faturayla faturalanmış; silinirse faturası "
                                           "olduğu gibi kalır.\nİrsaliye kalıcı olarak silinecek, onaylıyor musunuz?"});
    EXPECT_EQ(waybillMarks(), QStringList{"A/5:M1=0"});

    // A new waybill of the customer takes the free number 6 and is saved open.
    auto* number = waybills->findChild<QLineEdit*>(QStringLiteral("Text12"));
    EXPECT_EQ(number->text(), "6");
    auto* code = waybills->findChild<QComboBox*>(QStringLiteral("Combo1"));
    code->setFocus(Qt::TabFocusReason);
    code->lineEdit()->selectAll();
    keys(code, "M1");
    QTest::keyClick(code, Qt::Key_Tab);
    settle();
    waybills->findChild<QComboBox*>(QStringLiteral("Combo4"))->setEditText("Çay");
    waybills->findChild<QLineEdit*>(QStringLiteral("Text20"))->setText("P1");
    waybills->findChild<QLineEdit*>(QStringLiteral("Text9"))->setText("4");
    waybills->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    settle();
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    QTest::keyClick(waybills->findChild<QLineEdit*>(QStringLiteral("Text1")), Qt::Key_F2);
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"İrsaliye Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(waybillMarks(), (QStringList{"A/5:M1=0", "A/6:M1=0"}));

    // The invoice loaded and saved again unchanged: the new waybill stays open.
    ASSERT_TRUE(screen->faturabul("A", "1"));
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|6", "özet A|1"}));
    EXPECT_EQ(waybillMarks(), (QStringList{"A/5:M1=0", "A/6:M1=0"}));
    // And deleted, it releases nothing either.
    ASSERT_TRUE(screen->faturabul("A", "1"));
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_EQ(storedInvoices(), QStringList{});
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), (QStringList{"A/5", "A/6"}));
}

// A waybill taken in and then its line deleted from the grid leaves the
// invoice: the save neither marks it nor keeps its number.
TEST_F(WizardInMainWindow, AWaybillWhoseLinesAreDeletedLeavesTheInvoice) {
    customersAndWaybills();
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "7");
    takeWaybill("A", "6");
    EXPECT_EQ(text("Text4"), "7,6");
    ASSERT_EQ(gridRows(), 2);
    grid()->setFocus();
    grid()->setCurrentIndex(grid()->model()->index(1, 0));  // the line of waybill 6
    dialogs.clear();
    key(Qt::Key_Delete, grid());
    ASSERT_EQ(gridRows(), 1);
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|7", "özet A|1"}));
    EXPECT_EQ(waybillMarks(), (QStringList{"A/5:M1=0", "A/6:M1=0", "A/7:M1=1"}));
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), (QStringList{"A/5", "A/6"}));
}

// Eleven waybills taken in with F6: the number box shows every number, the
// invoice stores them whole and marks all eleven, none is offered again; loaded
// and saved unchanged, it keeps them all.
TEST_F(WizardInMainWindow, ElevenWaybillsAreAllBilled) {
    addCustomer("M1", "Müşteri Bir");
    QStringList numbers, billed;
    for (int n = 1001; n <= 1011; ++n) {
        addWaybillLine("A", QString::number(n), QStringLiteral("X%1").arg(n), "1");
        numbers << QString::number(n);
        billed << QStringLiteral("A/%1:M1=1@A/1").arg(n);
    }
    openFromMenu();
    chooseCustomer("M1");
    for (const QString& n : numbers) takeWaybill("A", n);
    EXPECT_EQ(text("Text4"), numbers.join(u','));
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|" + numbers.join(u','), "özet A|1"}));
    EXPECT_EQ(billedMarks(), billed);
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), QStringList{});

    ASSERT_TRUE(screen->faturabul("A", "1"));
    EXPECT_EQ(text("Text4"), numbers.join(u','));
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|" + numbers.join(u','), "özet A|1"}));
    EXPECT_EQ(billedMarks(), billed);
}

// Two series of one number, in one invoice and on two: each waybill is billed
// by the invoice that took it in and freed by that invoice's delete.
TEST_F(WizardInMainWindow, TwoSeriesOfOneNumberAreEachBilledAndFreed) {
    addCustomer("M1", "Müşteri Bir");
    addWaybillLine("A", "5", "XA", "1");
    addWaybillLine("B", "5", "XB", "1");
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "5");
    takeWaybill("B", "5");
    EXPECT_EQ(text("Text4"), "5,5");
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=1@A/1", "B/5:M1=1@A/1"}));
    ASSERT_TRUE(screen->faturabul("A", "1"));
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "B/5:M1=0@-"}));
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), (QStringList{"A/5", "B/5"}));

    // A/5 on the first invoice, B/5 on the second.
    chooseCustomer("M1");
    takeWaybill("A", "5");
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    chooseCustomer("M1");
    takeWaybill("B", "5");
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=1@A/1", "B/5:M1=1@A/2"}));
    ASSERT_TRUE(screen->faturabul("A", "1"));
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "B/5:M1=1@A/2"}));
    ASSERT_TRUE(screen->faturabul("A", "2"));
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "B/5:M1=0@-"}));
}

// The number box retyped by the user ("5, 6") and a waybill's lines deleted
// after a reload: the marks follow the lines, never the text, and the text
// stored names every waybill the lines hold, and no other.
TEST_F(WizardInMainWindow, TheMarksFollowTheLinesNotTheNumberText) {
    addCustomer("M1", "Müşteri Bir");
    addWaybillLine("A", "5", "X5", "1");
    addWaybillLine("A", "6", "X6", "1");
    addWaybillLine("A", "7", "X7", "1");
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "5");
    takeWaybill("A", "6");
    takeWaybill("A", "7");
    type("Text4", "5, 6");
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|5,6,7", "özet A|1"}));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=1@A/1", "A/6:M1=1@A/1", "A/7:M1=1@A/1"}));

    ASSERT_TRUE(screen->faturabul("A", "1"));
    ASSERT_EQ(gridRows(), 3);
    deleteGridLine(1);  // the line of waybill 6
    ASSERT_EQ(gridRows(), 2);
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|5,7", "özet A|1"}));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=1@A/1", "A/6:M1=0@-", "A/7:M1=1@A/1"}));
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), QStringList{"A/6"});
}

// A billed waybill given another customer on the waybill screen: the user is
// told which invoice billed it; No changes nothing, Yes keeps it billed by that
// invoice, whose delete frees it. Its number typed on another invoice holds nothing.
TEST_F(WizardInMainWindow, ABilledWaybillMovedOrTypedElsewhereIsFreedByItsInvoice) {
    customersAndWaybills();
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "7");
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    // Invoice A/2 of the customer with "7" typed in its number box.
    chooseCustomer("M1");
    type("Text4", "7");
    addLine("Kalem", "K1", "1", "0", "18", localeForm("5,00"));
    ASSERT_EQ(gridRows(), 1);
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "A/6:M1=0@-", "A/7:M1=1@A/1"}));

    WaybillEntryScreen* waybills = openWaybill("7");
    ASSERT_TRUE(waybills);
    retypeWaybillCustomer(waybills, "M1", "M2");
    const QString told = "Bu irsaliye A seri 1 numaralı faturayla faturalanmış; müşterisi değiştirilirse faturası "
                         "olduğu gibi kalır.\nİrsaliye kaydedilsin mi?";
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    saveWaybillWithF2(waybills);
    EXPECT_EQ(dialogs.texts(), QStringList{told});
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "A/6:M1=0@-", "A/7:M1=1@A/1"}));
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::No);
    saveWaybillWithF2(waybills);
    EXPECT_EQ(dialogs.texts(), (QStringList{told, "İrsaliye Kaydedildi. Yazdırılsın mı?"}));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "A/6:M1=0@-", "A/7:M2=1@A/1"}));

    // The invoice that billed it, loaded and saved unchanged, keeps it.
    ASSERT_TRUE(screen->faturabul("A", "1"));
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|7", "A|2|M1|7", "özet A|1", "özet A|2"}));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "A/6:M1=0@-", "A/7:M2=1@A/1"}));

    ASSERT_TRUE(screen->faturabul("A", "1"));
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "A/6:M1=0@-", "A/7:M2=0@-"}));
    chooseCustomer("M2");
    EXPECT_EQ(pickerRows(), QStringList{"A/7"});
}

// A waybill taken in twice and its lines deleted from the grid each time, and
// F4 over a draft that holds a waybill (the header emptied, the lines kept):
// the number text stored names what the invoice holds, and only that.
TEST_F(WizardInMainWindow, TheNumberTextFollowsWhatTheInvoiceHolds) {
    customersAndWaybills();
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "5");
    for (int round = 0; round < 2; ++round) {
        takeWaybill("A", "7");
        ASSERT_EQ(gridRows(), 2);
        deleteGridLine(1);  // the line of waybill 7
        ASSERT_EQ(gridRows(), 1);
    }
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|5", "özet A|1"}));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=1@A/1", "A/6:M1=0@-", "A/7:M1=0@-"}));
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), (QStringList{"A/6", "A/7"}));

    // F4 with waybill 6 taken in: the number box is emptied, the line stays.
    chooseCustomer("M1");
    takeWaybill("A", "6");
    EXPECT_EQ(text("Text4"), "6");
    key(Qt::Key_F4, box("Text12"));
    settle();
    EXPECT_EQ(text("Text4"), "");
    chooseCustomer("M1");
    ASSERT_EQ(gridRows(), 1);
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|5", "A|2|M1|6", "özet A|1", "özet A|2"}));
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=1@A/1", "A/6:M1=1@A/2", "A/7:M1=0@-"}));
}

// A month of waybills in one invoice with F6: forty of six digits, sixteen
// e-waybill numbers of sixteen characters. The number box holds whole numbers
// only, as many as its field takes, and says how many more were taken in; F2
// stores the invoice with every waybill billed; saved again unchanged it
// stays so; F3 frees them all.
TEST_F(WizardInMainWindow, AnyNumberOfWaybillsAreAllBilled) {
    addCustomer("M1", "Müşteri Bir");
    QStringList sixDigits, eWaybills;
    for (int i = 0; i < 40; ++i) sixDigits << QString::number(250100 + i);
    for (int i = 0; i < 16; ++i) eWaybills << QStringLiteral("ABC2026%1").arg(i + 1, 9, 10, QChar(u'0'));
    openFromMenu();
    for (const QStringList& numbers : {sixDigits, eWaybills}) {
        SCOPED_TRACE(numbers.first().toStdString());
        QStringList billed, freed;
        for (const QString& n : numbers) {
            addWaybillLine("A", n, QStringLiteral("X") + n, "1");
            billed << QStringLiteral("A/%1:M1=1@A/1").arg(n);
            freed << QStringLiteral("A/%1:M1=0@-").arg(n);
        }
        billed.sort();
        freed.sort();
        chooseCustomer("M1");
        for (const QString& n : numbers) takeWaybill("A", n);
        const QString shown = text("Text4");
        EXPECT_LE(shown.size(), 255);
        const QStringList whole = shown.section(u' ', 0, 0).split(u',');
        ASSERT_LT(whole.size(), numbers.size());
        EXPECT_EQ(whole, numbers.mid(0, whole.size()));
        EXPECT_EQ(shown, whole.join(u',') + QStringLiteral(" ve %1 irsaliye daha").arg(numbers.size() - whole.size()));
        EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
        EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|" + shown, "özet A|1"}));
        QStringList marks = billedMarks();
        marks.sort();
        EXPECT_EQ(marks, billed);

        ASSERT_TRUE(screen->faturabul("A", "1"));
        EXPECT_EQ(text("Text4"), shown);
        EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
        EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|" + shown, "özet A|1"}));
        marks = billedMarks();
        marks.sort();
        EXPECT_EQ(marks, billed);

        ASSERT_TRUE(screen->faturabul("A", "1"));
        dialogs.answer(MsgResult::Yes);
        key(Qt::Key_F3, box("Text19"));
        marks = billedMarks();
        marks.sort();
        EXPECT_EQ(marks, freed);
        sql("DELETE FROM irsaliyeler");
    }
}

// A database marked before this build: invoice A/1 of M1 whose number text "8"
// billed M2's A/8, A/2 of M1 whose "5,5" billed A/5 and B/5, their lines
// holding no list (Null, or "" as the build before this one saved them). Each
// loaded and saved unchanged with F2, then deleted with F3, with and without
// the repair's fill between: no empty list is stored, each waybill is
// recorded, and the deletes leave none marked.
TEST_F(WizardInMainWindow, AnOlderDatabasesInvoicesSavedUnchangedThenDeletedFreeTheirWaybills) {
    addCustomer("M1", "Müşteri Bir");
    addCustomer("M2", "Müşteri İki");
    openFromMenu();
    for (const bool repair : {false, true}) {
        for (const char* noList : {"NULL", "''"}) {
            SCOPED_TRACE(std::string(repair ? "repaired between, " : "") + "lines marked " + noList);
            sql("DELETE FROM irsaliyeler");
            sql("DELETE FROM FATURALAR");
            sql("DELETE FROM FATURA_OZET");
            addWaybillLine("A", "5", "X5", "1");
            addWaybillLine("B", "5", "Y5", "1");
            sql("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, adi_soyadi, giris_cikis, faturalandi, "
                "urunkodu, MIKTAR) VALUES ('A', '8', 'M2', 'Müşteri İki', 'C', 0, 'X8', '1')");
            // Saved as this build saves them, then made over as an older one left them.
            chooseCustomer("M2");
            takeWaybill("A", "8");
            ASSERT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
            chooseCustomer("M1");
            takeWaybill("A", "5");
            takeWaybill("B", "5");
            ASSERT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
            sql(QStringLiteral("UPDATE FATURALAR SET irsaliyeleri = %1").arg(QLatin1String(noList)));
            sql("UPDATE FATURALAR SET musterikodu = 'M1' WHERE FATURANO = 1");
            sql("UPDATE irsaliyeler SET faturalayan_serino = NULL, faturalayan_no = NULL");
            ASSERT_EQ(billedMarks(), (QStringList{"A/5:M1=1@-", "A/8:M2=1@-", "B/5:M1=1@-"}));

            for (const char* number : {"1", "2"}) {
                ASSERT_TRUE(screen->faturabul("A", number));
                EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
            }
            EXPECT_EQ(column("SELECT COUNT(*) FROM FATURALAR WHERE irsaliyeleri = ''"), QStringList{"0"});
            EXPECT_EQ(storedInvoices(), (QStringList{"A|1|M1|8", "A|2|M1|5,5", "özet A|1", "özet A|2"}));
            if (repair) {
                Database base = Database::open(db);
                fillWaybillBillers(base);
            }
            EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=1@A/2", "A/8:M2=1@A/1", "B/5:M1=1@A/2"}));
            for (const char* number : {"1", "2"}) {
                ASSERT_TRUE(screen->faturabul("A", number));
                dialogs.answer(MsgResult::Yes);
                key(Qt::Key_F3, box("Text19"));
            }
            EXPECT_EQ(storedInvoices(), QStringList{});
            EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=0@-", "A/8:M2=0@-", "B/5:M1=0@-"}));
        }
    }
}

// A waybill deleted on the waybill screen and made again under its number
// before the invoice that took it in is saved: that invoice does not bill the new one.
TEST_F(WizardInMainWindow, AWaybillRemadeBeforeTheSaveIsNotBilled) {
    customersAndWaybills();
    openFromMenu();
    chooseCustomer("M1");
    takeWaybill("A", "7");
    takeWaybill("A", "5");

    WaybillEntryScreen* waybills = openWaybill("7");
    ASSERT_TRUE(waybills);
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    QTest::keyClick(waybills->findChild<QLineEdit*>(QStringLiteral("Text1")), Qt::Key_F3);
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList{"İrsaliye kalıcı olarak silinecek, onaylıyor musunuz?"});
    addWaybillLine("A", "7", "P1", "9");

    window->openScreen(QStringLiteral("Form3"));
    settle();
    EXPECT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(billedMarks(), (QStringList{"A/5:M1=1@A/1", "A/6:M1=0@-", "A/7:M1=0@-"}));
    chooseCustomer("M1");
    EXPECT_EQ(pickerRows(), (QStringList{"A/6", "A/7"}));
}

// An older database of two customers, marked before the invoice that billed a
// waybill was recorded: M2's A/9 billed by M2's A/4 ("9"), M1's A/5 by M1's
// A/2 ("5"), M2's B/5 by M2's A/3 ("5"); M1's own A/9 open. Through the
// screens, in the orders a shop works in: a new invoice of M1 taking its own
// A/9, an invoice's waybill line removed, the deletes in any order, the repair
// from the menu between; every waybill row is checked after each step. A mark
// is recorded only for the invoice of its own customer that held it, freed
// once that invoice lets it go, and never taken by another customer's invoice.
TEST_F(WizardInMainWindow, AnOlderDatabasesTwoCustomersKeepTheirOwnMarksInAnyOrder) {
    enum Op { TakeOwnA9, Delete, DropWaybillLine, Repair, LoadAndSave };
    struct Step {
        Op op;
        const char* invoice;    // Delete, DropWaybillLine, LoadAndSave
        QStringList marks;      // every row after the step
        QStringList m1Picker;   // when not empty: M1's open waybills
    };
    const QStringList start{"A/5:M1=1@-", "A/9:M1=0@-", "A/9:M2=1@-", "B/5:M2=1@-"};
    const QStringList taken{"A/5:M1=1@-", "A/9:M1=1@A/5", "A/9:M2=1@-", "B/5:M2=1@-"};
    const QStringList repaired{"A/5:M1=1@A/2", "A/9:M1=0@-", "A/9:M2=1@A/4", "B/5:M2=1@A/3"};
    const QStringList takenRepaired{"A/5:M1=1@A/2", "A/9:M1=1@A/5", "A/9:M2=1@A/4", "B/5:M2=1@A/3"};
    const QStringList none{"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=0@-", "B/5:M2=0@-"};
    const struct {
        const char* name;
        QList<Step> steps;
    } cases[] = {
        {"the new invoice deleted, then the old one",
         {{TakeOwnA9, "", taken},
          {Delete, "5", start},
          {Delete, "4", {"A/5:M1=1@-", "A/9:M1=0@-", "A/9:M2=0@-", "B/5:M2=1@-"}}}},
        {"the old invoice deleted, then the new one",
         {{TakeOwnA9, "", taken},
          {Delete, "4", {"A/5:M1=1@-", "A/9:M1=1@A/5", "A/9:M2=0@-", "B/5:M2=1@-"}},
          {Delete, "5", {"A/5:M1=1@-", "A/9:M1=0@-", "A/9:M2=0@-", "B/5:M2=1@-"}}}},
        {"repaired first",
         {{Repair, "", repaired},
          {TakeOwnA9, "", takenRepaired},
          {Delete, "4", {"A/5:M1=1@A/2", "A/9:M1=1@A/5", "A/9:M2=0@-", "B/5:M2=1@A/3"}},
          {Delete, "5", {"A/5:M1=1@A/2", "A/9:M1=0@-", "A/9:M2=0@-", "B/5:M2=1@A/3"}}}},
        {"repaired between",
         {{TakeOwnA9, "", taken},
          {Repair, "", takenRepaired},
          {Delete, "5", repaired},
          {Delete, "4", {"A/5:M1=1@A/2", "A/9:M1=0@-", "A/9:M2=0@-", "B/5:M2=1@A/3"}}}},
        {"the old invoice saved again, then the new one's delete",
         {{TakeOwnA9, "", taken},
          {LoadAndSave, "4", {"A/5:M1=1@-", "A/9:M1=1@A/5", "A/9:M2=1@A/4", "B/5:M2=1@-"}},
          {Delete, "5", {"A/5:M1=1@-", "A/9:M1=0@-", "A/9:M2=1@A/4", "B/5:M2=1@-"}},
          {Delete, "4", {"A/5:M1=1@-", "A/9:M1=0@-", "A/9:M2=0@-", "B/5:M2=1@-"}}}},
        {"A/2's waybill line removed, then the repair and the other customer's invoice",
         {{DropWaybillLine, "2", {"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=1@-", "B/5:M2=1@-"}, {"A/5", "A/9"}},
          {Repair, "", {"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=1@A/4", "B/5:M2=1@A/3"}, {"A/5", "A/9"}},
          {LoadAndSave, "3", {"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=1@A/4", "B/5:M2=1@A/3"}},
          {Delete, "3", {"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=1@A/4", "B/5:M2=0@-"}}}},
        {"A/2 deleted, the other customer's invoice saved again",
         {{Delete, "2", {"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=1@-", "B/5:M2=1@-"}, {"A/5", "A/9"}},
          {LoadAndSave, "3", {"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=1@-", "B/5:M2=1@A/3"}},
          {Repair, "", {"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=1@A/4", "B/5:M2=1@A/3"}},
          {Delete, "3", {"A/5:M1=0@-", "A/9:M1=0@-", "A/9:M2=1@A/4", "B/5:M2=0@-"}}}},
        {"every invoice deleted, the other customer's first",
         {{TakeOwnA9, "", taken},
          {Delete, "3", {"A/5:M1=1@-", "A/9:M1=1@A/5", "A/9:M2=1@-", "B/5:M2=0@-"}},
          {Delete, "4", {"A/5:M1=1@-", "A/9:M1=1@A/5", "A/9:M2=0@-", "B/5:M2=0@-"}},
          {Delete, "5", {"A/5:M1=1@-", "A/9:M1=0@-", "A/9:M2=0@-", "B/5:M2=0@-"}},
          {Delete, "2", none, {"A/5", "A/9"}}}},
    };
    addCustomer("M1", "Müşteri Bir");
    addCustomer("M2", "Müşteri İki");
    openFromMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"irsaliyeler", "FATURALAR", "FATURA_OZET", "temp"}) sql(QStringLiteral("DELETE FROM %1").arg(table));
        const auto waybill = [&](const char* series, const char* number, const char* customer, bool marked) {
            sql("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, adi_soyadi, giris_cikis, faturalandi, "
                "urunkodu, MIKTAR) VALUES (?, ?, ?, 'Ünvan', 'C', ?, 'W1', '1')",
                {series, number, customer, marked});
        };
        waybill("A", "9", "M2", true);
        waybill("A", "9", "M1", false);
        waybill("A", "5", "M1", true);
        waybill("B", "5", "M2", true);
        // Each invoice as an older build stored it: its lines hold no list.
        for (const auto& [number, customer, numbers] : {std::tuple{4, "M2", "9"}, std::tuple{2, "M1", "5"},
                                                        std::tuple{3, "M2", "5"}}) {
            sql("INSERT INTO FATURALAR (Serino, FATURANO, musterikodu, adi_soyadi, fatura_tarihi, irsaliye_no, "
                "urunkodu, MIKTAR, BR_FIYAT, TUTAR, vergi_orani, alis_satis) "
                "VALUES ('A', ?, ?, 'Ünvan', '05.03.2012', ?, 'W1', '1', '10', '10', '18', 'S')",
                {number, customer, numbers});
        }
        ASSERT_EQ(billedMarks(), start);
        for (int i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(i);
            switch (step.op) {
            case TakeOwnA9:
                window->openScreen(QStringLiteral("Form3"));
                screen->yenifatura();
                settle();
                chooseCustomer("M1");
                ASSERT_EQ(text("Text12"), "5");
                takeWaybill("A", "9");
                ASSERT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
                break;
            case Delete:
                ASSERT_TRUE(screen->faturabul("A", step.invoice));
                dialogs.clear();
                dialogs.answer(MsgResult::Yes);
                key(Qt::Key_F3, box("Text19"));
                ASSERT_EQ(dialogs.texts(), QStringList{"Fatura kalıcı olarak silinecek, onaylıyor musunuz?"});
                break;
            case DropWaybillLine:
                // A line typed in, the waybill's line deleted, then saved.
                ASSERT_TRUE(screen->faturabul("A", step.invoice));
                ASSERT_EQ(gridRows(), 1);
                addLine("Kalem", "K1", "1", "0", "18", localeForm("5,00"));
                ASSERT_EQ(gridRows(), 2);
                deleteGridLine(0);
                ASSERT_EQ(gridRows(), 1);
                ASSERT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
                EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT irsaliye_no FROM FATURALAR WHERE FATURANO = %1")
                                     .arg(step.invoice)),
                          QStringList{""});
                break;
            case Repair: {
                window->menuItem(QStringLiteral("onar"))->trigger();
                settle();
                QWidget* repair = window->screen(QStringLiteral("Form20"));
                ASSERT_TRUE(repair);
                dialogs.clear();
                QTest::mouseClick(repair->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
                settle();
                EXPECT_EQ(dialogs.texts(), QStringList{});
                window->unloadScreen(QStringLiteral("Form20"));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                settle();
                break;
            }
            case LoadAndSave:
                dialogs.clear();
                ASSERT_TRUE(screen->faturabul("A", step.invoice));
                ASSERT_EQ(saveWithF2(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
                break;
            }
            EXPECT_EQ(billedMarks(), step.marks);
            if (!step.m1Picker.isEmpty()) {
                window->openScreen(QStringLiteral("Form3"));
                screen->yenifatura();
                settle();
                chooseCustomer("M1");
                EXPECT_EQ(pickerRows(), step.m1Picker);
            }
        }
    }
}
