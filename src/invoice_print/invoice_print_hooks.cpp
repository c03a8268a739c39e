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

InvoicePrintData currentInvoicePrintData() {
    const auto& screen = invoicePrintHooks().invoiceScreen;
    const PrintSettings print = currentInvoicePrintSettings();
    ProgramSettings& program = ProgramSettings::instance();
    const SettingsValues values = program.values();
    return InvoicePrintStore(program.workingDatabasePath())
        .read(screen ? screen() : InvoiceScreen{}, print, values);
}

}  // namespace belgeon
