#pragma once

// The totals run on the draft lines, as the screen calls it after every change.

#include "invoice/draft_store.h"
#include "invoice/totals_engine.h"

namespace belgeon {

// What started the run: a change of the lines (hesapla), a switch, the expense box.
enum class TotalsTrigger { Lines, WithholdingSwitch, SpecialTaxSwitch, ExpenseBox };

struct RecomputeResult {
    TotalsResult totals;
    int linesWritten = 0;
    QString error;  // a failed read or write of the lines ("" when none); the boxes then stay as they were
};

// The totals run's input: the screen's switches, expense and boxes (a step
// that cannot run leaves its box as it is here) with these lines.
TotalsInput totalsInput(const InvoiceScreen& screen, QList<TotalsLine> lines);

// Reads the scope's lines, runs the totals from the screen's switches, expense
// and boxes, then writes each line's VAT and the header copies (unchanged lines
// are not written).
RecomputeResult recomputeTotals(const InvoiceDraftStore& store, const DraftScope& scope, const InvoiceScreen& screen,
                                const InvoiceSettings& settings, TotalsTrigger trigger = TotalsTrigger::Lines);

}  // namespace belgeon
