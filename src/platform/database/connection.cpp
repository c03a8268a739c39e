// The connection: opening and closing a file, errors, SQL execution, transactions.

#include "platform/database/database.h"

#include "platform/database/connection.h"
#include "platform/database/database_lock.h"
#include "platform/database/db_file_error.h"
#include "platform/database/turkish_text.h"
#include "platform/files/file_error.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace belgeon {

// The what() text joins the two as "number: description".
DbError::DbError(int number, const QString& description)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      number_(number),
      description_(description) {}

namespace detail {

int systemError(sqlite3* db, int code) {
    // Only the primary code in the low byte counts, since extended result codes are switched on
    // for each handle.
    switch (code & 0xff) {
    case SQLITE_FULL: return ENOSPC;  // the engine keeps no errno for it
    case SQLITE_IOERR:
    // A system errno is asked of the handle only for these two codes; without a handle there is
    // none.
    case SQLITE_CANTOPEN: return db ? sqlite3_system_errno(db) : 0;
    default: return 0;
    }
}

QString errorDescription(int code, const QString& message, int systemError) {
    // With an errno, the text names its cause from fileErrorCause, worded by whether the file
    // could not open, the disk was full or another I/O failed.
    if (systemError != 0) {
        const QString cause = fileErrorCause(systemError);
        if ((code & 0xff) == SQLITE_CANTOPEN) return QStringLiteral("Veritabanı dosyası açılamıyor: %1.").arg(cause);
        if ((code & 0xff) == SQLITE_FULL) return QStringLiteral("Diske yazılamadı: %1.").arg(cause);
        return QStringLiteral("Disk okuma/yazma hatası: %1.").arg(cause);
    }
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Veritabanı dosyası başka bir işlem tarafından kilitlenmiş.");
    case SQLITE_READONLY:
        return QStringLiteral("Veritabanı dosyasına yazılamıyor (salt okunur).");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("Dosya bir veritabanı değil ya da bozuk.");
    case SQLITE_IOERR: return QStringLiteral("Disk okuma/yazma hatası.");
    case SQLITE_FULL: return QStringLiteral("Disk dolu; veritabanı dosyasına yazılamadı.");
    case SQLITE_CANTOPEN: return QStringLiteral("Veritabanı dosyası açılamıyor.");
    // Any other code keeps the engine's own message.
    default: return message;
    }
}

int errorNumber(int code, const QString& message) {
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
    // Codes that say nothing specific fall back on the engine's message prefixes: "duplicate
    // column name: x" gives FieldExists.
    if (message.startsWith(QLatin1String("no such table"))) return DbError::NoSuchTable;
    if (message.startsWith(QLatin1String("no such column")) || message.contains(QLatin1String("has no column named")))
        return DbError::NoSuchField;
    if (message.startsWith(QLatin1String("duplicate column"))) return DbError::FieldExists;
    return DbError::Sql;
}

Q_LOGGING_CATEGORY(databaseLog, "belgeon.database")

void throwError(sqlite3* db, int rc, const QString& sql) {
    // The engine's message is logged with the statement whenever a statement is given.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    if (!sql.isEmpty()) qCDebug(databaseLog).noquote() << msg << "in:" << sql;
    // A failed check whose name follows the size: or nonempty: pattern becomes a field error: a
    // message ending in size:40:ad gives FieldTooSmall naming 'ad' and 40.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        // The checks of a field carry its rule in their names (see createSql).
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
    // When a system errno lies behind the failure, a DbFileError carries it; otherwise a plain
    // DbError is thrown.
    const int system = systemError(db, rc);
    if (system) throw DbFileError(errorNumber(rc, msg), errorDescription(rc, msg, system), system);
    throw DbError(errorNumber(rc, msg), errorDescription(rc, msg));
}

Connection::~Connection() {
    // Statements go before the handle; connectionClosed pairs with the connectionOpened call in
    // openHandle.
    statements.clear();
    sqlite3_close_v2(handle);
    connectionClosed();
}

}  // namespace detail

namespace {

void turkceCollationDestroy(void*) {}

// Keys arrive as UTF-8 with their byte lengths and no terminator, since the collation is
// registered for SQLITE_UTF8.
int turkceCollation(void*, int na, const void* a, int nb, const void* b) {
    QString sa = QString::fromUtf8(static_cast<const char*>(a), na);
    QString sb = QString::fromUtf8(static_cast<const char*>(b), nb);
    return turkishCompare(sa, sb);
}

QString valueText(sqlite3_value* v) {
    auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
    // The byte count is asked after the text, so it counts the UTF-16 form; half of it is the
    // QString length.
    return QString::fromUtf16(p, sqlite3_value_bytes16(v) / 2);
}

void jetLikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL on either side gives NULL, as SQL LIKE does.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, jetLike(valueText(argv[0]), valueText(argv[1])) ? 1 : 0);
}

void turkceUpperFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = turkishUpper(valueText(argv[0]));
    // SQLITE_TRANSIENT makes the engine copy the text, since `s` ends with this function.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

constexpr int kDefaultBusyTimeoutMs = 2000;

sqlite3* openHandle(const QString& path, int flags) {
    // Every refusal closes the handle, which the engine may give even on failure, keeps the
    // open/close count even, and names the path in the message.
    auto refuse = [&](sqlite3* db, int rc, const QString& msg) {
        const int system = detail::systemError(db, rc);
        sqlite3_close_v2(db);
        detail::connectionClosed();
        const QString description = detail::errorDescription(rc, msg, system) + QStringLiteral(" (%1)").arg(path);
        if (system) throw DbFileError(detail::errorNumber(rc, msg), description, system);
        throw DbError(detail::errorNumber(rc, msg), description);
    };
    sqlite3* db = nullptr;
    detail::connectionOpened();
    // The engine gets the absolute path, in UTF-8.
    int rc = sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) refuse(db, rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
    sqlite3_extended_result_codes(db, 1);
    // A locked file is waited on for up to two seconds before a step reports SQLITE_BUSY.
    sqlite3_busy_timeout(db, kDefaultBusyTimeoutMs);
    // TURKCE, JETLIKE and TRUPPER are registered on each handle, since SQL using them fails on a
    // handle without them.
    sqlite3_create_collation_v2(db, "TURKCE", SQLITE_UTF8, nullptr, turkceCollation, turkceCollationDestroy);
    sqlite3_create_function_v2(db, "JETLIKE", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, jetLikeFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "TRUPPER", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, turkceUpperFunction,
                               nullptr, nullptr, nullptr);
    // Reading the schema proves that the file is a database.
    char* err = nullptr;
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    // The engine opens lazily, so a file that is not a database fails only here, as NotADatabase.
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        refuse(db, rc, msg);
    }
    return db;
}

bool isSchemaStatement(const QString& sql) {
    // Decided by the statement's first word alone.
    const QString head = sql.trimmed().left(6).toUpper();
    return head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER")) ||
           head.startsWith(QLatin1String("DROP"));
}

}  // namespace

// ---------------------------------------------------------------- keyed text

// Callers build each condition in a statement of its own: the values go into
// `params` in the order of the calls.
QString turkishEquality(const QString& column, const QString& value, QVariantList& params) {
    // Two letters of a series or a code give 16 spellings; a long code of
    // letters gives thousands, more than index searches are worth.
    constexpr int kMostSearches = 256;
    // The condition pairs an IN over the spellings, which an index can serve, with the collated
    // equality, which must also hold.
    const QStringList spellings = turkishSpellings(value, kMostSearches);
    // With no spellings, only the collated comparison is used.
    if (spellings.isEmpty()) {
        params << value;
        return QStringLiteral("%1 = ? COLLATE TURKCE").arg(column);
    }
    for (const QString& s : spellings) params << s;
    // The value goes after the spellings, matching the order of the marks in the returned text.
    params << value;
    // With two spellings the marks are "?,?": three characters, with '?' at positions 0 and 2.
    QString marks(spellings.size() * 2 - 1, u',');
    for (qsizetype i = 0; i < marks.size(); i += 2) marks[i] = u'?';
    return QStringLiteral("(%1 IN (%2) AND %1 = ? COLLATE TURKCE)").arg(column, marks);
}

// ---------------------------------------------------------------- open and close

namespace {
// A missing file is an error: only create() makes a new one.
QString existingFile(const QString& path) {
    const QString named = path.trimmed();
    const QFileInfo info(named);
    // An empty path, a missing one or a directory all give NotFound.
    if (named.isEmpty() || !info.exists() || !info.isFile())
        throw DbError(DbError::NotFound, QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(named));
    return named;
}
}  // namespace

Database Database::open(const QString& path) {
    const QString named = existingFile(path);
    refusedAsWorkingDatabase(named);
    WorkingDatabaseLock::Claim claim(named);  // a file in use by another copy is not opened
    Database db(named, openHandle(named, SQLITE_OPEN_READWRITE));
    claim.keep();
    db.readMissingAsNull();
    return db;
}

Database Database::openOther(const QString& path) {
    const QString named = existingFile(path);
    // Unlike open(), no refusal check, claim or readMissingAsNull runs here.
    return Database(named, openHandle(named, SQLITE_OPEN_READWRITE));
}

