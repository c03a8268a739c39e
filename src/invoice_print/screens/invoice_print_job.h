#pragma once

// The invoice print job: the invoice on the sales invoice screen, on the
// printer and paper form of the invoice print settings, once per copy.

#include "platform/context/message_sink.h"
#include "shell/screens/print_copies.h"

namespace belgeon {

using InvoicePrintOutcome = PrintOutcome;

class InvoicePrintJob {
public:
    explicit InvoicePrintJob(MessageSink& messages) : messages_(messages) {}

    // `yazdir`: the copies of the invoice print settings (printCopies), each a
    // fresh snapshot of the invoice in the print font. Then, unless held back, the end
    // steps of invoicePrintHooks(): the picture mail (after a printed copy, when
    // the last copy's settings row asks for it), yenifatura, the main window,
    // the preview.
    InvoicePrintOutcome yazdir();

private:
    MessageSink& messages_;
};

}  // namespace belgeon
