// A 200-line waybill: its snapshot drawn by the layout renderer onto a PDF
// page, beside a bare QPdfWriter and QPainter drawing the same texts at the
// same places; the snapshot read from the database beside the same two queries
// through the raw SQLite C API; and one redraw of the preview (fit, the
// designer's canvas copied under the page, fresh snapshot, drawing) beside the
// same queries raw and a bare QPainter drawing the same picture and texts on a
// picture of the same size. Prints the ratios.
#include "bench_support.h"
#include "raw_pdf.h"
#include "raw_sqlite.h"

#include "db/schema.h"
#include "layout/preview_canvas.h"
#include "layout/render_layout.h"
#include "waybill_print/waybill_print_data.h"
#include "waybill_print/waybill_print_hooks.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>

using namespace belgeon;
using belgeon::bench::DrawnText;
using belgeon::bench::rawRows;

namespace {

constexpr int kLines = 200;
constexpr double kLineTop = 6, kSpacing = 0.1;

QString inFolder(const QString& name) {
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath(name);
}

struct Bench {
    QString path;
    WaybillPrintData data;
    QList<DrawnText> texts;  // what the renderer draws, for the bare drawing
};

// The waybill, stored in the bench database, and what its page shows.
const Bench& benchWaybill() {
    static Bench b;
    if (!b.texts.isEmpty()) return b;
    auto text = [&](const QString& t, double x, double y, bool right = false) { b.texts.append({t, x, y, right}); };
    const QString title = QStringLiteral("Işıklar Ticaret Limited Şirketi");
    b.path = bench::factoryDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM IRSALIYE_DIZAYN"));
        const QList<LayoutFieldRecord> layout = {
            bench::layoutPlace(1, "MusteriKodu", 2, 1),      bench::layoutPlace(2, "Unvan", 2, 2, 12),          bench::layoutPlace(3, "Adres1", 8, 1),
            bench::layoutPlace(4, "VergiDairesi", 14, 1),    bench::layoutPlace(5, "VergiNo", 14, 1.5),          bench::layoutPlace(6, "IrsaliyeNo", 18, 1),
            bench::layoutPlace(7, "IrsaliyeTarihi", 18, 1.5), bench::layoutPlace(8, "SevkTarihi", 18, 2),        bench::layoutPlace(9, "FaturaNo", 18, 2.5),
            bench::layoutPlace(10, "IrsaliyeNotlari", 2, 4), bench::layoutPlace(11, "UrunKodu", 0.5, kLineTop),
            bench::layoutPlace(12, "UrunAciklamasi", 2.8, kLineTop, 8), bench::layoutPlace(13, "Miktar", 12, kLineTop),
            bench::layoutPlace(14, "Birim", 14.3, kLineTop), bench::layoutPlace(15, "Ozelkod", 2, 27),          bench::layoutPlace(16, "Dipnot1", 2, 27.5),
            bench::layoutPlace(17, "GenelNot", 2, 28),
        };
        for (const LayoutFieldRecord& r : layout) db.insert(tables::IRSALIYE_DIZAYN, recordValues(r));
        for (int i = 0; i < kLines; ++i) {
            WaybillLineRecord r;
            r.serino = QStringLiteral("A");
            r.irsaliye_no = QStringLiteral("7");
            r.musterikodu = QStringLiteral("M001");
            r.ADI_SOYADI = title;
            r.adresi1 = QStringLiteral("Atatürk Cad. No 5\r\nKadıköy İstanbul");
            r.vergidairesi = QStringLiteral("Moda");
            r.vergino = QStringLiteral("1234567890");
            r.irsaliye_tarihi = QStringLiteral("05.03.2024");
            r.sevk_tarihi = QStringLiteral("06.03.2024");
            r.faturano = QStringLiteral("F-12");
            r.irsaliye_notu = QStringLiteral("Teslim alan imza");
            r.giris_cikis = QStringLiteral("C");
            r.urunkodu = QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'));
            r.ACIKLAMA = QStringLiteral("Ürün %1 açıklaması").arg(i);
            r.MIKTAR = QString::number(1 + i % 7);
            r.Birimi = QStringLiteral("Adet");
            db.insert(tables::irsaliyeler, recordValues(r));
            const double y = kLineTop + i * kSpacing;
            text(*r.urunkodu, 0.5, y);
            text(*r.ACIKLAMA, 2.8, y);
            text(*r.MIKTAR, 14, y, true);
            text(*r.Birimi, 14.3, y);
        }
    });
    text(QStringLiteral("M001"), 2, 1);
    text(title, 2, 2);
    text(QStringLiteral("Atatürk Cad. No 5"), 8, 1);
    text(QStringLiteral("Kadıköy İstanbul"), 8, -1);
    text(QStringLiteral("Moda"), 14, 1);
    text(QStringLiteral("1234567890"), 14, 1.5);
    text(QStringLiteral("7"), 18, 1);
    text(QStringLiteral("05.03.2024"), 18, 1.5);
    text(QStringLiteral("06.03.2024"), 18, 2);
    text(QStringLiteral("F-12"), 18, 2.5);
    text(QStringLiteral("Teslim alan imza"), 2, 4);
    text(QStringLiteral("ÖZEL"), 2, 27);
    text(QStringLiteral("İade 7 gün"), 2, 27.5);
    text(QStringLiteral("Teşekkürler"), 2, 28);

    WaybillScreen screen;
    screen.series = QStringLiteral("A");
    screen.number = QStringLiteral("7");
    screen.specialCode = QStringLiteral("ÖZEL");
    PrintSettings print;
    print.document = PrintSettings::Document::Waybill;
    print.satirarasi = QStringLiteral("0,10");
    print.dipnot1 = QStringLiteral("İade 7 gün");
    print.genelnot = QStringLiteral("Teşekkürler");
    b.data = WaybillPrintStore(b.path).read(screen, print);
    return b;
}

