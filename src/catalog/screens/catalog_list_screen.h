#pragma once

#include "catalog/list_definitions.h"
#include "catalog/list_export.h"
#include "catalog/list_printout.h"
#include "catalog/screens/list_printing.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QTableView;
class QToolBar;

namespace belgeon {

class RecordTableModel;

// The customer list (Form21) and the product list (Form26): a sorted grid,
// the Excel export and the printout.
class CatalogListScreen : public QWidget {
    Q_OBJECT
public:
    explicit CatalogListScreen(ListKind kind, QWidget* parent = nullptr);

    // The export (the customer list's `excele`, the product list's `excele_aktar`).
    void excele();
    // The printout.
    void yazdir();
    // Sorts by the entry of the sort box (0: code, 1: title / name).
    void sortBy(int entry);

    RecordTableModel* model() const { return model_; }
    ListKind kind() const { return kind_; }

    // The printer of the printouts; unset: the invoice printer of the print settings.
    static std::function<std::unique_ptr<ListPrintTarget>()>& printTarget();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void load(ListSort sort);
    FieldText fieldText() const;

    ListKind kind_;
    const ListDefinition& def_;
    QToolBar* toolbar_;
    QComboBox* sortBox_;
    QTableView* grid_;
    RecordTableModel* model_;
};

}  // namespace belgeon
