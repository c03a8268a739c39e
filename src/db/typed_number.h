#pragma once

// The one reading of a number the user types into a box or a grid cell
// (prices, quantities, amounts, discounts, rates, expenses, counts of the
// settings), and the message that refuses a text that is no such number.
// Texts the program stored are read by db/stored_values.h.

#include "db/decimal.h"
#include "db/stored_values.h"

#include <QString>

#include <optional>

namespace belgeon {

struct TypedNumber {
    Decimal value;
    // The number as the locale writes it: the typed digits and grouping marks,
    // a minus sign only and none on a zero, the locale's decimal mark ("2.5"
    // -> "2,5" under a decimal comma, "+3" -> "3", "-0" -> "0"). Stored
    // readings read it as `value`.
    QString text;
};

// A typed number is read whole or not at all. It is either in the locale's
// notation: a sign, digits with grouping marks only between groups of three
// left of the decimal mark, at most one decimal mark with digits after it
// ("1.234,5", "1234,5", "1.250" under a decimal comma); or, without the
// locale's decimal mark, it holds one other mark that cannot be a grouping mark
// (not followed by exactly three digits), which is then its decimal mark
// ("2.5" and "12.50" under a decimal comma). One sign at most, in front.
// Blanks around it do not count.
// Nothing for an empty text and for any other text ("1.2.3", "12,5,6",
// "2,345.67" under a decimal comma, "1234.567", "abc", "%18", "5,").
std::optional<TypedNumber> readTypedNumber(const QString& text, const NumberFormat& fmt = NumberFormat::current());

// What a box takes beside being a number.
enum class NumberRange {
    Any,
    NotNegative,  // a rate
    Percent,      // a discount: 0 to 100
    Positive,     // a measure: above 0
};

// A box (or grid column) that takes a typed number.
struct NumberBox {
    QString caption;  // names the box in its message, as its label reads (without the colon)
    NumberRange range = NumberRange::Any;
    bool emptyIsZero = false;  // an empty box reads 0 and keeps its empty text
};

// A box's text read, or the message that refuses it.
struct BoxReading {
    std::optional<TypedNumber> number;
    QString refusal;  // empty when the text reads
};

// Reads the text of `box`: a number in its range, or the refusal
// "<caption> bir sayı olmalıdır: "<text>"" (the range said where the box has one).
BoxReading readNumberBox(const QString& text, const NumberBox& box, const NumberFormat& fmt = NumberFormat::current());

// A count typed as digits (at most three, blanks around them do not count)
// from `least` to `most`: the settings' decimals, rounding digits and
// withholding fraction. Nothing for any other text ("", "2,5", "+3", "-1").
std::optional<int> readWholeNumber(const QString& text, int least, int most);

// The refusal of a text that is not a whole number from `least` to `most`.
QString wholeNumberRefusal(const QString& caption, const QString& text, int least, int most);

}  // namespace belgeon
