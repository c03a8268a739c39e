/*
 * Prints a document's copies, then runs its end steps. `yazdir` takes its result from
 * `printCopies`. That reads the current print settings and checks the copy count, then selects the
 * printer. For each copy it selects the paper form, opens a page, draws and plans a fresh drawing,
 * asks once about rows left off, paints the page and ends the job. A held-back outcome returns at
 * once; otherwise the last printed drawing's `afterPrinting`, `reset`, `restoreMainWindow` and
 * `closePreview` run in that order. Every message goes to the `MessageSink`.
 */
#include "document_print/screens/document_print_job.h"

#include "layout/render_layout.h"
#include "platform/database/db_error.h"
#include "platform/printing/paper_forms.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/printers.h"

#include <memory>

namespace belgeon {

PrintOutcome DocumentPrintJob::yazdir() {
    std::optional<DocumentDrawing> lastCopy;
    const PrintOutcome outcome = printCopies(lastCopy);
    // Held back means no end step runs at all, so the document stays on its screen.
    if (outcome.heldBack) return outcome;

    // `lastCopy` is empty when no copy was printed, for example after a refused job or a
    // `DbError`; then this step is skipped, yet the steps below still run.
    if (lastCopy && lastCopy->afterPrinting) lastCopy->afterPrinting(messages_);
    if (printing_.reset) printing_.reset();
    const DocumentPrintHooks& hooks = printing_.hooks();
    if (hooks.restoreMainWindow) hooks.restoreMainWindow();
    if (hooks.closePreview) hooks.closePreview();
    return outcome;
}

PrintOutcome DocumentPrintJob::printCopies(std::optional<DocumentDrawing>& lastCopy) {
    const QString& failure = printing_.failure;
    const RenderConfiguration& configuration = printing_.configuration();
    PrintOutcome outcome;
    // A `DbError` from the settings, a drawing or a plan ends the copies and is told once; the
    // outcome keeps the counts reached so far, and `heldBack` stays false.
    try {
        const PrintSettings print = currentPrintSettings(printing_);
        outcome.copies = print.copyCount();
        // With a stored copy count of 0, the text from `kopya_adeti` is quoted in the message and
        // nothing is sent.
        if (outcome.copies < 1) {
            messages_.tell(QStringLiteral("%1: kopya adedi %2. Dizayn ekranındaki \"Kopya Ad.:\" kutusuna 1 ya da "
                                          "daha büyük bir sayı yazın ya da kutuyu boş bırakın (1 kopya).")
                               .arg(failure, print.kopya_adeti),
                           MsgIcon::Exclamation, kPrintTitle);
            outcome.heldBack = true;
            return outcome;
        }
        auto tellPrinterFailure = [&](const PageTarget& page) {
            messages_.tell(QStringLiteral("%1 (yazıcı: %2).\n%3").arg(failure, currentPrinterName(), page.errorText()),
                           MsgIcon::Exclamation, kPrintTitle);
        };
        selectPrinter(print.yazici);
        // The question belongs to the first copy whose page opens. If copy 1 fails its paper form,
        // it is asked on copy 2.
        bool asked = false;
        for (int copy = 1; copy <= outcome.copies; ++copy) {
            // Each copy whose paper form can't be selected is told on its own and skipped; it is
            // not counted.
            if (kagit_formu_sec(print.form_adi).result == 0) {
                showPaperFormFailure(messages_);
                continue;
            }
            // A new page target for each copy, so each copy goes as its own job.
            const std::unique_ptr<PageTarget> page = PrinterTarget::forCurrentPrinter();
            if (page->failed()) {  // told as it is: a page never opened fits nothing
                tellPrinterFailure(*page);
                break;
            }
            // Each copy's page planned once: the first copy's plan is what the question reads and what prints.
            DocumentDrawing drawn = printing_.drawing();
            // The print font is set on the page before planning, so the plan measures rows in that
            // font.
            applyPrintFont(*page, drawn.print);
            const PagePlan plan = planPage(*page, drawn.snapshot, configuration);
            if (!asked) {
                asked = true;
                const LinesOnPaper& lines = plan.onPaper;
                if (lines.leavesOff()) {
                    switch (messages_.askYesNo(linesLeftOffQuestion(lines), kPrintTitle, true)) {
                    case Reply::Yes: break;
                    case Reply::No:
                    // No and no answer both hold back. This comes before the first paint, so
                    // `copiesPrinted` is still 0.
                    case Reply::Unanswered: outcome.heldBack = true; return outcome;  // nothing printed
                    }
                }
            }
            paintPlan(*page, plan);
            // A job the print system refuses is told with the printer's name and the page's error,
            // and the remaining copies are dropped.
            if (!page->endDocument()) {
                tellPrinterFailure(*page);
                break;
            }
            ++outcome.copiesPrinted;
            // The drawing is kept only after its job is accepted, so `lastCopy` is always the last
            // copy that printed.
            lastCopy = std::move(drawn);
        }
    } catch (const DbError& e) {
        messages_.tell(QStringLiteral("%1: %2").arg(failure, e.description()), MsgIcon::Exclamation, kPrintTitle);
    }
    return outcome;
}

}  // namespace belgeon
