/*
 * Reads and writes whole files through POSIX calls and returns errno values for fileErrorCause. A
 * write first follows links with endOfLinks to the file that is really replaced. It then makes a
 * free random name beside that file with sideName, fills it with writeAll, copies the old
 * permission bits and syncs it to disk. Finally it renames it over the target, so the target holds
 * either all of its old bytes or all of the new ones.
 */
#include "platform/files/whole_file.h"

#include "platform/files/file_error.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

namespace belgeon {

// The buffer is cleared first, so a failed read never leaves earlier contents in it.
int readWholeFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info {};
    // Opening a folder read-only can succeed, so a folder is refused with EISDIR before any read.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read broken by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            bytes.clear();
            return error;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return 0;
}

namespace {

// Follows at most 40 hops. A path that is no link, or that does not exist (lstat fails), ends the
// walk and is returned as it is. A relative target is joined to the link's own folder: "/a/l"
// leading to "x" becomes "/a/x".
QByteArray endOfLinks(const QByteArray& path, int& error) {
    QByteArray at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(at.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.constData(), to.data(), size_t(to.size()));
        // A result that fills the whole buffer may have been cut off, so it is reported as
        // ENAMETOOLONG.
        if (n < 0 || n >= to.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        to.truncate(n);
        if (!to.startsWith('/')) {
            const qsizetype slash = at.lastIndexOf('/');
            to = slash < 0 ? to : at.left(slash + 1) + to;
        }
        at = to;
    }
    error = ELOOP;
    return {};
}

QByteArray sideName(const QByteArray& file, const QByteArray& tail) {
    const qsizetype slash = file.lastIndexOf('/');
    // The folder is used to look up its longest name: "f" gives ".", "/f" gives "/", and "/a/f"
    // gives "/a".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
    QByteArray name = file.mid(slash + 1);
    const long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    // Room is left for the dot and the tail: with 255 and a tail of 6 bytes, the name keeps at
    // most 248 bytes.
    const qsizetype room = (longest > 0 ? longest : NAME_MAX) - 1 - tail.size();
    if (name.size() > room) {
        name.truncate(std::max<qsizetype>(room, 0));
        while (!name.isEmpty() && (uchar(name.back()) & 0xC0) == 0x80) name.chop(1);  // a character's tail
        if (!name.isEmpty() && uchar(name.back()) >= 0xC0) name.chop(1);             // its head alone
    }
    return file.left(slash + 1) + name + '.' + tail;
}

}  // namespace

QString fileAtTheEndOfLinks(const QString& path, int& error) {
    const QByteArray at = endOfLinks(QFile::encodeName(path), error);
    return at.isEmpty() ? QString() : QFile::decodeName(at);
}

QString sideNameBeside(const QString& file, const QString& tail) {
    return QFile::decodeName(sideName(QFile::encodeName(file), QFile::encodeName(tail)));
}

int writeWholeFile(const QString& path, const QByteArray& bytes) {
    // A link stays a link: the file it leads to gets the bytes, written
    // aside in that file's own folder.
    int linkError = 0;
    const QByteArray target = endOfLinks(QFile::encodeName(path), linkError);
    // An empty target only comes back on a link error, with linkError set.
    if (target.isEmpty()) return linkError;
    struct stat info {};
    const bool existing = ::stat(target.constData(), &info) == 0;
    if (existing && S_ISDIR(info.st_mode)) return EISDIR;
    // A file that may not be written is refused here; otherwise the rename would replace it
    // anyway, because only its folder's rights count.
    if (existing && ::access(target.constData(), W_OK) != 0) return errno;

    QByteArray aside;
    int fd = -1;
    // Tries up to 100 random base-36 names. O_EXCL never reuses an existing file, and any error
    // other than EEXIST ends the write at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        aside = sideName(target, QByteArray::number(QRandomGenerator::global()->generate(), 36));
        fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    // Every failure after the open closes the side file and removes it, so nothing is left beside
    // the target.
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(aside.constData());
        return error;
    };
    if (const int error = writeAll(fd, bytes.constData(), bytes.size())) return fail(error);
    if (existing && ::fchmod(fd, info.st_mode & 07777) != 0) return fail(errno);
    // The bytes reach the disk before the name points at them.
    if (::fsync(fd) != 0) return fail(errno);
    // The descriptor is gone even when close fails, so it is only unlinked here, not closed a
    // second time through fail.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(aside.constData());
        return error;
    }
    if (::rename(aside.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(aside.constData());
        return error;
    }
    return 0;
}

int writeAll(int fd, const char* data, qsizetype size) {
    for (qsizetype at = 0; at < size;) {
        const ssize_t w = ::write(fd, data + at, size_t(size - at));
        if (w < 0 && errno == EINTR) continue;
        // A write that takes nothing and says no cause is a full disk.
        if (w <= 0) return w < 0 ? errno : ENOSPC;
        at += w;
    }
    return 0;
}

QString foldersMadeOrWhy(const QString& folder) {
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    const bool known = made.category() == std::generic_category() || made.category() == std::system_category();
    // An error from another category has no errno value, so it is reported as EIO.
    const int error = !made ? 0 : (known ? made.value() : EIO);
    return error ? fileErrorMessage(folder, QStringLiteral("klasörü oluşturulamadı"), error, FileUse::Write) : QString();
}

}  // namespace belgeon
