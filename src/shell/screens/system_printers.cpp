/*
 * Connects the live print settings to the platform print layer. SystemPrinters passes printer
 * selection, paper form sizes and whether the print server answered straight to the platform
 * functions. The two accessors load the invoice or waybill settings on first use, with messages
 * shown in dialogs.
 */
#include "shell/screens/system_printers.h"

#include "platform/dialogs/dialogs.h"
#include "platform/printing/paper_forms.h"
#include "platform/printing/printers.h"

namespace belgeon {

bool SystemPrinters::selectPrinter(const QString& deviceName) { return belgeon::selectPrinter(deviceName); }

std::optional<QSizeF> SystemPrinters::paperFormSizeCm(const QString& formName) {
    return belgeon::paperFormSizeCm(formName);
}

bool SystemPrinters::answered() { return printServerAnswered(); }

namespace {
// The printer access and the message sink live only for this call; once loaded_ is set,
// ensureLoaded does nothing and returns at once.
LivePrintSettings& loaded(LivePrintSettings& live) {
    SystemPrinters printers;
    DialogMessageSink messages;
    live.ensureLoaded(printers, messages);
    return live;
}
}  // namespace

LivePrintSettings& loadedInvoicePrintSettings() { return loaded(LivePrintSettings::invoice()); }

LivePrintSettings& loadedWaybillPrintSettings() { return loaded(LivePrintSettings::waybill()); }

}  // namespace belgeon
