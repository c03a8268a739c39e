#pragma once

// The invoice report: which summary rows (FATURA_OZET) it lists, in which order.

#include "db/records.h"
#include "reports/invoice_report_rows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace belgeon {

// The entries of the sort box, in their order.
enum class ReportSort { ByDate, ByNumber, ByCustomerCode, ByCustomerTitle };

struct InvoiceReportQuery {
    std::optional<QDate> firstDate;  // none: no lower bound
    std::optional<QDate> lastDate;   // none: no upper bound
    QString customerTitle;           // empty: every customer; else the title, Turkish case rules
    std::optional<ReportSort> sort;  // none: the stored order

    // The SELECT over FATURA_OZET and its bound values. Dates compare with the
    // date column; both ends belong to the range. Every order ends with the
    // stored order, so rows of equal keys keep theirs.
    QString sql() const;
    QVariantList params() const;
};

// The report screen's boxes read into a query: the dates by readTypedDate (an
// empty box is an open end), the sort entry as the box's entry index (-1: a
// typed text, no order). A date that does not read gives no query and a
// message that names its box.
struct ReportQueryReading {
    std::optional<InvoiceReportQuery> query;
    QString error;
};
ReportQueryReading readReportQuery(const QString& firstDate, const QString& lastDate, const QString& customerTitle,
                                   int sortEntry);

// The report's query opened on the database at `path` (throws DbError), its
// rows not read yet: a holder of earlier rows lets them go before readAll.
class OpenInvoiceReport {
public:
    OpenInvoiceReport(const QString& path, const InvoiceReportQuery& query);
    // Throws DbError.
    InvoiceReportRows readAll();

private:
    Cursor cursor_;
};

// The rows of the report from the database at `path`. Throws DbError.
InvoiceReportRows readInvoiceReport(const QString& path, const InvoiceReportQuery& query);

// The distinct customer titles of the summary rows, in Turkish order; rows
// without a title give none. Throws DbError.
QStringList reportCustomerTitles(const QString& path);

}  // namespace belgeon
