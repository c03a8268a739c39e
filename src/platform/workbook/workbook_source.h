#pragma once

// What the reader asks of each file format.

#include "platform/workbook/workbook_reader.h"

namespace belgeon {

struct SourceFailure {
    WorkbookError kind = WorkbookError::None;
    QString detail;
};

using WorkbookRowMap = std::map<int, std::vector<WorkbookCell>>;

class WorkbookReader::Source {
public:
    virtual ~Source() = default;
    // Adds the cells holding a value within rows first..last, columns 1..columns.
    virtual bool read(int first, int last, int columns, WorkbookRowMap& rows, SourceFailure& failure) = 0;

    QString sheetName;
    // The workbook records no active tab, or one that is no worksheet: the first worksheet is read.
    bool sheetFallback = false;
    bool dates1904 = false;
};

// Stores a cell that holds a value (an empty text holds none); a row gets its
// cells on its first value.
inline void putCell(WorkbookRowMap& rows, int columns, int row, int column, WorkbookCell&& cell) {
    if (cell.isEmpty() || (cell.type == WorkbookCell::Type::Text && cell.text.isEmpty())) return;
    std::vector<WorkbookCell>& cells = rows[row];
    if (cells.empty()) cells.resize(size_t(columns));
    cells[size_t(column - 1)] = std::move(cell);
}

// A cell showing a serial day under the given number format.
inline WorkbookCell numberCell(double value, bool dateFormat, bool dates1904) {
    WorkbookCell c;
    c.type = WorkbookCell::Type::Number;
    c.number = value;
    c.dateFormat = dateFormat;
    if (dateFormat) c.dateTime = workbookDateTime(value, dates1904);
    return c;
}

std::unique_ptr<WorkbookReader::Source> openXlsxSource(const QString& path, SourceFailure& failure);
std::unique_ptr<WorkbookReader::Source> openXlsSource(const QString& path, SourceFailure& failure);

}  // namespace belgeon
