/*
 * Grid model of the invoice's draft lines: a fixed set of ten columns, an after-edit rule and a
 * source taken from the draft store.
 */
#include "invoice/draft_model.h"

#include "invoice/line_entry.h"

namespace belgeon {

InvoiceDraftModel::InvoiceDraftModel(QObject* parent) : WorkTableModel(gridColumns(), parent) {
    // The lambda reads `rules_` and numberFormat() at each edit, not at construction, so setRules
    // called before an edit takes effect for it.
    setEditRule([this](QStringList& cells, int column) { return gridCellEdited(cells, column, rules_, numberFormat()); });
}

const QList<WorkColumn>& InvoiceDraftModel::gridColumns() {
    using F = WorkColumn::Format;
    // Built once on first call and shared by every instance. Only the unit price and amount
    // columns carry the Amount format.
    static const QList<WorkColumn> columns = {
        {QStringLiteral("ID"), QStringLiteral("ID"), false},
        {QStringLiteral("urunkodu"), QStringLiteral("Ürün Kodu")},
        {QStringLiteral("Ozelkod"), QStringLiteral("Özel Kod")},
        {QStringLiteral("aciklama"), QStringLiteral("Ürün Adı")},
        {QStringLiteral("miktar"), QStringLiteral("Miktar")},
        {QStringLiteral("birimi"), QStringLiteral("Birimi")},
        {QStringLiteral("br_fiyat"), QStringLiteral("Birim Fiyat"), true, F::Amount},
        {QStringLiteral("iskonto"), QStringLiteral("İsk. (%)")},
        {QStringLiteral("VERGI_ORANI"), QStringLiteral("KDV%")},
        {QStringLiteral("tutar"), QStringLiteral("Tutar"), true, F::Amount}};
    return columns;
}

// Returns whatever setSource reports for the store's grid source of this scope.
bool InvoiceDraftModel::show(const InvoiceDraftStore& store, const DraftScope& scope, const QString& defaultVatRate) {
    return setSource(store.gridSource(scope, defaultVatRate));
}

}  // namespace belgeon
