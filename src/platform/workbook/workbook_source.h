#pragma once

// What the reader asks of each file format.

#include "platform/workbook/workbook_reader.h"

#include <algorithm>
#include <vector>

namespace belgeon {

struct SourceFailure {
    WorkbookError kind = WorkbookError::None;
    QString detail;
};

class WorkbookReader::Source {
public:
    virtual ~Source() = default;
    // Hands over, in row order, each row within first..last holding a value,
    // its cells of columns 1..columns that hold one; stops when `sink` returns false.
    virtual bool read(int first, int last, int columns, const WorkbookReader::RowCellsSink& sink,
                      SourceFailure& failure) = 0;

    QString sheetName;
    // The workbook records no active tab, or one that is no worksheet: the first worksheet is read.
    bool sheetFallback = false;
    bool dates1904 = false;
};

inline bool holdsValue(const WorkbookCell& cell) {
    return !cell.isEmpty() && !(cell.type == WorkbookCell::Type::Text && cell.text.isEmpty());
}

// Stores a cell in its row, which keeps the cells holding a value in column
// order: one that holds none (an empty text holds none) is not stored, and
// with `replace` takes the place of what the column held (a later cell of the
// same place takes it).
inline void putCell(std::vector<RowCell>& row, int column, WorkbookCell&& cell, bool replace = false) {
    auto at = row.end();
    if (!row.empty() && row.back().column >= column) {
        at = std::lower_bound(row.begin(), row.end(), column, [](const RowCell& c, int col) { return c.column < col; });
    }
    const bool there = at != row.end() && at->column == column;
    if (!holdsValue(cell)) {
        if (replace && there) row.erase(at);
        return;
    }
    if (there) at->cell = std::move(cell);
    else row.insert(at, RowCell{column, std::move(cell)});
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
