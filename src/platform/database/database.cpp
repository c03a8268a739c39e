/*
 * Implements the SQLite side of the database layer: error objects, field definitions, in-memory
 * record sets, cursors over prepared statements, and a Database that opens a file, runs SQL and
 * edits table layouts. Every statement is obtained through prepare, which reuses a statement
 * cached by its SQL text unless a cursor is still stepping it, and is handed back through release,
 * which resets it and finalises it only if it is not cached. SQL that starts with CREATE, ALTER or
 * DROP clears the field-list, insert-shape and statement caches before and after it runs. Field
 * edits go through rebuildTable, which copies the rows into a new table inside a transaction;
 * transactions nest by depth, the outermost using BEGIN IMMEDIATE and inner ones savepoints.
 * SQLite result codes become DbError numbers and descriptions, and the names of failed CHECK
 * constraints are turned back into field-size and empty-text errors.
 */
#include "platform/database/database.h"

#include "platform/database/turkish_text.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace belgeon {

// ---------------------------------------------------------------- DbError

DbError::DbError(int number, const QString& description)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      number_(number),
      description_(description) {}

// ---------------------------------------------------------------- FieldDef

FieldDef FieldDef::text(const QString& name, int size, bool allowZeroLength) {
    // A Text field's size becomes a length CHECK in createSql when it is above 0, and
    // allowZeroLength false becomes a non-empty CHECK.
    FieldDef f;
    f.name = name;
    f.type = JetType::Text;
    f.size = size;
    f.allowZeroLength = allowZeroLength;
    return f;
}

namespace {
// Shared builder for the types that need no size; every other member keeps its FieldDef default.
FieldDef makeField(const QString& name, JetType type) {
    FieldDef f;
    f.name = name;
    f.type = type;
    return f;
}
}  // namespace

FieldDef FieldDef::memo(const QString& name) { return makeField(name, JetType::Memo); }
FieldDef FieldDef::yesNo(const QString& name) { return makeField(name, JetType::YesNo); }
FieldDef FieldDef::integer(const QString& name) { return makeField(name, JetType::Integer); }
FieldDef FieldDef::longInt(const QString& name) { return makeField(name, JetType::Long); }
// createSql writes this as INTEGER PRIMARY KEY AUTOINCREMENT and gives it no default and no
// checks.
FieldDef FieldDef::autoLong(const QString& name) {
    FieldDef f = makeField(name, JetType::Long);
    f.autoIncrement = true;
    return f;
}
FieldDef FieldDef::single(const QString& name) { return makeField(name, JetType::Single); }
FieldDef FieldDef::dbl(const QString& name) { return makeField(name, JetType::Double); }
FieldDef FieldDef::date(const QString& name) { return makeField(name, JetType::Date); }

// The empty string after the switch is reached only for a value outside the listed enumerators.
QString jetTypeName(JetType type) {
    switch (type) {
    case JetType::YesNo: return QStringLiteral("Yes/No");
    case JetType::Integer: return QStringLiteral("Integer");
    case JetType::Long: return QStringLiteral("Long");
    case JetType::Single: return QStringLiteral("Single");
    case JetType::Double: return QStringLiteral("Double");
    case JetType::Date: return QStringLiteral("Date");
    case JetType::Text: return QStringLiteral("Text");
    case JetType::Memo: return QStringLiteral("Memo");
    }
    return {};
}

// ---------------------------------------------------------------- RecordSet

RecordSet::RecordSet(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

// The lower-case name map is built on the first lookup. Filling it from the last column back means
// that, when two names differ only in case, the lower index is inserted last and wins: columns
// "Ad","AD" map "ad" to 0. An unknown name gives -1.
int RecordSet::columnIndex(const QString& name) const {
    if (index_.isEmpty()) {
        for (int i = columns_.size() - 1; i >= 0; --i) index_.insert(columns_[i].toLower(), i);
    }
    return index_.value(name.toLower(), -1);
}

// An unknown field throws NoSuchField instead of yielding a null, so a null result here is a
// stored NULL; a row outside the set makes std::vector::at throw std::out_of_range.
QVariant RecordSet::value(int row, const QString& field) const {
    int c = columnIndex(field);
    if (c < 0) {
        throw DbError(DbError::NoSuchField,
                      QStringLiteral("'%1' alanı bu kayıt kümesinde yok.").arg(field));
    }
    return rows_.at(size_t(row)).at(c);
}

// A NULL value gives an empty QString.
QString RecordSet::text(int row, const QString& field) const {
    QVariant v = value(row, field);
    return v.isNull() ? QString() : v.toString();
}

// ---------------------------------------------------------------- value binding

namespace {

// Maps a QVariant to the SQLite binding for its type: invalid or null to NULL, bool to 0 or 1,
// every integer width to a 64-bit integer, float and double to a double, dates and date-times to
// text, byte arrays to a blob, and anything else to its toString text.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    // Dates are stored as yyyy-MM-dd and date-times as yyyy-MM-dd HH:mm:ss, so comparing them as
    // text orders them as in time. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
    // because the temporary QByteArray dies at the end of the call.
    case QMetaType::QDate:
        sqlite3_bind_text(stmt, index, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(),
                          -1, SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime:
        sqlite3_bind_text(stmt, index,
                          v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(),
                          -1, SQLITE_TRANSIENT);
        break;
    // The blob is copied by SQLite (SQLITE_TRANSIENT) before b goes out of scope.
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // The length is in bytes, two per UTF-16 unit: "abc" is passed as 6.
    default: {
        const QString s = v.toString();
        sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Converts by the type SQLite holds for this row's value, not by the column's declared type, so
// one column can give different QVariant types from row to row. Integers come back as qlonglong,
// text is read as UTF-16 with the byte count halved to units, and NULL gives an invalid QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        auto* p = static_cast<const char16_t*>(sqlite3_column_text16(stmt, i));
        int bytes = sqlite3_column_bytes16(stmt, i);
        return QVariant(QString::fromUtf16(p, bytes / 2));
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, i)));
    }
    default: return QVariant();
    }
}

