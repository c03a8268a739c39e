#pragma once

#include <QString>

namespace belgeon {

// The name of the delivered database in the program folder, and of its layout folder.
inline const QString kFactoryDatabaseName = QStringLiteral("FATURA.MDB");
inline const QString kLayoutFolderName = QStringLiteral("DIZAYNLAR");

// The program folder: the folder of the executable, unless set (tests, tools).
QString programFolder();
void setProgramFolder(const QString& folder);

// The path of `name` inside `folder`, matching the name without regard to case;
// when no file matches, the path with the name as given.
QString findInFolder(const QString& folder, const QString& name);

// A database path from the settings: a relative path is taken against the
// program folder; the file name is matched without regard to case. An empty
// setting names the program's own database.
QString resolveDatabasePath(const QString& setting);

// The working database: the `veritabani` setting resolved as above. Every screen
// and run takes the database it works on from here, so the program's lock
// follows it (WorkingDatabaseLock): the next open of that file takes its lock,
// or is refused when another copy of the program holds it.
QString workingDatabasePath(const QString& setting);

// The program folder's own database ("fatura.mdb"), which the settings screen uses.
QString programDatabasePath();

}  // namespace belgeon
