#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace belgeon {

// The lock file of a database: "<database>.lock" beside the file itself
// (symbolic links followed, so every path to one file names one lock).
QString databaseLockPath(const QString& databasePath);

// One program at a time per database: holds the database's lock file for the
// life of the object. A lock left by a process that no longer runs on this
// machine is taken over; a lock held by a running process, or written on
// another machine (a shared folder), is respected.
class DatabaseLock {
public:
    enum class State {
        Held,         // this program holds the lock
        InUse,        // another running program holds it
        Unavailable,  // no lock file can be written there (missing or read-only folder)
    };

    explicit DatabaseLock(const QString& databasePath);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    State state() const { return state_; }
    const QString& lockPath() const { return lockPath_; }
    // Who holds it, for InUse (read from the lock file; 0 / empty when unknown).
    qint64 holderProcess() const { return holderProcess_; }
    const QString& holderMachine() const { return holderMachine_; }

private:
    QString lockPath_;
    std::unique_ptr<QLockFile> file_;
    State state_ = State::Unavailable;
    qint64 holderProcess_ = 0;
    QString holderMachine_;
};

}  // namespace belgeon
