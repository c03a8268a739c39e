#pragma once

// The bulk issue run (`kaydet` of the bulk-invoicing screen): the template
// issued to every customer of the range, in ascending ID order, each as a
// sales invoice under the next number of the series, with the template's
// lines, header and totals and a summary row. Each invoice is one transaction:
// a failure stops the run there, and every invoice issued before it stays
// whole. After a whole run the template's lines are emptied.

#include "bulk/bulk_print_request.h"
#include "bulk/bulk_template.h"
#include "db/records.h"

#include <QString>

#include <functional>
#include <optional>

namespace belgeon {

// The boxes of the template a refusal points at.
enum class TemplateBox { None, Number, FirstCustomer, LastCustomer, InvoiceDate, Expense };

struct BulkRefusal {
    QString message;
    TemplateBox focus = TemplateBox::None;
};

struct BulkIssueOutcome {
    std::optional<BulkRefusal> refusal;  // a check refused the run: nothing was written
    QString series;                      // the run's series
    int customers = 0;                   // in the range
    int issued = 0;                      // invoices issued, from the first customer on
    std::optional<qint64> firstNumber;   // numbers of the first and the last invoice issued
    std::optional<qint64> lastNumber;
    // Why the run stopped before the end ("" when every customer got an invoice);
    // the customer whose invoice failed is the first of those without one.
    QString failure;
    std::optional<CustomerRecord> firstNotIssued;
    // After a whole run: why the template's lines could not be emptied ("" when they were).
    QString templateNotEmptied;

    bool complete() const { return !refusal && failure.isEmpty(); }
    // The invoices issued, for bulk printing; nothing when none was.
    std::optional<BulkPrintRequest> printRequest() const;
    // What the user is told of a run that stopped before the end.
    QString stoppedReport() const;
};

// Called after each invoice issued: how many customers are done, of how many.
using BulkProgress = std::function<void(int done, int total)>;

class BulkIssueRun {
public:
    BulkIssueRun(QString path, InvoiceSettings settings) : path_(std::move(path)), settings_(std::move(settings)) {}

    // The checks before anything is written, in this order: the start number,
    // the first and the last customer, the template's lines, the invoice date.
    std::optional<BulkRefusal> check(const BulkTemplate& t) const;
    // The checks, the template's totals afresh, then one invoice per customer
    // of the range. A range without customers refuses the run (the template stays).
    BulkIssueOutcome run(const BulkTemplate& t, const BulkProgress& progress = {}) const;

private:
    QString path_;
    InvoiceSettings settings_;
};

}  // namespace belgeon
