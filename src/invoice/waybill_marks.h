#pragma once

// The invoiced mark of the waybills taken into an invoice: set when the
// invoice is saved, cleared when it is deleted, inside that save's or delete's
// transaction; and the waybills of a stored invoice found again from the
// numbers it keeps.

#include "invoice/invoice_screen.h"
#include "invoice/invoice_store.h"
#include "platform/database/database.h"

#include <QList>
#include <QString>

namespace belgeon {

// `faturalandi_yap` / `faturalandi_kaldir`: sets / clears `faturalandi` on
// every line of each waybill of `waybills` (by series and number) that is an
// outgoing waybill of the customer. Nothing is read or written for no pairs.
void faturalandi_yap(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills);
void faturalandi_kaldir(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills);

// The invoice store's hooks that run them as the last step of the save and the delete.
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
// series of the customer's invoiced outgoing waybill of that number, or with
// `defaultSeries` when the customer has none.
StoredWaybills storedWaybillPairs(Database& db, const QString& customerCode, const QString& waybillNumbers,
                                  const QString& defaultSeries);

}  // namespace belgeon
