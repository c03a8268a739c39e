#include "invoice/invoice_screen.h"

#include <limits>

namespace belgeon {

std::optional<qint64> readInvoiceNumber(const QString& text) {
    const QString t = text.trimmed();
    int i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    if (i >= t.size() || t.size() - i > 12) return std::nullopt;
    for (int k = i; k < t.size(); ++k) {
        if (t[k] < u'0' || t[k] > u'9') return std::nullopt;
    }
    const qint64 n = t.toLongLong();
    // The number field holds a 32-bit whole number.
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) return std::nullopt;
    return n;
}

std::optional<InvoiceKey> InvoiceScreen::key() const {
    const auto n = readInvoiceNumber(number);
    if (!n) return std::nullopt;
    return InvoiceKey{series, *n};
}

}  // namespace belgeon
