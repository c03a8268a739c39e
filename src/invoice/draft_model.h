#pragma once

// The line grid of the sales invoice screen (DBGrid1): the draft lines of the
// invoice in ten columns, edited through the model into `temp`.

#include "db/work_table_model.h"
#include "invoice/draft_store.h"
#include "invoice/line_entry.h"

namespace belgeon {

class InvoiceDraftModel : public WorkTableModel {
    Q_OBJECT
public:
    explicit InvoiceDraftModel(QObject* parent = nullptr);

    // "ID", "Ürün Kodu", "Özel Kod", "Ürün Adı", "Miktar", "Birimi",
    // "Birim Fiyat", "İsk. (%)", "KDV%", "Tutar".
    static const QList<WorkColumn>& gridColumns();

    // Shows the scope's lines of the store's owner; a row begun in the grid
    // takes `defaultVatRate` and a discount of 0.
    bool show(const InvoiceDraftStore& store, const DraftScope& scope, const QString& defaultVatRate);
    // VAT-inclusive mode of the grid's after-edit rule (Combo3 on "Dahil", or the setting).
    void setVatInclusive(bool on) { vatInclusive_ = on; }
    // How the after-edit rule prices a line, and the decimals of the amount
    // texts it writes (the bulk template's grid).
    void setPricing(PricedBy pricedBy, std::optional<int> decimals) {
        pricedBy_ = pricedBy;
        decimals_ = decimals;
    }

private:
    bool vatInclusive_ = false;
    PricedBy pricedBy_ = PricedBy::Amount;
    std::optional<int> decimals_;
};

}  // namespace belgeon
