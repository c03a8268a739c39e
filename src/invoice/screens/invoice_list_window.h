#pragma once

// The invoice list (Form10, "Fatura Listesi"): every stored invoice, one row
// each, read once when the window opens; the one chosen is handed to the
// sales invoice screen.

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace belgeon {

class RecordTableModel;

class InvoiceListWindow : public QWidget {
    Q_OBJECT
public:
    // `choose` loads the invoice of a series and a number (the sales invoice screen's faturabul).
    using Choose = std::function<void(const QString& series, const QString& number)>;
    explicit InvoiceListWindow(Choose choose, QWidget* parent = nullptr);

    // Hands the series and number boxes over and closes the list; nothing
    // with an empty number box; a number that is no whole number is refused.
    void yukle();

    RecordTableModel* model() const { return model_; }

private:
    void copyRow(int row);

    Choose choose_;
    QTableView* grid_;
    QLineEdit* number_;  // Text1
    QLineEdit* series_;  // Text2
    QPushButton* chooseButton_;
    RecordTableModel* model_;
};

}  // namespace belgeon
