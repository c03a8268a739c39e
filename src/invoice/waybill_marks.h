#pragma once

// The invoiced mark of the waybills an invoice holds: set when the invoice is
// saved, cleared when it lets them go (a save without them, or its delete),
// inside that save's or delete's transaction. A waybill is known by its series
// and number among the outgoing waybills of the customer the invoice was
// stored with, never of a customer typed since.

#include "invoice/invoice_screen.h"
#include "invoice/invoice_store.h"
#include "platform/database/database.h"

#include <QList>
#include <QSet>
#include <QString>

namespace belgeon {

// `faturalandi_yap` / `faturalandi_kaldir`: sets / clears `faturalandi` on
// every line of each waybill of `waybills` (by series and number) that is an
// outgoing waybill of the customer. Nothing is read or written for no pairs.
void faturalandi_yap(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills);
void faturalandi_kaldir(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills);

// The invoice store's hooks: the save marks what the invoice now holds and
// releases what it held before and no longer does; the delete releases what
// it held. A waybill whose number another stored invoice of the customer
// carries too is not released: which of them billed it is not known.
InvoiceStoreHooks waybillMarkHooks();

// The waybills of a stored invoice.
struct StoredWaybills {
    QList<WaybillPair> pairs;
    // Numbers that more than one series of the customer's invoiced waybills
    // carry, named for the user: they get no pair, so that neither a save nor
    // a delete touches them. "" when there are none.
    QString notice;
};

// From the stored waybill numbers ("12,15"): each number paired with the
// series of the customer's invoiced outgoing waybill of that number. A number
// with no such waybill gets no pair: the invoice holds no waybill by it.
StoredWaybills storedWaybillPairs(Database& db, const QString& customerCode, const QString& waybillNumbers);

// What a save leaves the invoice holding.
struct HeldWaybills {
    QList<WaybillPair> pairs;
    QString waybillNumbers;  // the waybill numbers stored with it
};
// The pairs whose number `waybillNumbers` still carries and, for a waybill
// being taken in, one of whose draft lines is among `savedLines`. A waybill
// taken in whose lines have all left the invoice leaves it, and its number
// leaves the waybill numbers with it.
HeldWaybills heldWaybills(const QList<WaybillPair>& pairs, const QString& waybillNumbers,
                          const QSet<qint64>& savedLines);

// The save's refusal of a waybill stored for another customer than the
// invoice's (its customer changed after it was taken in); "" when none is.
QString waybillOfAnotherCustomer(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills);

}  // namespace belgeon
