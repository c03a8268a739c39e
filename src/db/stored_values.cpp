/*
 * Converts between stored or typed text and values: amount texts read with a NumberFormat's
 * separators into Decimal or whole units of 10^-places, Decimals and scaled integers written back
 * with those separators, and day-first dates read and written with the locale's date separator.
 * NumberFormat::current builds its separators from the application context's decimalSeparator,
 * filling it from the system locale on first use. The amount readers each skip the group mark, the
 * space and the no-break space before looking at a character. Where the digits fit in 64 bits,
 * fast paths work in integers and skip the Decimal type. Longer texts fall back to
 * Decimal::fromPlain on a plain text.
 */
#include "db/stored_values.h"

#include "db/amount_units.h"

#include "platform/context/app_context.h"

#include <QRegularExpression>
#include <QVariant>

#include <iterator>
#include <limits>

namespace belgeon {

NumberFormat NumberFormat::fromLocale(const QLocale& locale) {
    NumberFormat f;
    const QString d = locale.decimalPoint();
    // A locale with no decimal point string falls back to '.'.
    f.decimal = d.isEmpty() ? QChar(u'.') : d.at(0);
    const QString g = locale.groupSeparator();
    // With no group separator, the mark not used as the decimal is taken: ',' decimal gives '.',
    // anything else gives ','.
    f.group = g.isEmpty() ? (f.decimal == u',' ? QChar(u'.') : QChar(u',')) : g.at(0);
    // A locale that groups with a space or a non-breaking space keeps it.
    if (f.group == f.decimal) f.group = f.decimal == u',' ? u'.' : u',';
    return f;
}

NumberFormat NumberFormat::current() {
    const QChar& separator = appContext().decimalSeparator;
    if (separator.isNull()) initDecimalSeparator();
    NumberFormat f;
    f.decimal = separator;
    // The group mark is always the other of ',' and '.', unlike fromLocale, which keeps a locale's
    // space grouping.
    f.group = separator == u',' ? u'.' : u',';
    return f;
}

void initDecimalSeparator() {
    // Only the decimal mark is kept in the context; current() derives the group mark from it each
    // time.
    appContext().decimalSeparator = NumberFormat::fromLocale(QLocale::system()).decimal;
}

namespace {

// Grouping marks and blanks dropped, the decimal separator turned into '.'.
QString plainAmountText(const QString& text, const NumberFormat& fmt) {
    // Example with decimal ',' and group '.': "1.234,56" becomes "1234.56". Tabs and every other
    // character pass through unchanged, so Decimal::fromPlain decides whether the rest is a
    // number.
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c == fmt.group || c == u' ' || c == QChar(0x00A0)) continue;
        t += (c == fmt.decimal) ? QChar(u'.') : c;
    }
    return t;
}

}  // namespace

std::optional<Decimal> readAmount(const QString& text, const NumberFormat& fmt) {
    return Decimal::fromPlain(plainAmountText(text, fmt));
}

namespace {

// The leading number of an amount text, as leadingNumberText of
// plainAmountText reads it: a sign before anything else, then digits and one
// point, blanks skipped; its digits as one whole number while 18 fit.
struct LeadingDigits {
    bool found = false;
    bool negative = false;
    int digits = 0;  // counted with the 0 written before a leading point
    int places = 0;
    qint64 units = 0;
};

// Reads left to right. Group marks, spaces, no-break spaces and tabs are skipped. A sign counts
// only as the first character read, and a second point or any other character ends the number.
// Digits past the 18th are still counted but not added to units.
LeadingDigits scanLeading(const QString& text, const NumberFormat& fmt) {
    LeadingDigits d;
    bool point = false, started = false;
    for (QChar c : text) {
        if (c == fmt.group || c == u' ' || c == QChar(0x00A0) || c == u'\t') continue;
        if (c == fmt.decimal) c = u'.';
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            // A point read before any digit counts one extra digit for the 0 written before it:
            // ".5" gives digits 2, places 1, units 5.
            if (point && !d.found) ++d.digits;  // the 0 before the point
            d.found = true;
            // Eighteen nines stay below the qint64 maximum, so units cannot overflow.
            if (++d.digits <= 18) d.units = d.units * 10 + (u - u'0');
            if (point) ++d.places;
        } else if (u == u'.' && !point) {
            point = true;
        } else if ((u == u'-' || u == u'+') && !started) {
            d.negative = u == u'-';
        } else {
            break;
        }
        started = true;
    }
    return d;
}

