// The sales invoice screen in the main window: opened from its menu, the list
// and the other windows it opens, and the print question's Yes.
#include "main_window_fixture.h"

#include "catalog/record_table_model.h"
#include "invoice/screens/invoice_list_window.h"
#include "invoice/screens/waybill_picker.h"
#include "invoice_print/invoice_print_hooks.h"
#include "reports/screens/invoice_report_screen.h"
#include "platform/forms/field_entry.h"

#include <QMdiSubWindow>

using namespace belgeon;
using namespace belgeon::test;

TEST_F(InvoiceInMainWindow, TheMenuOpensTheScreenMaximisedAndF5TheList) {
    storeInvoice("A", 9);
    storeInvoice("A", 10, {"5", "6"});
    ASSERT_TRUE(window->menuItem(QStringLiteral("satfat"))->isEnabled());
    ASSERT_TRUE(openFromMenu());
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(focused(), box("Text12"));
    // The grid fills the window less the fixed parts, whatever the window's size.
    EXPECT_NEAR(forms::toTwips(grid()->width()), forms::toTwips(sub->width()) - 250, 15);

    key(Qt::Key_F5);
    auto* list = qobject_cast<InvoiceListWindow*>(window->screen(QStringLiteral("Form10")));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isWindow());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->rowCount(), 2);
    // Centred on its owner.
    EXPECT_LE((list->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 2);
    list->findChild<QTableView*>(QStringLiteral("DBGrid1"))->setCurrentIndex(list->model()->index(1, 0));
    list->yukle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(window->screen(QStringLiteral("Form10")), nullptr);
    EXPECT_EQ(text("Text12"), "10");
    EXPECT_EQ(gridRows(), 2);
    EXPECT_FALSE(box("Text12")->isEnabled());
    // Read once per opening: the toolbar's button opens it afresh.
    storeInvoice("B", 1);
    toolbar(3);
    list = qobject_cast<InvoiceListWindow*>(window->screen(QStringLiteral("Form10")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 3);
}

// F6 opens the open-waybill picker of the customer on screen: a window of its
// own, centred on its owner.
TEST_F(InvoiceInMainWindow, F6OpensTheWaybillPickerOfTheCustomer) {
    sql("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, giris_cikis, faturalandi) "
        "VALUES ('A', '5', 'K1', 'C', 0), ('A', '6', 'K2', 'C', 0)");
    openFromMenu();
    combo("Combo1")->setEditText("K1");
    key(Qt::Key_F6, box("Text12"));
    auto* picker = qobject_cast<OpenWaybillPicker*>(window->screen(QStringLiteral("Form29")));
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isWindow());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_LE((picker->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(picker->model()->rowCount(), 1);
}

// Yes to the print question: the saved lines stay on screen, the print dialog
// opens, closing asks nothing, and a later save stores exactly what the grid shows.
TEST_F(InvoiceInMainWindow, PrintingKeepsTheSavedInvoiceWholeOnScreen) {
    // Without the print dialog Yes acts as No.
    window->registerScreen(QStringLiteral("Form43"), nullptr);
    openFromMenu();
    combo("Combo2")->setEditText("Müşteri");
    addLine("Kalem", "P1", "1", "", "18", "10");
    addLine("Defter", "P2", "1", "", "18", "20");
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F2);
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(text("Text12"), "2");

    registerProbe("Form43");
    saveTwoLinesAnsweringYes();
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    EXPECT_EQ(opened, QStringList{"Form43"});
    EXPECT_EQ(screen->kaydedildi(), "E");
    EXPECT_EQ(text("Text12"), "2");
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(screen->invoiceScreen().totals.grandTotal, localeForm("35,40"));
    backToTheInvoice();
    // One more line and F2: the stored invoice is the three lines on screen.
    addLine("Silgi", "P3", "1", "", "18", "5");
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    int ofTwo = 0;
    for (const auto& l : storedLines()) ofTwo += l.FATURANO == 2;
    EXPECT_EQ(ofTwo, 3);

    // After Yes, the screen closes without asking; the printout's end starts a new invoice.
    combo("Combo2")->setEditText("Müşteri");
    addLine("Kalem", "P1", "1", "", "18", "10");
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F2);
    EXPECT_EQ(gridRows(), 1);
    backToTheInvoice();
    screen->yenifatura();
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(draftLines(), 0);
    EXPECT_EQ(text("Text12"), "4");
    combo("Combo2")->setEditText("Müşteri");
    addLine("Kalem", "P1", "1", "", "18", "10");
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    key(Qt::Key_F2);
    backToTheInvoice();
    dialogs.clear();
    EXPECT_TRUE(window->unloadScreen(QStringLiteral("Form3")));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// The report opens a row's invoice in the screen; the printout reads the screen
// and starts a new invoice at its end.
TEST_F(InvoiceInMainWindow, TheReportAndThePrintoutReachTheScreen) {
    storeInvoice("A", 5, {"10", "20"});
    ASSERT_TRUE(InvoiceReportScreen::openInvoice());
    InvoiceReportScreen::openInvoice()("A", "5");
    screen = qobject_cast<SalesInvoiceScreen*>(window->screen(QStringLiteral("Form3")));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(text("Text12"), "5");
    EXPECT_EQ(gridRows(), 2);
    const InvoiceScreen read = invoicePrintHooks().invoiceScreen();
    EXPECT_EQ(read.number, "5");
    EXPECT_EQ(read.totals.subtotal, localeForm("30,00"));
    invoicePrintHooks().yenifatura();
    EXPECT_EQ(text("Text12"), "6");
    EXPECT_TRUE(box("Text12")->isEnabled());
    EXPECT_EQ(draftLines(), 0);
}

// After a save answered Yes the invoice stays on screen: a line added or deleted
// then is asked about on closing, and No keeps the screen with its lines.
TEST_F(InvoiceInMainWindow, ALineChangedAfterPrintingIsAskedAboutOnClosing) {
    registerProbe("Form43");
    for (const bool add : {true, false}) {
        SCOPED_TRACE(add ? "added" : "deleted");
        openFromMenu();
        saveTwoLinesAnsweringYes();
        ASSERT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
        ASSERT_EQ(screen->kaydedildi(), "E");
        backToTheInvoice();
        if (add) {
            addLine("Silgi", "P3", "1", "", "18", "5");
        } else {
            grid()->setCurrentIndex(grid()->model()->index(0, 1));
            key(Qt::Key_Delete, grid());
        }
        const int lines = gridRows();
        dialogs.clear();
        dialogs.answer(MsgResult::No);
        EXPECT_FALSE(window->unloadScreen(QStringLiteral("Form3")));
        EXPECT_EQ(dialogs.texts(), QStringList{"Fatura değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"});
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(gridRows(), lines);
        dialogs.clear();
        dialogs.answer(MsgResult::Yes);
        EXPECT_TRUE(window->unloadScreen(QStringLiteral("Form3")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
}
