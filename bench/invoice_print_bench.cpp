// A 44-line invoice (as many rows as its page holds a text line apart) through the print benchmarks of a document
// (bench_document_print.h): its snapshot drawn onto a PDF page, read from the
// database with its three queries, and one redraw of the preview in a window
// maximised on a 1920 x 1080 screen (a client area of 50 x 27 cm), each beside the same work bare.
#include "bench_document_print.h"
#include "bench_invoice.h"
#include "raw_sqlite.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice_print/invoice_print_data.h"
#include "invoice_print/invoice_print_hooks.h"

using namespace belgeon;
using belgeon::bench::rawRows;

namespace {

constexpr int kLines = 44;
constexpr double kLineTop = 4, kSpacing = 0.45;
const QString kSpacingText = QStringLiteral("0,45");

// The invoice, stored in a bench database, and what its page shows.
bench::PrintBenchDocument benchInvoice() {
    bench::PrintBenchDocument b;
    b.name = "Invoice";
    b.printing = &invoicePrinting();
    b.lines = kLines;
    b.windowArea = QSizeF(50, 27);
    auto text = [&](const QString& t, double x, double y, bool right = false) { b.texts.append({t, x, y, right}); };
    const bench::BenchHeader header;
    bench::appendHeaderTexts(b.texts, header,
                             {{header.street, 8, 1, false},
                              {QStringLiteral("Kadıköy İstanbul"), 8, -1, false}});  // one text line below

    const int rates[] = {1, 8, 18};
    Decimal vat[3];
    const QString path = bench::factoryDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM DIZAYN"));
        for (const LayoutFieldRecord& r : bench::benchLayout(kLineTop)) db.insert(tables::DIZAYN, recordValues(r));
        for (int i = 0; i < kLines; ++i) {
            const bench::BenchLine line = bench::benchLine(header, i, rates[i % 3]);
            vat[i % 3] += line.vat;
            db.insert(tables::FATURALAR, recordValues(line.record));
            bench::appendLineTexts(b.texts, line, kLineTop + i * kSpacing, true);
        }
    });

    InvoiceScreen screen;
    screen.series = QStringLiteral("A");
    screen.number = QStringLiteral("7");
    screen.invoiceTime = QStringLiteral("14:30");
    screen.totals.subtotal = bench::benchAmount(Decimal(123456) / 100);
    screen.totals.grandTotal = bench::benchAmount(Decimal(145678) / 100);
    screen.totals.words = QStringLiteral("BİNDÖRTYÜZELLİALTI TL YETMİŞSEKİZ Kr");
    PrintSettings print;
    print.satirarasi = kSpacingText;
    print.kdvbas = print.aratoplambas = print.geneltoplambas = print.yalnizbas = true;
    SettingsValues settings;
    settings.amountDecimals = QStringLiteral("2");
    const InvoicePrintData data = InvoicePrintStore(path).read(screen, print, settings);
    b.snapshot = [data] { return documentSnapshot(data); };
    b.read = [path, data] {
        return InvoicePrintStore(path).read(data.screen, data.print, SettingsValues{}).rows.rowCount();
    };
    b.freshSnapshot = [path, data, settings] {
        return documentSnapshot(InvoicePrintStore(path).read(data.screen, data.print, settings));
    };
    b.rawQueries = [path] {
        Database db = Database::open(path);
        QVariantList p;  // the store's condition, so that the same index serves both
        const QByteArray sql = QStringLiteral("SELECT * FROM FATURALAR WHERE %1 AND FATURANO = ? ORDER BY ID")
                                   .arg(turkishEquality(QStringLiteral("Serino"), QStringLiteral("A"), p))
                                   .toUtf8();
        p << 7;
        auto lines = rawRows(db.handle(), sql.constData(), p);
        auto layout = rawRows(db.handle(), "SELECT * FROM DIZAYN ORDER BY id");
        auto stored = rawRows(db.handle(), "SELECT * FROM AYARLAR WHERE id = 1");
        benchmark::DoNotOptimize(layout);
        benchmark::DoNotOptimize(stored);
        return lines.size();
    };

    text(QStringLiteral("Ara Toplam"), 13, 24);
    text(QStringLiteral("Genel Toplam"), 13, 26.5);
    for (int k = 0; k < 3; ++k) {
        const double y = 25 + k * kSpacing;
        text(QStringLiteral("K.D.V"), 13, y);
        text(QString::number(rates[k]), 11, y);
        text(bench::benchAmount(vat[k]), 19, y, true);
    }
    text(screen.totals.subtotal, 19, 24, true);
    text(screen.totals.grandTotal, 19, 26.5, true);
    text(QStringLiteral("Yalnız, ") + screen.totals.words, 2, 27.5);
    return b;
}

}  // namespace

int main(int argc, char** argv) { return bench::runPrintBenches(argc, argv, benchInvoice); }
