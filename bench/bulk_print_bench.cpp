// Bulk printing: 100 stored invoices of 10 lines each, their snapshots read
// beforehand, each drawn as a bulk page on a PDF page of its own (a job per
// invoice), beside a bare QPdfWriter and QPainter drawing the same texts at
// the same places, one file per invoice. Prints the ratio.
#include "bench_support.h"
#include "raw_pdf.h"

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

constexpr int kInvoices = 100;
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

LayoutFieldRecord place(qint64 id, const char* key, double x, double y, std::optional<double> width = {}) {
    LayoutFieldRecord r;
    r.id = id;
    r.alan_adi = QString::fromLatin1(key);
    r.dikey = x;
    r.yatay = y;
    r.en = width;
    return r;
}

QString amount(const Decimal& d) { return formatAmount(d, 2); }

const QList<Invoice>& invoices() {
    static QList<Invoice> all;
    if (!all.isEmpty()) return all;
    QList<QList<DrawnText>> texts;
    const QString path = bench::factoryDatabase([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM DIZAYN"));
        const QList<LayoutFieldRecord> layout = {
            place(1, "MusteriKodu", 2, 1),      place(2, "Unvan", 2, 2, 12),        place(3, "Adres1", 8, 1),
            place(4, "VergiDairesi", 14, 1.5),  place(5, "VergiNo", 14, 2),          place(6, "FaturaNo", 18, 1),
            place(7, "FaturaTarihi", 18, 1.5),  place(8, "FaturaSaati", 18, 3),
            place(9, "UrunKodu", 0.5, kLineTop), place(10, "Ozelkod", 1.2, kLineTop),
            place(11, "KDVOrani(Kalem)", 2.3, kLineTop), place(12, "UrunAciklamasi", 2.8, kLineTop, 5),
            place(13, "Miktar", 6, kLineTop),   place(14, "Birim", 8.3, kLineTop),   place(15, "BirimFiyat", 9, kLineTop),
            place(16, "Iskonto", 11, kLineTop), place(17, "NetFiyat", 13, kLineTop), place(18, "NetTutar", 15, kLineTop),
            place(19, "Tutar", 17, kLineTop),   place(20, "AraToplam", 17, 24),      place(21, "KDVOrani", 11, 25),
            place(22, "KDVTutari", 17, 25),     place(23, "GenelToplam", 17, 26.5),  place(24, "Yaziyla", 2, 27.5),
        };
        for (const LayoutFieldRecord& r : layout) db.insert(tables::DIZAYN, recordValues(r));
        for (int n = 1; n <= kInvoices; ++n) {
            QList<DrawnText> t;
            auto text = [&](const QString& s, double x, double y, bool right = false) { t.append({s, x, y, right}); };
            const QString code = QStringLiteral("M%1").arg(n, 3, 10, QLatin1Char('0'));
            const QString title = QStringLiteral("Işıklar Ticaret Limited Şirketi %1").arg(n);
            text(code, 2, 1);
            text(title, 2, 2);
            text(QStringLiteral("Atatürk Cad. No %1 Kadıköy İstanbul").arg(n), 8, 1);
            text(QStringLiteral("Moda"), 14, 1.5);
            text(QStringLiteral("1234567890"), 14, 2);
            text(QString::number(n), 18, 1);
            text(QStringLiteral("05.03.2024"), 18, 1.5);
            text(QStringLiteral("14:30"), 18, 3);
            for (int i = 0; i < kLines; ++i) {
                const double y = kLineTop + i * kSpacing;
                const Decimal price = Decimal(1000 + 37 * i + n) / 100, quantity = 1 + i % 7;
                const bool discounted = i % 2 == 0;
                const Decimal lineAmount = (price * quantity).roundedHalfAwayFromZero(2);
                InvoiceLineRecord r;
                r.serino = QStringLiteral("A");
                r.FATURANO = n;
                r.musterikodu = code;
                r.ADI_SOYADI = title;
                r.adresi1 = QStringLiteral("Atatürk Cad. No %1\r\nKadıköy İstanbul\r\n").arg(n);
                r.vergidairesi = QStringLiteral("Moda");
                r.vergino = QStringLiteral("1234567890");
                r.fatura_tarihi = QStringLiteral("05.03.2024");
                r.urunkodu = QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'));
                r.ozelkod = QStringLiteral("K%1").arg(i);
                r.vergi_orani = QStringLiteral("18");
                r.ACIKLAMA = QStringLiteral("Ürün %1 açıklaması").arg(i);
                r.MIKTAR = quantity.toPlainShort();
                r.Birimi = QStringLiteral("Adet");
                r.BR_FIYAT = amount(price);
                if (discounted) r.iskonto = QStringLiteral("10");
                r.TUTAR = amount(lineAmount);
                r.kdv_tutari = amount((lineAmount * 18 / 100).roundedHalfAwayFromZero(2));
                r.alis_satis = QStringLiteral("S");
                db.insert(tables::FATURALAR, recordValues(r));
                text(*r.urunkodu, 0.5, y);
                text(*r.ozelkod, 1.2, y);
                text(*r.vergi_orani, 2.3, y);
                text(*r.ACIKLAMA, 2.8, y);
                text(*r.MIKTAR, 8, y, true);
                text(*r.Birimi, 8.3, y);
                text(*r.BR_FIYAT, 11, y, true);
                if (discounted) text(*r.iskonto, 13, y, true);
                text(*r.TUTAR, 19, y, true);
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
        screen.totals.subtotal = amount(Decimal(100000 + n) / 100);
        screen.totals.grandTotal = amount(Decimal(118000 + n) / 100);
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
        text(amount(vat), 19, 25, true);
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
    return bench::runWithRatios(argc, argv, {{"BM_BulkPagesToPdf", "BM_BarePainterPagesToPdf"}});
}
