/*
 * Lets the user pick a customer or product from a grid narrowed by a search box, then hands the
 * chosen row's first-column code to PickerHandover and closes. A per-kind definition supplies the
 * layout, the first query and the search query. The model is reloaded on every text change and
 * rerun when the notifier says cards of this kind were saved. Enter in the box, Enter on the grid,
 * a double-click and the Seç button all go through yukle. After each model reset the first row
 * becomes current, so a choice needs no click.
 */
#include "catalog/screens/catalog_picker.h"

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_notifier.h"
#include "catalog/list_definitions.h"
#include "catalog/record_table_model.h"
#include "platform/forms/screen_kit.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace belgeon {

using forms::twips;

CatalogPicker::CatalogPicker(PickerKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    const PickerDefinition& def = pickerDefinition(kind);
    setObjectName(def.formName);
    setWindowTitle(def.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(def.clientWidthTwips), twips(5355));

    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("Text1"));
    forms::setTwipsGeometry(searchBox_, def.searchLeftTwips, 120, def.searchWidthTwips, 300);
    auto* label = forms::caption(this, def.searchLabel, searchBox_, "Label1");
    forms::setTwipsGeometry(label, 60, 120, def.searchLeftTwips - 60, 300);

    model_ = new RecordTableModel(def.columns, this);
    grid_ = forms::readOnlyGrid(this, model_);
    forms::setTwipsGeometry(grid_, 60, 450, def.gridWidthTwips, 4455);
    grid_->horizontalHeader()->setStretchLastSection(true);

    newButton_ = forms::button(this, def.newButton, "Command2");
    forms::setTwipsGeometry(newButton_, 60, 4950, 1335, 375);
    chooseButton_ = forms::button(this, QStringLiteral("Seç"), "Command1");
    forms::setTwipsGeometry(chooseButton_, def.chooseLeftTwips, 4950, 795, 375);
    // As the default button, Seç is what Enter triggers in the dialog's sense. Enter in the search
    // box and on the grid are also wired to yukle explicitly below.
    chooseButton_->setDefault(true);

    connect(searchBox_, &QLineEdit::textChanged, this, &CatalogPicker::search);
    // Enter in the search box or on the grid chooses, as the default button does.
    connect(searchBox_, &QLineEdit::returnPressed, this, &CatalogPicker::yukle);
    forms::onEnter(grid_, [this] { yukle(); });
    connect(chooseButton_, &QPushButton::clicked, this, &CatalogPicker::yukle);
    connect(grid_, &QTableView::doubleClicked, this, &CatalogPicker::yukle);
    connect(newButton_, &QPushButton::clicked, this, &CatalogPicker::openCard);
    connect(model_, &RecordTableModel::failed, this,
            [this](const QString& error) { msgBox(this, error, MsgIcon::Exclamation); });
    // Without this, the grid would have no current row after a reload, and yukle would close
    // without handing anything over.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
    });
    // Only the save signal of the picker's own kind triggers requery, so saving a product does not
    // rerun a customer picker.
    if (kind == PickerKind::Customer)
        connect(&catalogNotifier(), &CatalogNotifier::customersSaved, this, &CatalogPicker::requery);
    else
        connect(&catalogNotifier(), &CatalogNotifier::productsSaved, this, &CatalogPicker::requery);

    forms::watchKeyUp(this, {Qt::Key_Escape}, [this](int key) {
        if (key == Qt::Key_Escape) forms::closeWindow(this);
    });

    model_->setSource(def.firstSource(useCatalogDatabase()));
    // The search box takes the focus each time the picker becomes active.
    forms::onActivated(this, [this] { searchBox_->setFocus(Qt::OtherFocusReason); });
}

void CatalogPicker::search(const QString& text) {
    // The definition is looked up again by kind_ because the constructor keeps no reference to it.
    // Each keystroke replaces the model's source with a new search.
    model_->setSource(pickerDefinition(kind_).searchSource(useCatalogDatabase(), text), 100);
}

void CatalogPicker::requery() { model_->requery(); }

void CatalogPicker::yukle() {
    // With no current row (an empty list) there is nothing to hand over.
    const QModelIndex current = grid_->currentIndex();
    // The code is always read from column 0 of the current row, whichever cell the user clicked.
    if (current.isValid()) PickerHandover::handOver(kind_, model_->index(current.row(), 0).data().toString());
    forms::closeWindow(this);
}

void CatalogPicker::openCard() {
    // The hook is chosen by kind. An unset hook makes the new-record button do nothing, and the
    // focus is not moved.
    const auto& open = kind_ == PickerKind::Customer ? catalogHooks().openCustomerCard : catalogHooks().openProductCard;
    if (!open) return;
    // The card hands the focus back to where it was opened from: the search box.
    searchBox_->setFocus(Qt::OtherFocusReason);
    open();
}

}  // namespace belgeon
