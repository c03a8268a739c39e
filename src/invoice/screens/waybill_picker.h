#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QTableView;

namespace belgeon {

class RecordTableModel;

// The open-waybill picker (Form29, "İrsaliye Listesi"): the outgoing waybills
// of the invoice's customer that are not invoiced, listed once when it opens.
// Choosing one hands its series and number on and closes the picker.
class OpenWaybillPicker : public QWidget {
    Q_OBJECT
public:
    using Choice = std::function<void(const QString& series, const QString& number)>;
    OpenWaybillPicker(const QString& databasePath, const QString& customerCode, Choice choose,
                      QWidget* parent = nullptr);

    // Hands the current row's series and number to the choice (none without a
    // row) and closes the picker. "Seç" and a double click on the grid.
    void yukle();

    RecordTableModel* model() const { return model_; }

private:
    Choice choose_;
    QTableView* grid_;
    QPushButton* chooseButton_;
    RecordTableModel* model_;
};

}  // namespace belgeon
