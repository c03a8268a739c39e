#pragma once

// The layout file a print dialog offers and remembers.

#include "layout/layout_records.h"

#include <QString>
#include <QStringList>

namespace belgeon {

// Every file of the program folder's DIZAYNLAR folder, whatever its extension
// (hidden files left out), by name; none when the folder is missing.
QStringList layoutFileChoices();

// The current layout file of the kind, `dizaynadi` of its settings row in the
// working database (empty when Null). Throws DbError.
QString storedLayoutFileName(LayoutKind kind);
// Stores `name` as the current layout file of the kind. Throws DbError.
void storeLayoutFileName(LayoutKind kind, const QString& name);

}  // namespace belgeon
