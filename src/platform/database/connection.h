#pragma once

// Inside the database layer only: the SQLite connection that a Database and its
// cursors share, its statement cache, and the conversions between Qt values and
// SQLite's.

#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <functional>

namespace belgeon::detail {

// Prepared statements kept by their SQL text. A statement taken out belongs to
// its taker until given back, so clearing the cache never finalises a statement
// that a cursor still steps; one taken before a clear is finalised when given back.
class StatementCache {
public:
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache();

    // A statement for `sql`, reset and unbound: the idle cached one, or a fresh one.
    // Returns the SQLite result code; `out` is set only on SQLITE_OK.
    int take(sqlite3* db, const QString& sql, sqlite3_stmt** out);
    // Resets the statement and keeps it for its next use, or finalises it.
    void give(sqlite3_stmt* stmt);
    // Finalises every idle statement; those taken out are finalised when given back.
    void clear();

private:
    struct Loan {
        QString sql;
        quint64 generation = 0;
    };
    QHash<QString, sqlite3_stmt*> idle_;
    QHash<sqlite3_stmt*, Loan> lent_;
    quint64 generation_ = 0;
};

// One open SQLite handle; closed when the last Database or Cursor holding it goes.
struct Connection {
    explicit Connection(sqlite3* h) : handle(h) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    sqlite3* handle;
    StatementCache statements;
    std::function<void()> tick;  // see Database::whileRunning
    // Tables read through a view that adds the fields they lack (by their name
    // in lower case), and those fields: see Database::FileRefusal.
    QHash<QString, QStringList> missingFields;
};

// The debug log of the database layer: the statements that failed.
Q_DECLARE_LOGGING_CATEGORY(databaseLog)

// Throws the DbError for an SQLite result code, with the handle's message. The
// statement `sql` goes to the debug log only: the user is never shown SQL.
[[noreturn]] void throwError(sqlite3* db, int rc, const QString& sql = {});
// The DbError number and the user's description of an SQLite result code.
int errorNumber(int code, const QString& message);
// The system's error number behind a failed file operation of `db` (0 when none).
int systemError(sqlite3* db, int code);
QString errorDescription(int code, const QString& message, int systemError = 0);

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v);
QVariant columnValue(sqlite3_stmt* stmt, int i);
QString quoteIdent(const QString& name);

}  // namespace belgeon::detail
