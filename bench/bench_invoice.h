#pragma once

// The invoices of the printout benchmarks: their layout, their print settings
// and their stored lines; a note, footnotes and descriptions that wrap.

#include "bench_support.h"
#include "raw_pdf.h"

#include "db/decimal.h"
#include "db/records.h"
#include "db/stored_values.h"
#include "shell/services/print_settings.h"

#include <QList>
#include <QString>

namespace belgeon::bench {

inline QString benchAmount(const Decimal& d) { return formatAmount(d, 2); }

// A note of several lines, and footnotes of two, on the pages of the print
// benchmarks, wrapped within their fields' widths or the paper's edge.
inline const QString kBenchNote = QStringLiteral(
    "Teslimat, siparişin onaylanmasından sonraki beş iş günü içinde alıcının bildirdiği adrese yapılır. "
    "Ürünler teslim sırasında kontrol edilmeli, hasarlı ya da eksik kalemler teslim belgesine yazılarak "
    "aynı gün bildirilmelidir. Ödeme, fatura tarihinden başlayarak otuz gün içinde banka havalesiyle "
    "yapılır; geciken ödemelere aylık yüzde iki gecikme bedeli uygulanır. İade edilecek ürünler kullanılmamış "
    "ve ambalajı açılmamış olmalıdır.");
inline const QString kBenchFootnote1 = QStringLiteral(
    "Bu belge elektronik ortamda düzenlenmiş olup alıcının isteği üzerine kağıda basılmıştır; "
    "düzenleyenin imzası ve kaşesi olmadan da geçerlidir.");
inline const QString kBenchFootnote2 = QStringLiteral(
    "Anlaşmazlık hâlinde İstanbul Anadolu Yakası mahkemeleri ve icra daireleri yetkilidir; "
    "her türlü soru için müşteri hizmetlerimize yazabilirsiniz.");
// A description of two lines in its column, for every other row.
inline QString benchDescription(int i) {
    return i % 2 == 0 ? QStringLiteral("Ürün %1 paslanmaz çelik levha 2 mm").arg(i)
                      : QStringLiteral("Ürün %1 açıklaması").arg(i);
}

// The layout of the bench invoice page; the line rows start at `lineTop`.
inline QList<LayoutFieldRecord> benchLayout(double lineTop) {
    return {
        layoutPlace(1, "MusteriKodu", 2, 1),          layoutPlace(2, "Unvan", 2, 2, 12),
        layoutPlace(3, "Adres1", 6.5, 1),             layoutPlace(4, "VergiDairesi", 14, 1),
        layoutPlace(5, "VergiNo", 14, 1.5),           layoutPlace(6, "FaturaNo", 18, 1),
        layoutPlace(7, "FaturaTarihi", 18, 1.5),      layoutPlace(8, "FaturaSaati", 18, 3),
        layoutPlace(9, "FaturaNotlari", 2, 3.6, 17),
        layoutPlace(10, "UrunKodu", 0.3, lineTop),    layoutPlace(11, "Ozelkod", 1.3, lineTop),
        layoutPlace(12, "KDVOrani(Kalem)", 2.3, lineTop), layoutPlace(13, "UrunAciklamasi", 2.8, lineTop, 5),
        layoutPlace(14, "Miktar", 6, lineTop),        layoutPlace(15, "Birim", 8.3, lineTop),
        layoutPlace(16, "BirimFiyat", 9, lineTop),    layoutPlace(17, "Iskonto", 11, lineTop),
        layoutPlace(18, "NetFiyat", 13, lineTop),     layoutPlace(19, "NetTutar", 15, lineTop),
        layoutPlace(20, "Tutar", 17, lineTop),        layoutPlace(21, "AraToplam", 17, 22.5),
        layoutPlace(22, "KDVOrani", 11, 23),          layoutPlace(23, "KDVTutari", 17, 23),
        layoutPlace(24, "GenelToplam", 17, 24.5),     layoutPlace(25, "Yaziyla", 2, 25.2),
        layoutPlace(26, "Dipnot1", 2, 25.9, 18.5),    layoutPlace(27, "Dipnot2", 2, 27, 18.5),
    };
}

// The print settings of the bench invoice page: its footnotes, the line
// spacing, the captions of the totals.
inline PrintSettings benchInvoicePrint(const QString& lineSpacing) {
    PrintSettings print;
    print.yazitipi = QStringLiteral("Arial");
    print.yaziboyutu = QStringLiteral("10");
    print.satirarasi = lineSpacing;
    print.dipnot1 = kBenchFootnote1;
    print.dipnot2 = kBenchFootnote2;
    print.kdvbas = print.aratoplambas = print.geneltoplambas = print.yalnizbas = true;
    return print;
}

// What every line of a bench invoice of series A repeats.
struct BenchHeader {
    qint64 number = 7;
    QString customer = QStringLiteral("M001");
    QString title = QStringLiteral("Işıklar Ticaret Limited Şirketi");
    QString street = QStringLiteral("Atatürk Cad. No 5");
};

// Line i: product i at 10 + 0.37 i (plus `priceCents`), quantity 1 + i % 7,
// 10 % off on even lines, VAT at `rate`.
struct BenchLine {
    InvoiceLineRecord record;
    Decimal net, quantity, vat;
    bool discounted = false;
};

inline BenchLine benchLine(const BenchHeader& h, int i, int rate, int priceCents = 0) {
    BenchLine l;
    const Decimal price = Decimal(1000 + 37 * i + priceCents) / 100;
    l.quantity = 1 + i % 7;
    l.discounted = i % 2 == 0;
    l.net = l.discounted ? price - price * 10 / 100 : price;
    const Decimal lineAmount = (l.net * l.quantity).roundedHalfAwayFromZero(2);
    l.vat = (lineAmount * rate / 100).roundedHalfAwayFromZero(2);
    InvoiceLineRecord& r = l.record;
    r.serino = QStringLiteral("A");
    r.FATURANO = h.number;
    r.musterikodu = h.customer;
    r.ADI_SOYADI = h.title;
    r.adresi1 = h.street + QStringLiteral("\r\nKadıköy İstanbul\r\n");
    r.vergidairesi = QStringLiteral("Moda");
    r.vergino = QStringLiteral("1234567890");
    r.fatura_tarihi = QStringLiteral("05.03.2024");
    r.urunkodu = QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'));
    r.ozelkod = QStringLiteral("K%1").arg(i % 10);
    r.vergi_orani = QString::number(rate);
    r.ACIKLAMA = benchDescription(i);
    r.fatura_notu = kBenchNote;
    r.MIKTAR = l.quantity.toPlainShort();
    r.Birimi = QStringLiteral("Adet");
    r.BR_FIYAT = benchAmount(price);
    if (l.discounted) r.iskonto = QStringLiteral("10");
    r.TUTAR = benchAmount(lineAmount);
    r.kdv_tutari = benchAmount(l.vat);
    r.alis_satis = QStringLiteral("S");
    return l;
}

}  // namespace belgeon::bench
