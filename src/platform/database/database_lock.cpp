#include "platform/database/database_lock.h"

#include <QFileInfo>
#include <QLockFile>

namespace belgeon {

QString databaseLockPath(const QString& databasePath) {
    const QFileInfo info(databasePath.trimmed());
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + QStringLiteral(".lock");
}

DatabaseLock::DatabaseLock(const QString& databasePath)
    : lockPath_(databaseLockPath(databasePath)), file_(std::make_unique<QLockFile>(lockPath_)) {
    if (databasePath.trimmed().isEmpty()) return;
    // Held for the whole run: only a dead holder makes a lock stale, never its age.
    file_->setStaleLockTime(0);
    if (file_->tryLock(0)) {
        state_ = State::Held;
    } else if (file_->error() == QLockFile::LockFailedError) {
        state_ = State::InUse;
        QString application;
        file_->getLockInfo(&holderProcess_, &holderMachine_, &application);
    }
}

DatabaseLock::~DatabaseLock() = default;

}  // namespace belgeon
