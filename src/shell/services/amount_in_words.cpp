/*
 * Spells an amount text out in Turkish words. The text is split at the current decimal mark, and
 * the integer part and up to two decimals each pass through numberWords. Each set of words is
 * followed by its currency or subunit symbol. numberWords pads the digits to fifteen and reads
 * five groups of three, from trillions down to ones, using the ones, tens and group-name tables.
 */
#include "shell/services/amount_in_words.h"

#include <array>

#include "db/stored_values.h"

namespace belgeon {

namespace {

const std::array<QString, 10> kOnes = {QString(),
                                       QStringLiteral("BİR"),
                                       QStringLiteral("İKİ"),
                                       QStringLiteral("ÜÇ"),
                                       QStringLiteral("DÖRT"),
                                       QStringLiteral("BEŞ"),
                                       QStringLiteral("ALTI"),
                                       QStringLiteral("YEDİ"),
                                       QStringLiteral("SEKİZ"),
                                       QStringLiteral("DOKUZ")};
const std::array<QString, 10> kTens = {QString(),
                                       QStringLiteral("ON"),
                                       QStringLiteral("YİRMİ"),
                                       QStringLiteral("OTUZ"),
                                       QStringLiteral("KIRK"),
                                       QStringLiteral("ELLİ"),
                                       QStringLiteral("ALTMIŞ"),
                                       QStringLiteral("YETMİŞ"),
                                       QStringLiteral("SEKSEN"),
                                       QStringLiteral("DOKSAN")};
// Group names run from the highest three-digit group down; the last group, the ones, has no name.
const std::array<QString, 5> kGroups = {QStringLiteral("TRİLYON"), QStringLiteral("MİLYAR"),
                                        QStringLiteral("MİLYON"), QStringLiteral("BİN"), QString()};
const QString kHundred = QStringLiteral("YÜZ");
constexpr int kDigits = 15;

bool allDigits(const QString& s) {
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

// Words of at most 15 decimal digits, without blanks; empty for zero.
QString numberWords(const QString& digits) {
    // Example: "1234" pads to 000000000001234. Group 3 is 001, which gives BİRBİN and becomes BİN;
    // group 4 is 234, which gives İKİYÜZOTUZDÖRT. The result is BİNİKİYÜZOTUZDÖRT.
    const QString padded = digits.rightJustified(kDigits, u'0');
    QString words;
    for (int g = 0; g < 5; ++g) {
        const int h = padded[g * 3].digitValue();
        const int t = padded[g * 3 + 1].digitValue();
        const int o = padded[g * 3 + 2].digitValue();
        QString group;
        // A hundreds digit of one gives plain YÜZ with no BİR before it; an all-zero group stays
        // empty and gets no group name.
        if (h == 1)
            group = kHundred;
        else if (h > 1)
            group = kOnes[h] + kHundred;
        group += kTens[t] + kOnes[o];
        if (!group.isEmpty()) group += kGroups[g];
        // One thousand is BİN alone. Only a thousands group of exactly 001 is changed, so 101000
        // keeps YÜZBİRBİN.
        if (g == 3 && group == QStringLiteral("BİRBİN")) group = kGroups[3];
        words += group;
    }
    return words;
}

}  // namespace

AmountWords yaziya_cevir(const QString& amount, const QString& currencySymbol, const QString& subunitSymbol) {
    if (amount.isEmpty() || amount == QStringLiteral("0")) return {};

    // Thousands marks go; the separator is the first remaining decimal mark.
    const bool decimalPoint = NumberFormat::current().decimal == u'.';
    const QChar separator = decimalPoint ? u'.' : u',';
    QString text = amount;
    // Example with a comma as the decimal mark: "1.234,56" becomes "1234,56", which gives integer
    // "1234" and decimals "56". Digits past the second are cut, so "12,345" reads "34".
    text.remove(decimalPoint ? u',' : u'.');
    const int sep = text.indexOf(separator);
    // Without a separator the whole text is the integer part and there are no
    // decimals.
    QString integer = sep < 0 ? text : text.left(sep);
    QString decimals = sep < 0 ? QString() : text.mid(sep + 1, 2);
    // A single digit after the separator is tenths: "12,5" is fifty.
    if (decimals.size() == 1) decimals += u'0';

    AmountWords out;
    bool negative = false;
    if (integer.startsWith(u'-')) {
        negative = true;
        integer.remove(0, 1);
    }
    // A part with a non-digit, or with more than fifteen digits, marks the amount as unread and
    // puts the error text where the words would stand.
    if (allDigits(integer) && integer.size() <= kDigits) {
        QString words = numberWords(integer);
        if (negative) words.prepend(QStringLiteral("Eksi"));
        out.text = words;
        if (!words.isEmpty()) out.text += u' ' + currencySymbol;
    } else {
        out.text = currencySymbol + QStringLiteral("tl de Hata");
        out.read = false;
    }

    // A decimal part that is not all digits replaces the whole result, the integer words included,
    // with the subunit error.
    if (!allDigits(decimals)) return {subunitSymbol + QStringLiteral(" ta Hata"), false};
    const QString decimalWords = numberWords(decimals);
    out.text += u' ' + decimalWords;
    if (!decimalWords.isEmpty()) out.text += u' ' + subunitSymbol;
    return out;
}

}  // namespace belgeon
