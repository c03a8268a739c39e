#pragma once

// The invoice's printout: what it takes from the rest of the program beyond
// what every document's printout takes, and its DocumentPrinting. The screens
// that own these values connect them; each has a plain default so that the
// printout runs on its own (tests, tools).

#include "document_print/document_print.h"
#include "invoice_print/invoice_print_data.h"
#include "platform/context/message_sink.h"

#include <functional>
#include <optional>

namespace belgeon {

struct InvoicePrintHooks : DocumentPrintHooks {
    // The invoice the sales invoice screen shows, as it stands at the moment of
    // drawing. Default: an empty screen (no stored invoice matches it).
    std::function<InvoiceScreen()> invoiceScreen;

    // The end steps of a print job before those of every document, in this
    // order, each run when set:
    // mails the invoice picture to the customer (only after a copy was printed
    // and the settings row asks for it), given the data of the last copy;
    std::function<void(const InvoicePrintData& lastCopy, MessageSink& messages)> mailPicture;
    // starts a new invoice on the sales invoice screen (yenifatura).
    std::function<void()> yenifatura;
};

InvoicePrintHooks& invoicePrintHooks();

// The invoice's printout: Form7 "Fatura Baskı Önizleme" (maximised, its load
// minimising the main window) and Form43 over the invoice of the sales invoice
// screen Form3, drawn by invoiceRenderConfiguration; its last printed copy
// mails the picture when its settings row asks for it.
const DocumentPrinting& invoicePrinting();

// A fresh snapshot of the invoice on the sales invoice screen: its stored
// rows, the layout and the settings row of the working database, the live
// print and program settings. Throws DbError when the database cannot be read.
InvoicePrintData currentInvoicePrintData();
// A fresh snapshot of a stored invoice with the header and totals it stores
// (InvoicePrintStore::readStored), whatever the sales invoice screen shows;
// nothing when it is not stored. Throws DbError when the database cannot be read.
std::optional<InvoicePrintData> storedInvoicePrintData(const QString& series, qint64 number);

}  // namespace belgeon
