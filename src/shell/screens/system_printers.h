#pragma once

#include "shell/services/live_print_settings.h"

namespace belgeon {

// The print system as the live print settings use it: the installed printers
// and the paper forms of the program's current printer.
class SystemPrinters : public PrinterAccess {
public:
    bool selectPrinter(const QString& deviceName) override;
    std::optional<QSizeF> paperFormSizeCm(const QString& formName) override;
    bool answered() override;
};

// The live print settings for a printout: loaded when no designer holds them
// (the load sequence with the installed printers; its messages and its
// question in message boxes). A printout reads values() at the moment it prints.
LivePrintSettings& loadedInvoicePrintSettings();
LivePrintSettings& loadedWaybillPrintSettings();

}  // namespace belgeon
