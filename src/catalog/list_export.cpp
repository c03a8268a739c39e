/*
 * Writes a list to a workbook and words the outcome. exportList writes cells through the caller's
 * field accessor, finishExport saves the workbook and fills an ExportResult with the error or the
 * skipped cells, and the two message functions read that result afterwards.
 */
#include "catalog/list_export.h"

#include "platform/workbook/workbook_reader.h"
#include "platform/workbook/workbook_writer.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

namespace belgeon {

ExportResult exportList(const ListDefinition& def, int rowCount, const FieldText& value, const QString& folder,
                        const Progress& progress) {
    ExportResult result;
    result.path = QDir(folder).filePath(def.exportFileName);
    WorkbookWriter book(result.path);
    for (const auto& c : def.exportColumns) book.writeText(1, c.column, c.header);
    for (int row = 0; row < rowCount; ++row) {
        // Data rows are offset by three, so record 0 lands in workbook row 3 and row 2 stays
        // empty.
        for (const auto& c : def.exportColumns) book.writeText(row + 3, c.column, value(row, c.field));
        // Reports every 500 rows: after index 499 it sends (500, total), after 999 (1000, total);
        // a last partial block is not reported.
        if (progress && row % 500 == 499) progress(row + 1, rowCount);
    }
    finishExport(book, result);
    return result;
}

void finishExport(WorkbookWriter& book, ExportResult& result) {
    // A failed save sets only error; skippedCells is taken from the writer only after a successful
    // save.
    result.ok = book.save();
    if (!result.ok) result.error = book.error();
    else result.skippedCells = book.skippedCells();
}

QString exportFailedMessage(const ExportResult& result) {
    return QStringLiteral("Excel dosyası yazılamadı (%1): %2").arg(QDir::toNativeSeparators(result.path), result.error);
}

QString exportSkippedMessage(const ExportResult& result) {
    if (result.skippedCells.empty()) return {};
    // By row: "satır 3 (D3)", "satır 9 (C9, E9)".
    constexpr int kShownRows = 10;
    QStringList rows;
    int rowCount = 0;
    int lastRow = -1;
    QStringList cells;
    auto flush = [&] {
        // Rows past the tenth are still counted but not listed: with skipped cells in 12 rows, the
        // first 10 are named and the text ends saying 2 rows more.
        if (lastRow >= 0 && rowCount <= kShownRows)
            rows << QStringLiteral("satır %1 (%2)").arg(lastRow).arg(cells.join(QStringLiteral(", ")));
        cells.clear();
    };
    for (const auto& [row, column] : result.skippedCells) {
        if (row != lastRow) {
            flush();
            lastRow = row;
            ++rowCount;
        }
        cells << cellReference(row, column);
    }
    // Emits the last row's cells, which no change of row follows.
    flush();
    QString text = QStringLiteral("Excel dosyası yazıldı (%1), ancak metni bir hücrenin alabileceği %2 karakterden "
                                  "uzun olan hücreler boş bırakıldı: %3")
                       .arg(QDir::toNativeSeparators(result.path),
                            QLocale(QLocale::Turkish, QLocale::Turkey).toString(WorkbookWriter::kMaxCellText),
                            rows.join(QStringLiteral(", ")));
    if (rowCount > kShownRows) text += QStringLiteral(" ve %1 satır daha").arg(rowCount - kShownRows);
    return text + u'.';
}

}  // namespace belgeon
