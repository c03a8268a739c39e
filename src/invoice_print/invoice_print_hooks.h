#pragma once

// What the invoice printout takes from the rest of the program. The screens
// that own these values connect them; each has a plain default so that the
// printout runs on its own (tests, tools).

#include "invoice_print/invoice_print_data.h"
#include "platform/context/message_sink.h"
#include "shell/services/print_settings.h"

#include <functional>
#include <optional>

namespace belgeon {

// The title of the printout's own messages: the program's.
inline const QString kInvoicePrintTitle = QStringLiteral("Belgeon");

struct InvoicePrintHooks {
    // The invoice the sales invoice screen shows, as it stands at the moment of
    // drawing. Default: an empty screen (no stored invoice matches it).
    std::function<InvoiceScreen()> invoiceScreen;
    // The live invoice print settings (the layout designer's, unsaved values
    // included). Default: the stored settings row of the working database.
    std::function<PrintSettings()> printSettings;

    // The end steps of a print job, in this order, each run when set:
    // mails the invoice picture to the customer (only after a copy was printed
    // and the settings row asks for it), given the data of the last copy;
    std::function<void(const InvoicePrintData& lastCopy, MessageSink& messages)> mailPicture;
    // starts a new invoice on the sales invoice screen (yenifatura);
    std::function<void()> yenifatura;
    // maximises and activates the main window;
    std::function<void()> restoreMainWindow;
    // closes the preview window.
    std::function<void()> closePreview;

    // What the print dialog asks of the live print settings:
    // applies the layout file `fileName` of DIZAYNLAR to them and to the layout
    // table (dosyadan_dizayn_al); false, told to `messages`, with nothing
    // changed, when it cannot be applied;
    std::function<bool(const QString& fileName, MessageSink& messages)> applyLayoutFile;
    // drops them (the dialog closing): the next reader loads them afresh.
    std::function<void()> unloadPrintSettings;
};

InvoicePrintHooks& invoicePrintHooks();

// The invoice print settings at this moment (the hook, or the stored row).
// Throws DbError when the stored row cannot be read.
PrintSettings currentInvoicePrintSettings();
// A fresh snapshot of the invoice `screen` shows: its stored rows, the layout
// and the settings row of the working database, the live print and program
// settings. Throws DbError when the database cannot be read.
InvoicePrintData invoicePrintData(const InvoiceScreen& screen);
// The same of the invoice on the sales invoice screen.
InvoicePrintData currentInvoicePrintData();
// A fresh snapshot of a stored invoice with the header and totals it stores
// (InvoicePrintStore::readStored), whatever the sales invoice screen shows;
// nothing when it is not stored. Throws DbError when the database cannot be read.
std::optional<InvoicePrintData> storedInvoicePrintData(const QString& series, qint64 number);

}  // namespace belgeon
