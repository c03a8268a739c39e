#pragma once

#include "db/records.h"

#include <QList>
#include <QString>

namespace belgeon {

// The delivered settings rows and layouts of a new installation.
SettingsRecord factorySettings();
WaybillSettingsRecord factoryWaybillSettings();
QList<LayoutFieldRecord> factoryInvoiceLayout();
QList<LayoutFieldRecord> factoryWaybillLayout();

// The name of the delivered database in the program folder.
inline const QString kFactoryDatabaseName = QStringLiteral("FATURA.MDB");
inline const QString kLayoutFolderName = QStringLiteral("DIZAYNLAR");

// Writes a new factory database at `path` (which must not exist): every table,
// both settings rows and the four layout tables.
void writeFactoryDatabase(const QString& path);

}  // namespace belgeon