// Wraps the name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and any
// name can serve as an identifier.
QString quoteIdent(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Writes a default value as literal SQL for CREATE TABLE. Only Bool, Int, LongLong and Double are
// written bare; anything else, dates included, becomes single-quoted text with inner quotes
// doubled, so it's becomes 'it''s'.
QString quoteLiteral(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return v.toString();
    default: {
        QString s = v.toString();
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    }
}

// Passed to sqlite3_create_collation_v2 as the destructor; the collation carries no user data to
// free.
void turkceCollationDestroy(void*) {}

// Registered for SQLITE_UTF8, so SQLite passes UTF-8 bytes with byte lengths na and nb; the sign
// of turkishCompare's result gives the order.
int turkceCollation(void*, int na, const void* a, int nb, const void* b) {
    QString sa = QString::fromUtf8(static_cast<const char*>(a), na);
    QString sb = QString::fromUtf8(static_cast<const char*>(b), nb);
    return turkishCompare(sa, sb);
}

// JETLIKE(text, pattern): NULL when either argument is NULL, otherwise 1 or 0 from jetLike. It is
// registered as UTF-16, so the text16 reads need no conversion.
void jetLikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto text = [](sqlite3_value* v) {
        auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
        int bytes = sqlite3_value_bytes16(v);
        return QString::fromUtf16(p, bytes / 2);
    };
    sqlite3_result_int(ctx, jetLike(text(argv[0]), text(argv[1])) ? 1 : 0);
}

// TRUPPER(text): NULL stays NULL; other values come back upper-cased by turkishUpper, copied by
// SQLite through SQLITE_TRANSIENT.
void turkceUpperFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* p = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    QString s = turkishUpper(QString::fromUtf16(p, sqlite3_value_bytes16(argv[0]) / 2));
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// Masks to the primary code because openHandle turns extended codes on: SQLITE_BUSY_SNAPSHOT is
// 517, and 517 & 0xff is 5, SQLITE_BUSY. Codes without a fixed description keep SQLite's own
// message.
QString describe(int code, const QString& message) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Veritabanı dosyası başka bir işlem tarafından kilitlenmiş.");
    case SQLITE_READONLY:
        return QStringLiteral("Veritabanı dosyasına yazılamıyor (salt okunur).");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("Dosya bir veritabanı değil ya da bozuk.");
    case SQLITE_FULL: return QStringLiteral("Diskte yer kalmadı.");
    case SQLITE_IOERR: return QStringLiteral("Disk okuma/yazma hatası.");
    case SQLITE_CANTOPEN: return QStringLiteral("Veritabanı dosyası açılamıyor.");
    default: return message;
    }
}

// After the primary code, the message prefix decides, since missing-table, missing-column and
// duplicate-column errors share SQLITE_ERROR; an unrecognised error is DbError::Sql.
int numberFor(int code, const QString& message) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DbError::Locked;
    case SQLITE_READONLY: return DbError::ReadOnly;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return DbError::NotADatabase;
    case SQLITE_FULL:
    case SQLITE_IOERR: return DbError::Io;
    case SQLITE_CANTOPEN: return DbError::NotFound;
    default: break;
    }
    if (message.startsWith(QLatin1String("no such table"))) return DbError::NoSuchTable;
    if (message.startsWith(QLatin1String("no such column")) || message.contains(QLatin1String("has no column named")))
        return DbError::NoSuchField;
    if (message.startsWith(QLatin1String("duplicate column"))) return DbError::FieldExists;
    return DbError::Sql;
}

// The constraint's name carries the size and field: size 40 on Ad gives CONSTRAINT "size:40:Ad"
// CHECK(length("Ad")<=40). When the check fails SQLite names the constraint in its message, and
// fail reads the size and field back from it.
QString sizeConstraint(const QString& field, int size) {
    return QStringLiteral("CONSTRAINT %1 CHECK(length(%2)<=%3)")
        .arg(quoteIdent(QStringLiteral("size:%1:%2").arg(size).arg(field)), quoteIdent(field))
        .arg(size);
}

