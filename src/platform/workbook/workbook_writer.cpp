#include "platform/workbook/workbook_writer.h"

#include "platform/files/file_error.h"
#include "platform/files/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>

namespace belgeon {

struct WorkbookWriter::Impl {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
};

namespace {

// The library's failure in Turkish; `error` is the errno it left behind.
QString describe(lxw_error e, int error = 0) {
    const QString library = QString::fromUtf8(lxw_strerror(e));
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return fileErrorCause(ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return error ? fileErrorCause(error, FileUse::Write) : QStringLiteral("dosya yazılamadı (%1)").arg(library);
    default: return library;
    }
}

}  // namespace

WorkbookWriter::WorkbookWriter(const QString& path) : path_(QFileInfo(path).absoluteFilePath()), impl_(new Impl) {
    // Written aside beside the file it replaces, at the end of the links to it
    // (a link stays a link), so that the final rename stays on one file system;
    // the temporary name is never longer than that folder takes.
    int linkError = 0;
    target_ = fileAtTheEndOfLinks(path_, linkError);
    if (target_.isEmpty()) {
        note(fileErrorMessage(path_, QStringLiteral("yazılamadı"), linkError, FileUse::Write));
        return;
    }
    QByteArray name = QFile::encodeName(sideNameBeside(target_, QStringLiteral("XXXXXX")));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        note(fileErrorMessage(QFileInfo(target_).absolutePath(), QStringLiteral("klasörüne yazılamıyor"), errno,
                              FileUse::Write));
        return;
    }
    ::close(fd);
    tempPath_ = QFile::decodeName(name);
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    impl_->book = workbook_new_opt(QFile::encodeName(tempPath_).constData(), &options);
    if (!impl_->book) {
        note(QStringLiteral("çalışma kitabı oluşturulamadı"));
        return;
    }
    impl_->sheet = workbook_add_worksheet(impl_->book, nullptr);
    if (!impl_->sheet) note(QStringLiteral("çalışma sayfası eklenemedi"));
}

WorkbookWriter::~WorkbookWriter() {
    if (impl_->book) {
        // Never saved: close quietly and remove the half-made file.
        workbook_close(impl_->book);
        impl_->book = nullptr;
    }
    if (!saved_ && !tempPath_.isEmpty()) QFile::remove(tempPath_);
}

void WorkbookWriter::note(const QString& what) {
    if (error_.isEmpty()) error_ = what;
}

void WorkbookWriter::writeText(int row, int column, const QString& text) {
    if (!impl_->sheet || text.isEmpty()) return;
    const QByteArray utf8 = text.toUtf8();
    const lxw_error e = worksheet_write_string(impl_->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                               utf8.constData(), nullptr);
    // The library refuses a text over kMaxCellText characters.
    if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) skipped_.emplace_back(row, column);
    else if (e != LXW_NO_ERROR) note(QStringLiteral("hücre %1,%2: %3").arg(row).arg(column).arg(describe(e)));
}

void WorkbookWriter::writeNumber(int row, int column, double value) {
    if (!impl_->sheet) return;
    const lxw_error e = worksheet_write_number(impl_->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, nullptr);
    if (e != LXW_NO_ERROR) note(QStringLiteral("hücre %1,%2: %3").arg(row).arg(column).arg(describe(e)));
}

namespace {

// The library formats numbers (cell values, page margins) with printf, which
// follows LC_NUMERIC: under a decimal-comma locale it would write "0,7" into
// the XML and spoil the file. The C numeric locale is used while it writes.
class CNumericLocale {
public:
    CNumericLocale() {
        c_ = newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr)));
        if (c_) previous_ = uselocale(c_);
    }
    ~CNumericLocale() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_ = nullptr;
    locale_t previous_ = nullptr;
};

}  // namespace

bool WorkbookWriter::save() {
    if (impl_->book) {
        CNumericLocale numeric;
        errno = 0;
        const lxw_error e = workbook_close(impl_->book);
        const int error = errno;
        impl_->book = nullptr;
        impl_->sheet = nullptr;
        if (e != LXW_NO_ERROR) note(describe(e, error));
    }
    if (!error_.isEmpty()) {
        if (!tempPath_.isEmpty()) QFile::remove(tempPath_);
        return false;
    }
    if (std::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(target_).constData()) != 0) {
        note(fileErrorMessage(path_, QStringLiteral("yazılamadı"), errno, FileUse::Write));
        QFile::remove(tempPath_);
        return false;
    }
    QFile::setPermissions(target_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther);
    saved_ = true;
    return true;
}

}  // namespace belgeon
