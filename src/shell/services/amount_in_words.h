#pragma once

#include <QString>

namespace belgeon {

// The amount in words and whether the amount text could be read at all. When
// `read` is false, `text` holds the error text ("... tl de Hata" or "... ta Hata")
// where the words would stand; a printout should not print it as the amount.
// An empty amount or "0" gives an empty text that counts as read.
struct AmountWords {
    QString text;
    bool read = true;
};

// Turns an amount text as the totals show it ("1.234,56", with the separators of
// `decimalSeparator`) into Turkish words followed by the currency symbol and the
// subunit symbol: "BİNİKİYÜZOTUZDÖRT TL ELLİALTI Kr". Two decimals at most are
// read, cut not rounded; a single one is tenths ("12,5": "ONİKİ TL ELLİ Kr").
// The symbols are taken as given.
AmountWords yaziya_cevir(const QString& amount, const QString& currencySymbol, const QString& subunitSymbol);

}  // namespace belgeon
