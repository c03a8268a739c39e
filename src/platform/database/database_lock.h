#pragma once

#include <QString>

#include <memory>

#include <sys/types.h>

namespace belgeon {

// The lock file of a database: "<database>.lock" beside the file itself
// (symbolic links followed). It tells who holds the database; the lock itself
// is on the database file.
QString databaseLockPath(const QString& databasePath);

// Whether two paths name one file (its device and inode: a symbolic link or a
// hard link to a file is that file). Paths that name no file are compared as
// absolute paths.
bool sameFile(const QString& a, const QString& b);

// One program at a time per database: holds the database for the life of the
// object. The lock is one on the database file itself, so every name of the
// file (a symbolic or a hard link) reaches the same lock, and it ends with its
// holder, however the holder ends. Beside it the lock file names the holder
// (process, machine); it is written whole, and one naming no live holder on
// this machine (left by a power cut, empty, unreadable) is taken over. A lock
// file written on another machine (a shared folder) is respected.
class DatabaseLock {
public:
    enum class State {
        Held,         // this program holds the lock
        InUse,        // another running program holds it
        Unavailable,  // the file cannot be locked (missing, read-only, no locks there)
    };

    explicit DatabaseLock(const QString& databasePath);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    State state() const { return state_; }
    const QString& lockPath() const { return lockPath_; }
    // Held: whether `path` names the file held.
    bool holds(const QString& path) const;
    // Who holds it, for InUse (0 / empty when unknown).
    qint64 holderProcess() const { return holderProcess_; }
    const QString& holderMachine() const { return holderMachine_; }
    // "Veritabanı dosyası kullanımda: <path>" and who holds it, for InUse.
    QString inUseText(const QString& databasePath) const;

private:
    void findHolder();
    void release();

    QString lockPath_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    State state_ = State::Unavailable;
    qint64 holderProcess_ = 0;
    QString holderMachine_;
    bool holderInLockFile_ = false;  // the lock file beside the path names the holder
};

// The lock that follows the database the program works on. The program names
// that database each time an operation is about to open it (follow()); every
// open of that file, under whatever name, is checked before anything is read or
// written: the first open of a newly named file locks it and only then lets the
// old lock go. A file that another program holds is not opened: the open throws
// DbError(InUse) naming the file and its holder, and the old lock stays. A path
// that does not open (missing, not a database) changes no lock. Opens of other
// files take, move and ask no lock. Without a follower in use (tools, tests
// that do not ask for one) opens take no lock.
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

    // The working database's path, named by an operation about to open it.
    static void follow(const QString& path);

    // Before a write into a file that is not the working database (the settings
    // rows of the program folder's database): throws DbError(InUse) when another
    // program holds that file as its working database; otherwise the file's lock
    // for the write, nothing when this program holds it already or no follower
    // is in use.
    static std::unique_ptr<DatabaseLock> lockAside(const QString& path);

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
    bool holds(const QString& path) const;

    WorkingDatabaseLock* previous_;
    QString followed_;  // the path as named, trimmed
    std::unique_ptr<DatabaseLock> held_;
    std::unique_ptr<DatabaseLock> refused_;
};

namespace detail {
// The connections of this process open on any database file. A file handle of
// a lock is closed only while none is open: closing any handle of a file lets
// go of the locks the engine holds on it in this process.
void connectionOpened();
void connectionClosed();
}  // namespace detail

}  // namespace belgeon
