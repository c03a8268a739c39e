#include "bulk/bulk_issue_range.h"

#include "catalog/catalog_stores.h"
#include "invoice/invoice_screen.h"

namespace belgeon {

std::optional<RangeEnd> findRangeEnd(const QString& path, const QString& code) {
    const auto customer = CustomerStore(path).findByCode(code);
    if (!customer || !customer->ID) return std::nullopt;
    return RangeEnd{*customer->ID, str(customer->ADI_SOYADI)};
}

std::optional<qint64> readCustomerId(const QString& text) {
    // The counter field holds a 32-bit whole number, as the invoice number field does.
    return readInvoiceNumber(text);
}

QList<CustomerRecord> customersInRange(Database& db, qint64 first, qint64 last) {
    return readRecords<CustomerRecord>(
        db.query(QStringLiteral("SELECT * FROM MUSTERI WHERE ID >= ? AND ID <= ? ORDER BY ID"), {first, last}));
}

}  // namespace belgeon
