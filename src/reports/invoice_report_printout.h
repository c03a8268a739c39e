#pragma once

// The invoice report as printed pages.

#include "catalog/list_printout.h"
#include "db/records.h"
#include "reports/invoice_report_rows.h"
#include "reports/invoice_report_totals.h"

#include <vector>

namespace belgeon {

// "FATURA RAPORU" with the eight columns on every page, one line per row from
// 3.7 cm, 0.5 cm apart; the page turns after any row, the last included, once
// the next row would stand at the printable height less 2 cm. Then, 1 cm below
// the next row's place, a rule from 1 to 20 cm and, 0.5 cm lower, "Rapor
// Toplamları:" with the five totals. Amounts end at their column's right edge;
// the title column holds the first 18 characters of the title.
// Where the page is too narrow for those places or an amount too wide for its
// column, the columns move left so that every amount stays inside the page and
// clear of the next, but never into the titles (the rule ends with the last
// column); totals that would run into each other take further lines, on a page
// of their own when the page has no room left for them. Columns that do not fit
// the page run past its edge: the printout is then drawn smaller (layoutToFit).
ListPrintout layoutInvoiceReport(const InvoiceReportRows& rows, const ReportTotals& totals,
                                 const ListPage& page);

}  // namespace belgeon
