#include "invoice_print/screens/invoice_print_dialog.h"

#include "invoice_print/invoice_print_hooks.h"
#include "invoice_print/screens/invoice_print_job.h"
#include "platform/dialogs/dialogs.h"

namespace belgeon {

namespace {

PrintDialogConfiguration invoicePrintDialog() {
    PrintDialogConfiguration c;
    c.formName = QStringLiteral("Form43");
    c.layoutKind = LayoutKind::Invoice;
    c.previewKind = QStringLiteral("fatura");
    c.previewForm = QStringLiteral("Form7");
    c.title = kInvoicePrintTitle;
    c.applyLayoutFile = [](const QString& fileName, MessageSink& messages) {
        const auto& apply = invoicePrintHooks().applyLayoutFile;
        return apply && apply(fileName, messages);
    };
    c.unloadPrintSettings = [] {
        if (const auto& unload = invoicePrintHooks().unloadPrintSettings) unload();
    };
    c.print = [] {
        DialogMessageSink messages;
        InvoicePrintJob(messages).yazdir();
    };
    return c;
}

}  // namespace

InvoicePrintDialog::InvoicePrintDialog(MainWindow* mainWindow, QWidget* parent)
    : LayoutPrintDialog(invoicePrintDialog(), mainWindow, parent) {}

}  // namespace belgeon
