/*
 * Connects the invoice to the shared document printing. invoicePrinting describes its forms,
 * titles and callbacks. invoicePrintHooks holds the functions that screens plug in. The two data
 * functions read a fresh InvoicePrintData from the working database with the live print and
 * program settings.
 */
#include "invoice_print/invoice_print_hooks.h"

#include "shell/settings_store.h"

namespace belgeon {

namespace {

DocumentPrinting makeInvoicePrinting() {
    DocumentPrinting p;
    p.document = PrintSettings::Document::Invoice;
    p.kind = QStringLiteral("fatura");
    p.failure = QStringLiteral("Fatura yazdırılamadı");
    p.screenForm = QStringLiteral("Form3");
    p.dialogForm = QStringLiteral("Form43");
    p.previewForm = QStringLiteral("Form7");
    p.previewTitle = QStringLiteral("Fatura Baskı Önizleme");
    p.previewMaximised = true;
    p.previewMinimisesMainWindow = true;
    p.configuration = invoiceRenderConfiguration;
    p.hooks = [] () -> DocumentPrintHooks& { return invoicePrintHooks(); };
    // Reads the current data anew for each drawing. When the settings row asks for e-mail, the
    // data is moved into an afterPrinting step.
    p.drawing = [] {
        InvoicePrintData data = currentInvoicePrintData();
        DocumentDrawing drawing{data.print, documentSnapshot(data), {}};
        if (data.eposta_gonder) {
            drawing.afterPrinting = [data = std::move(data)](MessageSink& messages) {
                // The hook is looked up when the step runs, not when the drawing was made, and
                // nothing happens if it is unset.
                if (const auto& mail = invoicePrintHooks().mailPicture) mail(data, messages);
            };
        }
        return drawing;
    };
    p.reset = [] {
        if (const auto& reset = invoicePrintHooks().yenifatura) reset();
    };
    return p;
}

}  // namespace

InvoicePrintHooks& invoicePrintHooks() {
    static InvoicePrintHooks hooks;
    return hooks;
}

const DocumentPrinting& invoicePrinting() {
    // Built once, on first call.
    static const DocumentPrinting printing = makeInvoicePrinting();
    return printing;
}

std::optional<InvoicePrintData> storedInvoicePrintData(const QString& series, qint64 number) {
    const PrintSettings print = currentPrintSettings(invoicePrinting());
    ProgramSettings& program = ProgramSettings::instance();
    const SettingsValues values = program.values();
    return InvoicePrintStore(program.useWorkingDatabase()).readStored(series, number, print, values);
}

InvoicePrintData currentInvoicePrintData() {
    const auto& hook = invoicePrintHooks().invoiceScreen;
    // Without a connected screen hook, an empty screen is read, which matches no stored invoice.
    const InvoiceScreen screen = hook ? hook() : InvoiceScreen{};
    const PrintSettings print = currentPrintSettings(invoicePrinting());
    ProgramSettings& program = ProgramSettings::instance();
    const SettingsValues values = program.values();
    return InvoicePrintStore(program.useWorkingDatabase()).read(screen, print, values);
}

}  // namespace belgeon
