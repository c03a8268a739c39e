#include "platform/files/whole_file.h"

#include "platform/files/file_error.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace belgeon {

int readWholeFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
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

int writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    struct stat info {};
    const bool existing = ::stat(target.constData(), &info) == 0;
    if (existing && S_ISDIR(info.st_mode)) return EISDIR;
    if (existing && ::access(target.constData(), W_OK) != 0) return errno;

    QByteArray aside;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        aside = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(aside.constData());
        return error;
    };
    if (const int error = writeAll(fd, bytes.constData(), bytes.size())) return fail(error);
    if (existing && ::fchmod(fd, info.st_mode & 07777) != 0) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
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
    const int error = !made ? 0 : (known ? made.value() : EIO);
    return error ? fileErrorMessage(folder, QStringLiteral("klasörü oluşturulamadı"), error, FileUse::Write) : QString();
}

}  // namespace belgeon
