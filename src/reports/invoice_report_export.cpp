/*
 * Writes the invoice report into RAPOR.xlsx in the given folder, row by row through one
 * WorkbookWriter, and leaves completing the result to finishExport.
 */
#include "reports/invoice_report_export.h"

#include "platform/workbook/workbook_writer.h"

#include <QDir>

namespace belgeon {

ExportResult exportInvoiceReport(const InvoiceReportRows& rows, const ReportTotals& totals,
                                 const QString& folder, const Progress& progress) {
    static const QString headings[] = {
        QStringLiteral("FATURA TARIHI"), QStringLiteral("FATURA NO"),  QStringLiteral("MÜŞTERİ KODU"),
        QStringLiteral("MÜŞTERİ ADI"),   QStringLiteral("ARA TOPLAM"), QStringLiteral("İSKONTO"),
        QStringLiteral("K.D.V"),         QStringLiteral("ÖZEL VERGİ"), QStringLiteral("GENEL TOPLAM")};
    ExportResult result;
    result.path = QDir(folder).filePath(QStringLiteral("RAPOR.xlsx"));
    WorkbookWriter book(result.path);
    for (int c = 0; c < 9; ++c) book.writeText(1, c + 1, headings[c]);
    int sheetRow = 3;
    const int total = int(rows.size());
    for (const InvoiceSummaryRecord& r : rows) {
        book.writeText(sheetRow, 1, str(r.fatura_tarihi));
        if (r.faturano) book.writeNumber(sheetRow, 2, double(*r.faturano));
        int c = 3;
        for (const Text* t : {&r.musteri_kodu, &r.musteri_adi, &r.aratoplam, &r.iskonto, &r.kdv, &r.ozelvergi,
                              &r.geneltoplam})
            book.writeText(sheetRow, c++, str(*t));
        // sheetRow - 2 counts the rows written: after the 500th row it reports (500, total); a
        // final count that is not a multiple of 500 is not reported here.
        if (progress && (sheetRow - 2) % 500 == 0) progress(sheetRow - 2, total);
        ++sheetRow;
    }
    // sheetRow is now the row after the last data row, so sheetRow + 1 leaves that row empty: two
    // report rows fill rows 3 and 4, and the totals go to row 6; with no rows, the totals go to
    // row 4.
    int c = 5;
    for (const QString* t : {&totals.aratoplam, &totals.iskonto, &totals.kdv, &totals.ozelvergi, &totals.geneltoplam})
        book.writeText(sheetRow + 1, c++, *t);
    finishExport(book, result);
    return result;
}

}  // namespace belgeon
