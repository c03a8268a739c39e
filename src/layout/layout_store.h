#pragma once

// The layout as it is stored: the layout table of a configuration, the design
// files in the program folder's DIZAYNLAR folder, applying a design file to the
// table, the factory reset of the table, and storing the designer's fields.

#include "layout/designer_geometry.h"
#include "layout/layout_file.h"
#include "layout/layout_records.h"
#include "platform/database/database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

// ---- design files

// Why `name` cannot name a design file, or nothing when it can: a design name is
// a plain file name inside DIZAYNLAR (no "/" or "\", not "." or "..", no control
// character). An empty name is the caller's own check.
std::optional<QString> designNameProblem(const QString& name);

// The program folder's DIZAYNLAR folder (its name matched without regard to case).
QString layoutFolder();
// The path of the design file `name` in DIZAYNLAR; an existing file whose name
// differs only in letter case is that file.
QString designFilePath(const QString& name);
// The files of DIZAYNLAR whose names end in ".txt" in any letter case, in
// alphabetical order without regard to case.
QStringList designFileNames();

// ---- the layout table

// One row of the layout table with its place in the table.
struct StoredField {
    qint64 rowid = 0;
    LayoutFieldRecord record;
};
// Every row of the layout table of `kind`, in `id` order.
QList<StoredField> storedFields(Database& db, LayoutKind kind);
// The rows whose `dikey` is not 0 (nor Null), in the table's own row order.
QList<LayoutFieldRecord> placedFields(Database& db, LayoutKind kind);
bool layoutTableIsEmpty(Database& db, LayoutKind kind);
// The key of every row of the layout table, in key order (the field chooser).
QStringList fieldKeys(Database& db, LayoutKind kind);

// dosyadan_dizayn_al: reads the layout file at `path` whole and, only when it
// reads as a layout file of `kind`, applies it to the layout table in one
// transaction: every row off the layout (`dikey` and `yatay` 0; `en` and `boy`
// kept), then for each field line the first row (in `id` order) whose key equals
// the line's key without regard to letter case takes its four measures; a key
// the table lacks is dropped, a key given twice takes its later line. Returns the
// file: its header carries the print settings for the caller's boxes.
// Throws LayoutFileError (cannot be read, or no layout file of that kind) or
// DbError; either way the table is as it was.
LayoutFile dosyadan_dizayn_al(Database& db, LayoutKind kind, const QString& path);

// The factory reset of the layout table: its rows replaced by the factory
// table's, `id` included. Inside the caller's transaction when it holds one.
void resetLayoutTable(Database& db, LayoutKind kind);

// What a save stores for a row whose key no label carries.
enum class RemovedField {
    Zeroed,    // 0 in all four measures
    SizeKept,  // `dikey` and `yatay` 0, `en` and `boy` as they were
};

// Stores the designer's labels into the layout table: each row takes the
// measures of the first label carrying its key (designer::storedMeasures), a
// row without one is taken off the layout as `removed` says. Inside the
// caller's transaction when it holds one.
void storeFieldLabels(Database& db, LayoutKind kind, const designer::Labels& labels, double lineStart,
                      RemovedField removed);

}  // namespace belgeon