Database Database::create(const QString& path) {
    // A path that exists already, file or not, is refused with DbError::Sql.
    if (QFileInfo::exists(path)) {
        throw DbError(DbError::Sql, QStringLiteral("Dosya zaten var: %1").arg(path));
    }
    return Database(path, openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
}

Database::Database(const QString& path, sqlite3* db)
    : path_(path), connection_(std::make_shared<detail::Connection>(db)) {}

Database::Database(Database&& o) noexcept
    : path_(std::move(o.path_)),
      connection_(std::move(o.connection_)),
      txDepth_(o.txDepth_),
      schemaCache_(std::move(o.schemaCache_)),
      insertShapes_(std::move(o.insertShapes_)) {
    // Zero depth keeps the moved-from destructor from rolling back; its null connection makes it
    // return early anyway.
    o.txDepth_ = 0;
}

Database& Database::operator=(Database&& o) noexcept {
    if (this != &o) {
        // Destroys in place first, so an open transaction on this object is rolled back before it
        // takes `o`'s state.
        this->~Database();
        new (this) Database(std::move(o));
    }
    return *this;
}

Database::~Database() {
    if (!connection_) return;
    // An open transaction is rolled back, and any error from it is ignored.
    if (txDepth_ > 0) sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // A cursor still open keeps the connection until it goes.
}

sqlite3* Database::handle() const { return connection_ ? connection_->handle : nullptr; }

bool Database::isReadOnly() const { return sqlite3_db_readonly(handle(), "main") == 1; }

void Database::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(handle(), milliseconds); }

void Database::whileRunning(std::function<void()> tick) {
    connection_->tick = std::move(tick);
    // An empty tick removes the progress handler altogether.
    if (!connection_->tick) {
        sqlite3_progress_handler(handle(), 0, nullptr, nullptr);
        return;
    }
    // The tick runs about every 2000 virtual machine steps of a statement.
    constexpr int kSteps = 2000;
    sqlite3_progress_handler(
        handle(), kSteps,
        [](void* c) {
            // The Connection comes in as user data; a nonzero return would interrupt the
            // statement.
            const auto* connection = static_cast<detail::Connection*>(c);
            if (connection->tick) connection->tick();
            return 0;  // go on
        },
        connection_.get());
}

void Database::fail(int rc, const QString& sql) { detail::throwError(handle(), rc, sql); }

// ---------------------------------------------------------------- execution

void Database::execute(const QString& sql, const QVariantList& params) {
    // Cached schema is dropped both before and after a CREATE, ALTER or DROP, so it is not used
    // across the change.
    const bool schema = isSchemaStatement(sql);
    if (schema) invalidateSchema();
    run(sql, params);
    if (schema) invalidateSchema();
}

void Database::run(const QString& sql, const QVariantList& params) {
    beforeWriting(sql);
    sqlite3_stmt* stmt = prepare(sql, params);
    int rc;
    // Rows are stepped through and discarded until the statement is done.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // Released before fail() throws, so an error does not leak the statement.
        release(stmt);
        fail(rc, sql);
    }
    release(stmt);
}

// ---------------------------------------------------------------- transactions

Database::Transaction::Transaction(Database& db) : db_(db) {
    // The outermost level takes the write lock at once with BEGIN IMMEDIATE; inner levels are
    // savepoints named by depth, so the second level is sp1.
    if (db_.txDepth_ == 0) {
        db_.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        name_ = QStringLiteral("sp%1").arg(db_.txDepth_);
        db_.execute(QStringLiteral("SAVEPOINT ") + name_);
    }
    ++db_.txDepth_;
}

void Database::Transaction::commit() {
    // A second commit does nothing; if COMMIT or RELEASE throws, done_ stays false and the
    // destructor rolls back.
    if (done_) return;
    if (name_.isEmpty()) {
        db_.execute(QStringLiteral("COMMIT"));
    } else {
        db_.execute(QStringLiteral("RELEASE ") + name_);
    }
    done_ = true;
    --db_.txDepth_;
}

Database::Transaction::~Transaction() {
    if (done_) return;
    // sqlite3_exec is called directly and its result ignored, so the destructor cannot throw;
    // ROLLBACK TO leaves the savepoint open, hence the RELEASE after it.
    --db_.txDepth_;
    if (name_.isEmpty()) {
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray n = name_.toUtf8();
        sqlite3_exec(db_.handle(), ("ROLLBACK TO " + n + "; RELEASE " + n).constData(), nullptr, nullptr, nullptr);
    }
    // The rollback may have undone a schema change.
    db_.invalidateSchema();
    // A DbError from relearning views is swallowed because a destructor must not throw.
    try {
        db_.relearnMissingViews();
    } catch (const DbError&) {
        // Writes name the file's table all the same.
    }
}

}  // namespace belgeon