// Named nonempty:<field> so fail can report ZeroLength; fields finds the same check by searching
// the CREATE text for the quoted field followed by <>''.
QString nonEmptyConstraint(const QString& field) {
    return QStringLiteral("CONSTRAINT %1 CHECK(%2<>'')")
        .arg(quoteIdent(QStringLiteral("nonempty:%1").arg(field)), quoteIdent(field));
}

// Reads a declared type back by substring, and the order of tests matters: LONGTEXT is tried
// before TEXT and SMALLINT before INT. TEXT(40) gives Text with size 40, TEXT without a size gives
// Memo, INTEGER gives Long, DATETIME gives Date, and an unknown type gives Memo. size is written
// only for sized text, so callers set it to 0 first.
JetType typeFromDeclared(const QString& declared, int* size) {
    const QString t = declared.toUpper();
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    auto m = sized.match(t);
    if (t.contains(QLatin1String("LONGTEXT")) || t.contains(QLatin1String("MEMO"))) return JetType::Memo;
    if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CHAR"))) {
        if (m.hasMatch()) {
            *size = m.captured(1).toInt();
            return JetType::Text;
        }
        return JetType::Memo;
    }
    if (t.contains(QLatin1String("YESNO")) || t.contains(QLatin1String("BIT")) || t.contains(QLatin1String("BOOL")))
        return JetType::YesNo;
    if (t.contains(QLatin1String("SMALLINT")) || t.contains(QLatin1String("SHORT"))) return JetType::Integer;
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("LONG")) || t.contains(QLatin1String("COUNTER")))
        return JetType::Long;
    if (t.contains(QLatin1String("DOUBLE"))) return JetType::Double;
    if (t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("SINGLE")) || t.contains(QLatin1String("REAL")))
        return JetType::Single;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"))) return JetType::Date;
    return JetType::Memo;
}

// Each name written here reads back to the same type through typeFromDeclared: SMALLINT to
// Integer, INTEGER to Long, FLOAT to Single, TEXT(n) to Text of size n.
QString declaredType(const FieldDef& f) {
    switch (f.type) {
    case JetType::YesNo: return QStringLiteral("YESNO");
    case JetType::Integer: return QStringLiteral("SMALLINT");
    case JetType::Long: return QStringLiteral("INTEGER");
    case JetType::Single: return QStringLiteral("FLOAT");
    case JetType::Double: return QStringLiteral("DOUBLE");
    case JetType::Date: return QStringLiteral("DATETIME");
    case JetType::Text: return QStringLiteral("TEXT(%1)").arg(f.size);
    case JetType::Memo: return QStringLiteral("LONGTEXT");
    }
    return {};
}

QVariant parseDefault(const QVariant& raw) {
    if (raw.isNull()) return {};
    QString s = raw.toString().trimmed();
    if (s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return {};
    if (s.size() >= 2 && s.startsWith(u'\'') && s.endsWith(u'\'')) {
        return s.mid(1, s.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    bool ok = false;
    qlonglong n = s.toLongLong(&ok);
    if (ok) return n;
    double d = s.toDouble(&ok);
    if (ok) return d;
    return s;
}

}  // namespace

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(sqlite3_stmt* stmt, Database* db) : stmt_(stmt), db_(db) {}

// The source's statement is cleared so that only the new cursor releases it.
Cursor::Cursor(Cursor&& o) noexcept : stmt_(o.stmt_), db_(o.db_) { o.stmt_ = nullptr; }

// Hands the statement back to the Database, which resets it and finalises it if it is not cached;
// db_ must still point to a live Database here.
Cursor::~Cursor() {
    if (stmt_) db_->release(stmt_);
}

// Any code other than SQLITE_ROW or SQLITE_DONE goes to fail, which throws in every case, so
// control never reaches the end of the function.
bool Cursor::next() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_->fail(rc);
}

int Cursor::columnCount() const { return sqlite3_column_count(stmt_); }
// The name SQLite reports for the column, which is the alias when the SQL gives one with AS.
QString Cursor::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
// A linear, case-insensitive search on each call; -1 when no column matches.
int Cursor::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}
QVariant Cursor::value(int i) const { return columnValue(stmt_, i); }
// sqlite3_column_text16 is called before sqlite3_column_bytes16 so the byte count is for the
// UTF-16 form; a NULL column gives a null pointer and so an empty string.
QString Cursor::text(int i) const {
    auto* p = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, i));
    if (!p) return {};
    return QString::fromUtf16(p, sqlite3_column_bytes16(stmt_, i) / 2);
}
// SQLite converts other types, and NULL reads as 0; isNull tells a NULL from a real 0.
qint64 Cursor::integer(int i) const { return sqlite3_column_int64(stmt_, i); }
bool Cursor::isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

// ---------------------------------------------------------------- Database

std::function<void(const QString&)>& Database::rebuildHook() {
    // A process-wide callback held in a function-local static; rebuildTable calls it with the step
    // names create, copy, drop, rename and commit.
    static std::function<void(const QString&)> hook;
    return hook;
}

