// A 100-line invoice: its snapshot drawn by the layout renderer onto a PDF
// page, beside a bare QPdfWriter and QPainter drawing the same texts at the
// same places; the snapshot read from the database beside the same three
// queries through the raw SQLite C API; and one redraw of the preview (fit,
// fresh snapshot, drawing on the canvas picture) beside the same queries raw
// and a bare QPainter drawing the same texts on a picture of the same size.
// Prints the ratios.
#include "bench_support.h"
#include "bench_invoice.h"
#include "raw_pdf.h"
#include "raw_sqlite.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice_print/invoice_picture.h"
#include "invoice_print/invoice_print_data.h"
#include "layout/factory.h"
#include "layout/preview_canvas.h"
#include "layout/render_layout.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>

using namespace belgeon;
using belgeon::bench::DrawnText;
using belgeon::bench::drawBarePdf;
using belgeon::bench::rawRows;

namespace {

constexpr int kLines = 100;
constexpr double kLineTop = 4, kSpacing = 0.2;
const QString kSpacingText = QStringLiteral("0,20");

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}
QString inFolder(const QString& name) { return QDir(folder().path()).filePath(name); }

struct Bench {
    InvoicePrintData data;
    QList<DrawnText> texts;  // what the renderer draws, for the bare drawing
};


// The invoice, stored in the bench database, and what its page shows.
const Bench& benchInvoice() {
    static Bench b;
    if (!b.texts.isEmpty()) return b;
    const QString path = inFolder(QStringLiteral("FATURA.MDB"));
    writeFactoryDatabase(path);
    Database db = Database::open(path);
    Database::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM DIZAYN"));
    for (const LayoutFieldRecord& r : bench::benchLayout(kLineTop)) db.insert(tables::DIZAYN, recordValues(r));

    auto text = [&](const QString& t, double x, double y, bool right = false) { b.texts.append({t, x, y, right}); };
    const bench::BenchHeader header;
    bench::appendHeaderTexts(b.texts, header,
                             {{header.street, 8, 1, false},
                              {QStringLiteral("Kadıköy İstanbul"), 8, -1, false}});  // one text line below

    const int rates[] = {1, 8, 18};
    Decimal vat[3];
    for (int i = 0; i < kLines; ++i) {
        const bench::BenchLine line = bench::benchLine(header, i, rates[i % 3]);
        vat[i % 3] += line.vat;
        db.insert(tables::FATURALAR, recordValues(line.record));
        bench::appendLineTexts(b.texts, line, kLineTop + i * kSpacing, true);
    }
    tx.commit();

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
    b.data = InvoicePrintStore(path).read(screen, print, settings);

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

void BM_RenderInvoiceToPdf(benchmark::State& state) {
    const Bench& b = benchInvoice();
    const QString path = inFolder(QStringLiteral("ours.pdf"));
    for (auto _ : state) {
        auto page = PageTarget::forPdf(path, QPageSize(QPageSize::A4));
        page->setFont(QStringLiteral("Arial"), 10);
        render_layout(*page, documentSnapshot(b.data), invoiceRenderConfiguration());
        if (!page->endDocument()) state.SkipWithError("not written");
    }
}

void BM_BarePainterToPdf(benchmark::State& state) {
    const Bench& b = benchInvoice();
    const QString path = inFolder(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        if (!drawBarePdf(path, b.texts)) state.SkipWithError("not written");
    }
}

void BM_ReadSnapshot(benchmark::State& state) {
    const Bench& b = benchInvoice();
    const QString path = inFolder(QStringLiteral("FATURA.MDB"));
    for (auto _ : state) {
        const InvoicePrintData d = InvoicePrintStore(path).read(b.data.screen, b.data.print, SettingsValues{});
        if (d.rows.rowCount() != kLines) state.SkipWithError("row count");
        benchmark::DoNotOptimize(d);
    }
}

// The snapshot's three queries through the raw SQLite C API, every value copied out.
void rawSnapshotQueries(benchmark::State& state, const QString& path) {
    Database db = Database::open(path);
    QVariantList p;  // the store's condition, so that the same index serves both
    const QByteArray sql = QStringLiteral("SELECT * FROM FATURALAR WHERE %1 AND FATURANO = ? ORDER BY ID")
                               .arg(turkishEquality(QStringLiteral("Serino"), QStringLiteral("A"), p))
                               .toUtf8();
    p << 7;
    auto lines = rawRows(db.handle(), sql.constData(), p);
    auto layout = rawRows(db.handle(), "SELECT * FROM DIZAYN ORDER BY id");
    auto settings = rawRows(db.handle(), "SELECT * FROM AYARLAR WHERE id = 1");
    if (lines.size() != size_t(kLines)) state.SkipWithError("row count");
    benchmark::DoNotOptimize(layout);
    benchmark::DoNotOptimize(settings);
}

void BM_RawQueries(benchmark::State& state) {
    benchInvoice();
    const QString path = inFolder(QStringLiteral("FATURA.MDB"));
    for (auto _ : state) rawSnapshotQueries(state, path);
}

// The preview: an A4 page in a window whose client area is 30 x 20 cm, at 96
// dots to the inch.
const QSizeF kPage{21, 29.7};
const QSizeF kWindowArea{30, 20};

void BM_PreviewRedraw(benchmark::State& state) {
    const Bench& b = benchInvoice();
    const QString path = inFolder(QStringLiteral("FATURA.MDB"));
    SettingsValues settings;
    settings.amountDecimals = b.data.amountDecimals;
    for (auto _ : state) {
        QImage canvas = bench::blankCanvas(fitCanvas(kPage, kWindowArea).size());
        const InvoicePrintData d = InvoicePrintStore(path).read(b.data.screen, b.data.print, settings);
        drawInvoicePreview(canvas, kPage, d);
        benchmark::DoNotOptimize(canvas);
    }
}

// The same redraw bare: the same rows read raw, the same texts drawn.
void BM_BarePainterOnCanvas(benchmark::State& state) {
    const Bench& b = benchInvoice();
    const QString path = inFolder(QStringLiteral("FATURA.MDB"));
    for (auto _ : state) {
        rawSnapshotQueries(state, path);
        QImage canvas = bench::blankCanvas(fitCanvas(kPage, kWindowArea).size());
        const double perCmX = canvas.width() / kPage.width(), perCmY = canvas.height() / kPage.height();
        QPainter painter(&canvas);
        bench::drawBareTexts(canvas, painter, b.texts, 8, perCmX, perCmY);
        painter.end();
        benchmark::DoNotOptimize(canvas);
    }
}

}  // namespace

BENCHMARK(BM_RenderInvoiceToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePainterToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePainterOnCanvas)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchInvoice();  // stored and listed before any timing
    return belgeon::bench::runWithRatios(
        argc, argv, {{"BM_RenderInvoiceToPdf", "BM_BarePainterToPdf", 1.5}, {"BM_ReadSnapshot", "BM_RawQueries", 1.5},
                     {"BM_PreviewRedraw", "BM_BarePainterOnCanvas", 2}});
}
