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
    // How the after-edit rule reads, prices and writes (VAT-inclusive mode,
    // decimal quantities, the bulk template's pricing), set before each edit.
    void setRules(const GridEditRules& rules) { rules_ = rules; }

private:
    GridEditRules rules_;
};

}  // namespace belgeon