namespace {

// Opens by absolute path. On failure sqlite3_open_v2 may still have allocated a handle, so it is
// closed before the throw, and the path is added to the message.
sqlite3* openHandle(const QString& path, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        throw DbError(numberFor(rc, msg), describe(rc, msg) + QStringLiteral(" (%1)").arg(path));
    }
    // With extended codes on, every check of a result code in this file masks it with 0xff first.
    sqlite3_extended_result_codes(db, 1);
    // Another connection's lock is waited on for up to 2000 ms before SQLITE_BUSY comes back,
    // which becomes DbError::Locked.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_create_collation_v2(db, "TURKCE", SQLITE_UTF8, nullptr, turkceCollation, turkceCollationDestroy);
    sqlite3_create_function_v2(db, "JETLIKE", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, jetLikeFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "TRUPPER", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, turkceUpperFunction,
                               nullptr, nullptr, nullptr);
    // Reading the schema proves that the file is a database.
    char* err = nullptr;
    // Opening does not read the file, so a file that is not a database first fails here, as
    // SQLITE_NOTADB, which maps to NotADatabase.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message filled in by sqlite3_exec comes first; it must be freed with sqlite3_free.
        QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        sqlite3_close_v2(db);
        throw DbError(numberFor(rc, msg), describe(rc, msg) + QStringLiteral(" (%1)").arg(path));
    }
    return db;
}

}  // namespace

// The path is trimmed, must name an existing regular file, and is opened read-write without
// create, so a missing file gives NotFound instead of a new empty database. SQLite opens a
// write-protected file read-only in this mode, which isReadOnly then reports.
Database Database::open(const QString& path) {
    QFileInfo info(path.trimmed());
    if (path.trimmed().isEmpty() || !info.exists() || !info.isFile()) {
        throw DbError(DbError::NotFound,
                      QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(path.trimmed()));
    }
    return Database(path.trimmed(), openHandle(path.trimmed(), SQLITE_OPEN_READWRITE));
}

// An existing path is refused with DbError::Sql; unlike open, the path is not trimmed.
Database Database::create(const QString& path) {
    if (QFileInfo::exists(path)) {
        throw DbError(DbError::Sql, QStringLiteral("Dosya zaten var: %1").arg(path));
    }
    return Database(path, openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
}

Database::Database(const QString& path, sqlite3* db) : path_(path), db_(db) {}

// The handle moves over and o.db_ becomes null, so the moved-from destructor returns at once and
// the handle is closed only once.
Database::Database(Database&& o) noexcept
    : path_(std::move(o.path_)),
      db_(o.db_),
      txDepth_(o.txDepth_),
      stmtCache_(std::move(o.stmtCache_)),
      cachedStmts_(std::move(o.cachedStmts_)),
      schemaCache_(std::move(o.schemaCache_)),
      insertShapes_(std::move(o.insertShapes_)) {
    o.db_ = nullptr;
}

// Destroying this first finalises its cached statements, rolls back an open transaction and closes
// its handle, and then the object is move-constructed in place.
Database& Database::operator=(Database&& o) noexcept {
    if (this != &o) {
        this->~Database();
        new (this) Database(std::move(o));
    }
    return *this;
}

// Cached statements are finalised before sqlite3_close_v2, which otherwise keeps the connection
// alive until they are; an unfinished transaction is rolled back first.
Database::~Database() {
    if (!db_) return;
    for (sqlite3_stmt* s : std::as_const(stmtCache_)) sqlite3_finalize(s);
    if (txDepth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

// True when the main database is open read-only, as with a write-protected file given to open.
bool Database::isReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

// Throws in every case. On a constraint failure SQLite's message names the CHECK: size:40:Ad gives
// FieldTooSmall naming Ad and 40, and nonempty:Ad gives ZeroLength. Any other failure gets
// describe and numberFor, with context, usually the SQL text, added in brackets.
void Database::fail(int rc, const QString& context) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        // The field is the rest of the message after the size, so a field name with colons in it
        // is kept whole.
        static const QRegularExpression sizeRe(QStringLiteral("size:(\\d+):(.*)$"));
        static const QRegularExpression emptyRe(QStringLiteral("nonempty:(.*)$"));
        auto m = sizeRe.match(msg);
        if (m.hasMatch()) {
            throw DbError(DbError::FieldTooSmall,
                          QStringLiteral("'%1' alanına yazılan metin çok uzun (en çok %2 karakter).")
                              .arg(m.captured(2), m.captured(1)));
        }
        m = emptyRe.match(msg);
        if (m.hasMatch()) {
            throw DbError(DbError::ZeroLength,
                          QStringLiteral("'%1' alanı boş metin alamaz.").arg(m.captured(1)));
        }
    }
    QString text = describe(rc, msg);
    if (!context.isEmpty()) text += QStringLiteral(" [%1]").arg(context);
    throw DbError(numberFor(rc, msg), text);
}

// Reuses the cached statement for the same text unless sqlite3_stmt_busy shows a cursor is
// stepping it; then a second one is prepared. Only the first statement for a text enters the
// cache, so the second stays out and release finalises it.
sqlite3_stmt* Database::prepare(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = stmtCache_.value(sql, nullptr);
    if (stmt && sqlite3_stmt_busy(stmt)) stmt = nullptr;  // in use by an open cursor
    if (!stmt) {
        const QByteArray utf8 = sql.toUtf8();
        // The byte length is passed so SQLite need not scan for a terminator;
        // SQLITE_PREPARE_PERSISTENT tells it the statement is kept for reuse.
        int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                    nullptr);
        if (rc != SQLITE_OK) fail(rc, sql);
        if (!stmtCache_.contains(sql)) {
            stmtCache_.insert(sql, stmt);
            cachedStmts_.insert(stmt);
        }
    }
    // The parameter count must match exactly: "a=? AND b=?" with one value throws, after the
    // statement is released so it is reset or finalised first.
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size()) {
        release(stmt);
        throw DbError(DbError::Sql, QStringLiteral("%1 değer bekleniyordu, %2 verildi [%3]")
                                        .arg(expected)
                                        .arg(params.size())
                                        .arg(sql));
    }
    // SQLite numbers parameters from 1, so params[0] binds to ?1.
    for (int i = 0; i < params.size(); ++i) bindValue(stmt, i + 1, params[i]);
    return stmt;
}

