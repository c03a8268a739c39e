/*
 * Runs one document's printout copy by copy. Each copy is drawn on a fresh printer page target and
 * ended as its own job. A PrintOutcome reports how many copies were asked for, how many the print
 * system took and whether the printout was held back.
 */
#include "shell/screens/print_copies.h"

#include "platform/database/db_error.h"
#include "platform/printing/paper_forms.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/printers.h"

namespace belgeon {

PrintOutcome printCopies(const CopiesJob& job, MessageSink& messages) {
    PrintOutcome outcome;
    try {
        const PrintSettings print = job.printSettings();
        outcome.copies = print.copyCount();
        if (outcome.copies < 1) {
            messages.tell(QStringLiteral("%1: kopya adedi %2. Dizayn ekranındaki \"Kopya Ad.:\" kutusuna 1 ya da "
                                         "daha büyük bir sayı yazın ya da kutuyu boş bırakın (1 kopya).")
                              .arg(job.failure, print.kopya_adeti),
                          MsgIcon::Exclamation, job.title);
            outcome.heldBack = true;
            return outcome;
        }
        selectPrinter(print.yazici);
        bool asked = false;
        // A copy whose paper form cannot be set is skipped and not counted. A refused job ends the
        // loop: with 3 copies and the second refused, copiesPrinted is 1.
        for (int copy = 1; copy <= outcome.copies; ++copy) {
            if (kagit_formu_sec(print.form_adi).result == 0) {
                showPaperFormFailure(messages);
                continue;
            }
            const std::unique_ptr<PageTarget> page = PrinterTarget::forCurrentPrinter();
            // `asked` makes the lines question come once, before the first copy that got a page,
            // even when earlier copies were skipped.
            if (!asked && job.linesOnPaper) {
                asked = true;
                const LinesOnPaper lines = job.linesOnPaper(*page);
                if (lines.left() > 0 && !messages.askYesNo(linesLeftOffQuestion(lines), job.title, true)) {
                    outcome.heldBack = true;
                    return outcome;
                }
            }
            job.drawCopy(*page);
            if (!page->endDocument()) {
                messages.tell(QStringLiteral("%1 (yazıcı: %2).\n%3").arg(job.failure, currentPrinterName(), page->errorText()),
                              MsgIcon::Exclamation, job.title);
                break;
            }
            ++outcome.copiesPrinted;
            if (job.copyPrinted) job.copyPrinted();
        }
    } catch (const DbError& e) {
        messages.tell(QStringLiteral("%1: %2").arg(job.failure, e.description()), MsgIcon::Exclamation, job.title);
    }
    return outcome;
}

}  // namespace belgeon
