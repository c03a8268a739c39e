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

#include <QSet>

#include <memory>
#include <vector>

namespace belgeon {

namespace {

const QString kTitle = QStringLiteral("Belgeon");

// Pages planned before they go to paper, the question about them asked first:
// a run holds at most this many plans, whatever the range.
constexpr size_t kPagesAhead = 20;

QString printedSoFar(int jobs) { return QStringLiteral("Yazdırılan fatura sayısı: %1").arg(jobs); }

QString invoiceName(const QString& series, qint64 number) {
    return QStringLiteral("%1 seri %2 numaralı fatura").arg(series, QString::number(number));
}

QString invoiceName(const QString& series, qint64 number, int copy) {
    return QStringLiteral("%1 (kopya %2)").arg(invoiceName(series, number), QString::number(copy));
}

// A page of the run planned and waiting for paper: the page it was planned on and its plan.
struct PlannedPage {
    qint64 number = 0;
    int copy = 0;
    std::unique_ptr<PageTarget> page;
    PagePlan plan;
};

}  // namespace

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

    // Each page is planned once, on the chosen printer with the paper form of
    // the settings, and a few pages ahead of the paper: before they print, the
    // pages among them that leave something off are asked about, once for each
    // invoice and what it leaves off (No the default; No prints none of them
    // and ends the run, as does nobody answering); the plans asked about are
    // the plans printed.
    QString stop;           // why the run stopped, told once it is over; empty: it did not
    bool declined = false;  // No to pages leaving something off
    bool unanswered = false;  // nobody answered that question
    // The invoices of the range that were not there to print, named at the end.
    QStringList notPrinted;
    bool paperForm = true;  // the paper form was selected for every page planned
    std::vector<PlannedPage> ahead;
    QSet<QString> accepted;  // an invoice's number and what it leaves off, printed all the same
    auto toPaper = [&](forms::LongRun& hold) {
        QList<InvoiceLinesLeftOff> over;
        QStringList asked;
        for (const PlannedPage& p : ahead) {
            if (!p.plan.onPaper.leavesOff()) continue;
            const QString key = QString::number(p.number) + u'\n' + linesLeftOffText(p.plan.onPaper);
            if (accepted.contains(key) || asked.contains(key)) continue;
            asked << key;
            over << InvoiceLinesLeftOff{p.number, p.plan.onPaper};
        }
        if (!over.isEmpty()) {
            switch (messages_.askYesNo(bulkLinesLeftOffQuestion(range.series, over), kTitle, true)) {
            case Reply::Yes: break;
            case Reply::No:
                declined = true;
                if (outcome.jobsPrinted > 0)
                    stop = QStringLiteral("%1 ve sonrası yazdırılmadı.")
                               .arg(invoiceName(range.series, ahead.front().number, ahead.front().copy));
                ahead.clear();
                return false;
            case Reply::Unanswered:
                unanswered = true;
                ahead.clear();
                return false;
            }
            for (const QString& key : asked) accepted.insert(key);
        }
        for (PlannedPage& p : ahead) {
            hold.paintNow();
            paintPlan(*p.page, p.plan);
            if (!p.page->endDocument()) {
                stop = QStringLiteral("%1 yazdırılamadı.\n%2").arg(invoiceName(range.series, p.number, p.copy), p.page->errorText());
                ahead.clear();
                return false;
            }
            ++outcome.jobsPrinted;
        }
        ahead.clear();
        return true;
    };
    {
        forms::LongRun hold;
        bool going = true;
        for (int copy = 1; copy <= choice.copies && going; ++copy) {
            try {
                const QString path = ProgramSettings::instance().useWorkingDatabase();
                const QList<qint64> numbers = BulkPrintStore(path).invoiceNumbers(range);
                for (const qint64 number : numbers) {
                    const std::optional<InvoicePrintData> drawing = storedInvoicePrintData(range.series, number);
                    if (!drawing) {  // deleted since the numbers were read
                        const QString invoice = invoiceName(range.series, number);
                        if (!notPrinted.contains(invoice)) notPrinted << invoice;
                        continue;
                    }
                    const InvoicePrintData& data = *drawing;
                    // The chosen printer, as long as it is there, with the paper form of the settings.
                    if (!selectPrinter(printer) || kagit_formu_sec(data.print.form_adi).result == 0) {
                        paperForm = going = false;
                        break;
                    }
                    hold.paintNow();
                    std::unique_ptr<PageTarget> page = PrinterTarget::forCurrentPrinter();
                    if (page->failed()) {  // a page never opened fits nothing: told, not planned
                        stop = QStringLiteral("%1 yazdırılamadı.\n%2")
                                   .arg(invoiceName(range.series, number, copy), page->errorText());
                        going = false;
                        break;
                    }
                    PagePlan plan = planBulkPage(*page, data);
                    ahead.push_back({number, copy, std::move(page), std::move(plan)});
                    if (ahead.size() >= kPagesAhead && !toPaper(hold)) {
                        going = false;
                        break;
                    }
                }
            } catch (const DbError& e) {
                stop = e.description();
                going = false;
            }
        }
        // What was planned goes to paper, also before a failure is told.
        if (!ahead.empty()) {
            const QString failure = stop;
            stop.clear();
            toPaper(hold);
            // Both told: what ended the planning, and what the pages planned before it met.
            if (!failure.isEmpty()) stop = stop.isEmpty() ? failure : failure + u'\n' + stop;
        }
    }

    if (unanswered) {
        outcome.end = End::Unanswered;
        return outcome;
    }
    const QString notFound =
        notPrinted.isEmpty()
            ? QString()
            : QStringLiteral("\nBulunamadığı için yazdırılmayan: %1.").arg(notPrinted.join(QStringLiteral(", ")));
    if (!stop.isEmpty() || declined || !paperForm) {
        if (!stop.isEmpty())
            messages_.tell(
                QStringLiteral("Toplu yazdırma durdu: %1\n%2%3").arg(stop, printedSoFar(outcome.jobsPrinted), notFound),
                MsgIcon::Exclamation, kTitle);
        else if (!notFound.isEmpty())
            messages_.tell(notFound.mid(1), MsgIcon::Exclamation, kTitle);
        if (!paperForm) showPaperFormFailure(messages_);
        outcome.end = declined ? End::Declined : End::Stopped;
        return outcome;
    }
    messages_.tell(bulktext::completed + notFound, notFound.isEmpty() ? MsgIcon::None : MsgIcon::Exclamation, kTitle);
    outcome.end = End::Completed;
    return outcome;
}

}  // namespace belgeon