// Resetting and clearing bindings lets a cached statement start fresh on its next prepare; one
// outside the cache is finalised.
void Database::release(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!cachedStmts_.contains(stmt)) sqlite3_finalize(stmt);
}

// Cached statements are finalised because their compiled plans may refer to tables that a schema
// change altered or dropped; afterwards release finalises any statement prepared before this.
void Database::invalidateSchema() {
    schemaCache_.clear();
    insertShapes_.clear();
    for (sqlite3_stmt* s : std::as_const(stmtCache_)) sqlite3_finalize(s);
    stmtCache_.clear();
    cachedStmts_.clear();
}

namespace {
bool isSchemaStatement(const QString& sql) {
    const QString head = sql.trimmed().left(6).toUpper();
    return head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER")) ||
           head.startsWith(QLatin1String("DROP"));
}
}  // namespace

// The second clear also finalises the schema statement itself, which prepare has just cached, and
// drops field lists read while it ran.
void Database::execute(const QString& sql, const QVariantList& params) {
    const bool schema = isSchemaStatement(sql);
    if (schema) invalidateSchema();
    run(sql, params);
    if (schema) invalidateSchema();
}

// Steps to the end and discards any rows; on an error the statement is released before fail
// throws, so the cached statement is not left part-way through.
void Database::run(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = prepare(sql, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        release(stmt);
        fail(rc, sql);
    }
    release(stmt);
}

// Reads every row into memory; the cursor's destructor releases the statement even when next
// throws.
RecordSet Database::query(const QString& sql, const QVariantList& params) {
    Cursor c = cursor(sql, params);
    const int n = c.columnCount();
    QStringList columns;
    columns.reserve(n);
    for (int i = 0; i < n; ++i) columns << c.columnName(i);
    std::vector<QVariantList> rows;
    while (c.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << columnValue(c.stmt_, i);
        rows.push_back(std::move(row));
    }
    return RecordSet(std::move(columns), std::move(rows));
}

// The returned Cursor holds the statement until it is destroyed; while it is open, preparing the
// same SQL gets a fresh, uncached statement.
Cursor Database::cursor(const QString& sql, const QVariantList& params) {
    return Cursor(prepare(sql, params), this);
}

// The first column of the first row; no rows or no columns give an invalid QVariant, the same as a
// stored NULL.
QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    Cursor c = cursor(sql, params);
    if (!c.next() || c.columnCount() == 0) return {};
    return c.value(0);
}

// The rows changed by the latest INSERT, UPDATE or DELETE on this connection; update and remove
// read it right after their statement.
int Database::changes() const { return sqlite3_changes(db_); }

// Refuses any value aimed at an autoIncrement field, matching names case-insensitively; loading
// fields makes an unknown table throw NoSuchTable here.
void Database::checkWritable(const QString& table, const NamedValues& values) {
    const QList<FieldDef> defs = fields(table);
    for (const FieldDef& f : defs) {
        if (!f.autoIncrement) continue;
        for (const auto& v : values) {
            if (v.first.compare(f.name, Qt::CaseInsensitive) == 0) {
                throw DbError(DbError::NotUpdatable,
                              QStringLiteral("'%1' alanı otomatik numaradır, yazılamaz.").arg(f.name));
            }
        }
    }
}

