#pragma once

#include "catalog/picker_handover.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace belgeon {

class RecordTableModel;

// The customer picker (Form41) and the product picker (Form42): the user
// narrows the list by part of the title or name and chooses a row; the code
// goes to the screen that the caller word names, and the picker closes.
class CatalogPicker : public QWidget {
    Q_OBJECT
public:
    explicit CatalogPicker(PickerKind kind, QWidget* parent = nullptr);

    // Hands the current row's code over and closes the picker.
    void yukle();
    // Runs the query last set again (after a card saved).
    void requery();

    RecordTableModel* model() const { return model_; }
    PickerKind kind() const { return kind_; }

private:
    void search(const QString& text);
    void openCard();

    PickerKind kind_;
    QLineEdit* searchBox_;
    QTableView* grid_;
    QPushButton* chooseButton_;
    QPushButton* newButton_;
    RecordTableModel* model_;
};

}  // namespace belgeon
