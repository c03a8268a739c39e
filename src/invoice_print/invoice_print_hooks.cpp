#include "invoice_print/invoice_print_hooks.h"

#include "shell/settings_store.h"

namespace belgeon {

InvoicePrintHooks& invoicePrintHooks() {
    static InvoicePrintHooks hooks;
    return hooks;
}

PrintSettings currentInvoicePrintSettings() {
    const auto& provider = invoicePrintHooks().printSettings;
    if (provider) return provider();
    return PrintSettings::load(PrintSettings::Document::Invoice, settings().databaseLocation);
}

InvoicePrintData invoicePrintData(const InvoiceScreen& screen) {
    const PrintSettings print = currentInvoicePrintSettings();
    ProgramSettings& program = ProgramSettings::instance();
    const SettingsValues values = program.values();
    return InvoicePrintStore(program.useWorkingDatabase()).read(screen, print, values);
}

std::optional<InvoicePrintData> storedInvoicePrintData(const QString& series, qint64 number) {
    const PrintSettings print = currentInvoicePrintSettings();
    ProgramSettings& program = ProgramSettings::instance();
    const SettingsValues values = program.values();
    return InvoicePrintStore(program.useWorkingDatabase()).readStored(series, number, print, values);
}

InvoicePrintData currentInvoicePrintData() {
    const auto& screen = invoicePrintHooks().invoiceScreen;
    return invoicePrintData(screen ? screen() : InvoiceScreen{});
}

}  // namespace belgeon