qint64 Database::insert(const QString& table, const NamedValues& values) {
    // The statement text of the last insert into a table with the same field
    // names is kept, so that a run of inserts builds and checks it once.
    QVariantList params;
    params.reserve(values.size());
    for (const auto& v : values) params << v.second;
    // insertShapes_ makes an empty shape on a table's first insert. A shape is reused only when
    // the names match in order and case: {Ad, Soyad} twice builds the SQL once, while {Soyad, Ad}
    // builds it again and checks writability again.
    InsertShape& shape = insertShapes_[table];
    bool same = shape.names.size() == values.size() && !shape.sql.isEmpty();
    for (qsizetype i = 0; same && i < values.size(); ++i) same = shape.names[i] == values[i].first;
    if (!same) {
        checkWritable(table, values);
        QString sql = QStringLiteral("INSERT INTO ") + quoteIdent(table);
        QStringList names;
        // With no values the shape has no names and DEFAULT VALUES SQL, so later empty inserts
        // match it and reuse it.
        if (values.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QString cols, marks;
            for (const auto& v : values) {
                if (!cols.isEmpty()) {
                    cols += u',';
                    marks += u',';
                }
                cols += quoteIdent(v.first);
                marks += u'?';
                names << v.first;
            }
            sql += QStringLiteral(" (") + cols + QStringLiteral(") VALUES (") + marks + u')';
        }
        shape.names = names;
        shape.sql = sql;
    }
    run(shape.sql, params);
    // The new row's rowid, which is also the autoIncrement field's value when the table has one.
    return sqlite3_last_insert_rowid(db_);
}

int Database::update(const QString& table, const NamedValues& values, const QString& where,
                     const QVariantList& whereParams) {
    // Nothing to set returns 0 without touching the database.
    if (values.isEmpty()) return 0;
    checkWritable(table, values);
    QString sql = QStringLiteral("UPDATE ") + quoteIdent(table) + QStringLiteral(" SET ");
    QVariantList params;
    bool first = true;
    for (const auto& v : values) {
        if (!first) sql += u',';
        first = false;
        sql += quoteIdent(v.first) + QStringLiteral("=?");
        params << v.second;
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    // The SET values come before the where parameters, matching the order of the ? marks; where is
    // added as raw SQL.
    params += whereParams;
    execute(sql, params);
    return changes();
}

// An empty where deletes every row of the table.
int Database::remove(const QString& table, const QString& where, const QVariantList& whereParams) {
    QString sql = QStringLiteral("DELETE FROM ") + quoteIdent(table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    execute(sql, whereParams);
    return changes();
}

// ---------------------------------------------------------------- transactions

Database::Transaction::Transaction(Database& db) : db_(db) {
    // The outermost level takes the write lock at once with BEGIN IMMEDIATE; a nested level opens
    // a savepoint named by the depth, so the second level is sp1 and the third sp2. The depth
    // rises only after the statement succeeds.
    if (db_.txDepth_ == 0) {
        db_.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        name_ = QStringLiteral("sp%1").arg(db_.txDepth_);
        db_.execute(QStringLiteral("SAVEPOINT ") + name_);
    }
    ++db_.txDepth_;
}

// A second call does nothing. done_ and the depth change only after COMMIT or RELEASE succeeds, so
// if it throws the destructor still rolls back.
void Database::Transaction::commit() {
    if (done_) return;
    if (name_.isEmpty()) {
        db_.execute(QStringLiteral("COMMIT"));
    } else {
        db_.execute(QStringLiteral("RELEASE ") + name_);
    }
    done_ = true;
    --db_.txDepth_;
}

// Rolls back unfinished work through sqlite3_exec, ignoring its result, so the destructor does not
// throw. For a savepoint, ROLLBACK TO undoes its changes and RELEASE takes it off the stack. The
// caches are cleared because rolled-back schema changes make cached field lists and statements
// stale.
Database::Transaction::~Transaction() {
    if (done_) return;
    --db_.txDepth_;
    if (name_.isEmpty()) {
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray n = name_.toUtf8();
        sqlite3_exec(db_.db_, ("ROLLBACK TO " + n + "; RELEASE " + n).constData(), nullptr, nullptr, nullptr);
    }
    db_.invalidateSchema();
}

// ---------------------------------------------------------------- schema

QStringList Database::tableNames() {
    // User tables in creation order. The underscore is escaped because in LIKE a bare _ matches
    // any character; views are left out by type='table'.
    QStringList out;
    Cursor c = cursor(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (c.next()) out << c.text(0);
    return out;
}

// A case-insensitive lookup that gives the stored spelling, or empty; each call queries
// sqlite_master again.
QString Database::tableName(const QString& table) {
    for (const QString& t : tableNames()) {
        if (t.compare(table, Qt::CaseInsensitive) == 0) return t;
    }
    return {};
}

bool Database::hasTable(const QString& table) { return !tableName(table).isEmpty(); }

// Cached under the lower-case table name until invalidateSchema. autoIncrement holds only for a
// primary-key Long column of a table whose CREATE text contains AUTOINCREMENT anywhere, and
// allowZeroLength is false when the CREATE text holds the check nonEmptyConstraint writes.
QList<FieldDef> Database::fields(const QString& table) {
    const QString key = table.toLower();
    auto it = schemaCache_.constFind(key);
    if (it != schemaCache_.constEnd()) return it.value();

    const QString actual = tableName(table);
    if (actual.isEmpty()) {
        throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu yok.").arg(table));
    }
    const QString createText =
        scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), {actual}).toString();
    const bool hasAutoincrement = createText.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    QList<FieldDef> out;
    Cursor c = cursor(QStringLiteral("PRAGMA table_info(") + quoteIdent(actual) + u')');
    while (c.next()) {
        FieldDef f;
        f.ordinal = int(c.integer(0));
        f.name = c.text(1);
        int size = 0;
        f.type = typeFromDeclared(c.text(2), &size);
        f.size = size;
        f.defaultValue = parseDefault(c.value(4));
        const bool pk = c.integer(5) != 0;
        f.autoIncrement = pk && hasAutoincrement && f.type == JetType::Long;
        f.allowZeroLength = !createText.contains(quoteIdent(f.name) + QStringLiteral("<>''"));
        out << f;
    }
    schemaCache_.insert(key, out);
    return out;
}

// nullopt when the table has no such field; an unknown table throws NoSuchTable from fields.
std::optional<FieldDef> Database::field(const QString& table, const QString& name) {
    for (const FieldDef& f : fields(table)) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return f;
    }
    return std::nullopt;
}

