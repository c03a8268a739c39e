/*
 * Lists a customer's open waybills in a read-only, single-row-select grid and hands the chosen
 * row's series and number to a callback before closing. The constructor builds the grid over a
 * RecordTableModel whose four column captions map to fields, loads its rows once and selects the
 * first. "Seç", a double click and Enter all run yukle; Escape closes without making a choice. The
 * window is set to delete itself when it closes.
 */
#include "invoice/screens/waybill_picker.h"
#include "platform/forms/screen_kit.h"

#include "catalog/record_table_model.h"
#include "invoice/waybill_intake.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace belgeon {

OpenWaybillPicker::OpenWaybillPicker(const QString& databasePath, const QString& customerCode, Choice choose,
                                     QWidget* parent)
    : QWidget(parent), choose_(std::move(choose)) {
    setObjectName(QStringLiteral("Form29"));
    setWindowTitle(QStringLiteral("İrsaliye Listesi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(forms::twips(7200), forms::twips(4740));

    model_ = new RecordTableModel({{QStringLiteral("Seri No"), QStringLiteral("serino")},
                                   {QStringLiteral("İrsaliye No"), QStringLiteral("irsaliye_no")},
                                   {QStringLiteral("Ünvan"), QStringLiteral("adi_soyadi2")},
                                   {QStringLiteral("İrsaliye Tarihi"), QStringLiteral("irsaliye_tarihi")}},
                                  this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    forms::setTwipsGeometry(grid_, 60, 60, 7080, 4080);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(forms::twips(255));
    grid_->setColumnWidth(0, forms::twips(900));
    grid_->setColumnWidth(1, forms::twips(1200));
    grid_->setColumnWidth(2, forms::twips(3300));
    forms::nameBy(grid_, windowTitle());

    chooseButton_ = forms::button(this, QStringLiteral("Seç"), "Command1");
    forms::setTwipsGeometry(chooseButton_, 6060, 4230, 1080, 375);
    chooseButton_->setAutoDefault(true);

    connect(chooseButton_, &QPushButton::clicked, this, &OpenWaybillPicker::yukle);
    connect(grid_, &QTableView::doubleClicked, this, &OpenWaybillPicker::yukle);
    forms::onEnter(grid_, [this] { yukle(); });
    // Connected before setSource so that a failure while loading the rows is already shown in a
    // message box.
    connect(model_, &RecordTableModel::failed, this,
            [this](const QString& error) { msgBox(this, error, MsgIcon::Exclamation); });
    forms::bindKeys(this, {{Qt::Key_Escape, [this] { forms::closeWindow(this); }}}, forms::KeyPhase::Release);

    // The rows are read only here, so the list does not refresh while the picker stays open.
    model_->setSource(openWaybillsSource(databasePath, customerCode));
    // Starting on row 0 lets Enter or "Seç" choose at once; an empty list leaves no current index.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
    grid_->setFocus();
}

void OpenWaybillPicker::yukle() {
    const QModelIndex current = grid_->currentIndex();
    // The callback and both texts are copied into locals first, so nothing reads the picker's
    // members once the choice has run.
    const Choice choose = choose_;
    const QString series = current.isValid() ? model_->text(current.row(), QStringLiteral("serino")) : QString();
    const QString number = current.isValid() ? model_->text(current.row(), QStringLiteral("irsaliye_no")) : QString();
    // With no current row or no callback the choice is skipped, but the picker still closes.
    if (current.isValid() && choose) choose(series, number);
    forms::closeWindow(this);
}

}  // namespace belgeon
