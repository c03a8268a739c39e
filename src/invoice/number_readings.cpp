#include "invoice/number_readings.h"

namespace belgeon {

Decimal plainReading(const QString& text) {
    QString t = text;
    t.replace(u',', u'.');
    return leadingDecimal(t);
}

Decimal amountReading(const QString& text, const NumberFormat& fmt) {
    if (const auto v = readAmount(text, fmt)) return *v;
    QString t = text;
    t.remove(fmt.group);
    t.replace(fmt.decimal, u'.');
    return leadingDecimal(t);
}

QString twoDecimalNormalForm(const QString& text, const NumberFormat& fmt) {
    const auto v = readAmount(text, fmt);
    if (!v) return text;
    return formatAmount(*v, 2, fmt, false);
}

Decimal boxValue(const QString& text, const NumberFormat& fmt) {
    if (const auto v = readAmount(text, fmt)) return v->roundedHalfAwayFromZero(2);
    QString t = text;
    if (fmt.decimal == u',') t.replace(u',', u'.');
    return leadingDecimal(t);
}

std::optional<Decimal> vatDivisor(const QString& rateText) {
    const Decimal divisor = Decimal(1) + plainReading(rateText) / Decimal(100);
    if (divisor.isZero()) return std::nullopt;
    return divisor;
}

}  // namespace belgeon
