#pragma once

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

// A database error with a number and a description, as the program reports it.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& description);
    int number() const { return number_; }
    const QString& description() const { return description_; }

    // Error numbers of our own (kept in the range the old engine used).
    enum : int {
        NotFound = 3024,         // database file does not exist
        NotADatabase = 3343,     // file is not a database
        Locked = 3260,           // file is locked by another process
        ReadOnly = 3051,         // file or folder cannot be written
        FieldTooSmall = 3163,    // a text longer than its field
        ZeroLength = 3315,       // empty text in a field that refuses it
        NotUpdatable = 3164,     // an auto-increment field written
        NoSuchTable = 3078,
        NoSuchField = 3265,
        FieldExists = 3191,
        Sql = 3000,              // any other engine error
        Io = 3043,               // disk or network error
    };

private:
    int number_;
    QString description_;
};

// The field types of the original database engine.
enum class JetType { YesNo, Integer, Long, Single, Double, Date, Text, Memo };

struct FieldDef {
    QString name;
    JetType type = JetType::Text;
    int size = 0;                 // characters, for Text
    bool autoIncrement = false;   // Long only
    bool allowZeroLength = true;  // Text and Memo
    QVariant defaultValue;        // null: none
    int ordinal = -1;             // position in the table, read back by fields()

    static FieldDef text(const QString& name, int size, bool allowZeroLength = true);
    static FieldDef memo(const QString& name);
    static FieldDef yesNo(const QString& name);
    static FieldDef integer(const QString& name);
    static FieldDef longInt(const QString& name);
    static FieldDef autoLong(const QString& name);
    static FieldDef single(const QString& name);
    static FieldDef dbl(const QString& name);
    static FieldDef date(const QString& name);

    bool isText() const { return type == JetType::Text || type == JetType::Memo; }
};

QString jetTypeName(JetType type);

// The result of a query, read whole. Field names are matched without regard to case.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, std::vector<QVariantList> rows);

    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const QStringList& columns() const { return columns_; }
    // Index of a column, -1 when there is none.
    int columnIndex(const QString& name) const;
    // Value by field name; throws DbError(NoSuchField) when the field is unknown.
    QVariant value(int row, const QString& field) const;
    QVariant value(int row, int column) const { return rows_.at(size_t(row)).at(column); }
    // Text of a value: Null reads as "".
    QString text(int row, const QString& field) const;
    const QVariantList& row(int row) const { return rows_.at(size_t(row)); }

private:
    QStringList columns_;
    std::vector<QVariantList> rows_;
    mutable QHash<QString, int> index_;
};

// A prepared statement stepped row by row; for reads too large to hold whole.
class Cursor {
public:
    ~Cursor();
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) = delete;
    bool next();
    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString& name) const;
    QVariant value(int i) const;
    QString text(int i) const;
    qint64 integer(int i) const;
    bool isNull(int i) const;

private:
    friend class Database;
    Cursor(sqlite3_stmt* stmt, class Database* db);
    sqlite3_stmt* stmt_;
    class Database* db_;
};

using NamedValues = QList<QPair<QString, QVariant>>;

// One connection to a database file. Opened for an operation and closed after it
// (by destruction). A missing file is an error: only create() makes a new file.
class Database {
public:
    static Database open(const QString& path);
    // Makes a new, empty database file; fails when the file exists.
    static Database create(const QString& path);

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    const QString& path() const { return path_; }
    bool isReadOnly() const;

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

    // Integrity check: empty when sound, else what the check reported.
    QString integrityCheck();
    // Writes a compacted copy of the database to `target` (which must not exist).
    void compactInto(const QString& target);

    sqlite3* handle() const { return db_; }

    // Test seam: called before each step of a schema rebuild; throwing from it
    // simulates a failure halfway.
    static std::function<void(const QString& step)>& rebuildHook();

private:
    friend class Cursor;
    explicit Database(const QString& path, sqlite3* db);
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& params);
    void release(sqlite3_stmt* stmt);
    [[noreturn]] void fail(int rc, const QString& context = {});
    void checkWritable(const QString& table, const NamedValues& values);
    void invalidateSchema();
    QString createSql(const QString& table, const QList<FieldDef>& fields) const;

    QString path_;
    sqlite3* db_ = nullptr;
    int txDepth_ = 0;
    void run(const QString& sql, const QVariantList& params);
    struct InsertShape {
        QStringList names;
        QString sql;
    };
    QHash<QString, sqlite3_stmt*> stmtCache_;
    QSet<sqlite3_stmt*> cachedStmts_;
    QHash<QString, QList<FieldDef>> schemaCache_;
    QHash<QString, InsertShape> insertShapes_;
};

}  // namespace belgeon
