#include "maintenance/backup.h"

#include "db/program_folder.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "platform/database/database.h"
#include "platform/database/database_lock.h"
#include "platform/database/db_file_error.h"
#include "platform/files/file_error.h"
#include "platform/files/whole_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace belgeon {

std::function<void(const QString&)>& backupStepHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

QString backupTimeStamp(const QDateTime& when) {
    QString text = formatTypedDate(when.date());
    if (when.time() != QTime(0, 0)) text += u' ' + when.time().toString(QStringLiteral("HH:mm:ss"));
    text.replace(u'/', u'.');
    text.replace(u':', u';');
    return text;
}

namespace {

struct Failure : std::runtime_error {
    explicit Failure(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};
struct Cancelled {};

QString canonical(const QString& path) {
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

// One pass of resolving `path`: its nearest existing folder through every
// link, then the rest, whose ".." the folders made for it will take the same way.
QString resolvedOnce(const QString& path) {
    QByteArray existing = QFile::encodeName(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path);
    QByteArrayList rest;
    struct stat info {};
    while (existing.size() > 1 && ::stat(existing.constData(), &info) != 0) {
        const qsizetype slash = existing.lastIndexOf('/');
        rest.prepend(existing.mid(slash + 1));
        existing.truncate(std::max<qsizetype>(slash, 1));
    }
    char* real = ::realpath(existing.constData(), nullptr);
    const QString base = real ? QFile::decodeName(real) : QFile::decodeName(existing);
    ::free(real);
    return QDir::cleanPath(base + u'/' + QFile::decodeName(rest.join('/')));
}

// The typed target as the system reads it, resolved once: every link and
// ".." taken, a relative path from the current folder. The folders the
// backup makes and everything it writes are built on this one answer.
struct Target {
    QString folder;         // where it really lies, its last folders perhaps not made yet
    QString nearest;        // its nearest folder that is there
    QStringList toMake;     // the folders under `nearest` to make, outermost first
};

Target resolveTarget(const QString& typed) {
    Target t;
    // A ".." that climbs out of a folder not made yet may land on a link:
    // resolve until the answer stands.
    t.folder = resolvedOnce(typed);
    for (int pass = 0; pass < 40; ++pass) {
        const QString again = resolvedOnce(t.folder);
        if (again == t.folder) break;
        t.folder = again;
    }
    t.nearest = t.folder;
    struct stat info {};
    while (t.nearest.size() > 1 && ::lstat(QFile::encodeName(t.nearest).constData(), &info) != 0) {
        t.toMake.prepend(t.nearest);
        t.nearest = QFileInfo(t.nearest).path();
    }
    return t;
}

// Whether `folder` (resolved) is `program` or lies under it, judged by the
// folders themselves (device and inode), so another name of the program
// folder, a bind mount of it among them, is known.
bool insideProgramFolder(const QString& folder, const QString& program) {
    struct stat own {};
    if (::stat(QFile::encodeName(program).constData(), &own) != 0) return false;
    QString at = folder;
    for (;;) {
        struct stat info {};
        if (::stat(QFile::encodeName(at).constData(), &info) == 0 && info.st_dev == own.st_dev &&
            info.st_ino == own.st_ino)
            return true;
        if (at.size() <= 1) return false;
        at = QFileInfo(at).path();
    }
}

void step(const QString& name) {
    if (backupStepHook()) backupStepHook()(name);
}

void snapshot(const QString& database, const QString& target) {
    try {
        Database db = Database::openOther(database);
        db.compactInto(target);
    } catch (const DbError& e) {
        QFile::remove(target);
        throw Failure(QStringLiteral("'%1' yedeklenemedi: %2")
                          .arg(QDir::toNativeSeparators(database),
                               fileErrorOf(e) ? fileErrorCause(fileErrorOf(e)) : e.description()));
    }
}

// Copies `from` into a new file `to` with its permissions, each failure named
// with its file and cause. `goOn` is asked after every buffer's worth: a
// large file stops within a moment of a cancel.
void copyFile(const QString& from, const QString& to, const std::function<bool()>& goOn) {
    QFile::remove(to);
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw Failure(fileErrorMessage(from, QStringLiteral("okunamadı"), errno, FileUse::Read));
    struct stat info {};
    const mode_t mode = ::fstat(in, &info) == 0 ? (info.st_mode & 07777) : 0644;
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IWUSR);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        throw Failure(fileErrorMessage(to, QStringLiteral("yazılamadı"), error, FileUse::Write));
    }
    auto fail = [&](const QString& path, const QString& what, int error, FileUse use) {
        ::close(in);
        ::close(out);
        throw Failure(fileErrorMessage(path, what, error, use));
    };
    std::vector<char> buffer(1 << 20);
    size_t sinceAsked = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(from, QStringLiteral("okunamadı"), errno, FileUse::Read);
        if (n == 0) break;
        if (const int error = writeAll(out, buffer.data(), n)) fail(to, QStringLiteral("yazılamadı"), error, FileUse::Write);
        sinceAsked += size_t(n);
        if (sinceAsked >= buffer.size()) {
            sinceAsked = 0;
            if (!goOn()) {
                ::close(in);
                ::close(out);
                throw Cancelled{};
            }
        }
    }
    ::close(in);
    const int error = ::fchmod(out, mode) == 0 ? 0 : errno;
    if (::close(out) != 0 || error)
        throw Failure(fileErrorMessage(to, QStringLiteral("yazılamadı"), error ? error : errno, FileUse::Write));
}

