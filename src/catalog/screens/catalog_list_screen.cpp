/*
 * Shows one catalog list in a read-only grid fed by a RecordTableModel, whose query comes from the
 * list's definition and the chosen sort. The constructor lays out the toolbar, the sort box and
 * the grid in twips taken from that definition, then loads the list sorted by code. The sort box
 * reloads the list by code or by name, and a resize keeps the grid and its stretch column filling
 * the window. Export and printout both call fetchAll first and then read cells through fieldText.
 * A printout goes to printTarget when it is set, otherwise to the invoice printer.
 */
#include "catalog/screens/catalog_list_screen.h"

#include "catalog/catalog_hooks.h"
#include "catalog/record_table_model.h"
#include "catalog/screens/export_from_screen.h"
#include "platform/forms/screen_kit.h"
#include "db/program_folder.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "catalog/screens/list_printing.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolBar>

namespace belgeon {

using forms::twips;

// A function-local static shared by every list screen. It stays empty until some code assigns it,
// and yazdir then falls back to invoicePrinterListTarget.
std::function<std::unique_ptr<ListPrintTarget>()>& CatalogListScreen::printTarget() {
    static std::function<std::unique_ptr<ListPrintTarget>()> target;
    return target;
}

CatalogListScreen::CatalogListScreen(ListKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), def_(listDefinition(kind)) {
    setObjectName(def_.formName);
    setWindowTitle(def_.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(twips(13140), twips(9300) - twips(600));

    toolbar_ = forms::listCommands(this, {[this] { excele(); }, [this] { yazdir(); }});
    toolbar_->setGeometry(0, 0, width(), twips(600));

    auto* label = forms::caption(this, QStringLiteral("Sıralama :"), nullptr, "Label1");
    if (kind == ListKind::Customers) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    forms::setTwipsGeometry(label, def_.labelTwips.x(), def_.labelTwips.y(), 1180, 300);
    sortBox_ = new QComboBox(this);
    sortBox_->setObjectName(QStringLiteral("Combo1"));
    forms::setTwipsGeometry(sortBox_, def_.comboTwips.x(), def_.comboTwips.y(), 1995, 315);
    sortBox_->addItems(def_.sortEntries);
    // Index -1 leaves the box blank at start even though the grid loads sorted by code. activated
    // fires only on a user's choice, so this line does not run sortBy.
    sortBox_->setCurrentIndex(-1);
    forms::labelFor(sortBox_, label);

    model_ = new RecordTableModel(gridColumns(def_), this);
    grid_ = forms::readOnlyGrid(this, model_);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (def_.boldCells) {
        QFont f = grid_->font();
        f.setBold(true);
        grid_->setFont(f);
        QFont h = grid_->horizontalHeader()->font();
        h.setBold(false);
        grid_->horizontalHeader()->setFont(h);
    }
    // Design widths; a caption that would be cut widens its column.
    for (int i = 0; i < def_.gridColumns.size(); ++i)
        grid_->setColumnWidth(
            i, qMax(twips(def_.gridColumns[i].widthTwips), grid_->horizontalHeader()->sectionSizeHint(i)));

    connect(sortBox_, &QComboBox::activated, this, &CatalogListScreen::sortBy);
    connect(model_, &RecordTableModel::failed, this,
            [this](const QString& error) { msgBox(this, error, MsgIcon::Exclamation); });
    forms::watchKeyUp(this, {Qt::Key_Escape}, [this](int key) {
        if (key == Qt::Key_Escape) forms::closeWindow(this);
    });

    load(ListSort::ByCode);
}

void CatalogListScreen::load(ListSort sort) { model_->setSource(def_.source(useCatalogDatabase(), sort)); }

void CatalogListScreen::sortBy(int entry) {
    // Entries after the second are ignored and the current sort stays.
    if (entry == 0) load(ListSort::ByCode);
    else if (entry == 1) load(ListSort::ByName);
}

void CatalogListScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    toolbar_->setGeometry(0, 0, width(), twips(600));
    // The grid follows the window; the title (name) column takes what the
    // other columns leave.
    const int gridTop = twips(def_.gridTopTwips);
    // qMax keeps the height at zero rather than negative when the window is shorter than the
    // grid's top.
    grid_->setGeometry(0, gridTop, width(), qMax(0, height() - gridTop));
    // Example in twips: a window 15000 wide with stretchLessTwips 9000 gives the stretch column
    // 6000. A narrower window never shrinks that column below 300.
    grid_->setColumnWidth(def_.stretchColumn, qMax(twips(300), width() - twips(def_.stretchLessTwips)));
}

FieldText CatalogListScreen::fieldText() const {
    // The returned function captures this, so it is valid only while the screen lives. Export and
    // printout use it inside their own calls.
    return [this](int row, const QString& field) { return model_->text(row, field); };
}

void CatalogListScreen::excele() {
    // When fetchAll returns false, this method exports nothing and shows nothing.
    if (!model_->fetchAll()) return;
    catalogui::exportFromScreen(this, [this](const Progress& progress) {
        return exportList(def_, model_->rowCount(), fieldText(), programFolder(), progress);
    });
}

void CatalogListScreen::yazdir() {
    if (!model_->fetchAll()) return;
    printFromScreen(
        this, printTarget() ? printTarget()() : invoicePrinterListTarget(),
        [this](const ListPage& page) {
            return layoutListPrintout(def_, model_->rowCount(), fieldText(), page);
        },
        QStringLiteral("Liste yazdırılamadı: %1"));
}

}  // namespace belgeon
