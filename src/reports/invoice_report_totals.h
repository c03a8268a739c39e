#pragma once

// The report's five totals under the grid.

#include "db/decimal.h"
#include "db/records.h"
#include "db/stored_values.h"
#include "reports/invoice_report_rows.h"

#include <QString>

#include <optional>
#include <vector>

namespace belgeon {

struct ReportSums {
    Decimal aratoplam, iskonto, kdv, ozelvergi, geneltoplam;
};

// `topla`: each stored amount read whole as the invoice reads amounts (its
// leading number when it is no number as a whole) and added up per field; a
// field without a value adds nothing.
ReportSums topla(const InvoiceReportRows& rows, const NumberFormat& fmt = NumberFormat::current());

// The texts of the totals boxes: Text2 "Ara Toplamlar", Text3 "İskontolar",
// Text4 "Toplam KDV", Text6 "Özel Vergiler", Text5 "Toplam Tutar".
struct ReportTotals {
    QString aratoplam, iskonto, kdv, ozelvergi, geneltoplam;
};

// The totals of the rows, the sums of what the rows show, shown at the amount
// decimals setting (as typed), grouped; nothing
// when that setting is no whole number, and the boxes keep their texts.
std::optional<ReportTotals> totalTexts(const InvoiceReportRows& rows, const QString& amountDecimals,
                                       const NumberFormat& fmt = NumberFormat::current());

}  // namespace belgeon
