// Maintenance of the file: integrity check and compaction.

#include "platform/database/database.h"

#include "platform/database/connection.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

namespace belgeon {

QString Database::integrityCheck() {
    QStringList problems;
    Cursor c = cursor(QStringLiteral("PRAGMA integrity_check"));
    while (c.next()) {
        QString line = c.text(0);
        if (line != QLatin1String("ok")) problems << line;
    }
    return problems.join(u'\n');
}

namespace {
void refuseInsideTransaction(int depth) {
    if (depth > 0) {
        throw DbError(DbError::Sql, QStringLiteral("Bir işlem sürerken veritabanına tek başına erişilemez."));
    }
}
}  // namespace

void Database::waitForExclusiveAccess() {
    refuseInsideTransaction(txDepth_);
    run(QStringLiteral("BEGIN EXCLUSIVE"), {});
    run(QStringLiteral("ROLLBACK"), {});
}

void Database::compact() {
    refuseInsideTransaction(txDepth_);
    // VACUUM takes the exclusive lock first (waiting as any write does) and
    // rewrites the file through the journal in one transaction.
    run(QStringLiteral("VACUUM"), {});
    invalidateSchema();
}

void Database::compactInto(const QString& target) {
    if (QFileInfo::exists(target)) {
        throw DbError(DbError::Sql, QStringLiteral("Hedef dosya zaten var: %1").arg(target));
    }
    execute(QStringLiteral("VACUUM INTO ?"), {QFileInfo(target).absoluteFilePath()});
}

bool Database::snapshotInto(const QByteArray& target, const std::function<bool()>& goOn) {
    refuseInsideTransaction(txDepth_);
    struct stat info {};
    if (::lstat(target.constData(), &info) == 0) {
        throw DbError(DbError::Sql, QStringLiteral("Hedef dosya zaten var: %1").arg(QFile::decodeName(target)));
    }
    sqlite3* out = nullptr;
    sqlite3_backup* copy = nullptr;
    bool reading = false;
    // Ends the copy; what it wrote goes unless it is whole.
    auto end = [&](bool whole) {
        if (copy) sqlite3_backup_finish(copy);
        if (out) sqlite3_close(out);
        if (reading) sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (!whole) ::unlink(target.constData());
    };
    // The error of the copy's own file (a full disk), then the copy ended.
    auto failOut = [&](int rc) {
        if (copy) {
            sqlite3_backup_finish(copy);
            copy = nullptr;
        }
        try {
            detail::throwError(out, rc);
        } catch (...) {
            end(false);
            throw;
        }
    };
    int rc = sqlite3_open_v2(target.constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) failOut(rc);
    // No journal beside the copy: a copy that does not finish is removed whole.
    rc = sqlite3_exec(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) failOut(rc);
    try {
        // One read transaction over the whole copy: it is the database of one
        // moment, however long the copy takes.
        run(QStringLiteral("BEGIN"), {});
        reading = true;
        run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    } catch (...) {
        end(false);
        throw;
    }
    copy = sqlite3_backup_init(out, "main", handle(), "main");
    if (!copy) failOut(sqlite3_errcode(out));
    // A megabyte's worth of pages at a time, then the question.
    int perStep = 256;
    if (sqlite3_stmt* st = nullptr; sqlite3_prepare_v2(handle(), "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW) perStep = std::max(1, (1 << 20) / std::max(512, sqlite3_column_int(st, 0)));
        sqlite3_finalize(st);
    }
    for (;;) {
        rc = sqlite3_backup_step(copy, perStep);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_OK) failOut(rc);
        if (goOn && !goOn()) {
            end(false);
            return false;
        }
    }
    rc = sqlite3_backup_finish(copy);
    copy = nullptr;
    if (rc != SQLITE_OK) failOut(rc);
    rc = sqlite3_close(out);
    out = nullptr;
    if (rc != SQLITE_OK) {
        end(false);
        throw DbError(DbError::Sql, QStringLiteral("'%1' kapatılamadı.").arg(QFile::decodeName(target)));
    }
    end(true);
    return true;
}

}  // namespace belgeon
