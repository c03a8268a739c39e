/*
 * Opens an .xls or .xlsx workbook by its first bytes, hands every read to the matching format
 * source, and turns each failure into an error kind plus a Turkish message naming the file. open()
 * must succeed before any read. readRowCells() is the one path to the source: readRows() spreads
 * its sparse rows over one reused dense row, and read() keeps those dense rows in a WorkbookRows
 * map. The free helpers for cell names, serial day numbers and date formats sit here too.
 */
#include "platform/workbook/workbook_reader.h"

#include "platform/files/file_error.h"
#include "platform/workbook/workbook_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>

namespace belgeon {

namespace {

constexpr int kMaxColumns = 16384;  // XFD, the last column a sheet has

}  // namespace

const WorkbookCell& WorkbookRows::cell(int row, int column) const {
    // One static empty cell whose reference stays valid for callers, given for a column out of
    // range and for any row the map lacks.
    static const WorkbookCell empty;
    if (column < 1 || column > columns_) return empty;
    const auto it = rows_.find(row);
    // rows_ holds only rows with a value, each of columns_ cells, so column - 1 is in range once
    // the check above passed.
    return it == rows_.end() ? empty : it->second[size_t(column - 1)];
}

const std::vector<WorkbookCell>* WorkbookRows::row(int row) const {
    const auto it = rows_.find(row);
    return it == rows_.end() ? nullptr : &it->second;
}

WorkbookReader::WorkbookReader(const QString& path) : path_(path) {}

WorkbookReader::~WorkbookReader() = default;

const QString& WorkbookReader::sheetName() const {
    static const QString none;
    return source_ ? source_->sheetName : none;
}

bool WorkbookReader::dates1904() const { return source_ && source_->dates1904; }

bool WorkbookReader::sheetFallback() const { return source_ && source_->sheetFallback; }

void WorkbookReader::fail(WorkbookError kind, const QString& detail) {
    errorKind_ = kind;
    const QString file = QDir::toNativeSeparators(path_);
    switch (kind) {
    // None clears the message as well, so a fresh open() carries no earlier error text.
    case WorkbookError::None: error_.clear(); return;
    case WorkbookError::Missing:
        // Without detail the path does not exist or is a folder; with detail it exists but the
        // open call failed, the detail giving the cause.
        error_ = detail.isEmpty() ? QStringLiteral("'%1' dosyası bulunamadı.").arg(file)
                                  : QStringLiteral("'%1' dosyası açılamadı: %2").arg(file, detail);
        return;
    case WorkbookError::NotAWorkbook:
        error_ = QStringLiteral("'%1' bir Excel çalışma kitabı değil.").arg(file);
        return;
    case WorkbookError::Damaged:
        error_ = QStringLiteral("'%1' dosyası bozuk, okunamadı: %2").arg(file, detail);
        return;
    case WorkbookError::Encrypted:
        error_ = QStringLiteral("'%1' parola ile korunuyor; parolasız kaydedilmiş bir kopyasını seçin.").arg(file);
        return;
    case WorkbookError::NotAWorksheet:
        error_ = QStringLiteral("'%1' dosyasında çalışma sayfası yok.").arg(file);
        return;
    case WorkbookError::TooLarge:
    case WorkbookError::Unreadable:
        error_ = QStringLiteral("'%1' dosyası okunamadı: %2.").arg(file, detail);
        return;
    }
}

// An allocation refused anywhere in a read: what the source held is let go,
// and the workbook refused as too large.
bool WorkbookReader::outOfMemory() {
    source_.reset();
    fail(WorkbookError::TooLarge, QStringLiteral("okumaya bellek yetmedi"));
    return false;
}

bool WorkbookReader::open() {
    // Reset first, so a second open() keeps neither an earlier sheet nor an earlier error.
    source_.reset();
    fail(WorkbookError::None, {});
    const QFileInfo info(path_);
    if (!info.exists() || info.isDir()) {
        fail(WorkbookError::Missing, {});
        return false;
    }
    // Opened here only to tell an unopenable file apart and to take its first bytes; the format
    // source opens the path again itself.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(WorkbookError::Missing, fileErrorCause(errno, FileUse::Read));
        return false;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // Told apart by content: the compound-file signature (.xls, or an encrypted
    // .xlsx) or a zip's local header (.xlsx).
    const QByteArray head = file.read(8);
    // Closed before a source opens the same path.
    file.close();
    static const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    SourceFailure failure;
    try {
        if (head == compound) source_ = openXlsSource(path_, failure);
        else if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) source_ = openXlsxSource(path_, failure);
        else failure.kind = WorkbookError::NotAWorkbook;
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    if (!source_) {
        // A source that failed without naming a kind is taken as damaged.
        fail(failure.kind == WorkbookError::None ? WorkbookError::Damaged : failure.kind, failure.detail);
        return false;
    }
    return true;
}

bool WorkbookReader::read(int firstRow, int lastRow, int columns, WorkbookRows& rows) {
    rows = WorkbookRows();
    rows.first_ = firstRow;
    rows.last_ = lastRow;
    // Clamped as readRows() clamps it, so every stored row has exactly columns_ cells.
    rows.columns_ = std::clamp(columns, 0, kMaxColumns);
    const bool ok = readRows(firstRow, lastRow, columns, [&](int row, const std::vector<WorkbookCell>& cells) {
        rows.rows_.emplace(row, cells);
        return true;
    });
    // A failed read leaves no partial rows, only the range that was asked for.
    if (!ok) rows.rows_.clear();
    return ok;
}

bool WorkbookReader::readRowCells(int firstRow, int lastRow, int columns, const RowCellsSink& row) {
    columns = std::clamp(columns, 0, kMaxColumns);
    if (!source_) {
        // An error that open() already recorded is kept, not overwritten.
        if (errorKind_ == WorkbookError::None) fail(WorkbookError::Damaged, QStringLiteral("açılmadı"));
        return false;
    }
    if (firstRow < 1) firstRow = 1;
    // Nothing to read counts as success with no row handed over, e.g. rows 5..4 or zero columns.
    if (lastRow < firstRow || columns == 0) return true;
    SourceFailure failure;
    bool read = false;
    try {
        read = source_->read(firstRow, lastRow, columns, row, failure);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    if (!read) {
        fail(failure.kind == WorkbookError::None ? WorkbookError::Damaged : failure.kind, failure.detail);
        return false;
    }
    return true;
}

bool WorkbookReader::readRows(int firstRow, int lastRow, int columns, const RowSink& row) {
    columns = std::clamp(columns, 0, kMaxColumns);
    // One row of every column, made once; each row puts back only the cells it set.
    std::vector<WorkbookCell> dense;
    return readRowCells(firstRow, lastRow, columns, [&](int r, const std::vector<RowCell>& cells) {
        // Sized on the first row handed over, so a range with no values never allocates it.
        if (dense.empty()) dense.resize(size_t(columns));
        for (const RowCell& c : cells) dense[size_t(c.column - 1)] = c.cell;
        const bool more = row(r, dense);
        // Putting back only the cells just set keeps each row's cost to its values, not to its
        // width.
        for (const RowCell& c : cells) dense[size_t(c.column - 1)] = WorkbookCell();
        return more;
    });
}

QString cellReference(int row, int column) {
    QString letters;
    // Bijective base 26: column 27 gives 'A' from 26 % 26, then 26 / 26 = 1 gives another 'A', so
    // "AA".
    for (; column > 0; column = (column - 1) / 26) letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters + QString::number(row);
}

QDateTime workbookDateTime(double serial, bool dates1904) {
    // NaN, infinities, negatives and serials at or past the bound give an invalid date-time.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0) return {};
    double whole = std::floor(serial);
    // The fraction is rounded to whole seconds; one that rounds to 86400 carries into the next
    // day, e.g. 1.9999999 becomes day 2 at 00:00:00.
    qint64 seconds = std::llround((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    const qint64 days = qint64(whole);
    QDate date;
    if (dates1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else if (days < 60) {
        // Day 0 is shown as "0 January 1900": the day before the first.
        date = QDate(1899, 12, 31).addDays(days);
    } else if (days == 60) {
        return {};  // 29 February 1900, a day the calendar never had
    } else {
        // The base one day earlier absorbs the phantom day: day 61 is 1 March 1900.
        date = QDate(1899, 12, 30).addDays(days);
    }
    if (!date.isValid() || date.year() > 9999) return {};
    // seconds is below 86400 here, so addSecs never wraps past midnight.
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

bool isBuiltInDateFormat(int id) { return id >= 14 && id <= 22; }

bool isDateFormatCode(const QString& code) {
    bool quoted = false;
    bool bracket = false;
    // Quoted text runs to the next quote and a bracket to its closing bracket, both ignored:
    // "\"days\" 0" shows no date, while "dd/mm/yyyy" does at its first d.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The character after it is skipped along with it, so "_m" or "\\y" never count as
            // date letters.
            ++i;  // an escaped character, a padding or a fill character
        } else {
            // Compared case-insensitively, so "DD" counts as well as "dd".
            switch (c.toLower().unicode()) {
            case u'd':
            case u'm':
            case u'y':
            case u'h':
            case u's': return true;
            default: break;
            }
        }
    }
    return false;
}

}  // namespace belgeon
