/*
 * Runs the invoice totals over the draft's lines. The lines are read from the store and passed to
 * the totals step picked by the trigger, together with the screen's switches, expense and boxes.
 * Each line's VAT is then written back.
 */
#include "invoice/recompute.h"

namespace belgeon {

TotalsInput totalsInput(const InvoiceScreen& screen, QList<TotalsLine> lines) {
    TotalsInput in;
    in.lines = std::move(lines);
    in.withholding = screen.withholding;
    in.specialTax = screen.specialTax;
    in.expense = screen.expense;
    in.boxes = screen.totals;
    return in;
}

RecomputeResult recomputeTotals(const InvoiceDraftStore& store, const DraftScope& scope, const InvoiceScreen& screen,
                                const InvoiceSettings& settings, TotalsTrigger trigger) {
    RecomputeResult out;
    QList<DraftTotalsLine> lines;
    try {
        lines = store.totalsLines(scope, screen);
    } catch (const DbError& e) {
        // A failed read returns the screen's boxes, withholding and special tax as they were, and
        // nothing is written.
        out.error = e.description();
        out.totals.boxes = screen.totals;
        out.totals.withholdingShown = screen.withholding;
        out.totals.specialTaxShown = screen.specialTax;
        return out;
    }
    QList<TotalsLine> totalsLines;
    totalsLines.reserve(lines.size());
    // The engine gets only each line's amount, VAT rate and discount; the full lines are kept for
    // the write.
    for (const DraftTotalsLine& l : lines) totalsLines << TotalsLine{l.amount, l.vatRate, l.discount};
    const TotalsInput in = totalsInput(screen, std::move(totalsLines));
    switch (trigger) {
    case TotalsTrigger::Lines: out.totals = hesapla(in, settings); break;
    case TotalsTrigger::WithholdingSwitch: out.totals = withholdingSwitched(in, settings); break;
    case TotalsTrigger::SpecialTaxSwitch: out.totals = specialTaxSwitched(in, settings); break;
    case TotalsTrigger::ExpenseBox: out.totals = expenseChanged(in, settings); break;
    }
    try {
        out.linesWritten = store.writeTotals(lines, out.totals.lineVat, screen);
    } catch (const DbError& e) {
        out.error = e.description();
    }
    return out;
}

}  // namespace belgeon
