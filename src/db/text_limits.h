#pragma once

// The longest text each text column of a table takes, as the database file
// declares it, and the refusal of a box whose text is longer than its column.

#include "platform/database/database.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace belgeon {

class TextLimits {
public:
    TextLimits() = default;
    // The sizes of the table's text columns (memo and other columns have none).
    static TextLimits of(Database& db, const QString& table);

    // Characters the field takes; nothing when it has no limit or is unknown.
    std::optional<int> limit(const QString& field) const;
    void set(const QString& field, int size) { sizes_.insert(field.toLower(), size); }

private:
    QHash<QString, int> sizes_;  // by lower-case field name
};

// A box's text and the column it is written to.
struct BoxText {
    QString box;    // the box as the user knows it ("İrsaliye No")
    QString field;  // the column
    QString text;
};

// "<box> en fazla <n> karakter olabilir." for the first text longer than its
// column; nothing when every text fits.
std::optional<QString> firstTooLong(const TextLimits& limits, const QList<BoxText>& boxes);

}  // namespace belgeon
