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

// One waybill: its series and number as stored. A draft line also notes the
// customer the waybill was taken in for, which tells a waybill moved to
// another customer since from an invoice whose customer was changed.
struct WaybillRef {
    QString series;
    QString number;
    QString takenFor = {};  // the invoice's customer when it was taken in; "" when not known
    // The same waybill: series and number alike.
    bool operator==(const WaybillRef& o) const { return series == o.series && number == o.number; }
};

// The field's text: "" for none. The customer a waybill was taken in for is
// written where it is known (a draft line's).
QString waybillRefsText(const QList<WaybillRef>& refs);
// The field's value as it is stored: Null for none, never an empty text.
QVariant storedWaybillRefs(const QList<WaybillRef>& refs);
// The field read back; Null, "" and a text the program did not write give none.
// A stored invoice's line keeps series and number only (withoutTakenFor).
QList<WaybillRef> readWaybillRefs(const QVariant& stored);
// Whether the field holds no list: Null, or "" as an earlier build stored a
// line it did not know the waybills of.
bool holdsNoWaybillList(const QVariant& stored);
// Whether `refs` holds the waybill, series and number compared as the stored keys are.
bool holdsWaybill(const QList<WaybillRef>& refs, const WaybillRef& waybill);
// `ref` appended to `refs` unless they hold it.
void addWaybillRef(QList<WaybillRef>& refs, const WaybillRef& ref);
// The waybills without the customers they were taken in for.
QList<WaybillRef> withoutTakenFor(QList<WaybillRef> refs);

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
