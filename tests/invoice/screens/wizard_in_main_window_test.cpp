// The wizard and the open-waybill picker with the sales invoice screen in the
// main window, from the menu to the stored invoice and the waybills' marks.
#include "main_window_fixture.h"

#include "catalog/record_table_model.h"
#include "invoice/screens/invoice_wizard.h"
#include "invoice/screens/waybill_picker.h"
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

    // A stored number that two series of the customer's invoiced waybills carry:
    // the load says so, and the delete releases neither.
    addWaybillLine("A", "9", "P1", "1", true);
    addWaybillLine("B", "9", "P1", "1", true);
    storeInvoice("A", 20);
    sql("UPDATE FATURALAR SET irsaliye_no = '9', musterikodu = 'M1' WHERE FATURANO = 20");
    dialogs.clear();
    ASSERT_TRUE(screen->faturabul("A", "20"));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("9 (A, B)"));
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F3, box("Text19"));
    EXPECT_EQ(invoicedWaybills(), (QStringList{"A/9", "B/9"}));
}
