/*
 * Shows one key's work-table lines in the grid and keeps a single pending empty row at the end.
 * After every show, refresh, cell write and removal it calls keepNewRow, which appends that row
 * only when none is pending and a source is set. Quantity cells pass through an edit rule that
 * reads them as the line strip does.
 */
#include "waybill/waybill_line_model.h"

#include "waybill/waybill_line_entry.h"

namespace belgeon {

namespace {
// The index of "miktar" in gridColumns; reordering those columns means changing this too.
constexpr int kQuantity = 5;
}  // namespace

WaybillLineModel::WaybillLineModel(QObject* parent) : WorkTableModel(gridColumns(), parent) {
    // A quantity typed into its cell is read as the line entry reads it (an
    // emptied cell stays empty) and kept as the locale writes it.
    setEditRule([](QStringList& cells, int column) -> std::optional<QString> {
        // Other columns and a blank quantity pass as they are; a quantity that is no number
        // returns the reading's refusal and leaves the cell untouched.
        if (column != kQuantity || cells[kQuantity].trimmed().isEmpty()) return std::nullopt;
        const BoxReading r = waybillQuantityBox(cells[kQuantity], NumberFormat::current());
        if (!r.number) return r.refusal;
        cells[kQuantity] = r.number->text;
        return std::nullopt;
    });
}

const QList<WorkColumn>& WaybillLineModel::gridColumns() {
    static const QList<WorkColumn> columns = {{QStringLiteral("ID"), QStringLiteral("ID"), false},
                                              {QStringLiteral("serino"), QStringLiteral("serino")},
                                              {QStringLiteral("irsaliye_no"), QStringLiteral("irsaliye_no")},
                                              {QStringLiteral("urunkodu"), QStringLiteral("Ürün Kodu")},
                                              {QStringLiteral("aciklama"), QStringLiteral("Ürün Adı")},
                                              {QStringLiteral("miktar"), QStringLiteral("Miktar")},
                                              {QStringLiteral("birimi"), QStringLiteral("Birimi")}};
    return columns;
}

bool WaybillLineModel::show(const WaybillLineStore& store, const WaybillKey& key) {
    // The key is set before the read, so key() names the requested key even when the read fails.
    key_ = key;
    const bool ok = setSource(store.gridSource(key));
    keepNewRow();
    return ok;
}

bool WaybillLineModel::refresh() {
    const bool ok = requery();
    keepNewRow();
    return ok;
}

// Only rows with a key count, so 3 stored lines plus the pending row give rowCount 4 but lineCount
// 3.
int WaybillLineModel::lineCount() const { return int(lineIds().size()); }

QList<qint64> WaybillLineModel::lineIds() const {
    QList<qint64> ids;
    for (int r = 0; r < rowCount(); ++r) {
        if (const auto k = keyAt(r)) ids << *k;
    }
    return ids;
}

QVariant WaybillLineModel::data(const QModelIndex& index, int role) const {
    // The new row shows empty until it is written; it takes the key then.
    if (role == Qt::DisplayRole && index.isValid() && isNewRow(index.row())) return QString();
    return WorkTableModel::data(index, role);
}

QVariant WaybillLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The row selector of the new row carries a star.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && isNewRow(section)) return QStringLiteral("*");
    return WorkTableModel::headerData(section, orientation, role);
}

bool WaybillLineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const bool ok = WorkTableModel::setData(index, value, role);
    // Writing the pending row gives it a key, so keepNewRow then appends a fresh empty row under
    // it.
    keepNewRow();
    return ok;
}

bool WaybillLineModel::removeRows(int row, int count, const QModelIndex& parent) {
    const bool ok = WorkTableModel::removeRows(row, count, parent);
    keepNewRow();
    return ok;
}

void WaybillLineModel::keepNewRow() {
    // Without a source path, for example before the first show, no row is appended, and a pending
    // row already there blocks a second.
    if (!hasPendingRow() && !source().path.isEmpty()) insertRows(rowCount(), 1);
}

}  // namespace belgeon
