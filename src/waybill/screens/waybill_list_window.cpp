/*
 * Builds a read-only grid of the stored waybills' series, number, date and title, with two boxes
 * that follow the grid's current row and a default choose button. Choosing, by the button, Enter
 * or a double click, passes the two boxes' texts to the chooser and closes the window, which
 * deletes itself on close. Esc closes only when the key is let go, and the number box takes the
 * focus whenever the window becomes active.
 */
#include "waybill/screens/waybill_list_window.h"
#include "platform/forms/screen_kit.h"

#include "catalog/record_table_model.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "waybill/waybill_store.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace belgeon {

using forms::setTwipsGeometry;
using forms::twips;

WaybillListWindow::WaybillListWindow(const QString& databasePath, Chooser choose, QWidget* owner)
    : QDialog(owner), choose_(std::move(choose)) {
    setObjectName(QStringLiteral("Form28"));
    setWindowTitle(QStringLiteral("İrsaliye Listesi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(twips(7065), twips(3930));

    // Each column pairs a header with a field name, and currentNumber and copyRow read rows by the
    // names "irsaliye_no" and "serino", so renaming a field here must be followed there.
    model_ = new RecordTableModel({{QStringLiteral("Seri No"), QStringLiteral("serino")},
                                   {QStringLiteral("İrsaliye No"), QStringLiteral("irsaliye_no")},
                                   {QStringLiteral("İrsaliye Tarihi"), QStringLiteral("irsaliye_tarihi")},
                                   {QStringLiteral("Ünvan"), QStringLiteral("ADI_SOYADI")}},
                                  this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    setTwipsGeometry(grid_, 60, 180, 6975, 3315);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(twips(255));
    forms::nameBy(grid_, windowTitle());

    auto* label = forms::caption(this, QStringLiteral("İrsaliye No:"), nullptr, "Label1");
    setTwipsGeometry(label, 60, 3540, 795, 255);
    series_ = new QLineEdit(this);
    series_->setObjectName(QStringLiteral("Text2"));
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("Text1"));
    // The boxes stand right of the caption, which may have grown to stay whole.
    const int shift = std::max(0, label->geometry().right() + 4 - twips(900));
    setTwipsGeometry(series_, 900, 3540, 435, 300);
    setTwipsGeometry(number_, 1320, 3540, 1545, 300);
    series_->move(series_->x() + shift, series_->y());
    number_->move(number_->x() + shift, number_->y());
    forms::labelFor(series_, label);
    forms::nameBy(number_, label->text());
    chooseButton_ = forms::button(this, QStringLiteral("Seç"), "Command1");
    setTwipsGeometry(chooseButton_, 6240, 3540, 795, 375);
    // The default button: Enter in the boxes or on the grid presses it.
    chooseButton_->setDefault(true);
    chooseButton_->setAutoDefault(false);
    setTabOrder(grid_, series_);
    setTabOrder(series_, number_);
    setTabOrder(number_, chooseButton_);

    // Once focused, the boxes stay yellow while the list is open.
    forms::focusColour({series_, number_}, forms::FocusSelect::All, forms::FocusLeave::KeepColour);
    // The key phase is the release, which is why keyPressEvent swallows the press of Esc.
    forms::bindKeys(this, {{Qt::Key_Escape, [this] { close(); }}}, forms::KeyPhase::Release);
    // The number box takes the focus each time the list becomes active.
    forms::onActivated(this, [this] { number_->setFocus(Qt::OtherFocusReason); });

    // The check reads the grid's current row, not the boxes, so with no rows nothing loads even if
    // a number was typed; with a current row, the boxes are sent as they stand, typed over or not.
    connect(chooseButton_, &QPushButton::clicked, this, [this] {
        if (!currentNumber().isEmpty()) yukle();
    });
    // A row with an empty number is ignored; otherwise the row is copied into the boxes first, so
    // the chooser gets the double-clicked row even if the boxes had been edited.
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid() || model_->text(index.row(), QStringLiteral("irsaliye_no")).isEmpty()) return;
        copyRow(index.row());
        yukle();
    });
    connect(model_, &RecordTableModel::failed, this,
            [this](const QString& error) { msgBox(this, error, MsgIcon::Exclamation); });

    // The row signal is connected after the source is set, and making the first row current then
    // fires it, so the boxes open holding the first waybill; with no rows, they stay empty.
    model_->setSource(WaybillStore::listSource(databasePath));
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) copyRow(current.row());
            });
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

QString WaybillListWindow::currentNumber() const {
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? model_->text(current.row(), QStringLiteral("irsaliye_no")) : QString();
}

void WaybillListWindow::copyRow(int row) {
    number_->setText(model_->text(row, QStringLiteral("irsaliye_no")));
    series_->setText(model_->text(row, QStringLiteral("serino")));
}

// Without a chooser, it only closes; with one, it hands over whatever the boxes hold before the
// close deletes the window.
void WaybillListWindow::yukle() {
    if (choose_) choose_(series_->text(), number_->text());
    close();
}

// Swallowing the press keeps QDialog from closing on it, so the release binding alone closes the
// window.
void WaybillListWindow::keyPressEvent(QKeyEvent* e) {
    // Esc closes when it is let go (bindKeys), not on the press as a dialog would.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace belgeon
