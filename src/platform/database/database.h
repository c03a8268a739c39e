#pragma once

// The database layer: one include for callers. Its parts:
//   db_error.h    DbError
//   field_def.h   JetType, FieldDef
//   record_set.h  RecordSet, Cursor, NamedValues
//   database.h    Database (connection, SQL, row writes, transactions, schema, maintenance)

#include "platform/database/db_error.h"
#include "platform/database/field_def.h"
#include "platform/database/record_set.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace belgeon {

// One connection to a database file. Opened for an operation and closed after it
// (by destruction). A missing file is an error: only create() makes a new file.
class Database {
public:
    // Opens a database; the working database's lock is checked first (see
    // WorkingDatabaseLock).
    static Database open(const QString& path);
    // Opens a file that is not opened as the working database (the settings rows
    // of the program folder's database, a backup snapshot's source): no lock is
    // taken, moved or asked.
    static Database openOther(const QString& path);
    // Makes a new, empty database file; fails when the file exists.
    static Database create(const QString& path);

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    const QString& path() const { return path_; }
    bool isReadOnly() const;
    // How long a statement waits for another connection's lock before it fails
    // with DbError(Locked). Two seconds unless set.
    void setBusyTimeout(int milliseconds);
    // Called now and then while a statement of this connection runs (every
    // two thousand steps of the engine), so that a long one (an integrity
    // check, a compaction) lets the windows paint. It must not use this
    // connection. Empty: nothing is called.
    void whileRunning(std::function<void()> tick);

    // SQL with bound values ('?' placeholders). The collation TURKCE and the
    // function JETLIKE(value, pattern) are available to every statement.
    void execute(const QString& sql, const QVariantList& params = {});
    RecordSet query(const QString& sql, const QVariantList& params = {});
    Cursor cursor(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or a null value.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    int changes() const;

    // Row writes by field name. Auto-increment fields may not be written.
    qint64 insert(const QString& table, const NamedValues& values);
    int update(const QString& table, const NamedValues& values, const QString& where,
               const QVariantList& whereParams = {});
    int remove(const QString& table, const QString& where, const QVariantList& whereParams = {});

    // Transactions nest: the outermost commit makes the work durable; a scope
    // left without commit() rolls its work back.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Database& db_;
        QString name_;
        bool done_ = false;
    };

    // Schema, as the old engine offered it.
    QStringList tableNames();
    bool hasTable(const QString& table);
    // Resolves a table name without regard to case; empty when there is none.
    QString tableName(const QString& table);
    QList<FieldDef> fields(const QString& table);
    std::optional<FieldDef> field(const QString& table, const QString& name);
    void createTable(const QString& table, const QList<FieldDef>& fields);
    void addField(const QString& table, const FieldDef& field);
    // Adds a field at the end of the table in place (SQLite's ADD COLUMN): no
    // row is copied and nothing else in the file changes. Its size stays in its
    // declared type; it carries no size check, which SQLite would check by
    // reading every row of the table. Not for an auto-increment field.
    void addFieldInPlace(const QString& table, const FieldDef& field);
    void dropField(const QString& table, const QString& field);
    void renameField(const QString& table, const QString& from, const QString& to);
    // Turns a text field into memo in its place, keeping the data.
    void changeFieldType(const QString& table, const QString& field, const FieldDef& newDef);
    // Puts the named fields first in the given order; the others follow in theirs.
    void setColumnOrder(const QString& table, const QStringList& order);
    // Rebuilds the table with the given fields in one transaction; a field whose
    // name was in the table takes its values, a new one is Null (an added
    // auto-increment field numbers the rows in their stored order).
    void rebuildTable(const QString& table, const QList<FieldDef>& newFields);

