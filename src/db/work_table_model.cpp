/*
 * Keeps an in-memory copy of a table's rows for a grid and writes each accepted edit straight to
 * the database file, opening it for every operation. requery reads the key and the configured
 * columns in key order. setData gathers the row's cell texts, lets the edit rule change or refuse
 * them, and writeRow stores only cells whose text changed. insertRows appends at most one pending
 * row with no key, and its first write inserts it with newRowValues merged in. removeRows deletes
 * the rows in one transaction before they leave the model.
 */
#include "db/work_table_model.h"

namespace belgeon {

namespace {

// Embedded quotes are doubled, so my"col becomes "my""col".
QString quotedName(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Null reads as "", so an untouched Null cell compares equal to an empty edit in writeRow.
QString cellText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

WorkTableModel::WorkTableModel(QList<WorkColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), format_(NumberFormat::current()) {}

// The match ignores case; the result is -1 when no column has the field.
int WorkTableModel::columnOf(const QString& field) const {
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0) return c;
    }
    return -1;
}

// The key is always result column 0 and the configured columns start at 1. Columns A and B over
// table t with where X=? give SELECT "ID","A","B" FROM "t" WHERE X=? ORDER BY "ID".
QString WorkTableModel::selectSql() const {
    QStringList fields{quotedName(source_.keyField)};
    for (const WorkColumn& c : columns_) fields << quotedName(c.field);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(fields.join(u','), quotedName(source_.table));
    if (!source_.where.isEmpty()) sql += QStringLiteral(" WHERE ") + source_.where;
    return sql + QStringLiteral(" ORDER BY ") + quotedName(source_.keyField);
}

bool WorkTableModel::setSource(WorkTableSource source) {
    source_ = std::move(source);
    return requery();
}

bool WorkTableModel::requery() {
    // Rows are gathered locally, so the model is not touched while the cursor runs.
    std::vector<Row> rows;
    bool ok = true;
    QString error;
    try {
        Database db = Database::open(source_.path);
        Cursor c = db.cursor(selectSql(), source_.params);
        while (c.next()) {
            Row r;
            r.key = c.integer(0);
            r.values.reserve(columns_.size());
            for (int i = 0; i < columns_.size(); ++i) r.values << c.value(i + 1);
            rows.push_back(std::move(r));
        }
    } catch (const DbError& e) {
        ok = false;
        error = e.description();
        rows.clear();
    }
    // The model is reset even on failure, which empties the grid and drops any pending row.
    beginResetModel();
    rows_ = std::move(rows);
    pending_ = false;
    endResetModel();
    // failed is emitted after the reset, so listeners already see the empty grid.
    if (!ok) fail(error);
    return ok;
}

void WorkTableModel::setAmountFormat(std::optional<int> decimals, const NumberFormat& format) {
    amountDecimals_ = decimals;
    format_ = format;
    // Only the display changes; stored texts, and so EditRole, stay the same.
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

std::optional<qint64> WorkTableModel::keyAt(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    // The pending row has no key and yields nothing.
    return rows_[size_t(row)].key;
}

QString WorkTableModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_.size()) return {};
    return cellText(rows_[size_t(row)].values.value(column));
}

void WorkTableModel::revertPendingRow() {
    if (!pending_) return;
    // Settled first: a view that reacts to the removal (its current row moving
    // off the row) may ask for the revert again.
    pending_ = false;
    // The pending row is always the last one, because insertRows only appends at rowCount().
    const int last = rowCount() - 1;
    beginRemoveRows({}, last, last);
    rows_.pop_back();
    endRemoveRows();
}

int WorkTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int WorkTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant WorkTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // values.value gives a default QVariant for a column the row lacks.
    const QVariant& v = rows_[size_t(index.row())].values.value(index.column());
    if (role == Qt::EditRole) return cellText(v);
    if (role != Qt::DisplayRole) return {};
    const QString t = cellText(v);
    if (columns_[index.column()].format == WorkColumn::Format::Amount && amountDecimals_) {
        // Text that readAmount cannot parse is shown as stored.
        if (const auto d = readAmount(t, format_)) return formatAmount(*d, *amountDecimals_, format_, false);
    }
    return t;
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section >= 0 && section < columns_.size() ? columns_[section].heading : QVariant();
    // Vertical headers number rows from 1.
    return section + 1;
}

