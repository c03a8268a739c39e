#include "platform/database/database_lock.h"

#include "platform/database/db_error.h"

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

QString DatabaseLock::inUseText(const QString& databasePath) const {
    QString holder;
    if (holderProcess_ > 0) {
        holder = holderMachine_.isEmpty()
                     ? QStringLiteral(" (işlem %1)").arg(holderProcess_)
                     : QStringLiteral(" (bilgisayar %1, işlem %2)").arg(holderMachine_).arg(holderProcess_);
    }
    return QStringLiteral("Veritabanı dosyası kullanımda: %1\n"
                          "Bu veritabanıyla başka bir Belgeon çalışıyor%3; kilit dosyası: %2")
        .arg(databasePath, lockPath_, holder);
}

namespace {
WorkingDatabaseLock* inUse = nullptr;
}

WorkingDatabaseLock::WorkingDatabaseLock() : previous_(inUse) { inUse = this; }

WorkingDatabaseLock::~WorkingDatabaseLock() {
    for (WorkingDatabaseLock** p = &inUse; *p; p = &(*p)->previous_) {
        if (*p == this) {
            *p = previous_;
            break;
        }
    }
}

bool WorkingDatabaseLock::holds(const QString& lockPath) const {
    return held_ && held_->state() == DatabaseLock::State::Held && held_->lockPath() == lockPath;
}

const DatabaseLock& WorkingDatabaseLock::lock(const QString& path) {
    const QString named = path.trimmed();
    followed_ = named;
    if (holds(databaseLockPath(named))) return *held_;  // the same file under another name
    auto next = std::make_unique<DatabaseLock>(named);
    if (next->state() == DatabaseLock::State::InUse) {
        refused_ = std::move(next);
        return *refused_;
    }
    held_ = std::move(next);  // the new lock first, then the old one goes
    return *held_;
}

void WorkingDatabaseLock::follow(const QString& path) {
    if (inUse) inUse->followed_ = path.trimmed();
}

WorkingDatabaseLock::Claim::Claim(const QString& path) : path_(path.trimmed()) {
    const WorkingDatabaseLock* k = inUse;
    if (!k || k->followed_.isEmpty()) return;
    const QString lockPath = databaseLockPath(path_);
    if (k->held_ && k->held_->lockPath() == lockPath) return;  // ours already (or no lock can be had there)
    if (lockPath != databaseLockPath(k->followed_)) return;     // another file: no lock of ours
    auto next = std::make_unique<DatabaseLock>(path_);
    if (next->state() == DatabaseLock::State::InUse) throw DbError(DbError::InUse, next->inUseText(path_));
    taken_ = std::move(next);
}

WorkingDatabaseLock::Claim::~Claim() = default;

void WorkingDatabaseLock::Claim::keep() {
    if (inUse && taken_) inUse->held_ = std::move(taken_);  // the new lock first, then the old one goes
}

}  // namespace belgeon
