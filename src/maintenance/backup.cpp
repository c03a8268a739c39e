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

// Where `path` really lies, also when its last folders are not made yet: its
// nearest existing folder through every link, then the rest, whose ".." the
// folders made for it will take the same way.
QString realLocation(const QString& path) {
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

bool isInside(const QString& path, const QString& folder) {
    const QString f = canonical(folder);
    return path == f || path.startsWith(f + u'/');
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
// with its file and cause.
void copyFile(const QString& from, const QString& to) {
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
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(from, QStringLiteral("okunamadı"), errno, FileUse::Read);
        if (n == 0) break;
        if (const int error = writeAll(out, buffer.data(), n)) fail(to, QStringLiteral("yazılamadı"), error, FileUse::Write);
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
    const QString finalFolder = QDir(request.targetFolder).filePath(kBackupFolderPrefix + result.stamp);
    result.backupFolder = finalFolder;
    const QString program = canonical(request.programFolder);
    QString work;  // the folder the copy is made in, named unfinished until it is whole
    const QString configured = request.databasePath.isEmpty() ? QString() : canonical(request.databasePath);
    try {
        if (isInside(realLocation(request.targetFolder), program)) {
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
        makeFolder(request.targetFolder);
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
        const bool external = !configured.isEmpty() && !isInside(configured, program);
        const int total = int(files.size()) + (external ? 1 : 0);
        int done = 0;
        auto tick = [&] {
            ++done;
            if (progress && !progress(done, total)) throw Cancelled{};
        };
        if (progress && !progress(0, total)) throw Cancelled{};

        QStringList snapshots;
        const QDir source(program);
        for (const QString& file : files) {
            const QString relative = source.relativeFilePath(file);
            const QString target = QDir(work).filePath(relative);
            makeFolder(QFileInfo(target).absolutePath());
            QFile::remove(target);
            step(QStringLiteral("copy"));
            if (databases.contains(canonical(file))) {
                snapshot(file, target);
                snapshots << target;
            } else {
                copyFile(file, target);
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
        if (!work.isEmpty()) QDir(work).removeRecursively();
        result.backupFolder = finalFolder;
    } catch (const Cancelled&) {
        // What was copied stays, under the name that says it is unfinished.
        result.status = BackupResult::Cancelled;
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
