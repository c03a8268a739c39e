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
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

namespace belgeon {

std::function<void(const QString&)>& backupStepHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<int(const QByteArray&, const QByteArray&)>& backupLinkMaker() {
    static std::function<int(const QByteArray&, const QByteArray&)> make;
    return make;
}

std::function<int(const QByteArray&)>& backupNameCheck() {
    static std::function<int(const QByteArray&)> check;
    return check;
}

int& backupEntryLimit() {
    static int limit = kBackupEntryLimit;
    return limit;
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

// A path as the system spells it, shown in a message: a control character
// (a line break in a name) written out, so that a name stays on its line.
QString shown(const QByteArray& path) {
    const QString name = QFile::decodeName(path);
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\t') out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f) out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else out += c;
    }
    return out;
}

QByteArray joined(const QByteArray& folder, const QByteArray& name) {
    return folder.isEmpty() ? name : folder + '/' + name;
}

// A file or folder by what it is, whatever its name: its device and inode.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const Identity& o) const { return dev == o.dev && ino == o.ino; }
};

Identity identityOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// The names in `folder`, as the system spells them, in byte order.
QList<QByteArray> namesIn(const QByteArray& folder) {
    DIR* d = ::opendir(folder.constData());
    if (!d) throw Failure(fileErrorMessage(shown(folder), QStringLiteral("okunamadı"), errno, FileUse::Read));
    QList<QByteArray> names;
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..") names << name;
    }
    const int error = errno;
    ::closedir(d);
    if (error) throw Failure(fileErrorMessage(shown(folder), QStringLiteral("okunamadı"), error, FileUse::Read));
    std::sort(names.begin(), names.end());
    return names;
}

// What a link holds, byte for byte.
QByteArray linkTarget(const QByteArray& link) {
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
        if (n < 0) throw Failure(fileErrorMessage(shown(link), QStringLiteral("okunamadı"), errno, FileUse::Read));
        if (n < target.size()) return target.left(n);
        target.resize(target.size() * 2);
    }
}

// Why an entry that is neither file, folder nor link is not in the backup.
QString notCopied(mode_t mode) {
    if (S_ISFIFO(mode)) return QStringLiteral("adlandırılmış boru (FIFO); okunmadı");
    if (S_ISSOCK(mode)) return QStringLiteral("soket; okunmadı");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("aygıt dosyası; okunmadı");
    return QStringLiteral("bilinmeyen dosya türü; okunmadı");
}

// A database copied as a snapshot, and the files beside it that belong to it
// (its journals, the running program's lock), which are never copied.
struct DatabaseFile {
    QString path;  // canonical
    std::optional<Identity> file;
    std::optional<Identity> folder;
    QList<QByteArray> sideNames;
    bool met = false;  // the walk of the program folder reached it
};

constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};

DatabaseFile databaseFile(const QString& path) {
    DatabaseFile d;
    d.path = path;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) d.file = identityOf(info);
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info) == 0)
        d.folder = identityOf(info);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    for (const char* suffix : kSideFileSuffixes) d.sideNames << name + suffix;
    d.sideNames << QFile::encodeName(QFileInfo(databaseLockPath(path)).fileName());
    return d;
}

// One entry of the backup, in the order it is made.
struct Entry {
    enum Kind { Folder, File, Snapshot, Link };
    Kind kind = File;
    QByteArray from;      // the path walked
    QByteArray relative;  // its name under the backup folder
    QByteArray target;    // Link: what the link holds
    int database = -1;    // Snapshot: which
};

// The folder and every folder above it, by what each is.
std::vector<Identity> folderAndAbove(const QString& folder) {
    std::vector<Identity> out;
    QString at = folder;
    for (;;) {
        struct stat info {};
        if (::stat(QFile::encodeName(at).constData(), &info) == 0) out.push_back(identityOf(info));
        if (at.size() <= 1) return out;
        at = QFileInfo(at).path();
    }
}

bool among(const std::vector<Identity>& folders, Identity id) {
    return std::find(folders.begin(), folders.end(), id) != folders.end();
}

