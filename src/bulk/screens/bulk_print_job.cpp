#include "bulk/screens/bulk_print_job.h"

#include "bulk/bulk_print_page.h"
#include "bulk/bulk_print_range.h"
#include "invoice_print/invoice_print_hooks.h"
#include "platform/database/db_error.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/long_run.h"
#include "platform/printing/paper_forms.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/printers.h"
#include "shell/settings_store.h"

namespace belgeon {

namespace {

const QString kTitle = QStringLiteral("Belgeon");

QString printedSoFar(int jobs) { return QStringLiteral("Yazdırılan fatura sayısı: %1").arg(jobs); }

}  // namespace

Reply BulkPrintJob::rowsLeftOffAccepted(const BulkPrintRange& range) {
    // Measured on the chosen printer and paper form; without them the run tells why itself.
    QList<InvoiceLinesLeftOff> over;
    try {
        const PrintSettings print = currentPrintSettings(invoicePrinting());
        if (kagit_formu_sec(print.form_adi).result == 0) return Reply::Yes;
        const std::unique_ptr<PageTarget> page = PrinterTarget::forCurrentPrinter();
        const QString path = ProgramSettings::instance().useWorkingDatabase();
        forms::LongRun hold;
        for (const qint64 number : BulkPrintStore(path).invoiceNumbers(range)) {
            hold.paintNow();
            const std::optional<InvoicePrintData> data = storedInvoicePrintData(range.series, number);
            if (!data) continue;
            const LinesOnPaper lines = bulkLinesOnPaper(*page, *data);
            if (lines.leavesOff()) over << InvoiceLinesLeftOff{number, lines};
        }
    } catch (const DbError&) {
        return Reply::Yes;  // the run meets it again and tells it
    }
    if (over.isEmpty()) return Reply::Yes;
    return messages_.askYesNo(bulkLinesLeftOffQuestion(range.series, over), kTitle, true);
}

BulkPrintOutcome BulkPrintJob::yazdir(const BulkPrintRequest& request) {
    using End = BulkPrintOutcome::End;
    BulkPrintOutcome outcome;
    if (forms::LongRun::active()) return outcome;  // one run at a time
    const BulkPrintCheck check = checkBulkPrintRequest(request);
    if (!check.range) {
        messages_.tell(check.message, MsgIcon::None, kTitle);
        return outcome;
    }
    const BulkPrintRange& range = *check.range;
    switch (messages_.askYesNo(bulktext::confirmation, kTitle)) {
    case Reply::Yes: break;
    case Reply::No: outcome.end = End::Declined; return outcome;
    case Reply::Unanswered: outcome.end = End::Unanswered; return outcome;
    }

    // The live print settings are loaded before the dialog (their load may ask).
    try {
        currentPrintSettings(invoicePrinting());
    } catch (const DbError& e) {
        messages_.tell(QStringLiteral("Toplu yazdırma yapılamadı: %1").arg(e.description()), MsgIcon::Exclamation,
                       kTitle);
        outcome.end = End::Stopped;
        return outcome;
    }
    // Qt's print dialog would wait on a print server that does not answer.
    if (!currentPrinterList().answered) {
        messages_.tell(printServerSilentText(), MsgIcon::Exclamation, kTitle);
        outcome.end = End::Stopped;
        return outcome;
    }
    PrintChoice choice{currentPrinterName(), 1};
    if (!dialogs().choosePrinter(asker_, choice)) {
        outcome.end = End::Cancelled;
        return outcome;
    }
    const QString printer = choice.printerName;
    selectPrinter(printer);
    switch (rowsLeftOffAccepted(range)) {
    case Reply::Yes: break;
    case Reply::No: outcome.end = End::Declined; return outcome;
    case Reply::Unanswered: outcome.end = End::Unanswered; return outcome;
    }

    // Why the run stopped, told once it is over; empty: it did not.
    QString stop;
    // The invoices of the range that were not there to print, named at the end.
    QStringList notPrinted;
    try {
        forms::LongRun hold;
        for (int copy = 1; copy <= choice.copies && stop.isEmpty(); ++copy) {
            const QString path = ProgramSettings::instance().useWorkingDatabase();
            const QList<qint64> numbers = BulkPrintStore(path).invoiceNumbers(range);
            for (const qint64 number : numbers) {
                const QString invoice = QStringLiteral("%1 seri %2 numaralı fatura").arg(range.series, QString::number(number));
                const std::optional<InvoicePrintData> drawing = storedInvoicePrintData(range.series, number);
                if (!drawing) {  // deleted since the numbers were read
                    if (!notPrinted.contains(invoice)) notPrinted << invoice;
                    continue;
                }
                const InvoicePrintData& data = *drawing;
                // The chosen printer, as long as it is there, with the paper form of the settings.
                if (!selectPrinter(printer) || kagit_formu_sec(data.print.form_adi).result == 0) {
                    showPaperFormFailure(messages_);
                    outcome.end = End::Stopped;
                    return outcome;
                }
                hold.paintNow();
                QString refusal;
                {
                    const std::unique_ptr<PageTarget> page = PrinterTarget::forCurrentPrinter();
                    drawBulkPage(*page, data);
                    if (!page->endDocument()) refusal = page->errorText();
                }
                if (!refusal.isEmpty()) {
                    stop = QStringLiteral("%1 (kopya %2) yazdırılamadı.\n%3").arg(invoice, QString::number(copy), refusal);
                    break;
                }
                ++outcome.jobsPrinted;
            }
        }
    } catch (const DbError& e) {
        stop = e.description();
    }

    const QString notFound =
        notPrinted.isEmpty()
            ? QString()
            : QStringLiteral("\nBulunamadığı için yazdırılmayan: %1.").arg(notPrinted.join(QStringLiteral(", ")));
    if (!stop.isEmpty()) {
        messages_.tell(
            QStringLiteral("Toplu yazdırma durdu: %1\n%2%3").arg(stop, printedSoFar(outcome.jobsPrinted), notFound),
            MsgIcon::Exclamation, kTitle);
        outcome.end = End::Stopped;
        return outcome;
    }
    messages_.tell(bulktext::completed + notFound, notFound.isEmpty() ? MsgIcon::None : MsgIcon::Exclamation, kTitle);
    outcome.end = End::Completed;
    return outcome;
}

}  // namespace belgeon
