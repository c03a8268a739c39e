#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace belgeon {

// One cell as the workbook stores it. A formula cell holds its last computed result.
// Dates: an .xls cell whose number format shows a date or time is a Date cell (a time
// alone falls on day 0 of the workbook's calendar); an .xlsx one is a Number with
// dateFormat set, its serial day turned into dateTime under the workbook's 1900 or
// 1904 calendar (a cell stored as an ISO date is a Date cell). Either way isDate()
// holds and dateTime gives the day and time.
struct WorkbookCell {
    enum class Type { Empty, Text, Number, Date, Boolean, Error };

    Type type = Type::Empty;
    // Text: the text (rich-text runs joined), never empty: an empty text is an empty
    // cell. Error: the error value as shown, e.g. "#N/A".
    QString text;
    // Number: the value; with a date format the serial day in the workbook's date system.
    // Boolean: 1 or 0.
    double number = 0;
    // Number: its number format shows a date or a time.
    bool dateFormat = false;
    // Date, and Number with a date format: the day and time shown, as wall-clock values
    // (Qt::UTC, so that no daylight-saving gap moves them). Invalid when the number is no
    // day of the calendar (negative, past the year 9999).
    QDateTime dateTime;

    bool isEmpty() const { return type == Type::Empty; }
    // A date cell (.xls) or a number shown as a date or time (.xlsx).
    bool isDate() const { return type == Type::Date || (type == Type::Number && dateFormat); }
};

// A cell that holds a value, with its column (from 1).
struct RowCell {
    int column = 0;
    WorkbookCell cell;
};

// The rows firstRow()..lastRow() of the sheet read, columns 1..columns(). Rows the
// file does not hold and cells beyond the sheet's used range read as empty cells.
class WorkbookRows {
public:
    int firstRow() const { return first_; }
    int lastRow() const { return last_; }
    int columns() const { return columns_; }
    // Row and column from 1.
    const WorkbookCell& cell(int row, int column) const;
    // The cells of a row, columns 1..columns() at [0..columns()-1]; nullptr for
    // a row without a value (one look-up for a whole row).
    const std::vector<WorkbookCell>* row(int row) const;
    // No cell of the range holds a value.
    bool isEmpty() const { return rows_.empty(); }

private:
    friend class WorkbookReader;
    int first_ = 1;
    int last_ = 0;
    int columns_ = 0;
    // Only the rows holding at least one value, each with columns_ cells.
    std::map<int, std::vector<WorkbookCell>> rows_;
};

enum class WorkbookError {
    None,
    Missing,        // no such file, or it cannot be opened
    NotAWorkbook,   // neither an .xls nor an .xlsx workbook
    Damaged,        // truncated or corrupt: the zip, the XML, the compound file
    Encrypted,      // saved with a password
    NotAWorksheet,  // no sheet of the workbook is a worksheet
    TooLarge,       // more than a read may keep: an .xlsx's shared strings and formats with a row, an .xls
                    // sheet's cells; or more memory than the read was given
    Unreadable,     // a sound file whose records this reader cannot read whole
};

// Reads one sheet of an .xls or .xlsx workbook, told apart by content, not by name:
// the active sheet, the one shown when the workbook was saved; the first worksheet
// when the workbook records none or a chart sheet was active. Cells are addressed
// from 1. An .xlsx sheet is streamed in one walk after its cell formats and
// shared strings, which are kept whole: memory does not grow with the rows, and
// a workbook whose shared strings and formats with one row need more than
// 128 MiB is refused as too large. An .xls sheet (65,536 rows at most) is read
// whole by open() and kept compact, its compound file read a sector at a time.
// A sheet breaking the grid (a row of more
// than 16,384 cells, a cell outside its row, rows out of order or past 1,048,576)
// is damaged where the read reaches it, as is a number cell holding NaN or an
// infinity, and an .xlsx part carrying a DOCTYPE (refused before anything it
// declares is expanded). A read that runs out of memory is refused as too large.
class WorkbookReader {
public:
    explicit WorkbookReader(const QString& path);
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    const QString& path() const { return path_; }

    // Opens the workbook and finds the sheet to read. False with error() set.
    bool open();
    // Reads rows firstRow..lastRow (from 1), columns 1..columns, of the sheet found by
    // open(). An empty range (lastRow < firstRow) reads nothing. False with error() set.
    bool read(int firstRow, int lastRow, int columns, WorkbookRows& rows);
    // The same rows handed to `row` one at a time, in order, as the sheet is read,
    // each that holds a value with its cells (columns 1..columns at [0..columns-1]);
    // none is kept, so memory does not grow with the rows. `row` returns false to
    // stop the read (which then succeeds). False with error() set, perhaps after
    // some rows were handed over.
    using RowSink = std::function<bool(int row, const std::vector<WorkbookCell>& cells)>;
    bool readRows(int firstRow, int lastRow, int columns, const RowSink& row);
    // The same rows, each as the cells of it that hold a value, in column
    // order: a read costs what the rows hold, however many columns it takes.
    using RowCellsSink = std::function<bool(int row, const std::vector<RowCell>& cells)>;
    bool readRowCells(int firstRow, int lastRow, int columns, const RowCellsSink& row);

    // After open(): the name of the sheet read, and whether dates count from 1904.
    const QString& sheetName() const;
    bool dates1904() const;
    // After open(): the workbook recorded no active worksheet, so the first worksheet is read.
    bool sheetFallback() const;

    WorkbookError errorKind() const { return errorKind_; }
    // A message naming the file, for the user.
    const QString& error() const { return error_; }

    // Implemented per file format.
    class Source;

private:
    void fail(WorkbookError kind, const QString& detail);
    bool outOfMemory();

    QString path_;
    std::unique_ptr<Source> source_;
    WorkbookError errorKind_ = WorkbookError::None;
    QString error_;
};

// A cell's name as a sheet shows it: column 55, row 12 is "BC12".
QString cellReference(int row, int column);

// The day and time of a serial day number (.xlsx dates): counted from 1900 with its
// phantom 29 February, or from 1904. Invalid for a number that is no day.
QDateTime workbookDateTime(double serial, bool dates1904);

// A number format code that shows a date or a time: d, m, y, h or s outside quoted
// text, square brackets, backslash escapes and padding or fill characters (_x, *x).
bool isDateFormatCode(const QString& code);
// A built-in number format that shows a date or a time (14 to 22).
bool isBuiltInDateFormat(int id);

}  // namespace belgeon
