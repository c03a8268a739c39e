#pragma once

// The waybill list (Form28, "İrsaliye Listesi"): every stored outgoing waybill
// with its series, number, date and title; the chosen one goes to the waybill
// screen. A separate window over its owner, read once when it opens.

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace belgeon {

class RecordTableModel;

class WaybillListWindow : public QDialog {
    Q_OBJECT
public:
    // `choose` loads a waybill by series and number (the waybill screen's `irsaliyebul`).
    using Chooser = std::function<void(const QString& series, const QString& number)>;
    WaybillListWindow(const QString& databasePath, Chooser choose, QWidget* owner);

    // Hands the two boxes to `choose` and closes the list.
    void yukle();

    RecordTableModel* model() const { return model_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The number of the grid's current row; empty without one.
    QString currentNumber() const;
    void copyRow(int row);

    Chooser choose_;
    RecordTableModel* model_;
    QTableView* grid_;
    QLineEdit* series_;  // Text2
    QLineEdit* number_;  // Text1
    QPushButton* chooseButton_;
};

}  // namespace belgeon