// Makes `folder` and the folders above it; a failure names the folder and why.
void makeFolder(const QString& folder) {
    if (const QString why = foldersMadeOrWhy(folder); !why.isEmpty()) throw Failure(why);
}

// Makes the target's missing folders one by one, adding each to `made`.
void makeTargetFolders(const Target& target, QStringList& made) {
    struct stat info {};
    const int error = ::stat(QFile::encodeName(target.nearest).constData(), &info) != 0 ? errno
                      : S_ISDIR(info.st_mode)                                            ? 0
                                                                                         : ENOTDIR;
    if (error) {
        throw Failure(fileErrorMessage(target.toMake.isEmpty() ? target.nearest : target.toMake.first(),
                                       QStringLiteral("klasörü oluşturulamadı"), error, FileUse::Write));
    }
    for (const QString& folder : target.toMake) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
            throw Failure(fileErrorMessage(folder, QStringLiteral("klasörü oluşturulamadı"), errno, FileUse::Write));
        made << folder;
    }
}

// Removes what a run that did not finish made: its unfinished copy, then the
// target's folders it made (each only when empty). Empty when all went, else
// the first left.
QString removeWhatWasMade(const QString& work, const QStringList& made) {
    QString left;
    if (!work.isEmpty() && !QDir(work).removeRecursively()) left = work;
    for (auto it = made.crbegin(); it != made.crend(); ++it) {
        if (::rmdir(QFile::encodeName(*it).constData()) != 0 && left.isEmpty()) left = *it;
    }
    return left;
}

constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};

// Writes what `path` holds to the disk; empty when it did, else what failed.
QString syncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fileErrorMessage(path, QStringLiteral("açılamadı"), errno, FileUse::Read);
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    return ok ? QString() : fileErrorMessage(path, QStringLiteral("diske yazılamadı"), error, FileUse::Write);
}

void flushToDisk(const QString& path) {
    if (const QString failed = syncToDisk(path); !failed.isEmpty()) throw Failure(failed);
}

// Every file and folder under `folder`, and the folder itself, to the disk.
void flushTreeToDisk(const QString& folder) {
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) flushToDisk(it.next());
    flushToDisk(folder);
}

// A new folder beside `finalFolder` whose name says it is unfinished, with a
// tail of its own: a folder an earlier run left is never taken for this one's.
QString makeUnfinishedFolder(const QString& finalFolder) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString tail;
        for (int i = 0; i < 6; ++i) tail += letters.at(int(QRandomGenerator::global()->bounded(letters.size())));
        const QString path = finalFolder + kUnfinishedBackupMark + tail;
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return path;
        error = errno;
        if (error != EEXIST) break;
    }
    throw Failure(QStringLiteral("'%1' klasörü oluşturulamadı: %2")
                      .arg(QDir::toNativeSeparators(finalFolder), fileErrorCause(error, FileUse::Write)));
}

// Gives `from` the name `to`, never over something already there.
void renameNoReplace(const QString& from, const QString& to) {
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    int rc = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {  // a file system without it
        rc = QFileInfo::exists(to) ? (errno = EEXIST, -1) : ::rename(a.constData(), b.constData());
    }
    if (rc != 0) {
        const int error = errno;
        throw Failure(error == EEXIST || error == ENOTEMPTY
                          ? QStringLiteral("%1 klasörü zaten var.").arg(to)
                          : QStringLiteral("'%1' klasörü adlandırılamadı: %2")
                                .arg(QDir::toNativeSeparators(to), fileErrorCause(error, FileUse::Write)));
    }
}

}  // namespace

