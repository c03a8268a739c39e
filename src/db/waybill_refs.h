#pragma once

// The waybills an invoice line holds: those whose lines went into it when they
// were taken in. A draft line (temp) and a stored line (FATURALAR) keep them in
// their field `irsaliyeleri`, written by the program and read only by it.

#include "platform/database/database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace belgeon {

// One waybill: its series and number as stored.
struct WaybillRef {
    QString series;
    QString number;
    bool operator==(const WaybillRef&) const = default;
};

// The field's text: "" for none.
QString waybillRefsText(const QList<WaybillRef>& refs);
// The field's value as it is stored: Null for none, never an empty text.
QVariant storedWaybillRefs(const QList<WaybillRef>& refs);
// The field read back; Null, "" and a text the program did not write give none.
QList<WaybillRef> readWaybillRefs(const QVariant& stored);
// Whether the field holds no list: Null, or "" as an earlier build stored a
// line it did not know the waybills of.
bool holdsNoWaybillList(const QVariant& stored);
// Whether `refs` holds the waybill, series and number compared as the stored keys are.
bool holdsWaybill(const QList<WaybillRef>& refs, const WaybillRef& waybill);
// `ref` appended to `refs` unless they hold it.
void addWaybillRef(QList<WaybillRef>& refs, const WaybillRef& ref);

// The invoice whose record an outgoing waybill carries (the one that billed it).
struct BillingInvoice {
    QString series;
    qint64 number = 0;
};
std::optional<BillingInvoice> invoiceThatBilled(Database& db, const WaybillRef& waybill);

// Takes the waybill out of every draft line that holds it: a waybill deleted
// is no longer in any invoice being edited, and one made later under its
// number was never taken in.
void forgetWaybillInDrafts(Database& db, const WaybillRef& waybill);

}  // namespace belgeon
