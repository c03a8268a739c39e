/*
 * Builds the bulk template's invoice view and routes its line adds and totals through the sales
 * invoice's line entry and totals engine. All of this works on the draft lines owned by the bulk
 * template.
 */
#include "bulk/bulk_template.h"

namespace belgeon {

// The customer fields are left at their defaults; the issue run fills them for each customer.
InvoiceScreen BulkTemplate::invoice() const {
    InvoiceScreen s;
    s.series = series;
    s.number = number;
    s.invoiceDate = invoiceDate;
    s.waybillDate = dispatchDate;
    s.vatInclusiveIndex = vatModeIndex;
    s.specialTax = specialTax;
    s.expense = expense;
    s.notes = notes;
    s.totals = totals;
    return s;
}

BoxReading templateExpense(const QString& text, const NumberFormat& fmt) {
    return readNumberBox(text, {QStringLiteral("Toplam Masraf"), NumberRange::Any, true}, fmt);
}

InvoiceDraftStore templateStore(const QString& path) { return InvoiceDraftStore(path, DraftOwner::BulkTemplate); }

LineAdded addTemplateLine(const QString& path, const LineStrip& strip, const BulkTemplate& t,
                          const InvoiceSettings& settings) {
    // The customer check of the add reads the range: both ends must be given.
    const bool rangeGiven = !t.firstCustomer.isEmpty() && !t.lastCustomer.isEmpty();
    // Only the first end travels in the context, and it is blanked unless the last end is also
    // given.
    const LineEntryContext context{t.series, t.number, rangeGiven ? t.firstCustomer : QString(),
                                   vatInclusiveMode(t.vatModeIndex, settings), PricedBy::UnitPrice};
    // Priced by the unit price, nothing is merged and nothing asked.
    return urunekle(templateStore(path), strip, context, settings, [](const QString&) { return Reply::No; });
}

RecomputeResult templateTotals(const QString& path, const BulkTemplate& t, const InvoiceSettings& settings,
                               TotalsTrigger trigger) {
    // The totals run on t.invoice(), so the lines are re-keyed to the series, start number, VAT
    // switch and expenses as the template now holds them.
    return recomputeTotals(templateStore(path), templateLines(), t.invoice(), settings, trigger);
}

std::optional<QString> templateRowWarning(const QString& number, const QString& firstCustomer) {
    // The number is asked for first: with both boxes empty, only its warning is returned.
    if (number.isEmpty()) return QStringLiteral("Fatura No giriniz!");
    if (firstCustomer.isEmpty()) return QStringLiteral("Müşteri kod aralığını giriniz!");
    return std::nullopt;
}

}  // namespace belgeon
