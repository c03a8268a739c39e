#pragma once

// The invoiced mark of the waybills an invoice holds. A waybill billed records
// the invoice that billed it (faturalayan_serino, faturalayan_no): a save sets
// that record on the waybills its lines hold and clears it from those it no
// longer holds, a delete clears it from every waybill that names the invoice,
// inside that save's or delete's transaction. What the invoice holds is known
// from its lines (the waybills their lines went into), never from its waybill
// number text. A mark made before the record was kept (marked, no record) is
// held by the invoice saved before its lines kept their waybills that carries
// its number: its own customer's, or another customer's only where none of its
// own customer's carries the number (waybill_marks.cpp says how).

#include "invoice/invoice_screen.h"
#include "invoice/invoice_store.h"
#include "platform/database/database.h"
#include "platform/database/record_set.h"

#include <QList>
#include <QString>

#include <optional>

namespace belgeon {

// `faturalandi_yap`: marks each waybill of `waybills` (its outgoing lines of
// the customer, open or billed by `by`) billed by the invoice `by`.
void faturalandi_yap(Database& db, const InvoiceKey& by, const QString& customerCode,
                     const QList<WaybillPair>& waybills);
// `faturalandi_kaldir`: clears the mark and the record of every waybill that
// names the invoice `by`, but those of `kept`.
void faturalandi_kaldir(Database& db, const InvoiceKey& by, const QList<WaybillPair>& kept = {});

// The waybills whose record names the invoice, in the order they were stored.
QList<WaybillPair> waybillsBilledBy(Database& db, const InvoiceKey& key);

// The invoice store's hooks: the save marks what the invoice now holds and
// frees what it held before and no longer does; the delete frees what it held.
// A mark made before the record was kept is recorded only by the invoice that
// held it, and freed once none of the invoices that may hold it does.
InvoiceStoreHooks waybillMarkHooks();

// The waybills of a stored invoice, line by line, as a load takes them into the draft.
struct StoredWaybills {
    QList<QList<WaybillPair>> lines;  // of each stored row, in the order of `rows`
    QList<WaybillPair> pairs;         // all of them, in the order the lines first name them
    // Of an invoice saved before its lines kept their waybills: numbers whose
    // waybills it holds in more than one series, each named once with its
    // series, for the user. "" when there are none.
    QString notice;
};
// What each stored line of the invoice holds: the waybills it names whose
// record names the invoice (one remade under the number since was never
// billed). An invoice none of whose lines holds a list (saved before its
// lines kept them) holds, on every line, the waybills whose record names it
// and those marked without a record that it holds by its waybill numbers, as
// the repair's fill would record them.
StoredWaybills storedWaybills(Database& db, const InvoiceKey& key, const QString& waybillNumbers,
                              const RecordSet& rows);
// The waybills a stored invoice holds: those whose record names it and, when
// it holds them by its numbers, those it holds so.
QList<WaybillPair> waybillsHeldWhenStored(Database& db, const InvoiceKey& key, const QString& waybillNumbers,
                                          bool byNumbers);

// The waybills that draft lines hold, in the order the lines first name them.
QList<WaybillPair> waybillsOfLines(const QList<QList<WaybillPair>>& lines);

// The waybill numbers a save stores: the box's text, less the number of each
// waybill of `before` (the pairs on screen) that the invoice no longer holds
// (as often as it stands beyond the waybills of that number still held), with
// the number of each waybill held that the text lacks; whole numbers, as many
// as the stored field takes, then " ve N irsaliye daha" for the rest. The text
// as typed when nothing in it changes.
QString keptWaybillNumbers(const QString& waybillNumbers, const QList<WaybillPair>& before,
                           const QList<WaybillPair>& held);
// The number text with `number` taken in after its numbers, fitted as above.
QString waybillNumbersWith(const QString& waybillNumbers, const QString& number);

// The save's refusal of a waybill stored for another customer than the
// invoice's: the invoice's customer changed after it was taken in, or the
// waybill, taken in for the invoice's customer, moved to another since (each
// said as it happened); "" when none is.
// The waybills of `heldAlready` (those the stored invoice billed, when its
// customer is unchanged: a waybill moved since) are not refused.
QString waybillOfAnotherCustomer(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills,
                                 const QList<WaybillPair>& heldAlready = {});

// The repair's fill of marks made before the record was kept: each marked
// outgoing waybill without a record gets the invoice that holds it, where
// exactly one stored sales invoice none of whose lines holds a list carries
// its number among those of its customer (another customer's only when
// none of its customer's carries it). Gives how many waybills got their record.
int fillWaybillBillers(Database& db);

}  // namespace belgeon
