#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace belgeon {

// Writes one .xlsx workbook with one worksheet. Cells are addressed from 1
// (row 1, column 1 is A1). Nothing reaches the target path until save()
// succeeds: the workbook is written to a temporary file beside it and renamed
// over the target in one step, so a failed save leaves an earlier file as it was.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    const QString& path() const { return path_; }

    // A text cell. An empty text leaves the cell empty, and so does a text
    // longer than a cell holds (kMaxCellText characters): that cell is listed in
    // skippedCells() and the rest of the workbook is written as usual.
    void writeText(int row, int column, const QString& text);
    // A number cell.
    void writeNumber(int row, int column, double value);

    // Writes the file. False with error() set when any step failed (a cell
    // that could not be written, a folder that cannot be written).
    bool save();
    const QString& error() const { return error_; }

    // The cells left empty by writeText(), as (row, column), in the order written.
    const std::vector<std::pair<int, int>>& skippedCells() const { return skipped_; }

    static constexpr int kMaxCellText = 32767;

private:
    void note(const QString& what);

    QString path_;
    QString target_;  // the file written: path_, or the file its links lead to
    QString tempPath_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString error_;
    std::vector<std::pair<int, int>> skipped_;
    bool saved_ = false;
};

}  // namespace belgeon
