#pragma once

#include "db/program_folder.h"
#include "db/records.h"

#include <QList>
#include <QString>

namespace belgeon {

// The delivered settings rows and layouts of a new installation.
SettingsRecord factorySettings();
WaybillSettingsRecord factoryWaybillSettings();
QList<LayoutFieldRecord> factoryInvoiceLayout();
QList<LayoutFieldRecord> factoryWaybillLayout();

// Writes a new factory database at `path` (which must not exist): every table,
// both settings rows and the four layout tables.
void writeFactoryDatabase(const QString& path);

// Writes the layout files of both configurations (DIZAYN.TXT and
// IRSALIYE_DIZAYN.TXT) from the database at `database` into `layoutFolder`,
// made when missing. A file already there is kept. Returns the files written;
// throws LayoutFileError or DbError.
QStringList writeFactoryLayoutFiles(const QString& layoutFolder, const QString& database);

}  // namespace belgeon
