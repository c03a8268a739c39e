#pragma once

// What bulk invoicing hands bulk printing: the series and the number range of
// the invoices it has just issued, as the bulk printing screen's boxes hold
// them (texts as typed).

#include <QString>

namespace belgeon {

struct BulkPrintRequest {
    QString series;       // Text1 "Fatura Seri No:"
    QString firstNumber;  // Text2 "İlk Fatura No:"
    QString lastNumber;   // Text3 "Son Fatura No:"

    bool operator==(const BulkPrintRequest&) const = default;
};

// The bulk printing screen as another screen reaches it through the main
// window's registry (dynamic_cast the loaded screen): its boxes filled from a
// request, then its run started, which asks its own confirmation.
class BulkPrintRequestTaker {
public:
    virtual ~BulkPrintRequestTaker() = default;
    virtual void setRequest(const BulkPrintRequest& request) = 0;
    virtual BulkPrintRequest request() const = 0;
    virtual void yazdir() = 0;
};

}  // namespace belgeon
