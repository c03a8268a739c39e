#include "platform/database/database_lock.h"

#include "platform/database/db_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

namespace belgeon {

namespace {

// The lock lies on a byte of the database file far past anything the engine
// reads, writes or locks (its own locks lie at 1 GB). A second lock, at the
// byte after it plus the holder's process id, tells another program who holds
// it whatever name that program knows the file by.
constexpr off_t kLockByte = off_t(1) << 62;
constexpr off_t kHolderBytes = kLockByte + 1;
constexpr off_t kHolderRange = off_t(1) << 32;

// A lock of this open file (not of the process: closing another handle of the
// file, as the engine does, leaves it alone).
bool setLock(int fd, short type, off_t start, off_t length) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    return fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// ---- file handles of locks, closed while no connection is open

// Connections open and close on the threads of long runs too.
std::mutex handlesMutex;
int openConnections = 0;
std::vector<int>& closeLater() {
    static std::vector<int> fds;
    return fds;
}

void closeWhenNoConnectionIsOpen(int fd) {
    if (fd < 0) return;
    const std::lock_guard guard(handlesMutex);
    if (openConnections > 0) closeLater().push_back(fd);
    else ::close(fd);
}

// ---- the lock file

struct LockFileText {
    qint64 process = 0;
    QString machine;
};

QByteArray lockFileContent() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// What the lock file names; nothing when it is missing, empty or unreadable.
std::optional<LockFileText> readLockFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    bool ok = false;
    const qint64 process = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || process <= 0 || lines.size() < 3) return std::nullopt;
    return LockFileText{process, QString::fromUtf8(lines.value(2).trimmed())};
}

bool isThisMachine(const QString& machine) { return machine.isEmpty() || machine == QSysInfo::machineHostName(); }

}  // namespace

namespace detail {
void connectionOpened() {
    const std::lock_guard guard(handlesMutex);
    ++openConnections;
}
void connectionClosed() {
    const std::lock_guard guard(handlesMutex);
    if (--openConnections > 0) return;
    openConnections = 0;
    for (int fd : closeLater()) ::close(fd);
    closeLater().clear();
}
}  // namespace detail

QString databaseLockPath(const QString& databasePath) {
    const QFileInfo info(databasePath.trimmed());
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + QStringLiteral(".lock");
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a.trimmed()).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b.trimmed()).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return databaseLockPath(a) == databaseLockPath(b);
}

DatabaseLock::DatabaseLock(const QString& databasePath) : lockPath_(databaseLockPath(databasePath)) {
    const QString path = databasePath.trimmed();
    if (path.isEmpty()) return;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    if (!setLock(fd_, F_WRLCK, kLockByte, 1)) {
        if (errno == EAGAIN || errno == EACCES) {
            state_ = State::InUse;
            findHolder();
        }
        return;
    }
    const qint64 me = QCoreApplication::applicationPid();
    setLock(fd_, F_WRLCK, kHolderBytes + off_t(me), 1);
    // A lock file of another machine counts where that machine's lock does not reach.
    if (const auto other = readLockFile(lockPath_); other && !isThisMachine(other->machine)) {
        release();
        state_ = State::InUse;
        holderProcess_ = other->process;
        holderMachine_ = other->machine;
        holderInLockFile_ = true;
        return;
    }
    state_ = State::Held;
    QSaveFile f(lockPath_);  // written aside, then renamed over the old one
    if (f.open(QIODevice::WriteOnly)) {
        f.write(lockFileContent());
        f.commit();
    }
}

DatabaseLock::~DatabaseLock() {
    if (state_ == State::Held) {
        if (const auto mine = readLockFile(lockPath_);
            mine && mine->process == QCoreApplication::applicationPid() && isThisMachine(mine->machine))
            QFile::remove(lockPath_);
        release();
    }
    closeWhenNoConnectionIsOpen(fd_);
}

void DatabaseLock::release() {
    setLock(fd_, F_UNLCK, kLockByte, 1 + kHolderRange);
}

