#pragma once

// The bulk print run: every stored invoice of a number range of one series,
// read with the totals the sales invoice screen shows of it and printed as a
// print job of one page on the printer chosen in the print dialog; the whole
// range once per copy. The sales invoice screen is left as it is.

#include "bulk/bulk_print_range.h"
#include "bulk/bulk_print_request.h"
#include "platform/context/message_sink.h"

class QWidget;

namespace belgeon {

struct BulkPrintOutcome {
    enum class End {
        CheckFailed,  // the numbers did not read or were out of order (told), or another run
                      // was under way (nothing told)
        Declined,     // No to the confirmation, or to the rows left off the paper
        Unanswered,   // nobody answered one of them (the screen closed, the program ends): nothing more printed
        Cancelled,    // the print dialog was cancelled
        Completed,    // every invoice of every copy went to the print system
        Stopped,      // a failure ended the run (told)
    };
    End end = End::CheckFailed;
    int jobsPrinted = 0;  // print jobs the print system took
};

class BulkPrintJob {
public:
    // Its print dialog is asked by `asker` (none: over the active window).
    explicit BulkPrintJob(MessageSink& messages, QWidget* asker = nullptr) : messages_(messages), asker_(asker) {}

    // `yazdir`: the checks, the confirmation, the live print settings, the
    // print dialog (printer and copies; the printer becomes the program's
    // current one); then for each copy, for each stored invoice of the range
    // in ascending number: the invoice read and totalled
    // (storedInvoicePrintData), the paper form of the print settings
    // selected, the page planned once in the print font. The pages go to
    // paper a few at a time, each as a job of its own printed from its plan;
    // before they do, those that leave something off are asked about in one
    // question naming the invoices (No the default; No prints none of them
    // and ends the run, as does nobody answering). An invoice is asked about
    // once for what it leaves off, whatever the copy. At the end the completion
    // is told, naming any invoice of the range no longer there to print.
    // A printer that cannot be opened gives the paper-form message and ends
    // the run once the pages planned are printed. A job the print system
    // refuses or a database that cannot be read ends the run with a message
    // saying which invoice and how many were printed; so does a No once pages
    // were printed.
    BulkPrintOutcome yazdir(const BulkPrintRequest& request);

private:
    MessageSink& messages_;
    QWidget* asker_;
};

}  // namespace belgeon
