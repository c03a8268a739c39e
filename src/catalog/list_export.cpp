#include "catalog/list_export.h"

#include "platform/workbook/workbook_writer.h"

#include <QDir>

namespace belgeon {

ExportResult exportList(const ListDefinition& def, int rowCount, const FieldText& value, const QString& folder,
                        const Progress& progress) {
    ExportResult result;
    result.path = QDir(folder).filePath(def.exportFileName);
    WorkbookWriter book(result.path);
    for (const auto& c : def.exportColumns) book.writeText(1, c.column, c.header);
    for (int row = 0; row < rowCount; ++row) {
        for (const auto& c : def.exportColumns) book.writeText(row + 3, c.column, value(row, c.field));
        if (progress && row % 500 == 499) progress(row + 1, rowCount);
    }
    result.ok = book.save();
    if (!result.ok) result.error = book.error();
    return result;
}

QString exportFailedMessage(const ExportResult& result) {
    return QStringLiteral("Excel dosyası yazılamadı (%1): %2").arg(QDir::toNativeSeparators(result.path), result.error);
}

}  // namespace belgeon