// Builds the CREATE TABLE text used both to create tables and to rebuild them; the size check is
// added only for Text with size above 0, and the non-empty check for each field where isText()
// holds and allowZeroLength is false.
QString Database::createSql(const QString& table, const QList<FieldDef>& defs) const {
    QStringList cols;
    for (const FieldDef& f : defs) {
        QString col = quoteIdent(f.name) + u' ';
        if (f.autoIncrement) {
            col += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            col += declaredType(f);
            if (!f.defaultValue.isNull()) col += QStringLiteral(" DEFAULT ") + quoteLiteral(f.defaultValue);
            if (f.type == JetType::Text && f.size > 0) col += u' ' + sizeConstraint(f.name, f.size);
            if (f.isText() && !f.allowZeroLength) col += u' ' + nonEmptyConstraint(f.name);
        }
        cols << col;
    }
    return QStringLiteral("CREATE TABLE ") + quoteIdent(table) + QStringLiteral(" (\n  ") +
           cols.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
}

void Database::createTable(const QString& table, const QList<FieldDef>& defs) {
    execute(createSql(table, defs));
}

// The new field is added last; rebuildTable copies an explicit NULL into it for existing rows, so
// they get NULL rather than its default.
void Database::addField(const QString& table, const FieldDef& def) {
    if (field(table, def.name)) {
        throw DbError(DbError::FieldExists,
                      QStringLiteral("'%1' tablosunda '%2' alanı zaten var.").arg(table, def.name));
    }
    QList<FieldDef> defs = fields(table);
    defs << def;
    rebuildTable(table, defs);
}

// Removes every field that matches case-insensitively; NoSuchField when none does.
void Database::dropField(const QString& table, const QString& name) {
    QList<FieldDef> defs = fields(table);
    qsizetype before = defs.size();
    defs.removeIf([&](const FieldDef& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (defs.size() == before) {
        throw DbError(DbError::NoSuchField, QStringLiteral("'%1' tablosunda '%2' alanı yok.").arg(table, name));
    }
    rebuildTable(table, defs);
}

// Renaming to a different case of the same name is allowed; sources maps the new name back to the
// stored spelling for the ALTER.
void Database::renameField(const QString& table, const QString& from, const QString& to) {
    if (field(table, to) && from.compare(to, Qt::CaseInsensitive) != 0) {
        throw DbError(DbError::FieldExists, QStringLiteral("'%1' tablosunda '%2' alanı zaten var.").arg(table, to));
    }
    QList<FieldDef> defs = fields(table);
    bool found = false;
    QHash<QString, QString> sources;
    for (FieldDef& f : defs) {
        if (f.name.compare(from, Qt::CaseInsensitive) == 0) {
            sources.insert(to, f.name);
            f.name = to;
            found = true;
        }
    }
    if (!found) throw DbError(DbError::NoSuchField, QStringLiteral("'%1' tablosunda '%2' alanı yok.").arg(table, from));
    // Rename in place, then rebuild so that the field's checks carry its new name.
    const QString actual = tableName(table);
    // Both steps share one transaction, and rebuildTable's own transaction nests inside it as a
    // savepoint; the ALTER clears the caches, so the rebuild reads the renamed column.
    Transaction tx(*this);
    execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                .arg(quoteIdent(actual), quoteIdent(sources.value(to)), quoteIdent(to)));
    rebuildTable(actual, defs);
    tx.commit();
}

// The whole definition is replaced by newDef while the stored name is kept. If copied values break
// a new size or non-empty check, the copy throws and the rebuild's transaction rolls back.
void Database::changeFieldType(const QString& table, const QString& name, const FieldDef& newDef) {
    QList<FieldDef> defs = fields(table);
    bool found = false;
    for (FieldDef& f : defs) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
            FieldDef d = newDef;
            d.name = f.name;
            f = d;
            found = true;
        }
    }
    if (!found) throw DbError(DbError::NoSuchField, QStringLiteral("'%1' tablosunda '%2' alanı yok.").arg(table, name));
    rebuildTable(table, defs);
}

