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
    // "Veritabanı dosyası kullanımda: <path>" and who holds it, for InUse.
    QString inUseText(const QString& databasePath) const;

private:
    QString lockPath_;
    std::unique_ptr<QLockFile> file_;
    State state_ = State::Unavailable;
    qint64 holderProcess_ = 0;
    QString holderMachine_;
};

// The lock that follows the database the program works on. The program names
// that database each time it resolves its location (follow()); every open of
// that file, under whatever name (symbolic links followed), is checked before
// anything is read or written: the first open of a newly named file locks it
// and only then lets the old lock go. A file that another program holds is not
// opened: the open throws DbError(InUse) naming the file and its holder, and the
// old lock stays. A path that does not open (missing, not a database) changes no
// lock. Opens of other files take, move and ask no lock. Without a follower in
// use (tools, tests that do not ask for one) opens take no lock.
class WorkingDatabaseLock {
public:
    // Puts this follower in use for its lifetime (the innermost one counts).
    WorkingDatabaseLock();
    ~WorkingDatabaseLock();
    WorkingDatabaseLock(const WorkingDatabaseLock&) = delete;
    WorkingDatabaseLock& operator=(const WorkingDatabaseLock&) = delete;

    // Locks `path` now and follows it (start-up). On InUse nothing changes and
    // the refusing lock is returned for its message.
    const DatabaseLock& lock(const QString& path);
    // The lock held (nothing before the first); state() Held or Unavailable.
    const DatabaseLock* held() const { return held_.get(); }

    // The working database's path as just resolved from the settings.
    static void follow(const QString& path);

    // Database::open asks before it opens `path`: for the followed file not yet
    // held, its lock is taken here (kept by keep() once the file has opened as a
    // database, let go when the open fails). Throws DbError(InUse) when another
    // program holds it.
    class Claim {
    public:
        explicit Claim(const QString& path);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        void keep();

    private:
        QString path_;
        std::unique_ptr<DatabaseLock> taken_;
    };

private:
    bool holds(const QString& lockPath) const;

    WorkingDatabaseLock* previous_;
    QString followed_;  // the path as named, trimmed
    std::unique_ptr<DatabaseLock> held_;
    std::unique_ptr<DatabaseLock> refused_;
};

}  // namespace belgeon
