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
// setting names the program's own database. Resolving changes nothing.
QString resolveDatabasePath(const QString& setting);

// The working database for an operation about to open it: the `veritabani`
// setting resolved as above, and made the file that the program's lock follows
// (WorkingDatabaseLock), so that the open takes its lock, or is refused while
// another copy of the program holds it. Every screen and run that opens the
// database it works on takes its path from here; to know the path only,
// resolve it.
QString useWorkingDatabase(const QString& setting);

// The program folder's own database ("fatura.mdb"), which the settings screen uses.
QString programDatabasePath();

}  // namespace belgeon
