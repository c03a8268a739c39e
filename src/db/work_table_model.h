#pragma once

// An editable grid model over the rows of a scratch table (the lines of a
// document being edited). Which columns it shows is data; editing a cell goes
// through the model to the table at once.

#include "db/stored_values.h"
#include "platform/database/database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace belgeon {

struct WorkColumn {
    enum class Format {
        AsStored,  // the stored text
        Amount,    // a number shown with the model's amount decimals, without grouping
    };
    QString field;    // column of the table
    QString heading;  // the grid's caption
    bool editable = true;
    Format format = Format::AsStored;
};

// The rows a grid shows and what a row begun in the grid carries.
struct WorkTableSource {
    QString path;                            // the database file
    QString table;                           // the scratch table
    QString keyField = QStringLiteral("ID");  // auto-increment key: identity and row order
    QString where;                           // condition with '?' placeholders; empty: every row
    QVariantList params;
    NamedValues newRowValues;  // written into a row begun in the grid (owner, key, defaults)
};

class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WorkTableModel(QList<WorkColumn> columns, QObject* parent = nullptr);

    // Sets the source and reads its rows in key order. False when the read
    // failed (the grid is then empty and failed() said why).
    bool setSource(WorkTableSource source);
    bool requery();
    const WorkTableSource& source() const { return source_; }

    // Decimals of the Amount columns (nothing: shown as stored) and the separators.
    void setAmountFormat(std::optional<int> decimals, const NumberFormat& format);
    const NumberFormat& numberFormat() const { return format_; }

    // Runs after the user changed cell `column` of a row, before the row is
    // written: it may change other cells (texts by column index), or refuse
    // the change with its message, and the row stays as it was.
    using EditRule = std::function<std::optional<QString>(QStringList& cells, int column)>;
    void setEditRule(EditRule rule) { editRule_ = std::move(rule); }

    const QList<WorkColumn>& columns() const { return columns_; }
    int columnOf(const QString& field) const;
    // Key of a stored row; nothing for the row begun in the grid and not yet written.
    std::optional<qint64> keyAt(int row) const;
    // Stored text of a cell ("" for Null).
    QString text(int row, int column) const;
    bool hasPendingRow() const { return pending_; }
    // Drops the row begun in the grid when nothing was typed into it yet.
    void revertPendingRow();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the changed cells of the row (after the edit rule); a row begun
    // in the grid is inserted then. False, after refused(), when the rule refuses.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Begins one new row at the end; it reaches the table with its first edit.
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    // Deletes rows from the table.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

signals:
    // A changed or new row was stored; the screen recomputes what depends on it.
    void rowWritten(qint64 key);
    void rowRemoved(qint64 key);
    void failed(const QString& error);
    // The edit rule refused a change; nothing was written. A screen says it
    // once the cell's editor has closed (a queued connection), so that the
    // message takes the focus from no editor and gives it back to the grid.
    void refused(const QString& message);

private:
    struct Row {
        std::optional<qint64> key;
        QVariantList values;  // by column
    };
    QString selectSql() const;
    bool writeRow(int row, const QStringList& cells);
    void fail(const QString& error);

    QList<WorkColumn> columns_;
    WorkTableSource source_;
    std::vector<Row> rows_;
    bool pending_ = false;
    std::optional<int> amountDecimals_;
    NumberFormat format_;
    EditRule editRule_;
};

}  // namespace belgeon
