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
        Unanswered,   // nobody answered one of them (the screen closed, the program ends): nothing printed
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
    // current one), the question about rows that do not reach the paper, asked
    // once and naming the invoices (No the default; No prints nothing); then for
    // each copy, for each stored invoice of the range in ascending number: the
    // invoice read and totalled (storedInvoicePrintData), the paper form of
    // the print settings selected, the page drawn in the print font and sent as
    // a job of its own. At the end the completion is told.
    // A printer that cannot be opened gives the paper-form message and ends
    // the run at once. A job the print system refuses or a database that
    // cannot be read ends the run with a message saying which invoice and how
    // many were printed.
    BulkPrintOutcome yazdir(const BulkPrintRequest& request);

private:
    // Yes unless some invoice of the range has rows beyond the paper and the
    // user answers No to printing it all the same (or nobody answers).
    Reply rowsLeftOffAccepted(const BulkPrintRange& range);

    MessageSink& messages_;
    QWidget* asker_;
};

}  // namespace belgeon