// Powers 10^0 to 10^8; the scaling in readLeadingUnits and unitsOf is limited to these nine
// entries.
constexpr qint64 kPowers[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL, 100000000LL};

}  // namespace

std::optional<Decimal> readLeadingAmount(const QString& text, const NumberFormat& fmt) {
    const LeadingDigits d = scanLeading(text, fmt);
    if (!d.found) return std::nullopt;
    // Example with a decimal comma: "1.000,00 TL" scans as units 100000, places 2, digits 6, so it
    // takes the integer path.
    if (d.digits <= 18) return decimalFromUnits(d.negative ? -d.units : d.units, d.places);
    // More than 18 digits: the same characters are read again as text, so the full precision goes
    // through Decimal::fromPlain.
    return Decimal::fromPlain(leadingNumberText(plainAmountText(text, fmt)));
}

std::optional<qint64> readLeadingUnits(const QString& text, const NumberFormat& fmt, int places) {
    const LeadingDigits d = scanLeading(text, fmt);
    // Refused when the text has more decimals than `places` (nothing is rounded) or when the
    // scaling power is outside kPowers. Example: "12,5" with places 2 gives units 125, places 1,
    // times 10, so 1250.
    if (!d.found || d.digits > 18 || d.places > places || places - d.places >= int(std::size(kPowers)))
        return std::nullopt;
    // An 18-digit number times at most 10^8 needs more than 64 bits, so the product is formed in
    // 128 bits and checked against the qint64 maximum.
    const __int128 units = __int128(d.units) * kPowers[places - d.places];
    if (units > std::numeric_limits<qint64>::max()) return std::nullopt;
    return d.negative ? -qint64(units) : qint64(units);
}

std::optional<qint64> unitsOf(const Decimal& value, int places) {
    // Refused when truncated(places) changes the value, so extra decimals are never dropped
    // silently.
    if (places < 0 || places >= int(std::size(kPowers)) || value.truncated(places) != value) return std::nullopt;
    // A magnitude under 10^9 with at most 8 places keeps the units below 10^17, within qint64.
    if (value.abs() >= Decimal(1000000000LL)) return std::nullopt;
    QString plain = value.toPlain(places);
    // Example: 12.5 with places 2 is written "12.50", which becomes "1250" and then 1250.
    plain.remove(u'.');
    bool ok = false;
    const qint64 units = plain.toLongLong(&ok);
    return ok ? std::optional<qint64>(units) : std::nullopt;
}

bool hasLeadingAmount(const QString& text, const NumberFormat& fmt) {
    // The characters readLeadingAmount reads, as it reads them: a digit
    // before anything that ends the number is a number.
    bool signed_ = false, point = false;
    for (QChar c : text) {
        if (c == fmt.group || c == u' ' || c == QChar(0x00A0) || c == u'\t') continue;
        if (c == fmt.decimal) c = u'.';
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') return true;
        // A sign is taken once and only before a point, matching scanLeading, which takes a sign
        // only as the first character: "+.5" is a number, ".+5" is not.
        if ((u == u'-' || u == u'+') && !signed_ && !point) {
            signed_ = true;
            continue;
        }
        if (u == u'.' && !point) {
            point = true;
            continue;
        }
        return false;
    }
    // An empty text, or one holding only skipped characters, signs or a point, has no leading
    // number.
    return false;
}

