#pragma once

#include <QString>

#include <memory>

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

    // A text cell. An empty text leaves the cell empty.
    void writeText(int row, int column, const QString& text);
    // A number cell.
    void writeNumber(int row, int column, double value);

    // Writes the file. False with error() set when any step failed (a cell
    // that could not be written, a folder that cannot be written).
    bool save();
    const QString& error() const { return error_; }

private:
    void note(const QString& what);

    QString path_;
    QString tempPath_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString error_;
    bool saved_ = false;
};

}  // namespace belgeon
