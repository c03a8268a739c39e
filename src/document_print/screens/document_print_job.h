#pragma once

// The print job of a document (`yazdir`): the document on its screen, on the
// printer and paper form of its print settings, once per copy.

#include "document_print/document_print.h"
#include "layout/render_layout.h"
#include "platform/context/message_sink.h"

#include <optional>

namespace belgeon {

struct PrintOutcome {
    int copies = 0;         // the copy count of the print settings
    int copiesPrinted = 0;  // copies the print system took
    // Nothing was sent on purpose (no copy to print; told): the document stays
    // on its screen, the end steps of the printout do not run.
    bool heldBack = false;
};

class DocumentPrintJob {
public:
    DocumentPrintJob(const DocumentPrinting& printing, MessageSink& messages)
        : printing_(printing), messages_(messages) {}

    // `yazdir`: copies that come to none (a stored 0) send nothing: that is
    // told and the outcome is held back. Otherwise makes the printer of the
    // print settings current (exact name; none such: the current printer
    // serves), then for each copy selects the paper form (when the printer
    // cannot be opened: the paper-form message and the next copy), draws a
    // fresh drawing of the document in the print font and sends it as one job.
    // Before the first copy goes to paper, rows that the page cannot hold are
    // asked about (No the default); No holds the printout back. A job the print
    // system refuses, or data that cannot be read, is told once and ends the
    // copies. Then, unless held back, the end steps: what follows the last
    // printed copy's drawing (the invoice's picture mail), a new document on
    // its screen, the main window maximised and activated, the preview closed.
    PrintOutcome yazdir();

private:
    // The copies; the drawing of the last one the print system took.
    PrintOutcome printCopies(std::optional<DocumentDrawing>& lastCopy);

    const DocumentPrinting& printing_;
    MessageSink& messages_;
};

}  // namespace belgeon