// A file system the system makes up as it is read (/proc, /sys and their
// kind): endless or changing, never copied.
bool systemFileSystem(const QByteArray& folder) {
    struct statfs fs {};
    if (::statfs(folder.constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEVPTS_SUPER_MAGIC: case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC: case DEBUGFS_MAGIC: case TRACEFS_MAGIC: case SECURITYFS_MAGIC:
    case BPF_FS_MAGIC: case PSTOREFS_MAGIC: case EFIVARFS_MAGIC: case BINFMTFS_MAGIC:
    case 0x62656570 /* configfs */: case 0x65735543 /* fusectl */: case 0x19800202 /* mqueue */:
        return true;
    default:
        return false;
    }
}

// The type the mount table gives the file system of device `dev` ("" when it
// lists none): devtmpfs reports itself to statfs as tmpfs.
QByteArray mountedType(dev_t dev) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) return {};
    const QByteArray wanted = QByteArray::number(major(dev)) + ':' + QByteArray::number(minor(dev));
    while (!table.atEnd()) {
        const QByteArray line = table.readLine();
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields[2] != wanted) continue;
        const qsizetype dash = line.indexOf(" - ");
        if (dash < 0) continue;
        return line.mid(dash + 3).split(' ').value(0);
    }
    return {};
}

// A device file system: the system's devices and the memory its programs
// share, never a shop's files. That is the system's /dev and everything under
// it, whatever holds it (devtmpfs, or the tmpfs a container mounts there, with
// /dev/shm under it), and a devtmpfs wherever it is mounted. A tmpfs elsewhere
// (/tmp, /run/user) may hold a user's files like any disk, and is walked.
bool deviceFileSystem(const QByteArray& folder, dev_t dev) {
    struct stat devices {};
    if (::stat("/dev", &devices) == 0) {
        char* real = ::realpath(folder.constData(), nullptr);
        if (real) {
            const std::vector<Identity> above = folderAndAbove(QFile::decodeName(real));
            ::free(real);
            if (among(above, identityOf(devices))) return true;
        }
    }
    return mountedType(dev) == "devtmpfs";
}

// The program folder walked by its names as the system spells them. A link to
// a folder is followed, unless it leads back into a folder on the way to it,
// or to the backup's target, into it, or to a folder that holds the program
// folder or the target: such a link, like one that leads nowhere, is kept as
// the link it is, so no backup ever holds itself or another backup. Anything
// that is neither file, folder nor link (a FIFO, a socket, a device) is never
// opened, and is named in `leftOut`; so is a folder that contains itself or
// the target (a bind mount), a system folder (/proc, /sys) and a device
// folder (/dev). The walk asks `goOn` at every folder and every few hundred
// entries.
//
// What one walk holds is bounded: the program folder's own entries come
// first, then its layout folder, then its other folders, each in name order
// and depth first. An entry that would take the walk past backupEntryLimit()
// is not taken: the folder it stands in stops there, and so does each folder
// above it, each named once. The databases and the layout folder are taken
// whatever the count.
class ProgramWalk {
public:
    struct Bounds {
        Identity work;                  // the backup being made
        Identity target;                // the folder it is made in
        std::vector<Identity> holders;  // the program folder, the target and every folder above either
    };
    ProgramWalk(std::vector<DatabaseFile>& databases, Bounds bounds, std::function<bool()> goOn)
        : databases_(databases), bounds_(std::move(bounds)), goOn_(std::move(goOn)) {}

    void walk(const QByteArray& root) {
        struct stat info {};
        if (::stat(root.constData(), &info) != 0)
            throw Failure(fileErrorMessage(shown(root), QStringLiteral("okunamadı"), errno, FileUse::Read));
        way_ = {identityOf(info)};
        folder(root, {}, identityOf(info), false);
    }

    std::vector<Entry> entries;
    QStringList leftOut;

private:
    void ask() {
        if (goOn_ && !goOn_()) throw Cancelled{};
    }

    void add(Entry e) {
        entries.push_back(std::move(e));
        if (entries.size() % 256 == 0) ask();
    }

    bool full() const { return entries.size() >= size_t(std::max(backupEntryLimit(), 0)); }

    // Whether the folder a link leads to is the target, lies in it, or holds
    // the program folder or the target.
    bool outOfBounds(const QByteArray& link, Identity led) const {
        if (led == bounds_.work || among(bounds_.holders, led)) return true;
        char* real = ::realpath(link.constData(), nullptr);
        if (!real) return false;
        const QString path = QFile::decodeName(real);
        ::free(real);
        const std::vector<Identity> above = folderAndAbove(path);
        return among(above, bounds_.target) || among(above, bounds_.work);
    }

