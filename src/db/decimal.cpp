/*
 * Implements Decimal's out-of-line division, rounding, parsing and text on a 50-digit decimal
 * backend, plus decimalFromUnits. Helpers cache powers of ten and their exact inverses, so every
 * rounding is done by scaling. The value is multiplied by 10^n, taken to a whole number, and
 * multiplied back by 10^-n. Whole numbers below 10^18 pass through qint64 for text and parsing.
 */
#include "db/decimal.h"

#include "db/amount_units.h"

#include <boost/multiprecision/number.hpp>

#include <array>

namespace belgeon {

namespace {

// Powers of ten are taken often (every rounding, every text); the usual ones
// are made once.
constexpr int kKeptPowers = 41;

Decimal::Backend pow10(int n) {
    // The table is built once on the first call. Exponents 0 to 40 come from it, larger ones from
    // the loop, and a negative n leaves the loop unrun and gives 1.
    static const auto kept = [] {
        std::array<Decimal::Backend, kKeptPowers> p;
        p[0] = 1;
        for (int i = 1; i < kKeptPowers; ++i) p[size_t(i)] = p[size_t(i - 1)] * 10;
        return p;
    }();
    if (n >= 0 && n < kKeptPowers) return kept[size_t(n)];
    Decimal::Backend p(1);
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// 10^-n, exact in a decimal backend: dividing by 10^n is multiplying by it, and cheaper.
Decimal::Backend pow10Inverse(int n) {
    // The value is built from the text "0.1", so the backend holds exactly one tenth.
    static const Decimal::Backend tenth("0.1");
    static const auto kept = [] {
        std::array<Decimal::Backend, kKeptPowers> p;
        p[0] = 1;
        for (int i = 1; i < kKeptPowers; ++i) p[size_t(i)] = p[size_t(i - 1)] * tenth;
        return p;
    }();
    if (n >= 0 && n < kKeptPowers) return kept[size_t(n)];
    Decimal::Backend p(1);
    for (int i = 0; i < n; ++i) p *= tenth;
    return p;
}

// Whole numbers below this are written and read through a machine integer,
// far cheaper than the backend's own text.
constexpr qint64 kMachineWhole = 1000000000000000000LL;  // 10^18

// Digits of a whole number not below zero.
QString wholeDigits(const Decimal::Backend& whole) {
    static const Decimal::Backend machineWhole(kMachineWhole);
    // Values below 10^18 fit a qint64, so the cheap integer formatting applies.
    if (whole < machineWhole) return QString::number(whole.convert_to<qint64>());
    QString digits = QString::fromStdString(whole.str(0, std::ios_base::fixed));
    const int dot = digits.indexOf(u'.');
    // Fixed formatting with 0 precision can still leave a point, so everything from it onwards is
    // cut.
    if (dot >= 0) digits.truncate(dot);
    return digits;
}

// `scaled` (not below zero) rounded half away from zero to a whole number.
Decimal::Backend wholeHalfAwayFromZero(const Decimal::Backend& scaled) {
    Decimal::Backend whole = boost::multiprecision::floor(scaled);
    static const Decimal::Backend half(0.5);
    // Ties are judged on the fraction: 12.5 gives floor 12 and a fraction of 0.5, so 13; 12.49
    // stays 12.
    if (scaled - whole >= half) whole += 1;
    return whole;
}

}  // namespace

std::optional<Decimal> Decimal::fromPlain(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    // A single leading sign is allowed. A lone "-" fails below for having no digits.
    if (t[0] == u'-' || t[0] == u'+') i = 1;
    bool digits = false, point = false;
    for (int k = i; k < t.size(); ++k) {
        const QChar c = t[k];
        // Only ASCII digits count, so other Unicode digits are rejected.
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    // Up to 18 digits: a machine integer scaled down, the same value exactly.
    if (t.size() - i - (point ? 1 : 0) <= 18) {
        qint64 whole = 0;
        int places = 0;
        bool after = false;
        for (int k = i; k < t.size(); ++k) {
            if (t[k] == u'.') {
                after = true;
                continue;
            }
            whole = whole * 10 + (t[k].unicode() - u'0');
            if (after) ++places;
        }
        Backend v = Backend(whole) * pow10Inverse(places);
        // Negating only a non-zero value keeps "-0.00" from becoming negative zero.
        if (t[0] == u'-' && whole != 0) v = -v;
        return Decimal(v);
    }
    try {
        // Longer text goes to the backend's own parser, and any throw becomes nullopt.
        return Decimal(Backend(t.toStdString()));
    } catch (...) {
        return std::nullopt;
    }
}

Decimal decimalFromUnits(__int128 units, int places) {
    constexpr qint64 kSplit = kMachineWhole;
    Decimal::Backend v;
    // Units within ±(10^18−1) convert directly. Larger ones split into quotient and remainder by
    // 10^18, and the remainder keeps the sign: -25·10^17 gives -2·10^18 + (-5·10^17).
    if (units > -kSplit && units < kSplit) {
        v = Decimal::Backend(qint64(units));
    } else {
        v = Decimal::Backend(qint64(units / kSplit)) * pow10(18) + Decimal::Backend(qint64(units % kSplit));
    }
    // A places value of 0 or less leaves the whole units unscaled.
    if (places > 0) v *= pow10Inverse(places);
    return Decimal(v);
}

Decimal Decimal::operator/(const Decimal& o) const {
    // The thrown form; dividedBy reports a zero divisor as nullopt instead.
    if (o.v_.is_zero()) throw DivisionByZero();
    return Decimal(Backend(v_ / o.v_));
}

std::optional<Decimal> Decimal::dividedBy(const Decimal& divisor) const {
    if (divisor.v_.is_zero()) return std::nullopt;
    return Decimal(Backend(v_ / divisor.v_));
}

Decimal Decimal::truncated(int decimals) const {
    const Backend p = pow10(decimals);
    // The value is scaled, cut toward zero and scaled back: 1.239 at 2 gives 123.9, then 123, then
    // 1.23, and -1.239 gives -1.23.
    return Decimal(Backend(boost::multiprecision::trunc(v_ * p) * pow10Inverse(decimals)));
}

Decimal Decimal::roundedHalfAwayFromZero(int decimals) const {
    // Rounding the magnitude and then restoring the sign sends ties away from zero: -2.345 at 2
    // gives 234.5, then 235, then -2.35.
    Backend whole = wholeHalfAwayFromZero(boost::multiprecision::abs(v_) * pow10(decimals));
    if (v_ < 0) whole = -whole;
    return Decimal(Backend(whole * pow10Inverse(decimals)));
}

Decimal Decimal::roundedHalfEven(int decimals) const {
    const Backend p = pow10(decimals);
    const Backend scaled = boost::multiprecision::abs(v_) * p;
    Backend whole = boost::multiprecision::floor(scaled);
    const Backend frac = scaled - whole;
    if (frac > Backend(0.5)) {
        whole += 1;
    } else if (frac == Backend(0.5)) {
        if (boost::multiprecision::fmod(whole, Backend(2)) != 0) whole += 1;
    }
    if (v_ < 0) whole = -whole;
    return Decimal(Backend(whole * pow10Inverse(decimals)));
}

QString Decimal::integerDigits() const {
    return wholeDigits(boost::multiprecision::trunc(boost::multiprecision::abs(v_)));
}

QString Decimal::toPlain(int decimals) const {
    // Rounded as roundedHalfAwayFromZero() does, in whole units of the last place.
    const Backend whole = wholeHalfAwayFromZero(boost::multiprecision::abs(v_) * pow10(decimals));
    QString digits = wholeDigits(whole);
    while (digits.size() <= decimals) digits.prepend(u'0');
    QString out = digits.left(digits.size() - decimals);
    if (decimals > 0) out += u'.' + digits.right(decimals);
    // The minus sign appears only when the rounded magnitude is non-zero, so -0.004 at 2 places
    // gives "0.00".
    return (isNegative() && !whole.is_zero()) ? u'-' + out : out;
}

QString Decimal::toPlainShort() const {
    // The value is written to 20 places, then trailing zeros and a bare point are stripped.
    // Anything beyond 20 decimals is rounded there.
    QString s = toPlain(20);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    // A negative value that rounds to zero at 20 places could still show "-0", which this turns
    // into "0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

}  // namespace belgeon
