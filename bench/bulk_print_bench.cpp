// Bulk printing: 1,000 stored invoices of 10 lines each, their snapshots read
// beforehand, each drawn as a bulk page on a PDF page of its own (a job per
// invoice), beside a bare QPdfWriter and QPainter drawing the same texts at
// the same places, one file per invoice. Prints the ratio.
#include "bench_invoice.h"

#include "bulk/bulk_print_page.h"
#include "db/schema.h"
#include "db/stored_values.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QTemporaryDir>

using namespace belgeon;
using belgeon::bench::DrawnText;

namespace {

constexpr int kInvoices = 1000;
constexpr int kLines = 10;
constexpr double kLineTop = 8, kSpacing = 0.5;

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
    QList<QList<DrawnText>> texts;
    const QString path = bench::factoryDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM DIZAYN"));
        for (const LayoutFieldRecord& r : bench::benchLayout(kLineTop)) db.insert(tables::DIZAYN, recordValues(r));
        for (int n = 1; n <= kInvoices; ++n) {
            bench::BenchHeader header;
            header.number = n;
            header.customer = QStringLiteral("M%1").arg(n, 3, 10, QLatin1Char('0'));
            header.title = QStringLiteral("Işıklar Ticaret Limited Şirketi %1").arg(n);
            header.street = QStringLiteral("Atatürk Cad. No %1").arg(n);
            QList<DrawnText> t;
            // The first address on one line.
            bench::appendHeaderTexts(t, header, {{header.street + QStringLiteral(" Kadıköy İstanbul"), 8, 1, false}});
            for (int i = 0; i < kLines; ++i) {
                const bench::BenchLine line = bench::benchLine(header, i, 18, n);
                db.insert(tables::FATURALAR, recordValues(line.record));
                bench::appendLineTexts(t, line, kLineTop + i * kSpacing, false);
            }
            texts.append(t);
        }
    });

    PrintSettings print;
    print.yazitipi = QStringLiteral("Arial");
    print.yaziboyutu = QStringLiteral("10");
    print.satirarasi = QStringLiteral("0,50");
    print.kdvbas = print.aratoplambas = print.geneltoplambas = print.yalnizbas = true;
    SettingsValues settings;
    settings.amountDecimals = QStringLiteral("2");
    const RecordSet captions = Database::open(path).query(
        QStringLiteral("SELECT aratoplam_etiket, kdv_etiket, geneltoplam_etiket FROM AYARLAR WHERE id = 1"));
    for (int n = 1; n <= kInvoices; ++n) {
        InvoiceScreen screen;
        screen.series = QStringLiteral("A");
        screen.number = QString::number(n);
        screen.totals.subtotal = bench::benchAmount(Decimal(100000 + n) / 100);
        screen.totals.grandTotal = bench::benchAmount(Decimal(118000 + n) / 100);
        screen.totals.words = QStringLiteral("BİNYÜZSEKSEN TL %1 Kr").arg(n);
        Invoice invoice{InvoicePrintStore(path).read(screen, print, settings), texts[n - 1]};
        Decimal vat;
        for (int i = 0; i < invoice.data.rows.rowCount(); ++i)
            vat += readAmountOrZero(invoice.data.rows.text(i, QStringLiteral("kdv_tutari")));
        auto text = [&](const QString& s, double x, double y, bool right = false) {
            invoice.texts.append({s, x, y, right});
        };
        text(captions.text(0, QStringLiteral("aratoplam_etiket")), 13, 24);
        text(captions.text(0, QStringLiteral("geneltoplam_etiket")), 13, 26.5);
        text(captions.text(0, QStringLiteral("kdv_etiket")), 13, 25);
        text(QStringLiteral("18"), 11, 25);
        text(bench::benchAmount(vat), 19, 25, true);
        text(screen.totals.subtotal, 19, 24, true);
        text(screen.totals.grandTotal, 19, 26.5, true);
        text(QStringLiteral("Yalnız, ") + screen.totals.words, 2, 27.5);
        all.append(invoice);
    }
    return all;
}

void BM_BulkPagesToPdf(benchmark::State& state) {
    const QList<Invoice>& all = invoices();
    for (auto _ : state) {
        for (int i = 0; i < all.size(); ++i) {
            auto page = PageTarget::forPdf(inFolder(QStringLiteral("ours%1.pdf").arg(i)), QPageSize(QPageSize::A4));
            drawBulkPage(*page, all[i].data);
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

BENCHMARK(BM_BulkPagesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePainterPagesToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    invoices();  // stored and read before any timing
    return bench::runWithRatios(argc, argv, {{"BM_BulkPagesToPdf", "BM_BarePainterPagesToPdf", 1.5}});
}
