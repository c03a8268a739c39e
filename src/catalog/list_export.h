#pragma once

#include "catalog/list_definitions.h"
#include "catalog/list_printout.h"

#include <QString>

namespace belgeon {

struct ExportResult {
    bool ok = false;
    QString path;   // the workbook written
    QString error;  // why it was not written
};

// Writes the list to `folder`/<the list's file name>: headers in row 1, row 2
// empty, one row per record from row 3, in the given order. On failure an
// earlier file of that name is left as it was and the result says why.
ExportResult exportList(const ListDefinition& def, int rowCount, const FieldText& value, const QString& folder,
                        const Progress& progress = {});

// The message shown when an export failed.
QString exportFailedMessage(const ExportResult& result);

}  // namespace belgeon
