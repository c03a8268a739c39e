#pragma once

// The layout file the invoice print dialog offers and remembers.

#include <QString>
#include <QStringList>

namespace belgeon {

// Every file of the program folder's DIZAYNLAR folder, whatever its extension
// (hidden files left out), by name; none when the folder is missing.
QStringList layoutFileChoices();

// The current invoice layout file, AYARLAR.dizaynadi of the working database
// (empty when Null). Throws DbError.
QString storedLayoutFileName();
// Stores `name` as the current invoice layout file. Throws DbError.
void storeLayoutFileName(const QString& name);

}  // namespace belgeon
