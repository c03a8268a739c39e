#pragma once

// The invoices of the printout benchmarks: their layout, their stored lines
// and the texts each line row shows, for the bare drawing beside the renderer.

#include "bench_support.h"
#include "raw_pdf.h"

#include "db/decimal.h"
#include "db/records.h"
#include "db/stored_values.h"

#include <QList>
#include <QString>

namespace belgeon::bench {

inline QString benchAmount(const Decimal& d) { return formatAmount(d, 2); }

// The layout of the bench invoice page; the line rows start at `lineTop`.
inline QList<LayoutFieldRecord> benchLayout(double lineTop) {
    return {
        layoutPlace(1, "MusteriKodu", 2, 1),          layoutPlace(2, "Unvan", 2, 2, 12),
        layoutPlace(3, "Adres1", 8, 1),               layoutPlace(4, "VergiDairesi", 14, 1),
        layoutPlace(5, "VergiNo", 14, 1.5),           layoutPlace(6, "FaturaNo", 18, 1),
        layoutPlace(7, "FaturaTarihi", 18, 1.5),      layoutPlace(8, "FaturaSaati", 18, 3),
        layoutPlace(9, "UrunKodu", 0.3, lineTop),     layoutPlace(10, "Ozelkod", 1.3, lineTop),
        layoutPlace(11, "KDVOrani(Kalem)", 2.3, lineTop), layoutPlace(12, "UrunAciklamasi", 2.8, lineTop, 5),
        layoutPlace(13, "Miktar", 6, lineTop),        layoutPlace(14, "Birim", 8.3, lineTop),
        layoutPlace(15, "BirimFiyat", 9, lineTop),    layoutPlace(16, "Iskonto", 11, lineTop),
        layoutPlace(17, "NetFiyat", 13, lineTop),     layoutPlace(18, "NetTutar", 15, lineTop),
        layoutPlace(19, "Tutar", 17, lineTop),        layoutPlace(20, "AraToplam", 17, 24),
        layoutPlace(21, "KDVOrani", 11, 25),          layoutPlace(22, "KDVTutari", 17, 25),
        layoutPlace(23, "GenelToplam", 17, 26.5),     layoutPlace(24, "Yaziyla", 2, 27.5),
    };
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
    r.ACIKLAMA = QStringLiteral("Ürün %1 açıklaması").arg(i);
    r.MIKTAR = l.quantity.toPlainShort();
    r.Birimi = QStringLiteral("Adet");
    r.BR_FIYAT = benchAmount(price);
    if (l.discounted) r.iskonto = QStringLiteral("10");
    r.TUTAR = benchAmount(lineAmount);
    r.kdv_tutari = benchAmount(l.vat);
    r.alis_satis = QStringLiteral("S");
    return l;
}

// The header texts of the bench layout; `address` as the page shows the first address.
inline void appendHeaderTexts(QList<DrawnText>& texts, const BenchHeader& h, const QList<DrawnText>& address) {
    texts.append({h.customer, 2, 1, false});
    texts.append({h.title, 2, 2, false});
    texts.append(address);
    texts.append({QStringLiteral("Moda"), 14, 1, false});
    texts.append({QStringLiteral("1234567890"), 14, 1.5, false});
    texts.append({QString::number(h.number), 18, 1, false});
    texts.append({QStringLiteral("05.03.2024"), 18, 1.5, false});
    texts.append({QStringLiteral("14:30"), 18, 3, false});
}

// The texts of a line row at y; the discounted price and amount with `netColumns`.
inline void appendLineTexts(QList<DrawnText>& texts, const BenchLine& l, double y, bool netColumns) {
    const InvoiceLineRecord& r = l.record;
    texts.append({*r.urunkodu, 0.3, y, false});
    texts.append({*r.ozelkod, 1.3, y, false});
    texts.append({*r.vergi_orani, 2.3, y, false});
    texts.append({*r.ACIKLAMA, 2.8, y, false});
    texts.append({*r.MIKTAR, 8, y, true});
    texts.append({*r.Birimi, 8.3, y, false});
    texts.append({*r.BR_FIYAT, 11, y, true});
    if (l.discounted) {
        texts.append({*r.iskonto, 13, y, true});
        if (netColumns) {
            texts.append({benchAmount(l.net), 15, y, true});
            texts.append({benchAmount(l.net * l.quantity), 17, y, true});
        }
    }
    texts.append({*r.TUTAR, 19, y, true});
}

}  // namespace belgeon::bench
