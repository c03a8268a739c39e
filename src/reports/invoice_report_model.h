#pragma once

#include "reports/invoice_report_rows.h"

#include <QAbstractTableModel>
#include <QString>

namespace belgeon {

// The report's grid (DBGrid1): ten read-only columns over the report rows:
// series, number, the date column as a date, customer code and title, and
// the five amounts as stored.
class InvoiceReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit InvoiceReportModel(QObject* parent = nullptr);

    void setRows(InvoiceReportRows rows);
    const InvoiceReportRows& rows() const { return rows_; }

    // The text a cell shows.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static constexpr int kColumns = 10;
    static constexpr int kTitleColumn = 4;

private:
    InvoiceReportRows rows_;
};

}  // namespace belgeon
