/*
 * Runs the invoice print through printCopies, with callbacks that read the current invoice data
 * afresh for each copy, set its print font and then either render it or count the lines the paper
 * holds. The callbacks share `drawn` and `lastCopy` by reference: a drawn copy's data moves to
 * `lastCopy` once it is printed, so the mail step after the run sees the data of the last copy
 * printed.
 */
#include "invoice_print/screens/invoice_print_job.h"

#include "invoice_print/invoice_print_hooks.h"
#include "layout/render_layout.h"

#include <optional>

namespace belgeon {

InvoicePrintOutcome InvoicePrintJob::yazdir() {
    std::optional<InvoicePrintData> drawn, lastCopy;
    CopiesJob job;
    job.failure = QStringLiteral("Fatura yazdırılamadı");
    job.title = kInvoicePrintTitle;
    job.printSettings = currentInvoicePrintSettings;
    job.drawCopy = [&drawn](PageTarget& page) {
        drawn = currentInvoicePrintData();
        applyPrintFont(page, drawn->print);
        render_layout(page, documentSnapshot(*drawn), invoiceRenderConfiguration());
    };
    job.linesOnPaper = [](PageTarget& page) {
        const InvoicePrintData data = currentInvoicePrintData();
        applyPrintFont(page, data.print);
        return linesOnPaper(page, documentSnapshot(data), invoiceRenderConfiguration());
    };
    job.copyPrinted = [&] { lastCopy = std::move(drawn); };
    const InvoicePrintOutcome outcome = printCopies(job, messages_);
    if (outcome.heldBack) return outcome;

    const InvoicePrintHooks& hooks = invoicePrintHooks();
    // The mail step runs only when at least one copy was reported printed, since only copyPrinted
    // fills `lastCopy`.
    if (lastCopy && lastCopy->eposta_gonder && hooks.mailPicture) hooks.mailPicture(*lastCopy, messages_);
    if (hooks.yenifatura) hooks.yenifatura();
    if (hooks.restoreMainWindow) hooks.restoreMainWindow();
    if (hooks.closePreview) hooks.closePreview();
    return outcome;
}

}  // namespace belgeon