BackupResult runBackup(const BackupRequest& request, const std::function<bool(int, int)>& progress) {
    BackupResult result;
    result.stamp = backupTimeStamp(request.when);
    // Resolved once: every folder and file below is built on this answer.
    const Target target = resolveTarget(request.targetFolder);
    const QString finalFolder = QDir(target.folder).filePath(kBackupFolderPrefix + result.stamp);
    result.backupFolder = finalFolder;
    const QString program = canonical(request.programFolder);
    QString work;       // the folder the copy is made in, named unfinished until it is whole
    QStringList made;   // the target's folders this run made
    const QString configured = request.databasePath.isEmpty() ? QString() : canonical(request.databasePath);
    try {
        if (insideProgramFolder(target.nearest, program)) {
            throw Failure(QStringLiteral("Yedekleme yeri program klasörünün içinde olamaz."));
        }
        if (!configured.isEmpty()) {
            // The working database first: a file another copy of the program works on stops the backup here.
            try {
                Database::open(request.databasePath);
            } catch (const DbError& e) {
                if (e.number() == DbError::InUse) throw Failure(e.description());
            }
        }
        if (QFileInfo::exists(finalFolder)) throw Failure(QStringLiteral("%1 klasörü zaten var.").arg(finalFolder));
        makeTargetFolders(target, made);
        work = makeUnfinishedFolder(finalFolder);
        result.backupFolder = work;

        // The databases in use are copied as snapshots, without their journals
        // and the lock of the running program.
        QStringList databases{canonical(programDatabasePath())};
        if (!configured.isEmpty() && !databases.contains(configured)) databases << configured;
        QStringList skipped;
        for (const QString& db : databases) {
            for (const char* suffix : kSideFileSuffixes) skipped << db + QLatin1String(suffix);
            skipped << databaseLockPath(db);
        }

        QStringList files;
        QDirIterator it(program, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = canonical(it.next());
            if (!skipped.contains(f)) files << it.filePath();
        }
        const bool external = !configured.isEmpty() && !insideProgramFolder(QFileInfo(configured).path(), program);
        const int total = int(files.size()) + (external ? 1 : 0);
        int done = 0;
        auto tick = [&] {
            ++done;
            if (progress && !progress(done, total)) throw Cancelled{};
        };
        const std::function<bool()> goOn = [&] { return !progress || progress(done, total); };
        if (progress && !progress(0, total)) throw Cancelled{};

        QStringList snapshots;
        const QDir source(program);
        for (const QString& file : files) {
            const QString relative = source.relativeFilePath(file);
            const QString copy = QDir(work).filePath(relative);
            makeFolder(QFileInfo(copy).absolutePath());
            QFile::remove(copy);
            step(QStringLiteral("copy"));
            if (databases.contains(canonical(file))) {
                snapshot(file, copy);
                snapshots << copy;
            } else {
                copyFile(file, copy, goOn);
            }
            tick();
        }
        if (external) {
            // A database outside the program folder goes in under its own name.
            QString name = QFileInfo(configured).fileName();
            if (QFileInfo::exists(findInFolder(work, name))) name = QStringLiteral("harici-") + name;
            snapshot(configured, QDir(work).filePath(name));
            snapshots << QDir(work).filePath(name);
            result.externalDatabaseCopy = name;
            tick();
        }
        // A snapshot that is whole has no side file; one left means it is not.
        for (const QString& copy : snapshots) {
            for (const char* suffix : kSideFileSuffixes) {
                if (QFileInfo::exists(copy + QLatin1String(suffix))) {
                    throw Failure(QStringLiteral("%1 tamamlanamadı.").arg(QFileInfo(copy).fileName()));
                }
            }
        }
        // Whole on the disk first; only then does it take the name of a finished backup.
        flushTreeToDisk(work);
        renameNoReplace(work, finalFolder);
        // From here the backup is done: the folder is whole under its own name.
        work.clear();
        made.clear();
        result.backupFolder = finalFolder;
        result.status = BackupResult::Done;
        const QString parent = QFileInfo(finalFolder).absolutePath();
        if (const QString failed = syncToDisk(parent); !failed.isEmpty()) {
            result.warning = QStringLiteral("Uyarı: yedek tamam, ancak klasörünün adı diske işlenemedi: %1. "
                                            "Bilgisayar şimdi kapanırsa klasör \"tamamlanmadı\" adıyla kalabilir.")
                                 .arg(failed);
        }
    } catch (const Failure& f) {
        result.status = BackupResult::Failed;
        result.error = f.message;
        result.leftBehind = removeWhatWasMade(work, made);
        result.backupFolder = finalFolder;
    } catch (const Cancelled&) {
        result.status = BackupResult::Cancelled;
        result.leftBehind = removeWhatWasMade(work, made);
        result.backupFolder = finalFolder;
    }
    return result;
}

BackupRecord readBackupRecord(const QString& databasePath) {
    Database db = Database::open(databasePath);
    const RecordSet rs = db.query(QStringLiteral("SELECT * FROM AYARLAR WHERE id=1"));
    BackupRecord r;
    if (rs.isEmpty()) return r;
    if (rs.columnIndex(QStringLiteral("yedekleme_yeri")) >= 0) r.folder = rs.text(0, QStringLiteral("yedekleme_yeri"));
    if (rs.columnIndex(QStringLiteral("sonyedekleme_zamani")) >= 0)
        r.stamp = rs.text(0, QStringLiteral("sonyedekleme_zamani"));
    return r;
}

void storeBackupRecord(const QString& databasePath, const BackupRecord& record) {
    Database db = Database::open(databasePath);
    const int n = db.update(tables::AYARLAR,
                            {{QStringLiteral("yedekleme_yeri"), record.folder},
                             {QStringLiteral("sonyedekleme_zamani"), record.stamp}},
                            QStringLiteral("id=1"));
    if (n == 0) throw DbError(DbError::NotFound, QStringLiteral("Ayarlar satırı (id 1) yok."));
}

}  // namespace belgeon
