/*
 * Checks that fileErrorCause turns an errno value or a std::error_code, together with the kind of
 * file use, into a Turkish cause followed by the system's own text in brackets, and that
 * fileErrorMessage wraps such a cause with a quoted path and a verb. The first test walks a fixed
 * table of error numbers. The second provokes real failures with POSIX calls in a temporary folder
 * and checks the errno they leave. The third remounts a small disk read-only and skips when no
 * such disk can be mounted. Expected bracket texts come from systemText, so no system wording is
 * hard-coded.
 */
#include "platform/files/file_error.h"

#include "file_faults.h"
#include "test_support.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// Found by googletest's printer lookup, this makes a failed EXPECT_EQ on QString values show them
// as quoted UTF-8 text instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The portable strerror-style message for an errno value, which fileErrorCause is expected to put
// in brackets after its own cause.
QString systemText(int error) { return QString::fromStdString(std::generic_category().message(error)); }

}  // namespace

// Each cause in Turkish, the system's own text in brackets after it.
TEST(FileErrorCause, SaysTheCauseInTurkishWithTheSystemsTextAfter) {
    const struct {
        int error;
        FileUse use;
        const char* cause;
    } cases[] = {
        {ENOSPC, FileUse::Write, "diskte yer kalmadı"},
        {EDQUOT, FileUse::Write, "diskte yer kalmadı"},
        {EACCES, FileUse::Write, "yazma izni yok"},
        {EPERM, FileUse::Write, "yazma izni yok"},
        {EACCES, FileUse::Read, "okuma izni yok"},
        {EACCES, FileUse::Any, "erişim izni yok"},
        {EROFS, FileUse::Write, "disk salt okunur"},
        {ENOENT, FileUse::Read, "dosya ya da klasör yok"},
        {ENOTDIR, FileUse::Any, "yolun bir parçası klasör değil"},
        {EISDIR, FileUse::Write, "bu bir klasör, dosya değil"},
        {EFBIG, FileUse::Write, "dosya bu disk için ya da izin verilen boyut için çok büyük"},
        {EIO, FileUse::Read, "disk okunamadı ya da yazılamadı (donanım ya da bağlantı hatası)"},
        {ENAMETOOLONG, FileUse::Any, "dosya adı çok uzun"},
        {EMFILE, FileUse::Any, "aynı anda açık dosya sayısı sınıra ulaştı"},
        {EPROTO, FileUse::Any, "dosya işlemi yapılamadı"},  // any other: the system's text says the rest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(systemText(c.error).toStdString());
        // Expected form is the cause, a space, an opening bracket, the system text and a closing
        // bracket; the last row, EPROTO, shows that an unlisted error still gets a general cause
        // with the system text after it.
        const QString expected = QString::fromUtf8(c.cause) + QStringLiteral(" (") + systemText(c.error) + u')';
        EXPECT_EQ(fileErrorCause(c.error, c.use), expected);
        // The same cause must come from a std::error_code in either category; on POSIX the system
        // category carries errno values too, so both overloads see the same number.
        EXPECT_EQ(fileErrorCause(std::error_code(c.error, std::generic_category()), c.use), expected);
        EXPECT_EQ(fileErrorCause(std::error_code(c.error, std::system_category()), c.use), expected);
    }
    // Zero means no error was recorded, so the text has no bracketed part; the call also shows
    // that the use argument can be left out.
    EXPECT_EQ(fileErrorCause(0), QStringLiteral("nedeni bilinmiyor"));
    // The message quotes the path in single quotes, then gives the verb, a colon and the cause
    // exactly as fileErrorCause would give it.
    EXPECT_EQ(fileErrorMessage(QStringLiteral("/yedek/FATURA.MDB"), QStringLiteral("yazılamadı"), ENOSPC),
              QStringLiteral("'/yedek/FATURA.MDB' yazılamadı: diskte yer kalmadı (%1)").arg(systemText(ENOSPC)));
}

// The causes as real operations meet them.
TEST(FileErrorCause, NamesWhatRealOperationsMeet) {
    TempFolder folder;
    // Opens for writing, creating or truncating, and writes 4096 zero bytes; returns errno from
    // whichever of open or write failed, or 0 when both worked, so one helper both makes files and
    // provokes write faults.
    auto write = [](const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return errno;
        const char bytes[4096] = {};
        const int error = ::write(fd, bytes, sizeof bytes) < 0 ? errno : 0;
        ::close(fd);
        return error;
    };
    // Each fault performs a real operation and returns its errno; /dev/full is a Linux device on
    // which every write fails with ENOSPC, which the write lambda passes back.
    const struct {
        const char* what;
        std::function<int()> fault;
        FileUse use;
        const char* cause;
    } cases[] = {
        {"a full device", [&] { return write(QStringLiteral("/dev/full")); }, FileUse::Write, "diskte yer kalmadı"},
        {"a file that is not there",
         [&] { return ::open(QFile::encodeName(folder.file("yok.txt")).constData(), O_RDONLY) < 0 ? errno : 0; },
         FileUse::Read, "dosya ya da klasör yok"},
        {"a folder without write permission",
         [&] {
             // The folder gets mode 0500, read and execute for its owner only, so creating a file
             // inside it is refused.
             const QString locked = folder.file("kilitli");
             std::filesystem::create_directory(QFile::encodeName(locked).toStdString());
             ::chmod(QFile::encodeName(locked).constData(), 0500);
             const PermissionsApply permissions;
             return write(locked + QStringLiteral("/yeni.txt"));
         },
         FileUse::Write, "yazma izni yok"},
        {"a file where a folder should be",
         [&] {
             // A regular file is made first, so creating a folder beneath it fails with ENOTDIR;
             // the non-throwing create_directories overload reports that through the error_code.
             write(folder.file("dosya"));
             std::error_code error;
             std::filesystem::create_directories(QFile::encodeName(folder.file("dosya/alt")).toStdString(), error);
             return error.value();
         },
         FileUse::Write, "yolun bir parçası klasör değil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int error = c.fault();
        // Stops this case if the operation unexpectedly worked, since the cause check below would
        // then compare against an error that never happened.
        ASSERT_NE(error, 0);
        EXPECT_EQ(fileErrorCause(error, c.use),
                  QString::fromUtf8(c.cause) + QStringLiteral(" (") + systemText(error) + u')');
    }
}

// A disk mounted read-only refuses a write as read-only, whoever writes.
TEST(FileErrorCause, NamesAReadOnlyDisk) {
    const SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    // MS_REMOUNT with MS_RDONLY makes the mounted disk read-only in place; the open with O_CREAT
    // below must then fail, and the errno it leaves is expected to read as EROFS.
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const int fd = ::open(QFile::encodeName(disk.file("yeni.txt")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_LT(fd, 0);
    EXPECT_EQ(fileErrorCause(errno, FileUse::Write), QStringLiteral("disk salt okunur (%1)").arg(systemText(EROFS)));
}
