/*
 * Backs a grid with rows from a RowSource, held in a compact store. requery clears everything and
 * reads either a whole cursor or the first batch; fetchMore and fetchAll then call readNext for
 * further batches, each starting after the last row's key. takeColumns maps grid columns to result
 * fields once the first result's names are known, and data and text read through that mapping.
 */
#include "catalog/record_table_model.h"

#include <algorithm>

namespace belgeon {

RecordTableModel::RecordTableModel(QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

bool RecordTableModel::setSource(RowSource source, int batch) {
    source_ = std::move(source);
    // Zero or a negative batch falls back to 256.
    firstBatch_ = batch > 0 ? batch : 256;
    return requery();
}

bool RecordTableModel::requery() {
    beginResetModel();
    rows_.clear();  // before the query runs again: one set of rows held at a time
    fields_.clear();
    columnFields_.clear();
    lastKey_ = 0;
    keyIndex_ = -1;
    batch_ = firstBatch_;
    // With neither fetch nor cursor the grid stays empty without an error and canFetchMore reports
    // nothing to come.
    exhausted_ = !source_.fetch && !source_.cursor;
    lastError_.clear();
    bool ok = true;
    // The first read runs inside the reset, so its rows go in without insert notifications.
    if (!exhausted_) ok = source_.cursor && !source_.paged ? readCursor() : readNext(false);
    endResetModel();
    if (!ok) emit failed(lastError_);
    return ok;
}

bool RecordTableModel::readNext(bool notify) {
    RecordSet rs;
    try {
        // An unpaged source gets limit 0, a paged one the current batch size.
        rs = source_.fetch(lastKey_, source_.paged ? batch_ : 0);
    } catch (const DbError& e) {
        lastError_ = e.description();
        exhausted_ = true;
        return false;
    }
    if (fields_.isEmpty() && !rs.columns().isEmpty()) takeColumns(rs.columns());
    const int n = rs.rowCount();
    // A paged batch shorter than asked marks the end, e.g. 100 rows returned when 256 were asked.
    if (!source_.paged || n < batch_) exhausted_ = true;
    if (n == 0) return true;
    const int first = int(rows_.size());
    if (notify) beginInsertRows({}, first, first + n - 1);
    for (int i = 0; i < n; ++i) rows_.appendRow(rs.row(i));
    // The next paged request starts after the key of the last row held.
    if (keyIndex_ >= 0) lastKey_ = rows_.value(rows_.size() - 1, keyIndex_).toLongLong();
    if (notify) endInsertRows();
    // A view that scrolls on wants more: each further page is twice as large.
    batch_ = std::min(batch_ * 2, 8192);
    return true;
}

bool RecordTableModel::readCursor() {
    // Set first: a cursor is read through in one go, so no fetchMore follows, even after a
    // failure.
    exhausted_ = true;
    try {
        Cursor c = source_.cursor();
        QStringList fields;
        for (int i = 0; i < c.columnCount(); ++i) fields << c.columnName(i);
        takeColumns(fields);
        while (c.next()) rows_.appendRow(c);
    } catch (const DbError& e) {
        // A failed cursor read drops the rows already taken, so the grid is empty rather than
        // partial.
        rows_.clear();
        lastError_ = e.description();
        return false;
    }
    return true;
}

void RecordTableModel::takeColumns(const QStringList& fields) {
    fields_ = fields;
    rows_ = CompactRows(int(fields.size()));
    keyIndex_ = fieldIndex(QStringLiteral("rowkey"));
    // A grid column whose field is not in the result maps to −1, and data() shows nothing for it.
    for (const auto& c : columns_) columnFields_.push_back(fieldIndex(c.field));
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
    const QVariant v = rows_.value(row, f);
    // Null values are shown as empty text.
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
        // Field names match regardless of case; the first match wins.
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString RecordTableModel::text(int row, const QString& field) const {
    if (row < 0 || size_t(row) >= rows_.size()) return {};
    const int f = fieldIndex(field);
    if (f < 0) return {};
    return rows_.text(size_t(row), f);
}

}  // namespace belgeon
