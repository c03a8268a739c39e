#pragma once

// What the start-up tells the user about the working database.

#include <QString>

namespace belgeon {

class DatabaseLock;

// Opens the database at `path` once. Empty when it opens; otherwise the message
// for the user: the file, what is wrong with it (missing, not a database or
// damaged, locked by another program) and what can be done about it.
QString databaseProblemAtStartUp(const QString& path);

// The message when another running program holds the lock of the database at `path`.
QString databaseInUseMessage(const QString& path, const DatabaseLock& lock);

}  // namespace belgeon