    bool sideFile(Identity folder, const QByteArray& name) const {
        for (const DatabaseFile& d : databases_) {
            if (d.folder == folder && d.sideNames.contains(name)) return true;
        }
        return false;
    }

    int databaseOf(Identity file) {
        for (size_t i = 0; i < databases_.size(); ++i) {
            if (databases_[i].file == file) {
                databases_[i].met = true;
                return int(i);
            }
        }
        return -1;
    }

    // The program folder's names in the order they are taken: what is no
    // folder, then the layout folder, then the other folders.
    static QList<QByteArray> rootOrder(const QByteArray& root, const QList<QByteArray>& names) {
        QList<QByteArray> files, layouts, folders;
        for (const QByteArray& name : names) {
            struct stat info {};
            const bool isFolder = ::stat((root + '/' + name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
            if (!isFolder) files << name;
            else if (QFile::decodeName(name).compare(kLayoutFolderName, Qt::CaseInsensitive) == 0) layouts << name;
            else folders << name;
        }
        return files + layouts + folders;
    }

    // `whole`: the layout folder, whose own entries are taken whatever the count.
    void folder(const QByteArray& path, const QByteArray& relative, Identity self, bool whole) {
        step(QStringLiteral("list"));
        ask();
        const bool root = relative.isEmpty();
        QList<QByteArray> names = namesIn(path);
        if (root) names = rootOrder(path, names);
        bool stopped = false;  // the limit was met here: only what must be in the backup is taken
        // Whether the entry is taken: past the limit the folder stops, named once.
        auto takes = [&](bool must) {
            if (must || whole) return true;
            if (!stopped && full()) {
                stopped = true;
                leftOut << QStringLiteral("%1: yedeklenecek girdi sayısı %2 sınırına ulaştı; bu klasörün geri kalanı "
                                          "yedeklenmedi")
                               .arg(root ? QStringLiteral("Program klasörü") : shown(relative))
                               .arg(backupEntryLimit());
            }
            return !stopped;
        };
        for (const QByteArray& name : names) {
            const QByteArray from = path + '/' + name, rel = joined(relative, name);
            struct stat info {};
            if (::lstat(from.constData(), &info) != 0) {
                if (errno == ENOENT) continue;  // gone meanwhile
                throw Failure(fileErrorMessage(shown(from), QStringLiteral("okunamadı"), errno, FileUse::Read));
            }
            if (sideFile(self, name)) continue;
            const bool link = S_ISLNK(info.st_mode);
            if (link && ::stat(from.constData(), &info) != 0) {
                if (takes(false)) add({Entry::Link, from, rel, linkTarget(from)});  // it leads nowhere
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                const Identity id = identityOf(info);
                if (id == bounds_.work) continue;
                const bool layouts =
                    root && QFile::decodeName(name).compare(kLayoutFolderName, Qt::CaseInsensitive) == 0;
                if (!takes(layouts)) continue;
                if (link && (among(way_, id) || outOfBounds(from, id))) {
                    add({Entry::Link, from, rel, linkTarget(from)});
                    continue;
                }
                if (among(way_, id)) {
                    leftOut << QStringLiteral("%1: kendi içinde yer alan klasör").arg(shown(rel));
                    continue;
                }
                if (among(bounds_.holders, id)) {
                    leftOut << QStringLiteral("%1: yedekleme yerini ya da program klasörünü içeren klasör; okunmadı")
                                   .arg(shown(rel));
                    continue;
                }
                if (id.dev != self.dev && systemFileSystem(from)) {
                    leftOut << QStringLiteral("%1: sistem klasörü; okunmadı").arg(shown(rel));
                    continue;
                }
                if (id.dev != self.dev && deviceFileSystem(from, info.st_dev)) {
                    leftOut << QStringLiteral("%1: aygıt klasörü; okunmadı").arg(shown(rel));
                    continue;
                }
                add({Entry::Folder, from, rel});
                way_.push_back(id);
                folder(from, rel, id, layouts);
                way_.pop_back();
            } else if (S_ISREG(info.st_mode)) {
                const int database = databaseOf(identityOf(info));
                if (takes(database >= 0)) add({database >= 0 ? Entry::Snapshot : Entry::File, from, rel, {}, database});
            } else {
                leftOut << QStringLiteral("%1: %2").arg(shown(rel), notCopied(info.st_mode));
            }
        }
    }

    std::vector<DatabaseFile>& databases_;
    Bounds bounds_;
    std::function<bool()> goOn_;
    std::vector<Identity> way_;  // the folders from the program folder down to the one walked
};

// A consistent copy of `database` written to `to`, a megabyte at a time,
// asking `goOn` after each.
void snapshot(const QString& database, const QByteArray& to, const std::function<bool()>& goOn) {
    bool whole = false;
    try {
        Database db = Database::openOther(database);
        whole = db.snapshotInto(to, goOn);
    } catch (const DbError& e) {
        ::unlink(to.constData());
        throw Failure(QStringLiteral("'%1' yedeklenemedi: %2")
                          .arg(QDir::toNativeSeparators(database),
                               fileErrorOf(e) ? fileErrorCause(fileErrorOf(e)) : e.description()));
    }
    if (!whole) throw Cancelled{};
}

// Whether the error a target gave an entry made under a name says it cannot
// hold the name (exFAT: bytes that are no UTF-8, a line break, ':' and the
// like; or a name it takes for one already made, differing only in case).
// The copy is made in a folder of its own, so nothing else stands there.
bool nameRefused(int error) {
    return error == EINVAL || error == EILSEQ || error == ENAMETOOLONG || error == ENOENT || error == EEXIST;
}

// The error the target gives the name of an entry about to be made at `at`
// (0 when no test answers for it).
int nameCheck(const QByteArray& at) { return backupNameCheck() ? backupNameCheck()(at) : 0; }

// The name of entry `i` that the target refused with `error`, for the
// message: why, and for a name it takes for another, which one.
QString refusedName(const std::vector<Entry>& entries, size_t i, int error) {
    const Entry& e = entries[i];
    QString why;
    if (error == EEXIST) {
        // The earlier entry of the same folder whose name it took this one for.
        const qsizetype slash = e.relative.lastIndexOf('/');
        const QByteArray folder = e.relative.left(std::max<qsizetype>(slash, 0));
        const QString name = QFile::decodeName(e.relative.mid(slash + 1)).toCaseFolded();
        QString other;
        for (size_t k = 0; k < i && other.isEmpty(); ++k) {
            const qsizetype s = entries[k].relative.lastIndexOf('/');
            if (entries[k].relative.left(std::max<qsizetype>(s, 0)) == folder &&
                QFile::decodeName(entries[k].relative.mid(s + 1)).toCaseFolded() == name)
                other = shown(entries[k].relative.mid(s + 1));
        }
        why = other.isEmpty() ? QStringLiteral("büyük/küçük harf farkı gözetmediğinden başka bir adla aynı sayılıyor")
                              : QStringLiteral("büyük/küçük harf farkı gözetmediğinden \"%1\" ile aynı sayılıyor").arg(other);
    } else if (error == ENAMETOOLONG) {
        why = fileErrorCause(error, FileUse::Write);
    } else {
        why = QStringLiteral("adda bu dosya sisteminde kullanılamayan bir karakter ya da bayt var");
    }
    return QStringLiteral("%1: yedekleme yerinin dosya sistemi bu adı tutamıyor (%2); %3")
        .arg(shown(e.relative), why,
             e.kind == Entry::Folder ? QStringLiteral("klasör, içindekilerle birlikte yedeklenmedi")
                                     : QStringLiteral("yedeklenmedi"));
}

// How a file's copy ended.
enum class CopyOutcome { Copied, NotAFile, NameRefused };

// Copies the regular file `from` into a new file `to` with its permissions,
// each failure named with its file and cause. `goOn` is asked after every
// buffer's worth: a large file stops within a moment of a cancel. NotAFile,
// with nothing read or made, when `from` is no regular file by the time it is
// opened; NameRefused, nothing made, with the error in `refusal`, when the
// target cannot hold the name.
CopyOutcome copyFile(const QByteArray& from, const QByteArray& to, const std::function<bool()>& goOn, int& refusal) {
    // Never waits on what is no file (a FIFO put in its place meanwhile).
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) throw Failure(fileErrorMessage(shown(from), QStringLiteral("okunamadı"), errno, FileUse::Read));
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return CopyOutcome::NotAFile;
    }
    const mode_t mode = info.st_mode & 07777;
    refusal = nameCheck(to);
    const int out = refusal ? -1 : ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IWUSR);
    if (out < 0) {
        const int error = refusal ? refusal : errno;
        ::close(in);
        if (nameRefused(error)) {
            refusal = error;
            return CopyOutcome::NameRefused;
        }
        throw Failure(fileErrorMessage(shown(to), QStringLiteral("yazılamadı"), error, FileUse::Write));
    }
    auto fail = [&](const QByteArray& path, const QString& what, int error, FileUse use) {
        ::close(in);
        ::close(out);
        throw Failure(fileErrorMessage(shown(path), what, error, use));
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
        throw Failure(fileErrorMessage(shown(to), QStringLiteral("yazılamadı"), error ? error : errno, FileUse::Write));
    return CopyOutcome::Copied;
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
    std::error_code error;
    if (!work.isEmpty()) {
        // By the names as the system spells them; links are removed, never followed.
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(work).toStdString()), error);
        if (error) left = work;
    }
    for (auto it = made.crbegin(); it != made.crend(); ++it) {
        if (::rmdir(QFile::encodeName(*it).constData()) != 0 && left.isEmpty()) left = *it;
    }
    return left;
}

