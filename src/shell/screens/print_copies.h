#pragma once

// The copies loop of every document printout: the printer and paper form of
// the print settings, one print job per copy.

#include "layout/render_layout.h"
#include "platform/context/message_sink.h"
#include "platform/printing/page_target.h"
#include "shell/services/print_settings.h"

#include <QString>

#include <functional>

namespace belgeon {

struct PrintOutcome {
    int copies = 0;         // the copy count of the print settings
    int copiesPrinted = 0;  // copies the print system took
    // Nothing was sent on purpose (no copy to print; told): the document stays
    // on its screen, the end steps of the printout do not run.
    bool heldBack = false;
};

// What one document's printout draws and how it names itself.
struct CopiesJob {
    QString failure;  // how a failure begins: "Fatura yazdırılamadı"
    QString title;    // the title of its messages
    // The print settings at this moment; may throw DbError.
    std::function<PrintSettings()> printSettings;
    // Draws one copy (a fresh snapshot in the print font) on the page; may throw DbError.
    std::function<void(PageTarget& page)> drawCopy;
    // Counts the line rows of a fresh snapshot that reach the page in the
    // print font (linesOnPaper); may throw DbError. Optional.
    std::function<LinesOnPaper(PageTarget& page)> linesOnPaper;
    // The print system took the copy just drawn.
    std::function<void()> copyPrinted;
};

// Copies that come to none (a stored 0) send nothing: that is told and the
// outcome is held back. Otherwise makes the printer of the print settings current (exact name; none such: the
// current printer serves), then for each copy selects the paper form (when the
// printer cannot be opened: the paper-form message and the next copy), draws
// the copy and sends it as one job. Before the first copy goes to paper, rows
// that the page cannot hold are asked about (No the default); No holds the
// printout back. A job the print system refuses, or data
// that cannot be read, is told once and ends the copies.
PrintOutcome printCopies(const CopiesJob& job, MessageSink& messages);

}  // namespace belgeon
