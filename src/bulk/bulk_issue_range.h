#pragma once

// The customer range of the bulk issue run: two record counters (MUSTERI.ID),
// both ends included, filled from the customer picker or typed.

#include "db/records.h"
#include "platform/database/database.h"

#include <QList>
#include <QString>

#include <optional>

namespace belgeon {

// One end of the range as the picker's choice fills it: the number box and the
// title shown beside it.
struct RangeEnd {
    qint64 id = 0;
    QString title;  // "" for a customer without a title
};

// `musteribul`: the first customer with this code; nothing when none has it.
// Throws DbError when the database cannot be read.
std::optional<RangeEnd> findRangeEnd(const QString& path, const QString& code);

// A range box read as a record counter: a whole number (blanks around it
// allowed, "007" is 7) that the counter field can hold; nothing otherwise.
std::optional<qint64> readCustomerId(const QString& text);

// The customers whose ID lies between `first` and `last`, both included, by
// ID; none when `first` is above `last`.
QList<CustomerRecord> customersInRange(Database& db, qint64 first, qint64 last);

}  // namespace belgeon
