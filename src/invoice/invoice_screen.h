#pragma once

// The invoice open in the sales invoice screen, as its boxes show it: the one
// input of the save and the summary row, read later by the renderers.

#include "db/waybill_refs.h"
#include "document_screen/totals_boxes.h"

#include <QList>
#include <QString>

#include <compare>
#include <optional>

namespace belgeon {

// One waybill taken into the invoice (List0 / List1 entry): its series and number.
using WaybillPair = WaybillRef;

// Series and number of a stored invoice.
struct InvoiceKey {
    QString series;
    qint64 number = 0;
    bool operator==(const InvoiceKey&) const = default;
};

// The number box read as an invoice number: digits only (blanks around them
// allowed, leading zeros read as the number: "007" is 7), within the number
// field's range; nothing otherwise ("", "-3", "1e3", "5,5").
std::optional<qint64> readInvoiceNumber(const QString& text);

namespace invoicetext {
// What the user is told of a number box that does not read as an invoice number.
inline const QString numberNotWhole = QStringLiteral("Fatura numarası alfabetik karakter içeremez!");
// What the user is told of an invoice date that does not read as a date.
inline QString dateNotRead(const QString& typed) {
    return QStringLiteral("Fatura tarihi okunamadı: \"%1\". Tarihi gün/ay/yıl olarak yazınız.").arg(typed);
}
}  // namespace invoicetext

struct InvoiceScreen {
    QString series;          // Text19
    QString number;          // Text12, as typed
    QString customerCode;    // Combo1
    QString customerTitle;   // Combo2
    QString address1;        // Text11; lines separated by "\n"
    QString address2;        // Text16
    QString taxOffice;       // Text2
    QString taxNumber;       // Text18
    QString invoiceDate;     // Text1, as typed
    QString invoiceTime;     // Text27, never stored
    QString waybillDate;     // Text13
    QString waybillNumbers;  // Text4, "12,15"
    int vatInclusiveIndex = 1;  // Combo3: 0 "Dahil", 1 "Hariç", -1 none chosen
    bool withholding = false;   // Check1 "Tevkifat Uygula:"
    bool specialTax = false;    // Check2 "Özel Vergi:"
    QString expense;            // Text24 "Topl.Masraf:", as typed
    TotalsBoxes totals;
    QString notes;              // Text17; lines separated by "\n"
    QList<WaybillPair> waybills;  // List0 / List1: the waybills its draft lines hold

    // The key of the series and number boxes; nothing when the number does not read.
    std::optional<InvoiceKey> key() const;
};

}  // namespace belgeon
