#include "invoice/recompute.h"

namespace belgeon {

RecomputeResult recomputeTotals(const InvoiceDraftStore& store, const DraftScope& scope, const InvoiceScreen& screen,
                                const InvoiceSettings& settings, TotalsTrigger trigger) {
    RecomputeResult out;
    TotalsInput in;
    in.withholding = screen.withholding;
    in.specialTax = screen.specialTax;
    in.expense = screen.expense;
    in.boxes = screen.totals;
    QList<DraftTotalsLine> lines;
    try {
        lines = store.totalsLines(scope, screen);
    } catch (const DbError& e) {
        out.error = e.description();
        out.totals.boxes = screen.totals;
        out.totals.withholdingShown = screen.withholding;
        out.totals.specialTaxShown = screen.specialTax;
        return out;
    }
    in.lines.reserve(lines.size());
    for (const DraftTotalsLine& l : lines) in.lines << TotalsLine{l.amount, l.vatRate, l.discount};
    switch (trigger) {
    case TotalsTrigger::Lines: out.totals = hesapla(in, settings); break;
    case TotalsTrigger::WithholdingSwitch: out.totals = Check1_Click(in, settings); break;
    case TotalsTrigger::SpecialTaxSwitch: out.totals = Check2_Click(in, settings); break;
    case TotalsTrigger::ExpenseBox: out.totals = Text24_Change(in, settings); break;
    }
    try {
        out.linesWritten = store.writeTotals(lines, out.totals.lineVat, screen);
    } catch (const DbError& e) {
        out.error = e.description();
    }
    return out;
}

}  // namespace belgeon
