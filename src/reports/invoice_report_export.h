#pragma once

// The invoice report written to a workbook.

#include "catalog/list_export.h"
#include "db/records.h"
#include "reports/invoice_report_rows.h"
#include "reports/invoice_report_totals.h"

#include <vector>

namespace belgeon {

// Writes `folder`/RAPOR.xlsx: the nine headings in row 1, one row per report
// row from row 3 in the report's order (A the date as typed, B the number as a
// number, C to I the stored texts), an empty row, then the five totals texts in
// E to I. On failure an earlier file is left as it was and the result says why.
ExportResult exportInvoiceReport(const InvoiceReportRows& rows, const ReportTotals& totals,
                                 const QString& folder, const Progress& progress = {});

}  // namespace belgeon
