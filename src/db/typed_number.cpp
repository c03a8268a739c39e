/*
 * Reads numbers the user types. readTypedNumber checks the notation, builds a plain text for
 * Decimal::fromPlain and rewrites the typed text with the locale's decimal mark. readNumberBox
 * adds an empty-box rule, a range check and the refusal message. readWholeNumber handles small
 * digit-only counts.
 */
#include "db/typed_number.h"

namespace belgeon {

namespace {

bool allDigits(QStringView s) {
    for (const QChar c : s) {
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    }
    return true;
}

// Digits with grouping marks only between groups of three, the first of one to three.
bool groupedWhole(QStringView whole, QChar group) {
    qsizetype run = 0;  // digits since the last grouping mark
    bool grouped = false;
    for (const QChar c : whole) {
        if (c == group) {
            // The first group takes one to three digits and each later group exactly three; two
            // adjacent marks or a leading mark fail.
            if (run == 0 || run > 3 || (grouped && run != 3)) return false;
            grouped = true;
            run = 0;
        } else if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            ++run;
        } else {
            return false;
        }
    }
    // Examples with '.': "1.234" passes, "12.34" fails, "1234" passes because it has no mark, and
    // an empty text passes.
    return !grouped || run == 3;
}

}  // namespace

std::optional<TypedNumber> readTypedNumber(const QString& text, const NumberFormat& fmt) {
    const QString t = text.trimmed();
    QStringView body(t);
    QString sign;
    if (!body.isEmpty() && (body.front() == u'-' || body.front() == u'+')) {
        if (body.front() == u'-') sign = QStringLiteral("-");
        body = body.mid(1);
    }
    QStringView whole = body, fraction;
    bool pointed = true;  // the text has a decimal mark
    // Everything after the first decimal mark is the fraction; a second decimal mark there fails
    // the digit check below.
    if (const qsizetype at = body.indexOf(fmt.decimal); at >= 0) {
        whole = body.left(at);
        fraction = body.mid(at + 1);
        if (!groupedWhole(whole, fmt.group)) return std::nullopt;
    } else if (groupedWhole(whole, fmt.group)) {
        // Whole numbers with valid grouping pass: "1.250" gives 1250 under a decimal comma, while
        // a lone sign or an empty text gives nothing.
        if (whole.isEmpty()) return std::nullopt;
        pointed = false;
    } else {
        // The one other mark, not followed by exactly three digits, is the decimal mark.
        const qsizetype mark = body.indexOf(fmt.group);
        // Example under a decimal comma: "2.5" has one '.' followed by one digit, so it reads 2.5.
        // "1234.567" has exactly three digits after the '.', so it gives nothing.
        if (body.count(fmt.group) != 1 || body.size() - mark - 1 == 3) return std::nullopt;
        whole = body.left(mark);
        fraction = body.mid(mark + 1);
        if (!allDigits(whole)) return std::nullopt;
    }
    // A decimal mark with nothing after it, as in "5,", refuses the text.
    if (pointed && (fraction.isEmpty() || !allDigits(fraction))) return std::nullopt;
    QString plain = sign + whole.toString().remove(fmt.group);
    if (pointed) plain += u'.' + fraction.toString();
    const std::optional<Decimal> value = Decimal::fromPlain(plain);
    if (!value) return std::nullopt;
    // A zero has no sign ("-0" is 0).
    if (value->isZero()) sign.clear();
    // Written back as the locale writes it: the minus sign alone, the digits
    // and grouping as typed, the locale's decimal mark.
    QString written = sign + whole.toString();
    // Example: "2.5" typed under a decimal comma is written back as "2,5".
    if (pointed) written += fmt.decimal + fraction.toString();
    return TypedNumber{value->isZero() ? Decimal() : *value, written};
}

BoxReading readNumberBox(const QString& text, const NumberBox& box, const NumberFormat& fmt) {
    BoxReading out;
    // An empty box with emptyIsZero reads 0 with an empty text, and no range is checked.
    if (box.emptyIsZero && text.trimmed().isEmpty()) {
        out.number = TypedNumber{Decimal(), text.trimmed()};
        return out;
    }
    out.number = readTypedNumber(text, fmt);
    const char* rule = "bir sayı olmalıdır";
    bool inRange = true;
    if (box.range == NumberRange::NotNegative) {
        rule = "sıfır ya da sıfırdan büyük bir sayı olmalıdır";
        inRange = out.number && !out.number->value.isNegative();
    } else if (box.range == NumberRange::Percent) {
        rule = "0 ile 100 arasında bir sayı olmalıdır";
        inRange = out.number && !out.number->value.isNegative() && out.number->value <= Decimal(100);
    } else if (box.range == NumberRange::Positive) {
        rule = "sıfırdan büyük bir sayı olmalıdır";
        inRange = out.number && out.number->value > Decimal(0);
    }
    // An unreadable text and an out-of-range number give the same result: no number, plus the
    // refusal quoting the text as typed.
    if (!out.number || !inRange) {
        out.number.reset();
        out.refusal = QStringLiteral("%1 %2: \"%3\"").arg(box.caption, QString::fromUtf8(rule), text);
    }
    return out;
}

std::optional<int> readWholeNumber(const QString& text, int least, int most) {
    const QString t = text.trimmed();
    // Three characters at most, all digits, so signs, marks and inner blanks are refused before
    // the range is checked.
    if (t.isEmpty() || t.size() > 3 || !allDigits(t)) return std::nullopt;
    const int n = t.toInt();
    if (n < least || n > most) return std::nullopt;
    return n;
}

QString wholeNumberRefusal(const QString& caption, const QString& text, int least, int most) {
    return QStringLiteral("%1 %2 ile %3 arasında bir tam sayı olmalıdır: \"%4\"").arg(caption).arg(least).arg(most).arg(text);
}

}  // namespace belgeon
