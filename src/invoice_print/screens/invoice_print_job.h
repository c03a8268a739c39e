#pragma once

// The invoice print job: the invoice on the sales invoice screen, on the
// printer and paper form of the invoice print settings, once per copy.

#include "platform/context/message_sink.h"

namespace belgeon {

struct InvoicePrintOutcome {
    int copies = 0;         // the copy count of the print settings
    int copiesPrinted = 0;  // copies the print system took
};

class InvoicePrintJob {
public:
    explicit InvoicePrintJob(MessageSink& messages) : messages_(messages) {}

    // `yazdir`: makes the printer of the print settings current (exact name;
    // none such: the current printer serves), then for each copy selects the
    // paper form (when the printer cannot be opened: the paper-form message and
    // the next copy), reads a fresh snapshot of the invoice and prints it as one
    // job in the print font. A job the print system refuses, or a database that
    // cannot be read, is told once and ends the copies. Then, always, the end
    // steps of invoicePrintHooks(): the picture mail (after a printed copy, when
    // the last copy's settings row asks for it), yenifatura, the main window,
    // the preview.
    InvoicePrintOutcome yazdir();

private:
    MessageSink& messages_;
};

}  // namespace belgeon
