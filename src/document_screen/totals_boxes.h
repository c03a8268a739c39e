#pragma once

// The totals boxes of a document screen, texts as shown.

#include <QString>

namespace belgeon {

// The totals boxes, texts as shown.
struct TotalsBoxes {
    QString subtotal;      // Text5 "Ara Toplam:" (after discounts)
    QString discount;      // Text15 "İskonto:"
    QString specialTax;    // Text26, "" while the special tax is off
    QString vat;           // Text6 "Toplam KDV:"
    QString withheldVat;   // Text8 "Tevkif Edilen KDV:"
    QString collectedVat;  // Text23 "Tahsil Edilen KDV:"
    QString grandTotal;    // Text7 "Genel Toplam:"
    QString toCollect;     // Text25 "Tahsil Ed. Tutar:"
    QString words;         // Label4, after "Yalnız;"
    QString taxBase;       // no box: what the VAT was taken on, the subtotal (and the special tax under VAT)

    bool operator==(const TotalsBoxes&) const = default;
};

}  // namespace belgeon
