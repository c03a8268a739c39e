#pragma once

// The line grid of the waybill screen (DBGrid1): the work-table lines of one
// key in seven columns, edited through the model into the work table, with an
// empty last row in which the user begins a new line.

#include "db/work_table_model.h"
#include "waybill/waybill_lines.h"

#include <QList>

namespace belgeon {

class WaybillLineModel : public WorkTableModel {
    Q_OBJECT
public:
    explicit WaybillLineModel(QObject* parent = nullptr);

    // "ID", "serino", "irsaliye_no", "Ürün Kodu", "Ürün Adı", "Miktar", "Birimi".
    static const QList<WorkColumn>& gridColumns();

    // Shows the key's lines; false when they could not be read (failed() said why).
    bool show(const WaybillLineStore& store, const WaybillKey& key);
    // Reads the shown key's lines again.
    bool refresh();
    // The key whose lines are shown.
    const WaybillKey& key() const { return key_; }

    // The stored lines shown (the empty last row not counted) and their IDs.
    int lineCount() const;
    QList<qint64> lineIds() const;
    // Whether `row` is the empty last row (or a line begun there and not yet written).
    bool isNewRow(int row) const { return !keyAt(row) && row >= 0 && row < rowCount(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    void keepNewRow();

    WaybillKey key_;
};

}  // namespace belgeon
