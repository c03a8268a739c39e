#include "document_screen/screens/line_grid.h"

#include "db/work_table_model.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/screen_kit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>

namespace belgeon::docui {

namespace {

// Runs `beforeWrite` right before an edited cell goes to the model (so that
// its after-edit rule sees the screen's state of that moment).
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(QObject* parent, std::function<void()> beforeWrite)
        : QStyledItemDelegate(parent), beforeWrite_(std::move(beforeWrite)) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        beforeWrite_();
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<void()> beforeWrite_;
};

// Removes the current line of the grid (a row begun and still empty is dropped).
void removeGridRow(QTableView* grid, WorkTableModel* model) {
    const int row = grid->currentIndex().row();
    if (row < 0) return;
    if (model->hasPendingRow() && row == model->rowCount() - 1) {
        model->revertPendingRow();
        return;
    }
    model->removeRows(row, 1);
}

// The keys of a line grid: Delete removes the current line, Down on the last
// line calls `beginRow`; a row begun in the grid and left before anything was
// typed into it goes away.
void lineGridKeys(QTableView* grid, WorkTableModel* model, std::function<void()> beginRow) {
    new forms::Watch(grid, [grid, model, beginRow = std::move(beginRow)](QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            removeGridRow(grid, model);
            return true;
        }
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier &&
            (model->rowCount() == 0 || grid->currentIndex().row() == model->rowCount() - 1)) {
            beginRow();
            return true;
        }
        return false;
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex& current, const QModelIndex& previous) {
                         if (model->hasPendingRow() && previous.row() == model->rowCount() - 1 &&
                             current.row() != previous.row())
                             model->revertPendingRow();
                     });
}

}  // namespace

void draftLineGrid(QTableView* grid, WorkTableModel* model, LineGridHooks hooks) {
    QWidget* screen = grid->parentWidget();
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setToolTip(
        QStringLiteral("Satır silmek için bulunduğunuz satırı seçin ve klavyeden Delete tuşuna basın"));
    grid->setItemDelegate(new GridDelegate(grid, std::move(hooks.beforeWrite)));
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->verticalHeader()->setDefaultSectionSize(forms::twips(255));
    forms::nameBy(grid, QStringLiteral("Fatura Satırları"));
    lineGridKeys(grid, model, std::move(hooks.beginRow));
    lineModelSignals(screen, model, hooks.changed, hooks.failed);
}

void lineModelSignals(QWidget* screen, WorkTableModel* model, const std::function<void()>& changed,
                      const std::function<void(const QString&)>& failed) {
    QObject::connect(model, &WorkTableModel::rowWritten, screen, changed);
    QObject::connect(model, &WorkTableModel::rowRemoved, screen, changed);
    QObject::connect(model, &WorkTableModel::failed, screen, failed);
    QObject::connect(model, &WorkTableModel::refused, screen, [screen](const QString& message) { msgBox(screen, message); },
                     Qt::QueuedConnection);
}

}  // namespace belgeon::docui
