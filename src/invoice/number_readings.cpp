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

std::optional<Decimal> commaReading(const QString& text) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    return Decimal::fromPlain(t);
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

namespace {

// The text of a value with at most 6 decimals below 10^12 (nearly every amount,
// price and VAT of an invoice), without the backend's stream formatting.
std::optional<QString> shortNumberText(const Decimal& value, QChar decimal) {
    static const Decimal::Backend scale(1000000), limit("1e18");
    const Decimal::Backend scaled = boost::multiprecision::abs(value.backend()) * scale;
    if (scaled >= limit || boost::multiprecision::trunc(scaled) != scaled) return std::nullopt;
    const long long units = scaled.convert_to<long long>();
    QString out = QString::number(units / 1000000);
    if (const long long frac = units % 1000000) {
        QString digits = QStringLiteral("%1").arg(frac, 6, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0')) digits.chop(1);
        out += decimal + digits;
    }
    if (value.isNegative() && units != 0) out.prepend(u'-');
    return out;
}

}  // namespace

QString numberText(const Decimal& value, const NumberFormat& fmt) {
    if (auto quick = shortNumberText(value, fmt.decimal)) return *quick;
    QString s = QString::fromStdString(value.backend().str(15, std::ios_base::fmtflags(0)));
    const int e = s.indexOf(u'e');
    if (e >= 0) {
        // Written out in full: digits of the mantissa, the point moved by the exponent.
        const int exponent = s.mid(e + 1).toInt();
        QString mantissa = s.left(e);
        const bool negative = mantissa.startsWith(u'-');
        if (negative) mantissa.remove(0, 1);
        QString digits = mantissa;
        digits.remove(u'.');
        const int point = 1 + exponent;  // digits before the point
        if (point <= 0) {
            s = QStringLiteral("0.") + QString(-point, u'0') + digits;
        } else if (point >= digits.size()) {
            s = digits + QString(point - digits.size(), u'0');
        } else {
            s = digits.left(point) + u'.' + digits.mid(point);
        }
        if (s.contains(u'.')) {
            while (s.endsWith(u'0')) s.chop(1);
            if (s.endsWith(u'.')) s.chop(1);
        }
        if (negative) s.prepend(u'-');
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    if (fmt.decimal != u'.') s.replace(u'.', fmt.decimal);
    return s;
}

std::optional<Decimal> vatDivisor(const QString& rateText) {
    const Decimal divisor = Decimal(1) + plainReading(rateText) / Decimal(100);
    if (divisor.isZero()) return std::nullopt;
    return divisor;
}

}  // namespace belgeon
