// A 26-line waybill with a note of several lines, two footnotes of two lines
// and every other description over two lines of its column (as many rows as
// its page holds above its footnotes) through the print benchmarks of a
// document (bench_document_print.h): its snapshot
// drawn onto a PDF page, read from the database with its two queries, and one
// redraw of the preview maximised on a 1920 x 1080 screen (a client area of
// 50 x 27 cm) over the designer's canvas (white, a scanned form in its upper
// part), each beside the same work bare.
#include "bench_document_print.h"
#include "bench_invoice.h"
#include "raw_sqlite.h"

#include "db/schema.h"
#include "waybill_print/waybill_print_data.h"
#include "waybill_print/waybill_print_hooks.h"

using namespace belgeon;
using belgeon::bench::rawRows;

namespace {

constexpr int kLines = 26;
constexpr double kLineTop = 7;

QImage designCanvas(double pixelsPerCm) {
    const QSizeF page = bench::print_bench::kPage;
    QImage image(qRound(page.width() * pixelsPerCm), qRound(page.height() * pixelsPerCm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRectF(0, 0, image.width(), image.height() / 3.0), QColor(235, 240, 255));
    return image;
}

// The waybill, stored in a bench database.
bench::PrintBenchDocument benchWaybill() {
    bench::PrintBenchDocument b;
    b.name = "Waybill";
    b.printing = &waybillPrinting();
    b.lines = kLines;
    b.windowArea = QSizeF(50, 27);
    waybillPrintHooks().designCanvas = designCanvas;
    const QString title = QStringLiteral("Işıklar Ticaret Limited Şirketi");
    const QString path = bench::factoryDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM IRSALIYE_DIZAYN"));
        const QList<LayoutFieldRecord> layout = {
            bench::layoutPlace(1, "MusteriKodu", 2, 1),      bench::layoutPlace(2, "Unvan", 2, 2, 12),          bench::layoutPlace(3, "Adres1", 8, 1),
            bench::layoutPlace(4, "VergiDairesi", 14, 1),    bench::layoutPlace(5, "VergiNo", 14, 1.5),          bench::layoutPlace(6, "IrsaliyeNo", 18, 1),
            bench::layoutPlace(7, "IrsaliyeTarihi", 18, 1.5), bench::layoutPlace(8, "SevkTarihi", 18, 2),        bench::layoutPlace(9, "FaturaNo", 18, 2.5),
            bench::layoutPlace(10, "IrsaliyeNotlari", 2, 3.2, 17), bench::layoutPlace(11, "UrunKodu", 0.5, kLineTop),
            bench::layoutPlace(12, "UrunAciklamasi", 2.8, kLineTop, 5), bench::layoutPlace(13, "Miktar", 12, kLineTop),
            bench::layoutPlace(14, "Birim", 14.3, kLineTop), bench::layoutPlace(15, "Ozelkod", 2, 25),          bench::layoutPlace(16, "Dipnot1", 2, 25.6, 18.5),
            bench::layoutPlace(17, "Dipnot2", 2, 26.7, 18.5), bench::layoutPlace(18, "GenelNot", 2, 28),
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
            r.irsaliye_notu = bench::kBenchNote;
            r.giris_cikis = QStringLiteral("C");
            r.urunkodu = QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'));
            r.ACIKLAMA = bench::benchDescription(i);
            r.MIKTAR = QString::number(1 + i % 7);
            r.Birimi = QStringLiteral("Adet");
            db.insert(tables::irsaliyeler, recordValues(r));
        }
    });

    WaybillScreen screen;
    screen.series = QStringLiteral("A");
    screen.number = QStringLiteral("7");
    screen.specialCode = QStringLiteral("ÖZEL");
    PrintSettings print;
    print.document = PrintSettings::Document::Waybill;
    print.satirarasi = QStringLiteral("0,45");
    print.dipnot1 = bench::kBenchFootnote1;
    print.dipnot2 = bench::kBenchFootnote2;
    print.genelnot = QStringLiteral("Teşekkürler");
    const WaybillPrintData data = WaybillPrintStore(path).read(screen, print);
    b.snapshot = [data] { return documentSnapshot(data); };
    b.read = [path, data] { return WaybillPrintStore(path).read(data.screen, data.print).rows.rowCount(); };
    b.freshSnapshot = [path, data] { return documentSnapshot(WaybillPrintStore(path).read(data.screen, data.print)); };
    b.rawQueries = [path] {
        Database db = Database::open(path);
        QVariantList p;  // the store's conditions, so that the same index serves both
        const QString series = turkishEquality(QStringLiteral("Serino"), QStringLiteral("A"), p);
        const QString number = turkishEquality(QStringLiteral("irsaliye_no"), QStringLiteral("7"), p);
        const QByteArray sql = QStringLiteral("SELECT * FROM irsaliyeler WHERE %1 AND %2 AND giris_cikis = 'C' "
                                              "COLLATE NOCASE ORDER BY ID")
                                   .arg(series, number)
                                   .toUtf8();
        auto lines = rawRows(db.handle(), sql.constData(), p);
        auto layout = rawRows(db.handle(), "SELECT rowid AS row_id, * FROM IRSALIYE_DIZAYN ORDER BY id, rowid");
        benchmark::DoNotOptimize(layout);
        return lines.size();
    };
    return b;
}

}  // namespace

int main(int argc, char** argv) { return bench::runPrintBenches(argc, argv, benchWaybill); }
