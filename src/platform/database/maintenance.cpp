// Maintenance of the file: integrity check and compaction.

#include "platform/database/database.h"

#include "platform/database/connection.h"

#include <QFileInfo>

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

}  // namespace belgeon
