/*
 * Reads amount texts by the given separators and rounds any readable one to two decimals.
 */
#include "invoice/number_readings.h"

namespace belgeon {

QString twoDecimalNormalForm(const QString& text, const NumberFormat& fmt) {
    const auto v = readAmount(text, fmt);
    if (!v) return text;
    return formatAmount(*v, 2, fmt, false);
}

Decimal boxValue(const QString& text, const NumberFormat& fmt) {
    if (const auto v = readAmount(text, fmt)) return v->roundedHalfAwayFromZero(2);
    QString t = text;
    // A comma decimal becomes a point so that leadingDecimal can read it.
    if (fmt.decimal == u',') t.replace(u',', u'.');
    return leadingDecimal(t);
}

}  // namespace belgeon
