#pragma once

#include "platform/database/compact_rows.h"
#include "platform/database/database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace belgeon {

// Where a grid's rows come from. A paged source returns rows in key order,
// starting after `afterKey`, at most `limit` of them, with the key in a column
// named "rowkey"; an unpaged source returns every row at once. An unpaged
// source may also open its query as a cursor, which a grid reads row by row
// instead of taking the whole record set.
struct RowSource {
    std::function<RecordSet(qint64 afterKey, int limit)> fetch;
    bool paged = false;
    std::function<Cursor()> cursor;
};

struct GridColumn {
    QString caption;
    QString field;
};

// A read-only grid model over one query. Paged sources are read in batches as
// the view asks for more (canFetchMore/fetchMore); requery() runs the source
// again from the start.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(QList<GridColumn> columns, QObject* parent = nullptr);

    // Sets the source and reads its first rows. False when the query failed
    // (the grid is then empty and lastError() says why).
    bool setSource(RowSource source, int batch = 256);
    bool requery();
    const QString& lastError() const { return lastError_; }

    // Reads every row that is still to come.
    bool fetchAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // The value of a field in a row read so far ("" for Null or an unknown field).
    QString text(int row, const QString& field) const;
    const QList<GridColumn>& columns() const { return columns_; }
    // The rows read so far.
    const CompactRows& rows() const { return rows_; }

signals:
    void failed(const QString& error);

private:
    bool readNext(bool notify);
    bool readCursor();
    void takeColumns(const QStringList& fields);
    int fieldIndex(const QString& field) const;

    QList<GridColumn> columns_;
    RowSource source_;
    int firstBatch_ = 256;
    int batch_ = 256;  // grows while the view keeps asking for more
    QStringList fields_;  // columns of the rows read
    CompactRows rows_;
    std::vector<int> columnFields_;  // grid column -> field index
    qint64 lastKey_ = 0;
    int keyIndex_ = -1;
    bool exhausted_ = true;
    QString lastError_;
};

}  // namespace belgeon
