#pragma once

// The number range of a bulk print: the checks of the request and the stored
// invoices it names.

#include "bulk/bulk_print_request.h"

#include <QList>
#include <QString>

#include <optional>

namespace belgeon {

namespace bulktext {
inline const QString numbersNotNumeric = QStringLiteral("Fatura numaraları sayısal değerler olmalı!");
inline const QString firstAboveLast = QStringLiteral("Başlangıç numarası, bitiş numarasından büyük olamaz!");
inline const QString confirmation =
    QStringLiteral("Toplu fatura basımı başlayacak. İşlem durdurulamaz.\nOnaylıyor musunuz?");
inline const QString completed = QStringLiteral("Toplu yazdırma işlemi tamamlandı.");
}  // namespace bulktext

struct BulkPrintRange {
    QString series;  // as typed; anything, also nothing
    qint64 first = 0;
    qint64 last = 0;
};

// The request checked: both numbers read as invoice numbers (whole numbers, as
// the invoice screen reads its number box), and the first is not above the
// last (equal numbers are one invoice). `message` says what failed.
struct BulkPrintCheck {
    std::optional<BulkPrintRange> range;
    QString message;
};
BulkPrintCheck checkBulkPrintRequest(const BulkPrintRequest& request);

class BulkPrintStore {
public:
    explicit BulkPrintStore(QString databasePath) : path_(std::move(databasePath)) {}

    // The numbers of the stored invoices of the range's series (letter case as
    // the invoice screen matches it) from its first to its last number,
    // ascending, each once however many lines it has. Throws DbError.
    QList<qint64> invoiceNumbers(const BulkPrintRange& range) const;

private:
    QString path_;
};

}  // namespace belgeon
