#pragma once

// Waybills taken into the invoice being edited: the list of a customer's open
// waybills and the take-in of one waybill's lines into the draft.

#include "catalog/record_table_model.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_screen.h"
#include "invoice/invoice_settings.h"
#include "invoice/line_entry.h"

#include <QList>
#include <QString>

#include <functional>

namespace belgeon {

// The open-waybill list: one row per outgoing waybill of the customer that is
// not invoiced, with the fields serino, irsaliye_no, adi_soyadi2 (the trimmed
// title), irsaliye_tarihi, faturalandi and musterikodu, by waybill number as text.
RowSource openWaybillsSource(const QString& path, const QString& customerCode);

// What the take-in reads and changes of the invoice screen.
struct WaybillIntakeState {
    QString customerCode;          // Combo1
    QString series;                // Text19
    QString number;                // Text12
    QString waybillNumbers;        // Text4: "5,7"
    QList<WaybillPair> waybills;   // List0 / List1: after a take-in, those the draft lines hold
};

struct WaybillIntake {
    bool unanswered = false;  // a merge question went unanswered: nothing was taken in or written
    QString message;     // a refusal or a failure to show; "" when none
    bool taken = false;  // the waybill had lines: they are in the draft, its number and pair appended
    WaybillPair waybill = {};  // the waybill taken in, as stored
    int added = 0;       // new draft lines
    int merged = 0;      // waybill lines merged into a draft line
};

// `irsaliye_yukle`: takes the waybill `series`/`waybillNumber` into the draft
// of `store`. Its lines are read when it is an outgoing waybill of the state's
// customer that is not invoiced; otherwise nothing happens (no message). A
// waybill that a draft line holds already is refused ("Bu irsaliye faturada
// zaten var!"). Each line with a product code that a draft line has already (one
// added just before included) asks `askMerge`: yes adds its quantity to that
// line, no adds a line, and one left unanswered takes nothing in. A line is priced from the first product whose code
// matches its code as a pattern. Every draft line that takes some of its lines
// names the waybill (irsaliyeleri). The lines are written in one transaction;
// then the number is appended to `waybillNumbers` and `waybills` holds the
// waybills the draft lines hold.
// The caller re-queries its grid and runs the totals when `taken`.
WaybillIntake irsaliye_yukle(const InvoiceDraftStore& store, const QString& series, const QString& waybillNumber,
                             WaybillIntakeState& state, const InvoiceSettings& settings, const AskMerge& askMerge);

}  // namespace belgeon
