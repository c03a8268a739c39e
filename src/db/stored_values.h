#pragma once

#include "db/decimal.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace belgeon {

// Separators of stored and shown numbers.
struct NumberFormat {
    QChar decimal = u',';
    QChar group = u'.';

    static NumberFormat fromLocale(const QLocale& locale);
    // The format of the application context's `decimalSeparator` (taken from the
    // system locale when unset).
    static NumberFormat current();
};

// Takes the application context's `decimalSeparator` from the system locale (start-up).
void initDecimalSeparator();

// ---- amounts and quantities stored as text

// Reads an amount text: grouping marks are dropped and the decimal separator
// read as the decimal point ("1.234,56" -> 1234.56 with a decimal comma).
// Empty or not a number: nothing.
std::optional<Decimal> readAmount(const QString& text, const NumberFormat& fmt = NumberFormat::current());
// The same reading by the leading-number rule: the number the text begins with
// once grouping marks are dropped and the decimal separator read as the point
// ("12 TL" -> 12, "1.000,00 TL" -> 1000 with a decimal comma). Nothing when the
// text does not begin with a number.
std::optional<Decimal> readLeadingAmount(const QString& text, const NumberFormat& fmt = NumberFormat::current());
// Whether readLeadingAmount reads a number from the text, without reading it.
bool hasLeadingAmount(const QString& text, const NumberFormat& fmt = NumberFormat::current());
// readAmount rounded to two decimals half away from zero, as a whole number of
// hundredths, without the decimal type: for plain amount texts (a sign, digits,
// grouping marks, blanks and one decimal separator; at most 16 whole digits).
// Nothing for any other text, which readAmount then decides.
std::optional<qint64> readAmountHundredths(const QString& text, const NumberFormat& fmt = NumberFormat::current());
// readAmount as a whole number of hundredths when that is exact, without the
// decimal type: for plain amount texts (as above) with at most two decimals
// other than zeros. Nothing for any other text, which readAmount then decides.
std::optional<qint64> readExactHundredths(const QString& text, const NumberFormat& fmt = NumberFormat::current());
// As readAmount, but an empty or unreadable text counts as 0.
Decimal readAmountOrZero(const QString& text, const NumberFormat& fmt = NumberFormat::current());

// Formats an amount with `decimals` places (ties away from zero), with digit
// grouping unless told otherwise: 1234.5 -> "1.234,50".
QString formatAmount(const Decimal& value, int decimals, const NumberFormat& fmt = NumberFormat::current(),
                     bool grouping = true);
// The same for `units` of 10^-scale (hundredths: scale 2; scale at most 18),
// without the decimal type.
QString formatScaledAmount(qint64 units, int scale, int decimals, const NumberFormat& fmt = NumberFormat::current(),
                           bool grouping = true);
// Comma reading: a number written with "," or "." as its decimal mark and no
// grouping ("12.5" and "12,5" -> 12.5); a text with two marks, or no number,
// gives nothing.
std::optional<Decimal> commaReading(const QString& text);

// A number with up to 15 significant digits, the decimal separator and no
// grouping: 12.5 -> "12,5", 100 -> "100", 10/3 -> "3,33333333333333".
QString numberText(const Decimal& value, const NumberFormat& fmt);

// ---- numbers read as the old Val function read them

// The number a text begins with: leading blanks and blanks between digits
// skipped, "." as the decimal point, the rest ignored ("12,5" -> "12",
// " 1.5 sn" -> "1.5"). Empty when the text does not begin with a number.
QString leadingNumberText(const QString& text);
// Its value; 0 when the text does not begin with a number.
double leadingNumber(const QString& text);
// The same, exact.
Decimal leadingDecimal(const QString& text);

// The most decimals an amount is shown and printed with (the settings screen
// takes no more).
constexpr int kMostAmountDecimals = 15;
// The most digits a rounding keeps: its box takes one character.
constexpr int kMostRoundingDigits = 9;

// A count setting read as a whole number (display decimals, rounding digits),
// rounded as the old CInt rounded (ties to even): nothing when it is not a
// number or lies outside 0..20.
std::optional<int> wholeSetting(const std::optional<Decimal>& value);

// ---- dates stored as typed text

// The locale's date separator ("." under Turkish, "/" under US English).
QChar dateSeparator(const QLocale& locale = QLocale::system());
// "dd/mm/yyyy" with the locale's date separator.
QString formatTypedDate(const QDate& date, const QLocale& locale = QLocale::system());
// Today's date as the entry screens propose it.
QString todayText();
// Reads a typed date, day first, with '.', '/', '-' or the locale's separator
// between day, month and year; a two-digit year is 2000-2029 or 1930-1999.
std::optional<QDate> readTypedDate(const QString& text);
// The value for the summary's date column: the date, or Null when the text does not read.
QVariant summaryDateValue(const QString& typedDate);

}  // namespace belgeon