// Writes what `path` holds to the disk; empty when it did, else what failed.
QString syncToDisk(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fileErrorMessage(shown(path), QStringLiteral("açılamadı"), errno, FileUse::Read);
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    return ok ? QString() : fileErrorMessage(shown(path), QStringLiteral("diske yazılamadı"), error, FileUse::Write);
}

QString syncToDisk(const QString& path) { return syncToDisk(QFile::encodeName(path)); }

// Every file and folder under `folder`, and the folder itself, to the disk
// (a link is written with its folder); `goOn` is asked after each file.
void flushTreeToDisk(const QByteArray& folder, const std::function<bool()>& goOn) {
    for (const QByteArray& name : namesIn(folder)) {
        const QByteArray path = folder + '/' + name;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0)
            throw Failure(fileErrorMessage(shown(path), QStringLiteral("açılamadı"), errno, FileUse::Read));
        if (S_ISLNK(info.st_mode)) continue;
        if (S_ISDIR(info.st_mode)) {
            flushTreeToDisk(path, goOn);
            continue;
        }
        if (const QString failed = syncToDisk(path); !failed.isEmpty()) throw Failure(failed);
        if (!goOn()) throw Cancelled{};
    }
    if (const QString failed = syncToDisk(folder); !failed.isEmpty()) throw Failure(failed);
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
        const QByteArray into = QFile::encodeName(work);

        // The databases in use are copied as snapshots, without their journals
        // and the lock of the running program.
        std::vector<DatabaseFile> databases{databaseFile(canonical(programDatabasePath()))};
        if (!configured.isEmpty() && !sameFile(configured, databases.front().path))
            databases.push_back(databaseFile(configured));
        struct stat workInfo {}, targetInfo {};
        if (::stat(into.constData(), &workInfo) != 0)
            throw Failure(fileErrorMessage(work, QStringLiteral("açılamadı"), errno, FileUse::Read));
        if (::stat(QFile::encodeName(target.folder).constData(), &targetInfo) != 0)
            throw Failure(fileErrorMessage(target.folder, QStringLiteral("açılamadı"), errno, FileUse::Read));
        ProgramWalk::Bounds bounds{identityOf(workInfo), identityOf(targetInfo), folderAndAbove(program)};
        for (const Identity& id : folderAndAbove(target.folder)) bounds.holders.push_back(id);
        // While the folder is listed, how far the copy has come is not known yet.
        ProgramWalk walk(databases, std::move(bounds), [&] { return !progress || progress(0, 0); });
        walk.walk(QFile::encodeName(program));
        // A database the walk did not reach goes in all the same: one in the
        // program folder at its place, the working database outside it under its own name.
        struct Unmet {
            size_t database;
            QByteArray relative;  // in the program folder; empty: outside it
        };
        std::vector<Unmet> unmet;
        for (size_t d = 0; d < databases.size(); ++d) {
            if (databases[d].met) continue;
            const QString& path = databases[d].path;
            const bool inside = path.startsWith(program + u'/');
            // The program folder's own lies in it, where it may be missing; the
            // working database named in the settings is copied or the backup fails.
            if (d == 0 && (!inside || !databases[d].file)) continue;
            unmet.push_back({d, inside ? QFile::encodeName(path.mid(program.size() + 1)) : QByteArray()});
        }
        const int total = int(std::count_if(walk.entries.begin(), walk.entries.end(),
                                            [](const Entry& e) { return e.kind != Entry::Folder; })) +
                          int(unmet.size());
        int done = 0;
        auto tick = [&] {
            ++done;
            if (progress && !progress(done, total)) throw Cancelled{};
        };
        const std::function<bool()> goOn = [&] { return !progress || progress(done, total); };
        if (progress && !progress(0, total)) throw Cancelled{};

        QByteArray leftOutFolder;  // a folder whose name the target refused: what it holds is left out with it
        for (size_t i = 0; i < walk.entries.size(); ++i) {
            const Entry& e = walk.entries[i];
            if (!leftOutFolder.isEmpty() && e.relative.startsWith(leftOutFolder)) {
                if (e.kind != Entry::Folder) tick();
                continue;
            }
            leftOutFolder.clear();
            const QByteArray copy = into + '/' + e.relative;
            auto refused = [&](int error) { walk.leftOut << refusedName(walk.entries, i, error); };
            if (e.kind == Entry::Folder) {
                int error = nameCheck(copy);
                if (!error && ::mkdir(copy.constData(), 0777) != 0) error = errno;
                if (error && nameRefused(error)) {
                    refused(error);
                    leftOutFolder = e.relative + '/';
                } else if (error) {
                    throw Failure(fileErrorMessage(shown(copy), QStringLiteral("klasörü oluşturulamadı"), error,
                                                   FileUse::Write));
                }
                continue;
            }
            step(QStringLiteral("copy"));
            if (e.kind == Entry::Snapshot) {
                snapshot(databases[size_t(e.database)].path, copy, goOn);
            } else if (e.kind == Entry::Link) {
                int error = nameCheck(copy);
                if (!error) {
                    error = backupLinkMaker() ? backupLinkMaker()(e.target, copy)
                            : ::symlink(e.target.constData(), copy.constData()) == 0 ? 0
                                                                                     : errno;
                }
                if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) {
                    // A target that holds no links (FAT, exFAT): the link is named, the rest goes on.
                    walk.leftOut << QStringLiteral("%1: bağlantı (%2); yedekleme yerinde bağlantı oluşturulamadı: %3")
                                        .arg(shown(e.relative), shown(e.target), fileErrorCause(error, FileUse::Write));
                } else if (error && nameRefused(error)) {
                    refused(error);
                } else if (error) {
                    throw Failure(fileErrorMessage(shown(copy), QStringLiteral("yazılamadı"), error, FileUse::Write));
                }
            } else {
                int refusal = 0;
                switch (copyFile(e.from, copy, goOn, refusal)) {
                case CopyOutcome::Copied: break;
                case CopyOutcome::NameRefused: refused(refusal); break;
                case CopyOutcome::NotAFile: {
                    struct stat info {};
                    walk.leftOut << QStringLiteral("%1: %2").arg(
                        shown(e.relative),
                        ::stat(e.from.constData(), &info) == 0 ? notCopied(info.st_mode) : QStringLiteral("okunmadı"));
                    break;
                }
                }
            }
            tick();
        }
        for (const Unmet& u : unmet) {
            const QString& path = databases[u.database].path;
            if (u.relative.isEmpty()) {
                QString name = QFileInfo(path).fileName();
                if (QFileInfo::exists(findInFolder(work, name))) name = QStringLiteral("harici-") + name;
                snapshot(path, QFile::encodeName(QDir(work).filePath(name)), goOn);
                result.externalDatabaseCopy = name;
            } else {
                // Its folders, where the walk stopped before them.
                const QByteArray to = into + '/' + u.relative;
                for (qsizetype slash = u.relative.indexOf('/'); slash >= 0; slash = u.relative.indexOf('/', slash + 1)) {
                    const QByteArray folder = into + '/' + u.relative.left(slash);
                    if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
                        throw Failure(fileErrorMessage(shown(folder), QStringLiteral("klasörü oluşturulamadı"), errno,
                                                       FileUse::Write));
                }
                snapshot(path, to, goOn);
            }
            tick();
        }
        // Whole on the disk first; only then does it take the name of a finished backup.
        flushTreeToDisk(into, goOn);
        renameNoReplace(work, finalFolder);
        // From here the backup is done: the folder is whole under its own name.
        work.clear();
        made.clear();
        result.backupFolder = finalFolder;
        result.status = BackupResult::Done;
        result.leftOut = walk.leftOut;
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