Qt::ItemFlags WorkTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (columns_[index.column()].editable) f |= Qt::ItemIsEditable;
    return f;
}

bool WorkTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
    if (!columns_[index.column()].editable) return false;
    const Row& row = rows_[size_t(index.row())];
    QStringList cells;
    for (const QVariant& v : row.values) cells << cellText(v);
    // The rule gets the cells by reference and may rewrite other columns before anything is
    // stored.
    cells[index.column()] = value.toString();
    if (editRule_) {
        // A refusal leaves the row and the table untouched.
        if (const auto refusal = editRule_(cells, index.column())) {
            emit refused(*refusal);
            return false;
        }
    }
    return writeRow(index.row(), cells);
}

bool WorkTableModel::writeRow(int rowIndex, const QStringList& cells) {
    Row& row = rows_[size_t(rowIndex)];
    NamedValues changed;
    // The new values are applied to the row only after the database write succeeds, so a failure
    // leaves the model matching the table.
    QVariantList values = row.values;
    for (int c = 0; c < columns_.size(); ++c) {
        const QVariant& before = row.values.value(c);
        if (cells[c] == cellText(before)) continue;  // a Null cell left empty stays Null
        changed << qMakePair(columns_[c].field, QVariant(cells[c]));
        values[c] = cells[c];
    }
    try {
        Database db = Database::open(source_.path);
        // A keyless row is the pending one, and it is inserted on its first write even when no
        // cell changed. Typed values replace defaults of the same name, whatever its case: with
        // newRowValues owner=5, qty=1 and qty typed as 3, the insert writes owner=5, qty="3".
        if (!row.key) {
            NamedValues all = source_.newRowValues;
            for (const auto& v : changed) {
                all.removeIf([&](const QPair<QString, QVariant>& n) {
                    return n.first.compare(v.first, Qt::CaseInsensitive) == 0;
                });
                all << v;
            }
            // The key returned by the insert becomes the row's identity from now on, and the row
            // stops being pending.
            row.key = db.insert(source_.table, all);
            pending_ = false;
        } else if (!changed.isEmpty()) {
            db.update(source_.table, changed, quotedName(source_.keyField) + QStringLiteral("=?"), {*row.key});
        } else {
            // An unchanged stored row writes nothing and emits no signals.
            return true;
        }
    } catch (const DbError& e) {
        fail(e.description());
        return false;
    }
    row.values = values;
    emit dataChanged(index(rowIndex, 0), index(rowIndex, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
    emit rowWritten(*row.key);
    return true;
}

bool WorkTableModel::insertRows(int row, int count, const QModelIndex& parent) {
    // Only a single row at the end is accepted, and only while no other row is pending.
    if (parent.isValid() || count != 1 || row != rowCount() || pending_) return false;
    Row r;
    for (const WorkColumn& c : columns_) {
        QVariant v;
        // New cells are prefilled from newRowValues, so the grid shows the defaults the insert
        // will write; if names repeat, the last one wins.
        for (const auto& n : source_.newRowValues) {
            if (n.first.compare(c.field, Qt::CaseInsensitive) == 0) v = n.second;
        }
        r.values << v;
    }
    beginInsertRows({}, row, row);
    rows_.push_back(std::move(r));
    pending_ = true;
    endInsertRows();
    return true;
}

bool WorkTableModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount()) return false;
    QList<qint64> removed;
    try {
        Database db = Database::open(source_.path);
        // All deletes commit together or none do; the pending row has no key and is skipped here.
        Database::Transaction tx(db);
        for (int i = row; i < row + count; ++i) {
            if (const auto& k = rows_[size_t(i)].key) {
                db.remove(source_.table, quotedName(source_.keyField) + QStringLiteral("=?"), {*k});
                removed << *k;
            }
        }
        tx.commit();
    } catch (const DbError& e) {
        fail(e.description());
        return false;
    }
    beginRemoveRows({}, row, row + count - 1);
    // This is worked out before the erase: the pending row is gone only when the removed range
    // reaches the last row.
    const bool pendingRemoved = pending_ && row + count == rowCount();
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    if (pendingRemoved) pending_ = false;
    endRemoveRows();
    // rowRemoved is emitted only for rows that were stored.
    for (qint64 k : removed) emit rowRemoved(k);
    return true;
}

void WorkTableModel::fail(const QString& error) { emit failed(error); }

}  // namespace belgeon
