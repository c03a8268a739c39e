// A 20-line invoice with a note of several lines, two footnotes of two lines
// and every other description over two lines of its column (as many rows as
// its page holds above its totals) through the print benchmarks of a document
// (bench_document_print.h): its snapshot drawn onto a PDF page, read from the
// database with its three queries, and one redraw of the preview in a window
// maximised on a 1920 x 1080 screen (a client area of 50 x 27 cm), each beside
// the same work bare.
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

constexpr int kLines = 20;
constexpr double kLineTop = 7.5;

// The invoice, stored in a bench database.
bench::PrintBenchDocument benchInvoice() {
    bench::PrintBenchDocument b;
    b.name = "Invoice";
    b.printing = &invoicePrinting();
    b.lines = kLines;
    b.windowArea = QSizeF(50, 27);
    const bench::BenchHeader header;
    const int rates[] = {1, 8, 18};
    const QString path = bench::factoryDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM DIZAYN"));
        for (const LayoutFieldRecord& r : bench::benchLayout(kLineTop)) db.insert(tables::DIZAYN, recordValues(r));
        for (int i = 0; i < kLines; ++i)
            db.insert(tables::FATURALAR, recordValues(bench::benchLine(header, i, rates[i % 3]).record));
    });

    InvoiceScreen screen;
    screen.series = QStringLiteral("A");
    screen.number = QStringLiteral("7");
    screen.invoiceTime = QStringLiteral("14:30");
    screen.totals.subtotal = bench::benchAmount(Decimal(123456) / 100);
    screen.totals.grandTotal = bench::benchAmount(Decimal(145678) / 100);
    screen.totals.words = QStringLiteral("BİNDÖRTYÜZELLİALTI TL YETMİŞSEKİZ Kr");
    const PrintSettings print = bench::benchInvoicePrint(QStringLiteral("0,45"));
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
    return b;
}

}  // namespace

int main(int argc, char** argv) { return bench::runPrintBenches(argc, argv, benchInvoice); }
