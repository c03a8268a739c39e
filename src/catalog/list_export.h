#pragma once

#include "catalog/list_definitions.h"
#include "catalog/list_printout.h"

#include <QString>

#include <utility>
#include <vector>

namespace belgeon {

struct ExportResult {
    bool ok = false;
    QString path;   // the workbook written
    QString error;  // why it was not written
    // Cells left empty, as (row, column): their text is longer than a cell holds.
    std::vector<std::pair<int, int>> skippedCells;
};

// Writes the list to `folder`/<the list's file name>: headers in row 1, row 2
// empty, one row per record from row 3, in the given order. On failure an
// earlier file of that name is left as it was and the result says why.
ExportResult exportList(const ListDefinition& def, int rowCount, const FieldText& value, const QString& folder,
                        const Progress& progress = {});

// The message shown when an export failed.
QString exportFailedMessage(const ExportResult& result);
// The message shown after an export that left cells empty, naming their rows;
// empty when every cell was written.
QString exportSkippedMessage(const ExportResult& result);

class WorkbookWriter;
// Saves `book` into `result`: whether it was written, why not, the cells it left empty.
void finishExport(WorkbookWriter& book, ExportResult& result);

}  // namespace belgeon