    // Maintenance.
    // Integrity check: empty when sound, else what the check reported.
    QString integrityCheck();
    // Waits (up to the busy timeout) until no other connection reads or writes
    // the file, then lets it go again; changes nothing. Throws DbError(Locked)
    // when another connection still holds it.
    void waitForExclusiveAccess();
    // Compacts the file in place: one transaction under an exclusive lock,
    // through the journal, so other connections keep their file and a crash
    // leaves the old content. Waits up to the busy timeout for other connections;
    // throws DbError(Locked), with the file unchanged, when one still holds it.
    // Not inside a transaction.
    void compact();
    // Writes a compacted copy of the database to `target` (which must not exist).
    void compactInto(const QString& target);
    // Writes a copy of the database as it stands at one moment to `target`, the
    // file's name as the system spells it (it must not exist), a megabyte at a
    // time. `goOn` is asked after each megabyte: when it answers false the copy
    // stops, the target is removed, and the answer is false. A failure removes
    // the target too. Not inside a transaction.
    bool snapshotInto(const QByteArray& target, const std::function<bool()>& goOn = {});

    sqlite3* handle() const;

    // What a file found unfit for a use refuses, with `reason` (DbError
    // NotUpdatable), until allowed again.
    struct FileRefusal {
        QString reason;
        // Not opened as the working database (open(); openOther() still opens
        // it), and insert, update and remove refused into every table of it
        // but `spared` (any letter case).
        bool wholeFile = false;
        QStringList spared;
        // Fields its tables lack, by table: on every connection that open()
        // makes, each reads as Null in its table while the table lacks it; an
        // insert or update that writes a value into one is refused (Null or ""
        // into it writes nothing).
        QHash<QString, QStringList> missingFields;
    };
    static void refuse(const QString& path, const FileRefusal& refusal);
    // Forgets what the file at `path` refuses and what it keeps with its first write.
    static void allowWrites(const QString& path);
    // Runs `keep` on the connection that makes the next write to the file at
    // `path` (an insert, update, delete or change of its schema), right before
    // that write, once; until allowed again. A failure of `keep` is the write's
    // to meet.
    static void keepWithFirstWrite(const QString& path, std::function<void(Database&)> keep);

    // Test seam: called before each step of a schema rebuild; throwing from it
    // simulates a failure halfway.
    static std::function<void(const QString& step)>& rebuildHook();
    // Test seam: called with each statement as it is prepared, and its values.
    static std::function<void(const QString& sql, const QVariantList& params)>& preparedHook();

private:
    explicit Database(const QString& path, sqlite3* db);
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& params);
    void release(sqlite3_stmt* stmt);
    [[noreturn]] void fail(int rc, const QString& sql = {});
    void checkWritable(const QString& table, const NamedValues& values);
    // `values` without the fields the table lacks on this connection, where
    // they write nothing; throws the refusal where one writes a value.
    NamedValues withoutMissingFields(const QString& table, const NamedValues& values) const;
    void checkNotRefused(const QString& table);
    static void refusedAsWorkingDatabase(const QString& path);
    // Before a statement that writes the file: what its first write keeps.
    void beforeWriting(const QString& sql);
    // The table as a write names it: in the file itself, past the view that
    // reads its missing fields.
    QString writeTarget(const QString& table) const;
    // " WHERE `where`" of an update or delete of `table`, its fields read as
    // the table's view shows them (those it lacks Null); empty when `where` is.
    QString writeWhere(const QString& table, const QString& where) const;
    // After a rollback: the missing fields as the connection's views now read
    // them (the rollback may have brought back or undone a view).
    void relearnMissingViews();
    // Reads the missing fields of the file's refusal as Null in `table` while
    // it lacks them (a view of its own over the table, on this connection);
    // every table of the refusal when empty.
    void readMissingAsNull(const QString& table = {});
    void dropMissingView(const QString& table);
    void invalidateSchema();
    QString createSql(const QString& table, const QList<FieldDef>& fields) const;
    void run(const QString& sql, const QVariantList& params);

    struct InsertShape {
        QStringList names;
        QString sql;
    };

    QString path_;
    std::shared_ptr<detail::Connection> connection_;
    int txDepth_ = 0;
    QHash<QString, QList<FieldDef>> schemaCache_;
    QHash<QString, InsertShape> insertShapes_;
};

// "column = ? COLLATE TURKCE" in a form that an index on the plain column
// serves: the column among every spelling that the collation holds equal to
// `value` (one index search each), the collated comparison kept as the filter,
// so the rows are exactly those of the bare comparison. Appends its values to
// `params`. A value with very many spellings gets the bare comparison.
QString turkishEquality(const QString& column, const QString& value, QVariantList& params);

}  // namespace belgeon
