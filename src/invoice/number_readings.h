#pragma once

// How the invoice reads the numbers of its boxes and stored texts, and writes
// them back. Every reading takes the separators it reads by. The comma reading
// and the number text, which the layout designer shares, are in db/stored_values.h.

#include "db/decimal.h"
#include "db/stored_values.h"

#include <QString>

#include <optional>

namespace belgeon {

// Plain reading: every "," turned into ".", then the leading number
// ("1.234,5" -> 1.234, "12,5" -> 12.5, "abc" -> 0).
Decimal plainReading(const QString& text);

// Amount reading: the text read by the separators' rules (grouping marks
// dropped wherever they stand), or, when that is no number, the leading number
// of the text so normalised ("1.234,5" -> 1234.5 under a decimal comma,
// "1,234.5" under a decimal point; "12.5" -> 125 under a decimal comma;
// "" -> 0). The one reading of every price, quantity and line amount typed or
// carried into a line, whatever the decimal-quantities setting; the number
// texts and formatted amounts the program writes read back unchanged.
Decimal amountReading(const QString& text, const NumberFormat& fmt);

// The text read by the separators' rules and written again with exactly two
// decimals (half away from zero), the decimal separator and no grouping
// ("1.234,567" -> "1234,57"); a text that is no number comes back unchanged.
QString twoDecimalNormalForm(const QString& text, const NumberFormat& fmt);

// The value of a totals box: its two-decimal normal form with the decimal
// separator read as a point, then its leading number. So a box counts at two
// decimals whatever it shows, and a box that is no number by its leading digits.
Decimal boxValue(const QString& text, const NumberFormat& fmt);

// The divisor that takes VAT out of a price at a rate in percent (plain
// reading of the rate text): 1 + rate / 100; "" -> 1, "18" -> 1.18,
// "5,5" -> 1.055. Nothing for a rate of -100, where there is no divisor.
std::optional<Decimal> vatDivisor(const QString& rateText);

}  // namespace belgeon
