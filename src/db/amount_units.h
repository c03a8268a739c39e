#pragma once

// Amounts as whole units of a fixed number of decimals, for sums over many
// lines without the decimal backend. Each reads or writes exactly as its
// Decimal counterpart in stored_values.h, or gives nothing where units cannot
// say it; the caller then takes the Decimal way.

#include "db/decimal.h"
#include "db/stored_values.h"

#include <QString>

#include <optional>

namespace belgeon {

// readLeadingAmount's value in units of 10^-places (nothing when it has more
// decimals, or more digits than a machine integer holds).
std::optional<qint64> readLeadingUnits(const QString& text, const NumberFormat& fmt, int places);
// A value in units of 10^-places (nothing when it has more decimals or is too large).
std::optional<qint64> unitsOf(const Decimal& value, int places);
// The exact value of `units` × 10^-places.
Decimal decimalFromUnits(__int128 units, int places);
// numberText of `units` × 10^-places.
QString unitsNumberText(__int128 units, int places, const NumberFormat& fmt);

}  // namespace belgeon
