// Bulk printing: 1,000 stored invoices of 10 lines each, with a note of
// several lines, two footnotes of two lines and every other description over
// two lines of its column, their snapshots read beforehand, each drawn as a
// bulk page on a PDF page of its own (a job per invoice), beside a bare
// QPdfWriter and QPainter drawing the texts that page shows at the same
// places, one file per invoice; and each planned on one page, the plan whose
// count the run asks about before it prints it. Each runs in turn with the
// others, five rounds over; prints the ratio of the medians, and the count's
// time beside its aim (an aim unmeasured fails the program).
#include "bench_invoice.h"

#include "bulk/bulk_print_page.h"
#include "db/schema.h"
#include "db/stored_values.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QTemporaryDir>

#include <cstdio>

using namespace belgeon;
using belgeon::bench::DrawnText;

namespace {

constexpr int kInvoices = 1000;
constexpr int kLines = 10;
constexpr double kLineTop = 8;
// The count's aim is 1,3 times its time with the renderer as it stood at
// 87b0a6a, run alternately beside it: measured at 87b0a6a on this 8-core
// machine: 2039 ms (median of five runs' medians of 5 repetitions, 1792-2149 ms).
constexpr double kCountBeforeMs = 2039;
constexpr double kCountAimMs = 1.3 * kCountBeforeMs;

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}
QString inFolder(const QString& name) { return QDir(folder().path()).filePath(name); }

struct Invoice {
    InvoicePrintData data;
    QList<DrawnText> texts;  // what the bulk page shows, for the bare drawing
};

const QList<Invoice>& invoices() {
    static QList<Invoice> all;
    if (!all.isEmpty()) return all;
    const QString path = bench::factoryDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM DIZAYN"));
        for (const LayoutFieldRecord& r : bench::benchLayout(kLineTop)) db.insert(tables::DIZAYN, recordValues(r));
        for (int n = 1; n <= kInvoices; ++n) {
            bench::BenchHeader header;
            header.number = n;
            header.customer = QStringLiteral("M%1").arg(n, 3, 10, QLatin1Char('0'));
            header.title = QStringLiteral("Işıklar Ticaret Limited Şirketi %1").arg(n);
            header.street = QStringLiteral("Atatürk Cad. No %1").arg(n);
            for (int i = 0; i < kLines; ++i)
                db.insert(tables::FATURALAR, recordValues(bench::benchLine(header, i, 18, n).record));
        }
    });

    const PrintSettings print = bench::benchInvoicePrint(QStringLiteral("0,50"));
    SettingsValues settings;
    settings.amountDecimals = QStringLiteral("2");
    for (int n = 1; n <= kInvoices; ++n) {
        InvoiceScreen screen;
        screen.series = QStringLiteral("A");
        screen.number = QString::number(n);
        screen.totals.subtotal = bench::benchAmount(Decimal(100000 + n) / 100);
        screen.totals.grandTotal = bench::benchAmount(Decimal(118000 + n) / 100);
        screen.totals.words = QStringLiteral("BİNYÜZSEKSEN TL %1 Kr").arg(n);
        Invoice invoice{InvoicePrintStore(path).read(screen, print, settings), {}};
        invoice.texts = bench::pdfPageTexts([&](PageTarget& page) { paintPlan(page, planBulkPage(page, invoice.data)); });
        all.append(invoice);
    }
    return all;
}

// Every invoice's page holds its rows and its texts whole, or the renderer
// would be timed on less work than the invoices ask.
bool everyPageWhole() {
    const auto page = PageTarget::forPdf(inFolder(QStringLiteral("count.pdf")), QPageSize(QPageSize::A4));
    for (const Invoice& invoice : invoices()) {
        const LinesOnPaper lines = planBulkPage(*page, invoice.data).onPaper;
        if (lines.leavesOff() || lines.lines != kLines) {
            std::fprintf(stderr, "invoice %s: the page holds %d of %d rows (%s)\n", qPrintable(invoice.data.screen.number),
                         lines.onPaper, kLines, qPrintable(linesLeftOffText(lines)));
            return false;
        }
    }
    return true;
}

void BM_BulkPagesToPdf(benchmark::State& state) {
    const QList<Invoice>& all = invoices();
    for (auto _ : state) {
        for (int i = 0; i < all.size(); ++i) {
            auto page = PageTarget::forPdf(inFolder(QStringLiteral("ours%1.pdf").arg(i)), QPageSize(QPageSize::A4));
            paintPlan(*page, planBulkPage(*page, all[i].data));
            if (!page->endDocument()) state.SkipWithError("not written");
        }
    }
}

void BM_BarePainterPagesToPdf(benchmark::State& state) {
    const QList<Invoice>& all = invoices();
    for (auto _ : state) {
        for (int i = 0; i < all.size(); ++i) {
            if (!bench::drawBarePdf(inFolder(QStringLiteral("bare%1.pdf").arg(i)), all[i].texts))
                state.SkipWithError("not written");
        }
    }
}

}  // namespace

// What of each invoice reaches the paper, planned on the one page of the run.
void BM_BulkCount(benchmark::State& state) {
    const QList<Invoice>& all = invoices();
    const auto page = PageTarget::forPdf(inFolder(QStringLiteral("count.pdf")), QPageSize(QPageSize::A4));
    for (auto _ : state) {
        for (const Invoice& invoice : all) benchmark::DoNotOptimize(planBulkPage(*page, invoice.data));
    }
}

BENCHMARK(BM_BulkPagesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePainterPagesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkCount)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!everyPageWhole()) return 1;  // stored and read before any timing
    return bench::runAlternately(argc, argv, {"BM_BulkPagesToPdf", "BM_BarePainterPagesToPdf", "BM_BulkCount"}, 5,
                                 {{"BM_BulkPagesToPdf", "BM_BarePainterPagesToPdf", 1.5},
                                  {"BM_BulkCount", "", 0, kCountAimMs}});
}
