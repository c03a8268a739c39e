#include "invoice_print/screens/invoice_print_job.h"

#include "invoice_print/invoice_print_hooks.h"
#include "layout/render_layout.h"
#include "platform/database/db_error.h"
#include "platform/printing/paper_forms.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/printers.h"

#include <optional>

namespace belgeon {

InvoicePrintOutcome InvoicePrintJob::yazdir() {
    InvoicePrintOutcome outcome;
    std::optional<InvoicePrintData> lastCopy;
    try {
        const PrintSettings print = currentInvoicePrintSettings();
        outcome.copies = print.copyCount();
        selectPrinter(print.yazici);
        for (int copy = 1; copy <= outcome.copies; ++copy) {
            if (kagit_formu_sec(print.form_adi).result == 0) {
                showPaperFormFailure(messages_);
                continue;
            }
            const std::unique_ptr<PageTarget> page = PrinterTarget::forCurrentPrinter();
            InvoicePrintData data = currentInvoicePrintData();
            applyPrintFont(*page, data.print);
            render_layout(*page, documentSnapshot(data), invoiceRenderConfiguration());
            if (!page->endDocument()) {
                messages_.tell(QStringLiteral("Fatura yazdırılamadı (yazıcı: %1).\n%2")
                                   .arg(currentPrinterName(), page->errorText()),
                               MsgIcon::Exclamation, kInvoicePrintTitle);
                break;
            }
            ++outcome.copiesPrinted;
            lastCopy = std::move(data);
        }
    } catch (const DbError& e) {
        messages_.tell(QStringLiteral("Fatura yazdırılamadı: %1").arg(e.description()), MsgIcon::Exclamation, kInvoicePrintTitle);
    }

    const InvoicePrintHooks& hooks = invoicePrintHooks();
    if (lastCopy && lastCopy->eposta_gonder && hooks.mailPicture) hooks.mailPicture(*lastCopy, messages_);
    if (hooks.yenifatura) hooks.yenifatura();
    if (hooks.restoreMainWindow) hooks.restoreMainWindow();
    if (hooks.closePreview) hooks.closePreview();
    return outcome;
}

}  // namespace belgeon