// Names match exactly, case included. Listed fields come first in the given order, unlisted ones
// follow in their old order, and unknown names are skipped: fields A,B,C with order {C,X} become
// C,A,B.
void Database::setColumnOrder(const QString& table, const QStringList& order) {
    QList<FieldDef> defs = fields(table);
    QList<FieldDef> sorted;
    for (const QString& name : order) {
        for (qsizetype i = 0; i < defs.size(); ++i) {
            if (defs[i].name == name) {
                sorted << defs.takeAt(i);
                break;
            }
        }
    }
    sorted += defs;
    rebuildTable(table, sorted);
}

// newKeepsKey is set when a new autoIncrement field was already one, so its values and sequence
// carry over; newNumbersRows when such a field is new or was not one before, so it is left out of
// the copy and SQLite numbers the rows afresh.
void Database::rebuildTable(const QString& table, const QList<FieldDef>& newFields) {
    const QString actual = tableName(table);
    if (actual.isEmpty()) throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu yok.").arg(table));
    const QList<FieldDef> oldFields = fields(actual);
    auto oldField = [&](const QString& name) -> const FieldDef* {
        for (const FieldDef& f : oldFields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
        }
        return nullptr;
    };
    bool oldHasRowidAlias = false;
    for (const FieldDef& f : oldFields) oldHasRowidAlias |= f.autoIncrement;
    bool newKeepsKey = false;  // new table's integer key is copied from the old one
    bool newNumbersRows = false;
    for (const FieldDef& f : newFields) {
        if (!f.autoIncrement) continue;
        const FieldDef* o = oldField(f.name);
        if (o && o->autoIncrement) newKeepsKey = true;
        else newNumbersRows = true;
    }

    auto step = [](const QString& s) {
        if (rebuildHook()) rebuildHook()(s);
    };
    // The new table is built under this name, then the old one is dropped and this one takes its
    // name.
    const QString tmp = QStringLiteral("belgeon_rebuild_") + actual;
    QVariant oldSeq;
    // The sequence is read before the rebuild because dropping the old table removes its
    // sqlite_sequence row.
    if (newKeepsKey) {
        oldSeq = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {actual});
    }

    // If any step throws, the Transaction's destructor rolls back and the old table stays as it
    // was.
    Transaction tx(*this);
    step(QStringLiteral("create"));
    execute(createSql(tmp, newFields));

    QStringList targets, sources;
    for (const FieldDef& f : newFields) {
        const FieldDef* o = oldField(f.name);
        if (f.autoIncrement && !(o && o->autoIncrement)) continue;  // numbered afresh
        targets << quoteIdent(f.name);
        // A field with no old counterpart is filled with NULL.
        sources << (o ? quoteIdent(o->name) : QStringLiteral("NULL"));
    }
    // Keep the stored order: copy the row ids where no key column carries them.
    const bool copyRowid = !newKeepsKey && !newNumbersRows;
    // rowid is copied explicitly, so rows with rowids 3 and 7 keep 3 and 7.
    if (copyRowid) {
        targets.prepend(QStringLiteral("rowid"));
        sources.prepend(QStringLiteral("rowid"));
    }
    step(QStringLiteral("copy"));
    // The else branch is reached only when every new field is a freshly numbered key, so the table
    // has AUTOINCREMENT; the inserted and deleted row leaves an entry for it in sqlite_sequence,
    // which SQLite keeps after the DELETE.
    if (!targets.isEmpty()) {
        execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY rowid")
                    .arg(quoteIdent(tmp), targets.join(u','), sources.join(u','), quoteIdent(actual)));
    } else {
        execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(tmp)));
        execute(QStringLiteral("DELETE FROM %1").arg(quoteIdent(tmp)));
    }
    step(QStringLiteral("drop"));
    execute(QStringLiteral("DROP TABLE ") + quoteIdent(actual));
    step(QStringLiteral("rename"));
    execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(tmp), quoteIdent(actual)));
    // max keeps the higher of the new and old sequence: with old seq 10 and the highest remaining
    // key 7, keys 8 to 10 are not given out again.
    if (newKeepsKey && !oldSeq.isNull()) {
        execute(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"), {oldSeq, actual});
    }
    step(QStringLiteral("commit"));
    tx.commit();
    // Clears the caches after the commit so fields reads the rebuilt table's definitions fresh.
    invalidateSchema();
}

// Empty when the check reports only ok; otherwise each problem line, joined with newlines.
QString Database::integrityCheck() {
    QStringList problems;
    Cursor c = cursor(QStringLiteral("PRAGMA integrity_check"));
    while (c.next()) {
        QString line = c.text(0);
        if (line != QLatin1String("ok")) problems << line;
    }
    return problems.join(u'\n');
}

// VACUUM INTO writes a compacted copy of the database to a new file; an existing target is refused
// before SQLite is asked, and the path goes in as a bound value.
void Database::compactInto(const QString& target) {
    if (QFileInfo::exists(target)) {
        throw DbError(DbError::Sql, QStringLiteral("Hedef dosya zaten var: %1").arg(target));
    }
    execute(QStringLiteral("VACUUM INTO ?"), {QFileInfo(target).absoluteFilePath()});
}

}  // namespace belgeon
