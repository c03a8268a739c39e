#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace belgeon {

// One of the nine captions printed in front of the invoice totals.
struct TotalCaption {
    QString field;     // column of AYARLAR
    QString label;     // caption of its box
    QString box;       // control name
    QString fallback;  // text shown when the stored value is Null or empty
};

// The nine captions in screen order.
const QList<TotalCaption>& totalCaptions();

// The stored captions of settings row 1 of the working database, in screen
// order; a Null or empty value gives the caption's fallback. Throws DbError.
QStringList readTotalCaptions(const QString& databasePath);
// Writes the nine texts (screen order) into settings row 1. Nothing is written
// when a text is longer than its field or the row is missing: the reason is
// returned. Throws DbError for a database that cannot be opened.
std::optional<QString> writeTotalCaptions(const QString& databasePath, const QStringList& texts);

}  // namespace belgeon
