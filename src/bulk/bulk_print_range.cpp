/*
 * Turns the typed bulk-print request into a checked number range and lists the stored invoice
 * numbers inside it.
 */
#include "bulk/bulk_print_range.h"

#include "db/schema.h"
#include "invoice/invoice_screen.h"
#include "platform/database/database.h"

namespace belgeon {

BulkPrintCheck checkBulkPrintRequest(const BulkPrintRequest& request) {
    const std::optional<qint64> first = readInvoiceNumber(request.firstNumber);
    const std::optional<qint64> last = readInvoiceNumber(request.lastNumber);
    // Unreadable numbers are refused before the order check. "5" and "5" pass as one invoice,
    // while "9" and "3" are refused.
    if (!first || !last) return {std::nullopt, bulktext::numbersNotNumeric};
    if (*first > *last) return {std::nullopt, bulktext::firstAboveLast};
    return {BulkPrintRange{request.series, *first, *last}, {}};
}

QList<qint64> BulkPrintStore::invoiceNumbers(const BulkPrintRange& range) const {
    Database db = Database::open(path_);
    QVariantList p;
    // turkishEquality appends the series' parameters to p first, so first and last are added after
    // them to match the order of the placeholders.
    const QString series = turkishEquality(QStringLiteral("Serino"), range.series, p);
    p << range.first << range.last;
    // DISTINCT gives each invoice number once, because every line of an invoice carries it.
    const RecordSet rows = db.query(
        QStringLiteral("SELECT DISTINCT FATURANO FROM %1 WHERE %2 AND FATURANO >= ? AND FATURANO <= ? ORDER BY FATURANO")
            .arg(tables::FATURALAR, series),
        p);
    QList<qint64> numbers;
    numbers.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) numbers.append(rows.value(i, 0).toLongLong());
    return numbers;
}

}  // namespace belgeon