namespace {

// A plain amount text as whole hundredths; `exact`: nothing when a third
// decimal would be lost, else rounded on it half away from zero.
std::optional<qint64> plainHundredths(const QString& text, const NumberFormat& fmt, bool exact) {
    // A whole part below 10^16 keeps whole * 100 + 99 + 1 inside qint64.
    constexpr qint64 kWholeLimit = 10'000'000'000'000'000;  // 16 whole digits
    qint64 whole = 0;
    int digits = 0, fracDigits = 0, hundredths = 0;
    bool negative = false, started = false, point = false, roundUp = false;
    for (const QChar c : text) {
        // Unlike scanLeading, a tab is not skipped here, so it refuses the text.
        if (c == fmt.group || c == u' ' || c == QChar(0x00A0)) continue;
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            const int digit = u - u'0';
            ++digits;
            if (!point) {
                whole = whole * 10 + digit;
                if (whole >= kWholeLimit) return std::nullopt;
            } else if (fracDigits < 2) {
                hundredths = hundredths * 10 + digit;
                ++fracDigits;
            } else if (exact) {
                if (digit != 0) return std::nullopt;
            } else if (fracDigits == 2) {
                // Only the third decimal is looked at; fracDigits then reaches 3, so later digits
                // are ignored. Example: "1,005" gives 100 + 0 + 1 = 101, and "1,00499" gives 100.
                roundUp = digit >= 5;  // the third decimal decides: half or more goes away from zero
                ++fracDigits;
            }
        } else if (c == fmt.decimal && !point) {
            point = true;
        } else if ((u == u'-' || u == u'+') && !started) {
            negative = u == u'-';
        } else {
            return std::nullopt;
        }
        started = true;
    }
    // A sign or a decimal mark with no digit gives nothing.
    if (digits == 0) return std::nullopt;
    // A single decimal is tenths: "1,5" gives hundredths 5, scaled to 50.
    if (fracDigits == 1) hundredths *= 10;
    // The rounding step is added to the magnitude before the sign is applied, so halves round away
    // from zero on both sides.
    const qint64 magnitude = whole * 100 + hundredths + (roundUp ? 1 : 0);
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<qint64> readAmountHundredths(const QString& text, const NumberFormat& fmt) {
    return plainHundredths(text, fmt, false);
}

std::optional<qint64> readExactHundredths(const QString& text, const NumberFormat& fmt) {
    return plainHundredths(text, fmt, true);
}

Decimal readAmountOrZero(const QString& text, const NumberFormat& fmt) {
    // An empty or unreadable text gives Decimal(), which the header documents as 0.
    return readAmount(text, fmt).value_or(Decimal());
}

namespace {

// "-1234.50" written with the format's separators, grouped when asked.
QString separatedAmount(const QString& plain, const NumberFormat& fmt, bool grouping) {
    const bool negative = plain.startsWith(u'-');
    const qsizetype begin = negative ? 1 : 0;
    const qsizetype dot = plain.indexOf(u'.');
    const qsizetype wholeEnd = dot < 0 ? plain.size() : dot;
    const qsizetype whole = wholeEnd - begin;
    QString out;
    out.reserve(plain.size() + whole / 3 + 1);
    if (negative) out += u'-';
    for (qsizetype i = 0; i < whole; ++i) {
        // A group mark goes before each digit that leaves a multiple of three whole digits: "1234"
        // gets one before the '2', giving "1.234".
        if (grouping && i > 0 && (whole - i) % 3 == 0) out += fmt.group;
        out += plain[begin + i];
    }
    // A point with nothing after it is left out.
    if (dot >= 0 && dot + 1 < plain.size()) {
        out += fmt.decimal;
        out += QStringView(plain).mid(dot + 1);
    }
    return out;
}

}  // namespace

QString formatAmount(const Decimal& value, int decimals, const NumberFormat& fmt, bool grouping) {
    // A negative `decimals` is treated as 0.
    return separatedAmount(value.toPlain(decimals < 0 ? 0 : decimals), fmt, grouping);
}

QString formatScaledAmount(qint64 units, int scale, int decimals, const NumberFormat& fmt, bool grouping) {
    if (decimals < 0) decimals = 0;
    // The negation is done in unsigned arithmetic, so the qint64 minimum keeps its magnitude.
    quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    int places = scale;
    if (decimals < scale) {  // rounded half away from zero
        quint64 divisor = 1;
        for (int i = decimals; i < scale; ++i) divisor *= 10;
        const quint64 rest = magnitude % divisor;
        // Comparing rest with divisor - rest tests rest * 2 >= divisor without overflowing.
        // Example: units 12345, scale 3, decimals 2: divisor 10, rest 5, so 1234 + 1 = 1235, shown
        // "12,35".
        magnitude = magnitude / divisor + (rest >= divisor - rest ? 1 : 0);
        places = decimals;
    }
    QString digits = QString::number(magnitude);
    // Zeros are padded on the left so at least one whole digit remains: places 2 and "5" become
    // "005".
    if (digits.size() <= places) digits.prepend(QString(places + 1 - digits.size(), u'0'));
    QString plain = digits.left(digits.size() - places);
    // When `decimals` exceeds `scale`, zeros are added: units 5, scale 2, decimals 4 give
    // "0.0500".
    if (decimals > 0) plain += u'.' + digits.right(places) + QString(decimals - places, u'0');
    // The minus is written only when the rounded magnitude is not zero, so -0.004 at two decimals
    // shows as "0,00".
    return separatedAmount(units < 0 && magnitude != 0 ? u'-' + plain : plain, fmt, grouping);
}

std::optional<Decimal> commaReading(const QString& text) {
    QString t = text.trimmed();
    // Every ',' becomes '.', so a text with both marks or two commas ends up with two points, and
    // Decimal::fromPlain decides.
    t.replace(u',', u'.');
    return Decimal::fromPlain(t);
}

namespace {

// The text of a magnitude in millionths below 10^18, without the backend's
// stream formatting.
QString millionthsText(quint64 units, bool negative, QChar decimal) {
    // Example: units 12500000 gives "12" and the fraction 500000, which is padded to six digits
    // and stripped of trailing zeros to "5", so "12,5".
    QString out = QString::number(units / 1000000);
    if (const quint64 frac = units % 1000000) {
        QString digits = QStringLiteral("%1").arg(frac, 6, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0')) digits.chop(1);
        out += decimal + digits;
    }
    // A zero magnitude never gets a minus.
    if (negative && units != 0) out.prepend(u'-');
    return out;
}

// The text of a value with at most 6 decimals below 10^12 (nearly every amount,
// price and VAT of an invoice).
std::optional<QString> shortNumberText(const Decimal& value, QChar decimal) {
    static const Decimal::Backend scale(1000000), limit("1e18");
    const Decimal::Backend scaled = boost::multiprecision::abs(value.backend()) * scale;
    // Only a value whose millionths are a whole number below 10^18 takes this path, meaning at
    // most 6 decimals and a magnitude below 10^12.
    if (scaled >= limit || boost::multiprecision::trunc(scaled) != scaled) return std::nullopt;
    return millionthsText(scaled.convert_to<unsigned long long>(), value.isNegative(), decimal);
}

}  // namespace

QString numberText(const Decimal& value, const NumberFormat& fmt) {
    if (auto quick = shortNumberText(value, fmt.decimal)) return *quick;
    // The backend writes up to 15 significant digits with default flags, which can come out in
    // exponent notation.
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
        // Examples: "1.5e-07" gives point -6, so "0." plus six zeros plus "15", which is
        // 0.00000015; "1.23456789012345e+20" gives point 21, so six zeros are appended to the 15
        // digits.
        const int point = 1 + exponent;  // digits before the point
        if (point <= 0) {
            s = QStringLiteral("0.") + QString(-point, u'0') + digits;
        } else if (point >= digits.size()) {
            s = digits + QString(point - digits.size(), u'0');
        } else {
            s = digits.left(point) + u'.' + digits.mid(point);
        }
        // Trailing zeros are stripped only when a point is present, so whole numbers keep their
        // zeros.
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

QString unitsNumberText(__int128 units, int places, const NumberFormat& fmt) {
    const unsigned __int128 magnitude = units < 0 ? -(unsigned __int128)(units) : (unsigned __int128)(units);
    unsigned __int128 millionths = magnitude;
    bool exact = true;
    // With more than 6 places, the value is brought down to millionths, and `exact` records
    // whether every dropped digit was 0.
    for (int p = places; p > 6; --p) {
        exact = exact && millionths % 10 == 0;
        millionths /= 10;
    }
    // With fewer than 6 places, the value is scaled up to millionths; the 2^100 cap keeps the
    // multiplication inside 128 bits.
    for (int p = places; p < 6 && millionths < (unsigned __int128)(1) << 100; ++p) millionths *= 10;
    // Example: units 1250 at places 2 becomes 12500000 millionths, written "12,5". Inexact or
    // larger values go through the Decimal path.
    if (exact && places <= 40 && millionths < 1000000000000000000ULL)
        return millionthsText(quint64(millionths), units < 0, fmt.decimal);
    return numberText(decimalFromUnits(units, places), fmt);
}

QString leadingNumberText(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    // Only the space and the tab count as blanks here; the no-break space and the group mark end
    // the number, and only '.' is a point.
    auto blank = [&](int k) { return k < n && (text[k] == u' ' || text[k] == u'\t'); };
    while (blank(i)) ++i;
    QString sign;
    // A sign is taken only right after the leading blanks; blanks between it and the digits are
    // skipped by the loop.
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') sign = QStringLiteral("-");
        ++i;
    }
    QString whole, frac;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t') continue;
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            (point ? frac : whole) += c;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point gives an empty text.
    if (whole.isEmpty() && frac.isEmpty()) return {};
    // ".5" becomes "0.5", and "5." becomes "5" because an empty fraction is not written.
    if (whole.isEmpty()) whole = QStringLiteral("0");
    return sign + whole + (frac.isEmpty() ? QString() : u'.' + frac);
}

double leadingNumber(const QString& text) {
    const QString t = leadingNumberText(text);
    return t.isEmpty() ? 0.0 : t.toDouble();
}

Decimal leadingDecimal(const QString& text) {
    return Decimal::fromPlain(leadingNumberText(text)).value_or(Decimal());
}

std::optional<int> wholeSetting(const std::optional<Decimal>& value) {
    if (!value) return std::nullopt;
    // Ties go to even: 2.5 gives 2 and 3.5 gives 4. The range 0 to 20 is checked after rounding.
    const Decimal whole = value->roundedHalfEven(0);
    if (whole < Decimal(0) || whole > Decimal(20)) return std::nullopt;
    return int(whole.toDouble());
}

QChar dateSeparator(const QLocale& locale) {
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    for (QChar c : f) {
        // The first character of the short date format that is neither a letter nor a space:
        // "dd.MM.yyyy" gives '.'.
        if (!c.isLetter() && !c.isSpace()) return c;
    }
    return u'.';
}

QString formatTypedDate(const QDate& date, const QLocale& locale) {
    const QChar s = dateSeparator(locale);
    // Always day, month, year, whatever order the locale's format uses, padded to 2, 2 and 4
    // digits.
    return QStringLiteral("%1%2%3%4%5")
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(s)
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(s)
        .arg(date.year(), 4, 10, QChar(u'0'));
}

QString todayText() { return formatTypedDate(QDate::currentDate()); }

std::optional<QDate> readTypedDate(const QString& text) {
    // Day and month take one or two digits and the year two or four, each separated by '.', '/' or
    // '-' with optional blanks around them.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*[./-]\\s*(\\d{1,2})\\s*[./-]\\s*(\\d{2}|\\d{4})\\s*$"));
    QString t = text;
    const QChar sep = dateSeparator();
    // A system separator other than the three in the pattern is turned into '.' before matching.
    if (sep != u'.' && sep != u'/' && sep != u'-') t.replace(sep, u'.');
    const auto m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.captured(3).toInt();
    // Two-digit years below 30 become 20xx and the rest 19xx: "29" gives 2029 and "30" gives 1930.
    if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    // Impossible dates that match the pattern, such as "31.02.2024", give nothing.
    if (!d.isValid()) return std::nullopt;
    return d;
}

QVariant summaryDateValue(const QString& typedDate) {
    const auto d = readTypedDate(typedDate);
    // An unreadable text gives a null QVariant.
    return d ? QVariant(*d) : QVariant();
}

}  // namespace belgeon
