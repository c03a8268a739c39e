// Statements, record sets and cursors, and the row writes.

#include "platform/database/database.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <atomic>
#include <optional>

#include "platform/database/connection.h"

#include <QDate>
#include <QDateTime>

namespace belgeon {

// ---------------------------------------------------------------- statement cache

namespace detail {

// Finalizes only the idle statements and moves the generation on; statements still lent out are
// not touched here.
StatementCache::~StatementCache() { clear(); }

// Reuses the idle statement kept for this exact text, or else prepares a new one marked
// persistent, since cached statements live long. Only one idle statement is kept per text, so two
// cursors open on the same text at once get two statements.
int StatementCache::take(sqlite3* db, const QString& sql, sqlite3_stmt** out) {
    sqlite3_stmt* stmt = idle_.take(sql);
    if (!stmt) {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                          nullptr);
        if (rc != SQLITE_OK) return rc;
        // The engine reports success with no statement when the text holds only blanks or
        // comments; returning SQLITE_MISUSE makes the caller treat that as a failure.
        if (!stmt) return SQLITE_MISUSE;  // no statement in the text
    }
    // The loan records the text and the current generation, so give() can tell whether this
    // statement may go back into the cache.
    lent_.insert(stmt, Loan{sql, generation_});
    *out = stmt;
    return SQLITE_OK;
}

// Resets the statement and clears its bindings so that the next take() starts with no leftover row
// or values.
void StatementCache::give(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const Loan loan = lent_.take(stmt);
    // The statement goes back into the cache only if no clear() happened since it was lent, its
    // text is known, and no other idle statement for that text is waiting. Otherwise it is
    // finalized, so after two cursors on one text close, one statement is kept and the other is
    // finalized.
    if (loan.generation == generation_ && !loan.sql.isEmpty() && !idle_.contains(loan.sql)) {
        idle_.insert(loan.sql, stmt);
    } else {
        sqlite3_finalize(stmt);
    }
}

// Raising the generation means statements lent before this call are finalized when they are given
// back, not reused.
void StatementCache::clear() {
    for (sqlite3_stmt* s : std::as_const(idle_)) sqlite3_finalize(s);
    idle_.clear();
    ++generation_;
}

// ---------------------------------------------------------------- values

namespace {

// The text with every half of a surrogate pair that stands alone (no character:
// the engine would store it as bytes that are no UTF-8) put as U+FFFD, so that
// every stored text is valid UTF-8.
QString wholeSurrogates(QString s) {
    // A high surrogate followed by a low one is a whole character, and both are skipped. Any other
    // surrogate becomes U+FFFD. For example, 'a', U+D800, 'b' becomes 'a', U+FFFD, 'b'.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!c.isSurrogate()) continue;
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ++i;
        else s[i] = QChar::ReplacementCharacter;
    }
    return s;
}

}  // namespace

// `index` is 1-based, as the engine's binding is. An invalid or null variant binds NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // Booleans are stored as the integers 0 and 1, and columnValue() reads them back as
        // qlonglong, not bool.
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
    // Dates and date-times are stored as text of fixed width, so they compare and sort correctly
    // as text. SQLITE_TRANSIENT makes the engine copy the bytes, because the temporary UTF-8 array
    // dies right after the call.
    case QMetaType::QDate:
        sqlite3_bind_text(stmt, index, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(),
                          -1, SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime:
        sqlite3_bind_text(stmt, index,
                          v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(),
                          -1, SQLITE_TRANSIENT);
        break;
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // Every other type is bound as its toString() text in UTF-16. The length is in bytes, two per
    // QChar, and the surrogates are made whole first.
    default: {
        const QString s = wholeSurrogates(v.toString());
        sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Maps the stored type back to a variant: integers become qlonglong, text becomes QString, blobs
// become QByteArray, and NULL becomes an invalid QVariant. A date therefore reads back as its
// text.
QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        // The file holds UTF-8: read as it is stored, without SQLite's own conversion.
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        // For an empty blob the pointer may be null with a size of 0, which still gives an empty
        // array.
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, i)));
    }
    default: return QVariant();
    }
}

// Doubles every inner quote and wraps the name in quotes. For example, a"b becomes "a""b", so any
// name, even a keyword, is read as an identifier.
QString quoteIdent(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

}  // namespace detail

using detail::quoteIdent;