void DatabaseLock::findHolder() {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kHolderBytes;
    l.l_len = kHolderRange;
    if (fcntl(fd_, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK) holderProcess_ = qint64(l.l_start - kHolderBytes);
    const auto file = readLockFile(lockPath_);
    if (file && (holderProcess_ == 0 || file->process == holderProcess_)) {
        holderProcess_ = file->process;
        holderMachine_ = file->machine;
        holderInLockFile_ = true;
    }
}

bool DatabaseLock::holds(const QString& path) const {
    if (state_ != State::Held) return false;
    struct stat st {};
    return ::stat(QFile::encodeName(path.trimmed()).constData(), &st) == 0 && st.st_dev == device_ &&
           st.st_ino == inode_;
}

QString DatabaseLock::inUseText(const QString& databasePath) const {
    QString holder;
    if (holderProcess_ > 0) {
        holder = holderMachine_.isEmpty()
                     ? QStringLiteral(" (işlem %1)").arg(holderProcess_)
                     : QStringLiteral(" (bilgisayar %1, işlem %2)").arg(holderMachine_).arg(holderProcess_);
    }
    QString text = QStringLiteral("Veritabanı dosyası kullanımda: %1\nBu veritabanıyla başka bir Belgeon çalışıyor%2")
                       .arg(databasePath, holder);
    // Under another name of the file the holder's lock file stands elsewhere.
    if (holderInLockFile_) text += QStringLiteral("; kilit dosyası: %1").arg(lockPath_);
    return text;
}

namespace {
// The follower in use and what it follows and holds: a run's thread opens the
// working database too.
std::mutex followerMutex;
WorkingDatabaseLock* inUse = nullptr;
}

WorkingDatabaseLock::WorkingDatabaseLock() {
    const std::lock_guard guard(followerMutex);
    previous_ = inUse;
    inUse = this;
}

WorkingDatabaseLock::~WorkingDatabaseLock() {
    const std::lock_guard guard(followerMutex);
    for (WorkingDatabaseLock** p = &inUse; *p; p = &(*p)->previous_) {
        if (*p == this) {
            *p = previous_;
            break;
        }
    }
}

bool WorkingDatabaseLock::holds(const QString& path) const { return held_ && held_->holds(path); }

const DatabaseLock& WorkingDatabaseLock::lock(const QString& path) {
    const std::lock_guard guard(followerMutex);
    const QString named = path.trimmed();
    followed_ = named;
    if (holds(named)) return *held_;  // the same file under another name
    auto next = std::make_unique<DatabaseLock>(named);
    if (next->state() == DatabaseLock::State::InUse) {
        refused_ = std::move(next);
        return *refused_;
    }
    held_ = std::move(next);  // the new lock first, then the old one goes
    return *held_;
}

void WorkingDatabaseLock::follow(const QString& path) {
    const std::lock_guard guard(followerMutex);
    if (inUse) inUse->followed_ = path.trimmed();
}

std::unique_ptr<DatabaseLock> WorkingDatabaseLock::lockAside(const QString& path) {
    const std::lock_guard guard(followerMutex);
    if (!inUse || inUse->holds(path)) return nullptr;
    auto aside = std::make_unique<DatabaseLock>(path);
    if (aside->state() == DatabaseLock::State::InUse) throw DbError(DbError::InUse, aside->inUseText(path.trimmed()));
    return aside;
}

WorkingDatabaseLock::Claim::Claim(const QString& path) : path_(path.trimmed()) {
    const std::lock_guard guard(followerMutex);
    const WorkingDatabaseLock* k = inUse;
    if (!k || k->followed_.isEmpty()) return;
    if (k->holds(path_)) return;                  // ours already
    if (!sameFile(path_, k->followed_)) return;  // another file: no lock of ours
    auto next = std::make_unique<DatabaseLock>(path_);
    if (next->state() == DatabaseLock::State::InUse) throw DbError(DbError::InUse, next->inUseText(path_));
    taken_ = std::move(next);
}

WorkingDatabaseLock::Claim::~Claim() = default;

void WorkingDatabaseLock::Claim::keep() {
    const std::lock_guard guard(followerMutex);
    if (inUse && taken_) inUse->held_ = std::move(taken_);  // the new lock first, then the old one goes
}

}  // namespace belgeon
