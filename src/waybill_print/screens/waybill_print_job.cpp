/*
 * Prints the waybill on the screen once per copy through printCopies, drawing each copy from print
 * data read afresh. Afterwards, unless printing was held back, it starts a new waybill on the
 * screen, restores the main window and closes the preview.
 */
#include "waybill_print/screens/waybill_print_job.h"

#include "layout/render_layout.h"
#include "waybill_print/waybill_print_hooks.h"

namespace belgeon {

PrintOutcome WaybillPrintJob::yazdir() {
    CopiesJob job;
    job.failure = QStringLiteral("İrsaliye yazdırılamadı");
    job.title = kWaybillPrintTitle;
    job.printSettings = currentWaybillPrintSettings;
    // This callback and the one below read the data anew on each call, so every copy and every
    // line count reflect the screen and database at that moment.
    job.drawCopy = [](PageTarget& page) {
        const WaybillPrintData data = currentWaybillPrintData();
        applyPrintFont(page, data.print);
        render_layout(page, documentSnapshot(data), waybillRenderConfiguration());
    };
    job.linesOnPaper = [](PageTarget& page) {
        const WaybillPrintData data = currentWaybillPrintData();
        applyPrintFont(page, data.print);
        return linesOnPaper(page, documentSnapshot(data), waybillRenderConfiguration());
    };
    const PrintOutcome outcome = printCopies(job, messages_);
    // A held-back outcome returns before the reset, so the waybill stays on the screen.
    if (outcome.heldBack) return outcome;

    // Each of these steps runs only when its callback has been registered.
    if (const auto& yeni = waybillScreenAccess().yeni) yeni();
    const WaybillPrintHooks& hooks = waybillPrintHooks();
    if (hooks.restoreMainWindow) hooks.restoreMainWindow();
    if (hooks.closePreview) hooks.closePreview();
    return outcome;
}

}  // namespace belgeon