// ---------------------------------------------------------------- RecordSet

RecordSet::RecordSet(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

// The lowercased name index is built on the first lookup. It is filled from the last column to the
// first so that, for names equal apart from case, the first column wins: for Id and ID, "id" gives
// 0. With no columns it stays empty and every lookup gives -1.
int RecordSet::columnIndex(const QString& name) const {
    if (index_.isEmpty()) {
        for (int i = columns_.size() - 1; i >= 0; --i) index_.insert(columns_[i].toLower(), i);
    }
    return index_.value(name.toLower(), -1);
}

// An unknown field throws NoSuchField. A row out of range makes at() throw; a negative row turns
// into a huge size_t.
QVariant RecordSet::value(int row, const QString& field) const {
    int c = columnIndex(field);
    if (c < 0) {
        throw DbError(DbError::NoSuchField,
                      QStringLiteral("'%1' alanı bu kayıt kümesinde yok.").arg(field));
    }
    return rows_.at(size_t(row)).at(c);
}

// A NULL value gives a null QString rather than its toString().
QString RecordSet::text(int row, const QString& field) const {
    QVariant v = value(row, field);
    return v.isNull() ? QString() : v.toString();
}

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(std::shared_ptr<detail::Connection> connection, sqlite3_stmt* stmt)
    : connection_(std::move(connection)), stmt_(stmt) {}

// The source's statement is set to null, so that only one cursor ever gives the statement back.
Cursor::Cursor(Cursor&& o) noexcept : connection_(std::move(o.connection_)), stmt_(o.stmt_) { o.stmt_ = nullptr; }

// Handing the statement back resets it, so the cursor's rows must be read before it goes.
Cursor::~Cursor() {
    if (stmt_) connection_->statements.give(stmt_);
}

// Steps the statement once: true for a row, false at the end, and any other result code is raised
// as an error.
bool Cursor::next() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    detail::throwError(connection_->handle, rc);
}

int Cursor::columnCount() const { return sqlite3_column_count(stmt_); }
QString Cursor::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
// A case-insensitive linear search where the first match wins; returns -1 when no column has that
// name.
int Cursor::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}
QVariant Cursor::value(int i) const { return detail::columnValue(stmt_, i); }
// NULL gives a null QString. Numbers come back as the text the engine converts them to, so 42
// reads as "42".
QString Cursor::text(int i) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    if (!p) return {};
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i));
}
qint64 Cursor::integer(int i) const { return sqlite3_column_int64(stmt_, i); }
bool Cursor::isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

// ---------------------------------------------------------------- reads

sqlite3_stmt* Database::prepare(const QString& sql, const QVariantList& params) {
    // The statement comes from the connection's cache, and fail() reports a preparing error
    // together with the text.
    sqlite3_stmt* stmt = nullptr;
    const int rc = connection_->statements.take(handle(), sql, &stmt);
    if (rc != SQLITE_OK) fail(rc, sql);
    const int expected = sqlite3_bind_parameter_count(stmt);
    // A count mismatch gives the statement back before throwing, so it is not lost from the cache.
    // For example, "a=? AND b=?" with one value gives expected 2, given 1.
    if (expected != params.size()) {
        release(stmt);
        qCDebug(detail::databaseLog).noquote() << "bound values do not match:" << sql;
        throw DbError(DbError::Sql, QStringLiteral("Sorguya %1 değer bekleniyordu, %2 verildi.")
                                        .arg(expected)
                                        .arg(params.size()));
    }
    for (int i = 0; i < params.size(); ++i) detail::bindValue(stmt, i + 1, params[i]);
    // The hook, if set, sees each statement's text and values after binding and before the first
    // step.
    if (preparedHook()) preparedHook()(sql, params);
    return stmt;
}

// One hook shared by every Database of the process; it is empty until something assigns it.
std::function<void(const QString&, const QVariantList&)>& Database::preparedHook() {
    static std::function<void(const QString&, const QVariantList&)> hook;
    return hook;
}

void Database::release(sqlite3_stmt* stmt) { connection_->statements.give(stmt); }

// Column names are read before stepping. Every row is then copied into memory, so a large result
// costs its whole size.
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
        for (int i = 0; i < n; ++i) row << c.value(i);
        rows.push_back(std::move(row));
    }
    return RecordSet(std::move(columns), std::move(rows));
}

