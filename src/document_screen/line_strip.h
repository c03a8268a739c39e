#pragma once

// The line strip of a document screen (the sales invoice, the bulk-invoicing
// template, the waybill) as its boxes show it, and the box a refused line
// sends the keyboard to.

#include <QString>

namespace belgeon {

// The nine boxes of the strip, texts as shown.
struct LineStrip {
    QString productName;  // Combo4 "Ürün Adı:"
    QString productCode;  // Text20 "Ürün Kodu"
    QString specialCode;  // Text22 "Özel Kod"
    QString quantity;     // Text9 "Miktar"
    QString unit;         // Text3 "Birimi"
    QString discount;     // Text14 "İsk.%"
    QString vatRate;      // Text21 "KDV%"
    QString price;        // Text10 "Br.Fiyat"
    QString amount;       // Text28 "Tutar"

    bool operator==(const LineStrip&) const = default;
    // What an added line leaves: every box empty but the VAT rate.
    void clearAfterAdd();
};

// A box of a line that an add may refuse.
enum class EntryBox { None, Number, CustomerTitle, Quantity, Discount, VatRate, Price, Amount };

}  // namespace belgeon
