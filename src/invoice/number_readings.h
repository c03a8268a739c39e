#pragma once

// How the invoice reads the totals boxes and stored amount texts, and writes
// them back. Every reading takes the separators it reads by. Typed numbers are
// read by db/typed_number.h; the number text is in db/stored_values.h.

#include "db/decimal.h"
#include "db/stored_values.h"

#include <QString>

#include <optional>

namespace belgeon {

// The text read by the separators' rules and written again with exactly two
// decimals (half away from zero), the decimal separator and no grouping
// ("1.234,567" -> "1234,57"); a text that is no number comes back unchanged.
QString twoDecimalNormalForm(const QString& text, const NumberFormat& fmt);

// The value of a totals box: its two-decimal normal form with the decimal
// separator read as a point, then its leading number. So a box counts at two
// decimals whatever it shows, and a box that is no number by its leading digits.
Decimal boxValue(const QString& text, const NumberFormat& fmt);

}  // namespace belgeon
