#pragma once

// What the reader asks of each file format.

#include "platform/workbook/workbook_reader.h"

namespace belgeon {

struct SourceFailure {
    WorkbookError kind = WorkbookError::None;
    QString detail;
};

class WorkbookReader::Source {
public:
    virtual ~Source() = default;
    // Hands over, in row order, each row within first..last holding a value,
    // columns 1..columns; stops when `sink` returns false.
    virtual bool read(int first, int last, int columns, const WorkbookReader::RowSink& sink,
                      SourceFailure& failure) = 0;

    QString sheetName;
    // The workbook records no active tab, or one that is no worksheet: the first worksheet is read.
    bool sheetFallback = false;
    bool dates1904 = false;
};

// Stores a cell that holds a value (an empty text holds none) in its row; a row
// gets its cells on its first value.
inline void putCell(std::vector<WorkbookCell>& row, int columns, int column, WorkbookCell&& cell) {
    if (cell.isEmpty() || (cell.type == WorkbookCell::Type::Text && cell.text.isEmpty())) return;
    if (row.empty()) row.resize(size_t(columns));
    row[size_t(column - 1)] = std::move(cell);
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