void BM_RenderWaybillToPdf(benchmark::State& state) {
    const Bench& b = benchWaybill();
    const QString path = inFolder(QStringLiteral("ours.pdf"));
    for (auto _ : state) {
        auto page = PageTarget::forPdf(path, QPageSize(QPageSize::A4));
        page->setFont(QStringLiteral("Arial"), 10);
        render_layout(*page, documentSnapshot(b.data), waybillRenderConfiguration());
        if (!page->endDocument()) state.SkipWithError("not written");
    }
}

void BM_BarePainterToPdf(benchmark::State& state) {
    const Bench& b = benchWaybill();
    const QString path = inFolder(QStringLiteral("bare.pdf"));
    for (auto _ : state) {
        if (!bench::drawBarePdf(path, b.texts)) state.SkipWithError("not written");
    }
}

void BM_ReadSnapshot(benchmark::State& state) {
    const Bench& b = benchWaybill();
    for (auto _ : state) {
        const WaybillPrintData d = WaybillPrintStore(b.path).read(b.data.screen, b.data.print);
        if (d.rows.rowCount() != kLines) state.SkipWithError("row count");
        benchmark::DoNotOptimize(d);
    }
}

// The snapshot's two queries through the raw SQLite C API, every value copied out.
void rawSnapshotQueries(benchmark::State& state, const Bench& b) {
    Database db = Database::open(b.path);
    QVariantList p;  // the store's conditions, so that the same index serves both
    const QString series = turkishEquality(QStringLiteral("Serino"), QStringLiteral("A"), p);
    const QString number = turkishEquality(QStringLiteral("irsaliye_no"), QStringLiteral("7"), p);
    const QByteArray sql = QStringLiteral("SELECT * FROM irsaliyeler WHERE %1 AND %2 AND giris_cikis = 'C' "
                                          "COLLATE NOCASE ORDER BY ID")
                               .arg(series, number)
                               .toUtf8();
    auto lines = rawRows(db.handle(), sql.constData(), p);
    auto layout = rawRows(db.handle(), "SELECT rowid AS row_id, * FROM IRSALIYE_DIZAYN ORDER BY id, rowid");
    if (lines.size() != size_t(kLines)) state.SkipWithError("row count");
    benchmark::DoNotOptimize(layout);
}

void BM_RawQueries(benchmark::State& state) {
    const Bench& b = benchWaybill();
    for (auto _ : state) rawSnapshotQueries(state, b);
}

// The preview: an A4 page in the window's first inner area (9660 x 9645
// twips), over the designer's canvas: white, a scanned form in its upper part.
const QSizeF kPage{21, 29.7};
const QSizeF kWindowArea{9660 / 567.0, 9645 / 567.0};

QImage designCanvas(double pixelsPerCm) {
    QImage image(qRound(kPage.width() * pixelsPerCm), qRound(kPage.height() * pixelsPerCm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRectF(0, 0, image.width(), image.height() / 3.0), QColor(235, 240, 255));
    return image;
}

void BM_PreviewRedraw(benchmark::State& state) {
    const Bench& b = benchWaybill();
    waybillPrintHooks().designCanvas = designCanvas;
    for (auto _ : state) {
        QImage canvas = bench::blankCanvas(fitCanvas(kPage, kWindowArea).size());
        paintDesignCanvas(waybillPrinting(), canvas, kPage);
        const WaybillPrintData d = WaybillPrintStore(b.path).read(b.data.screen, b.data.print);
        drawPreview(canvas, kPage, documentSnapshot(d), waybillRenderConfiguration());
        benchmark::DoNotOptimize(canvas);
    }
}

// The same redraw bare: the same rows read raw, the same picture and texts drawn.
void BM_BarePainterOnCanvas(benchmark::State& state) {
    const Bench& b = benchWaybill();
    for (auto _ : state) {
        rawSnapshotQueries(state, b);
        QImage canvas = bench::blankCanvas(fitCanvas(kPage, kWindowArea).size());
        const double perCmX = canvas.width() / kPage.width(), perCmY = canvas.height() / kPage.height();
        QPainter painter(&canvas);
        painter.drawImage(QRectF(0, 0, canvas.width(), canvas.height()), designCanvas(perCmX));
        bench::drawBareTexts(canvas, painter, b.texts, 8, perCmX, perCmY);
        painter.end();
        benchmark::DoNotOptimize(canvas);
    }
}

}  // namespace

BENCHMARK(BM_RenderWaybillToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePainterToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePainterOnCanvas)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchWaybill();  // stored and listed before any timing
    return belgeon::bench::runWithRatios(
        argc, argv, {{"BM_RenderWaybillToPdf", "BM_BarePainterToPdf", 1.5}, {"BM_ReadSnapshot", "BM_RawQueries", 1.5},
                     {"BM_PreviewRedraw", "BM_BarePainterOnCanvas", 2}});
}
