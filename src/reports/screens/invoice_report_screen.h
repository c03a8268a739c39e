#pragma once

#include "catalog/screens/list_printing.h"
#include "reports/invoice_report_query.h"
#include "reports/invoice_report_totals.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;

namespace belgeon {

class InvoiceReportModel;

// The invoice report (Form12, "Fatura Raporları"): the summary rows of a date
// range and a customer in a sort order, their five totals, the printout and
// the workbook export. It only reads; every activation runs the query again.
class InvoiceReportScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceReportScreen(QWidget* parent = nullptr);

    // "RAPOR": reads the boxes into the report query and runs it.
    void rapor();
    // Runs the current query again and puts the totals in their boxes.
    void topla();
    // The workbook export of the rows and totals shown.
    void excele();
    // The printout of the rows and totals shown.
    void yazdir();

    InvoiceReportModel* model() const { return model_; }
    const InvoiceReportQuery& currentQuery() const { return query_; }
    // The texts of the totals boxes as they stand.
    ReportTotals shownTotals() const;

    // Loads the invoice of a report row into the sales invoice screen (its
    // faturabul, with the series and number as the grid shows them) and shows
    // that screen. Unset: a double click opens nothing.
    static std::function<void(const QString& series, const QString& number)>& openInvoice();
    // The printer of the printout; unset: the invoice printer of the print settings.
    static std::function<std::unique_ptr<ListPrintTarget>()>& printTarget();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Runs `query`; on success it becomes the current query. A failure is said
    // (one that activation meets again is said once); the list stays when the
    // query cannot be opened, and is empty when reading its rows failed.
    bool run(const InvoiceReportQuery& query, bool activation);
    void sayFailure(const QString& text, bool activation);
    // The totals of the rows shown, in their boxes.
    void showTotals();
    void activated();
    void openRow(const QModelIndex& index);

    InvoiceReportQuery query_;
    QString lastFailure_;
    bool running_ = false;

    QToolBar* toolbar_;
    QFrame *datePanel_, *customerPanel_, *sortPanel_, *totalsPanel_;
    QLineEdit* dates_[2];
    QComboBox* customerBox_;
    QComboBox* sortBox_;
    QPushButton* reportButton_;
    QTableView* grid_;
    InvoiceReportModel* model_;
    // Text2, Text3, Text4, Text6, Text5 and their labels, left to right.
    QLineEdit* totals_[5];
    QLabel* totalLabels_[5];
    QLabel* totalsCaption_;
};

}  // namespace belgeon
