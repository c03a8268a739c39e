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
        selectPrinter(print.yazici);
        for (int copy = 1; copy <= outcome.copies; ++copy) {
            if (kagit_formu_sec(print.form_adi).result == 0) {
                showPaperFormFailure(messages);
                continue;
            }
            const std::unique_ptr<PageTarget> page = PrinterTarget::forCurrentPrinter();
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