// The cursor shares the connection, so the connection stays alive for as long as the cursor does.
Cursor Database::cursor(const QString& sql, const QVariantList& params) {
    return Cursor(connection_, prepare(sql, params));
}

// Returns the first column of the first row. No row, no column, or a NULL value all give an
// invalid QVariant, and the rows after the first are never stepped.
QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    Cursor c = cursor(sql, params);
    if (!c.next() || c.columnCount() == 0) return {};
    return c.value(0);
}

// Counts the rows changed by the last insert, update or delete on this handle.
int Database::changes() const { return sqlite3_changes(handle()); }

// ---------------------------------------------------------------- row writes

namespace {

using WriteRefusal = Database::FileRefusal;

// An existing file is keyed by its canonical path, so every name of that file shares one key. A
// path that does not resolve falls back to its absolute form.
QString fileKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Read by the connections of long runs on threads of their own too.
struct WriteRefusals {
    QMutex mutex;
    QHash<QString, WriteRefusal> byFile;
    std::atomic<bool> any{false};
    QHash<QString, std::function<void(Database&)>> keptWithFirstWrite;
    std::atomic<bool> anyKept{false};
};

WriteRefusals& writeRefusals() {
    static WriteRefusals refusals;
    return refusals;
}

// The refusal of the file at `path`, if any.
std::optional<WriteRefusal> refusalOf(const QString& path) {
    WriteRefusals& r = writeRefusals();
    // While no refusal exists, the path is never resolved and the mutex is never taken.
    if (!r.any.load()) return std::nullopt;
    const QString key = fileKey(path);
    const QMutexLocker lock(&r.mutex);
    const auto it = r.byFile.constFind(key);
    if (it == r.byFile.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace

// A second refusal for the same file replaces the first one.
void Database::refuse(const QString& path, const FileRefusal& refusal) {
    WriteRefusals& r = writeRefusals();
    const QMutexLocker lock(&r.mutex);
    r.byFile.insert(fileKey(path), refusal);
    r.any = true;
}

// Drops both the refusal and any pending first-write action of the file, and recomputes the two
// flags under the mutex.
void Database::allowWrites(const QString& path) {
    WriteRefusals& r = writeRefusals();
    const QMutexLocker lock(&r.mutex);
    r.byFile.remove(fileKey(path));
    r.any = !r.byFile.isEmpty();
    r.keptWithFirstWrite.remove(fileKey(path));
    r.anyKept = !r.keptWithFirstWrite.isEmpty();
}

// The action runs once, before the first write statement on that file by any Database whose path
// gives the same key.
void Database::keepWithFirstWrite(const QString& path, std::function<void(Database&)> keep) {
    WriteRefusals& r = writeRefusals();
    const QMutexLocker lock(&r.mutex);
    r.keptWithFirstWrite.insert(fileKey(path), std::move(keep));
    r.anyKept = true;
}

// Matches statements that begin with INSERT, UPDATE, DELETE, REPLACE, ALTER, DROP or CREATE. It
// skips "DROP VIEW IF EXISTS temp." and "CREATE TEMP", which are the forms dropMissingView() and
// readMissingAsNull() issue.
void Database::beforeWriting(const QString& sql) {
    WriteRefusals& r = writeRefusals();
    if (!r.anyKept.load()) return;
    // A statement that writes the file (not one of a connection's own temporary schema).
    static const QRegularExpression writes(
        QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|REPLACE|ALTER|DROP (?!VIEW IF EXISTS temp\\.)|CREATE (?!TEMP))"),
        QRegularExpression::CaseInsensitiveOption);
    if (!writes.match(sql).hasMatch()) return;
    std::function<void(Database&)> keep;
    {
        const QMutexLocker lock(&r.mutex);
        // The action is taken out under the mutex and run outside it. It therefore runs only once
        // even with several connections, and writes made by the action itself do not start it
        // again.
        keep = r.keptWithFirstWrite.take(fileKey(path_));
        r.anyKept = !r.keptWithFirstWrite.isEmpty();
    }
    if (!keep) return;
    // Only a DbError is swallowed; any other exception passes up to the write.
    try {
        keep(*this);
    } catch (const DbError&) {
        // The write meets the same cause and tells it.
    }
}

// Only a whole-file refusal blocks the write, and tables listed in `spared` (matched without
// regard to case) stay writable.
void Database::checkNotRefused(const QString& table) {
    const std::optional<WriteRefusal> refusal = refusalOf(path_);
    if (refusal && refusal->wholeFile && !refusal->spared.contains(table, Qt::CaseInsensitive))
        throw DbError(DbError::NotUpdatable, refusal->reason);
}

// Like checkNotRefused(), but with no spared tables.
void Database::refusedAsWorkingDatabase(const QString& path) {
    const std::optional<WriteRefusal> refusal = refusalOf(path);
    if (refusal && refusal->wholeFile) throw DbError(DbError::NotUpdatable, refusal->reason);
}

// With Note missing from the file, {Name:"x", Note:""} keeps only Name. {Note:"y"} throws, with
// the refusal's reason, or an empty reason when no refusal is registered.
NamedValues Database::withoutMissingFields(const QString& table, const NamedValues& values) const {
    const auto missing = connection_->missingFields.constFind(table.toLower());
    if (missing == connection_->missingFields.constEnd()) return values;
    // A field the file lacks reads as Null: writing nothing into it changes
    // nothing, writing a value into it is refused.
    NamedValues kept;
    for (const auto& v : values) {
        if (!missing->contains(v.first, Qt::CaseInsensitive)) {
            kept << v;
        } else if (!v.second.isNull() && !(v.second.typeId() == QMetaType::QString && v.second.toString().isEmpty())) {
            const std::optional<WriteRefusal> refusal = refusalOf(path_);
            throw DbError(DbError::NotUpdatable, refusal ? refusal->reason : QString());
        }
    }
    return kept;
}

// Any write that names an auto-increment field is refused, whatever the value, even NULL. Reading
// fields() is the costly part, which is why insert() skips it for a repeated shape.
void Database::checkWritable(const QString& table, const NamedValues& values) {
    checkNotRefused(table);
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

// Qualifying the name with main. makes the write reach the file's table rather than the temporary
// view of the same name, which an unqualified name would find first.
QString Database::writeTarget(const QString& table) const { return QStringLiteral("main.") + quoteIdent(table); }

// Only a table with missing fields needs the subquery. For table T lacking F, the condition is
// evaluated over rows of T plus NULL AS "F", the result is aliased T so that T.x references still
// resolve, and rows are chosen by rowid, which has to be selected by name.
QString Database::writeWhere(const QString& table, const QString& where) const {
    if (where.isEmpty()) return {};
    const auto missing = connection_->missingFields.constFind(table.toLower());
    if (missing == connection_->missingFields.constEnd()) return QStringLiteral(" WHERE ") + where;
    // The condition is read over the rows as the view shows them, the fields
    // the table lacks Null; the view itself gives no rowid.
    QString nulls;
    for (const QString& f : *missing) nulls += QStringLiteral(", NULL AS ") + quoteIdent(f);
    return QStringLiteral(" WHERE rowid IN (SELECT rowid FROM (SELECT rowid AS rowid, *%1 FROM %2) AS %3 WHERE %4)")
        .arg(nulls, writeTarget(table), quoteIdent(table), where);
}

// Rebuilds the record of missing fields from the temporary views the connection already has. It
// returns at once when nothing is recorded and no refusal lists missing fields.
void Database::relearnMissingViews() {
    if (connection_->missingFields.isEmpty()) {
        const std::optional<WriteRefusal> refusal = refusalOf(path_);
        if (!refusal || refusal->missingFields.isEmpty()) return;
    }
    connection_->missingFields.clear();
    // Cached insert texts may name fields that are now treated differently, so they are dropped.
    insertShapes_.clear();
    Cursor views = cursor(QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'view'"));
    while (views.next()) {
        const QString view = views.text(0);
        if (tableName(view).isEmpty()) continue;
        QStringList lacking;
        Cursor shown = cursor(QStringLiteral("PRAGMA temp.table_info(") + quoteIdent(view) + u')');
        while (shown.next()) {
            // Columns of the view that field() does not find for it are recorded as missing.
            if (!field(view, shown.text(1))) lacking << shown.text(1);
        }
        if (!lacking.isEmpty()) connection_->missingFields.insert(view.toLower(), lacking);
    }
}

// With an empty `table`, every table in the refusal's list is handled; otherwise only that table.
// Fields that field() now finds are left out, and a table lacking none gets no view.
void Database::readMissingAsNull(const QString& table) {
    const std::optional<WriteRefusal> refusal = refusalOf(path_);
    if (!refusal) return;
    for (auto it = refusal->missingFields.constBegin(); it != refusal->missingFields.constEnd(); ++it) {
        if (!table.isEmpty() && it.key().compare(table, Qt::CaseInsensitive) != 0) continue;
        const QString actual = tableName(it.key());
        if (actual.isEmpty()) continue;
        dropMissingView(actual);
        QStringList lacking, nulls;
        for (const QString& f : it.value()) {
            if (field(actual, f)) continue;
            lacking << f;
            nulls << QStringLiteral("NULL AS ") + quoteIdent(f);
        }
        if (lacking.isEmpty()) continue;
        // A view of the connection's own, found before the file's table by
        // its name: the table's fields, then the fields it lacks.
        run(QStringLiteral("PRAGMA temp_store = MEMORY"), {});
        // For table T lacking F this gives CREATE TEMP VIEW "T" AS SELECT *, NULL AS "F" FROM
        // main."T".
        run(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT *, %2 FROM main.%1").arg(quoteIdent(actual), nulls.join(u',')),
            {});
        connection_->missingFields.insert(actual.toLower(), lacking);
        insertShapes_.clear();
    }
}

void Database::dropMissingView(const QString& table) {
    // Only a view this connection recorded is dropped; for an unknown table nothing is run.
    if (!connection_->missingFields.remove(table.toLower())) return;
    run(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoteIdent(table)), {});
    insertShapes_.clear();
}

// The values are filtered for missing fields only when the connection records any; otherwise the
// given list is used as it is.
qint64 Database::insert(const QString& table, const NamedValues& given) {
    NamedValues kept;
    if (!connection_->missingFields.isEmpty()) kept = withoutMissingFields(table, given);
    const NamedValues& values = connection_->missingFields.isEmpty() ? given : kept;
    // The statement text of the last insert into a table with the same field
    // names is kept, so that a run of inserts builds and checks it once.
    QVariantList params;
    params.reserve(values.size());
    for (const auto& v : values) params << v.second;
    // The shape is keyed by the table name exactly as given. A repeat with the same names in the
    // same order reuses the text, for example INSERT INTO main."T" ("A","B") VALUES (?,?), and
    // repeats only the refusal check.
    InsertShape& shape = insertShapes_[table];
    bool same = shape.names.size() == values.size() && !shape.sql.isEmpty();
    for (qsizetype i = 0; same && i < values.size(); ++i) same = shape.names[i] == values[i].first;
    if (!same) {
        checkWritable(table, values);
    } else {
        checkNotRefused(table);
    }
    if (!same) {
        QString sql = QStringLiteral("INSERT INTO ") + writeTarget(table);
        QStringList names;
        // With no values the text uses DEFAULT VALUES. Its empty name list matches the next empty
        // insert, so that text is reused too.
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
    // Returns the rowid of the new row, which is also the value of an auto-increment field.
    return sqlite3_last_insert_rowid(handle());
}

int Database::update(const QString& table, const NamedValues& given, const QString& where,
                     const QVariantList& whereParams) {
    // When every value falls to a missing field, nothing is run and 0 is returned.
    const NamedValues values = connection_->missingFields.isEmpty() ? given : withoutMissingFields(table, given);
    if (values.isEmpty()) return 0;
    checkWritable(table, values);
    QString sql = QStringLiteral("UPDATE ") + writeTarget(table) + QStringLiteral(" SET ");
    QVariantList params;
    bool first = true;
    for (const auto& v : values) {
        if (!first) sql += u',';
        first = false;
        sql += quoteIdent(v.first) + QStringLiteral("=?");
        params << v.second;
    }
    sql += writeWhere(table, where);
    // The WHERE values follow the SET values, matching the order of the ? marks in the text.
    params += whereParams;
    execute(sql, params);
    return changes();
}

// Only the refusal check applies here. An empty `where` deletes every row of the table.
int Database::remove(const QString& table, const QString& where, const QVariantList& whereParams) {
    checkNotRefused(table);
    const QString sql = QStringLiteral("DELETE FROM ") + writeTarget(table) + writeWhere(table, where);
    execute(sql, whereParams);
    return changes();
}

}  // namespace belgeon
