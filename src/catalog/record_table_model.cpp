#include "catalog/record_table_model.h"

#include <algorithm>

namespace belgeon {

RecordTableModel::RecordTableModel(QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

bool RecordTableModel::setSource(RowSource source, int batch) {
    source_ = std::move(source);
    firstBatch_ = batch > 0 ? batch : 256;
    return requery();
}

bool RecordTableModel::requery() {
    beginResetModel();
    rows_.clear();
    fields_.clear();
    columnFields_.clear();
    lastKey_ = 0;
    keyIndex_ = -1;
    batch_ = firstBatch_;
    exhausted_ = !source_.fetch;
    lastError_.clear();
    bool ok = true;
    if (!exhausted_) ok = readNext(false);
    endResetModel();
    if (!ok) emit failed(lastError_);
    return ok;
}

bool RecordTableModel::readNext(bool notify) {
    RecordSet rs;
    try {
        rs = source_.fetch(lastKey_, source_.paged ? batch_ : 0);
    } catch (const DbError& e) {
        lastError_ = e.description();
        exhausted_ = true;
        return false;
    }
    if (fields_.isEmpty() && !rs.columns().isEmpty()) {
        fields_ = rs.columns();
        keyIndex_ = rs.columnIndex(QStringLiteral("rowkey"));
        for (const auto& c : columns_) columnFields_.push_back(rs.columnIndex(c.field));
    }
    const int n = rs.rowCount();
    if (!source_.paged || n < batch_) exhausted_ = true;
    if (n == 0) return true;
    const int first = int(rows_.size());
    if (notify) beginInsertRows({}, first, first + n - 1);
    rows_.reserve(rows_.size() + size_t(n));
    for (int i = 0; i < n; ++i) rows_.push_back(rs.row(i));
    if (keyIndex_ >= 0) lastKey_ = rows_.back().at(keyIndex_).toLongLong();
    if (notify) endInsertRows();
    // A view that scrolls on wants more: each further page is twice as large.
    batch_ = std::min(batch_ * 2, 8192);
    return true;
}

bool RecordTableModel::fetchAll() {
    while (!exhausted_) {
        if (!readNext(true)) {
            emit failed(lastError_);
            return false;
        }
    }
    return true;
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const size_t row = size_t(index.row());
    if (row >= rows_.size() || size_t(index.column()) >= columnFields_.size()) return {};
    const int f = columnFields_[size_t(index.column())];
    if (f < 0) return {};
    const QVariant& v = rows_[row].at(f);
    return v.isNull() ? QVariant(QString()) : v;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section >= 0 && section < columns_.size() ? columns_[section].caption : QVariant();
    return {};
}

bool RecordTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !exhausted_;
}

void RecordTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || exhausted_) return;
    if (!readNext(true)) emit failed(lastError_);
}

int RecordTableModel::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString RecordTableModel::text(int row, const QString& field) const {
    if (row < 0 || size_t(row) >= rows_.size()) return {};
    const int f = fieldIndex(field);
    if (f < 0) return {};
    const QVariant& v = rows_[size_t(row)].at(f);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace belgeon
