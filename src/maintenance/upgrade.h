#pragma once

// Brings a database of an older program version up to the current schema in
// place: memo conversions, field additions, re-created waybill ids, column
// order of the scratch tables, defaults, layout rows and the layout files.

#include "maintenance/maintenance.h"

#include <QString>
#include <QStringList>

namespace belgeon {

struct UpgradeOptions {
    QString programFolder;        // where DIZAYNLAR/ is made
    QString currentPrinter;       // device name of the program's current printer
    QStringList installedPrinters;
};

// Turns a Text column whose size differs from `size` into a memo column of the
// same name and content (the last column of its table), in one step. Other types
// and a Text column of that size are left alone. Throws DbError (missing table
// or field, a failed rebuild).
void alan_genislet(const QString& path, const QString& table, const QString& field, int size);

// The converter's message text for an error: number, description and the
// routine's name, one per line.
QString columnConverterMessage(int number, const QString& description);

// Runs the whole upgrade on the database at `path`, appending its progress
// lines. A missing table or a field that already exists is passed over without
// a word; any other failure is skipped, reported as a line, and returned.
QStringList upgradeDatabase(const QString& path, const UpgradeOptions& options, const MaintenanceSink& sink);

}  // namespace belgeon
