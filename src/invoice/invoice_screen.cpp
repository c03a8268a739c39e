/*
 * Reads the number box as an invoice number and builds an invoice key from it.
 */
#include "invoice/invoice_screen.h"

#include <limits>

namespace belgeon {

// Example: " 0042 " trims to "0042", loses its leading zeros to give 42, and returns 42. "000"
// keeps one zero and gives 0. At most 10 digits remain, so toLongLong cannot overflow, and
// 2147483648 is still rejected by the 32-bit check.
std::optional<qint64> readInvoiceNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') return std::nullopt;
    }
    while (t.size() > 1 && t.startsWith(u'0')) t.remove(0, 1);
    if (t.size() > 10) return std::nullopt;
    const qint64 n = t.toLongLong();
    // The number field holds a 32-bit whole number.
    if (n > std::numeric_limits<qint32>::max()) return std::nullopt;
    return n;
}

// The series is taken as typed, untrimmed.
std::optional<InvoiceKey> InvoiceScreen::key() const {
    const auto n = readInvoiceNumber(number);
    if (!n) return std::nullopt;
    return InvoiceKey{series, *n};
}

}  // namespace belgeon
