/*
 * Shows every stored invoice in a read-only grid with four columns: series, number, date and
 * title. A record table model fed from the invoice store's list source supplies the rows. Whenever
 * the current row changes, its series and number are copied into two boxes below the grid.
 * Double-clicking a row, or pressing "Seç" while a row is current, calls yukle. yukle checks the
 * number, passes the series and number to the choose callback and closes the window. Escape closes
 * the window without choosing, and activation puts focus in the number box.
 */
#include "invoice/screens/invoice_list_window.h"

#include "catalog/record_table_model.h"
#include "platform/forms/screen_kit.h"
#include "invoice/invoice_screen.h"
#include "invoice/invoice_store.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "shell/settings_store.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace belgeon {

using forms::setTwipsGeometry;

InvoiceListWindow::InvoiceListWindow(Choose choose, QWidget* parent) : QWidget(parent), choose_(std::move(choose)) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Fatura Listesi"));
    // Sizes are given in twips and converted by forms::twips, as with every geometry call in this
    // window.
    setFixedSize(forms::twips(7650), forms::twips(5700));

    // Each pair is a heading and its field. copyRow depends on this order: series is column 0 and
    // number is column 1.
    model_ = new RecordTableModel({{QStringLiteral("Seri No"), QStringLiteral("SERINO")},
                                   {QStringLiteral("Fatura No"), QStringLiteral("FATURANO")},
                                   {QStringLiteral("Fatura Tarihi"), QStringLiteral("FATURA_TARIHI")},
                                   {QStringLiteral("Ünvan/Ad Soyad"), QStringLiteral("ADI_SOYADI")}},
                                  this);
    // The grid is connected to the model here, so its selection model exists for the
    // currentRowChanged connection below.
    grid_ = forms::readOnlyGrid(this, model_);
    grid_->horizontalHeader()->setStretchLastSection(true);
    forms::nameBy(grid_, windowTitle());
    setTwipsGeometry(grid_, 60, 60, 7530, 4920);
    // Headings whole.
    for (const auto& [column, width] : {std::pair{0, 750}, {1, 1000}, {2, 1200}})
        grid_->setColumnWidth(column, std::max(forms::twips(width), grid_->horizontalHeader()->sectionSizeHint(column)));

    auto* label = forms::caption(this, QStringLiteral("Fatura No:"));
    setTwipsGeometry(label, 60, 5160, 960, 285);
    series_ = new QLineEdit(this);
    series_->setObjectName(QStringLiteral("Text2"));
    forms::nameBy(series_, QStringLiteral("Seri No"));
    setTwipsGeometry(series_, 1080, 5130, 450, 315);
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("Text1"));
    // The number box takes the "Fatura No:" caption as its label, while the series box is named
    // separately because it has no caption of its own.
    forms::labelFor(number_, label);
    setTwipsGeometry(number_, 1560, 5130, 1200, 315);
    chooseButton_ = forms::button(this, QStringLiteral("Seç"), "Command1");
    setTwipsGeometry(chooseButton_, 6615, 5100, 975, 375);
    // The boxes turn yellow and stay so.
    forms::focusColour({series_, number_}, forms::FocusSelect::All, forms::FocusLeave::KeepColour);

    // This connection is made before the constructor selects row 0, so that first selection also
    // fills the boxes.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { copyRow(current.row()); });
    // The row is copied again here so the handed-over values are the clicked row's, even if the
    // boxes were edited after the row became current.
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        copyRow(index.row());
        yukle();
    });
    // "Seç" acts once a row is current.
    connect(chooseButton_, &QPushButton::clicked, this, [this] {
        // With no current row, for example an empty list, a number typed by hand is never handed
        // over from this button.
        if (grid_->currentIndex().isValid()) yukle();
    });
    connect(model_, &RecordTableModel::failed, this,
            [this](const QString& error) { msgBox(this, error, MsgIcon::Exclamation); });
    forms::watchKeyUp(this, {Qt::Key_Escape}, [this](int) { forms::closeWindow(this); });
    forms::onActivated(this, [this] { number_->setFocus(Qt::OtherFocusReason); });

    // The rows are read once here, from whichever database the program settings mark as working;
    // they are not reloaded later.
    model_->setSource(InvoiceStore::listSource(ProgramSettings::instance().useWorkingDatabase()));
    // Selecting the first row fills both boxes through the currentRowChanged connection.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

void InvoiceListWindow::copyRow(int row) {
    // A cleared current index gives row -1, which leaves the boxes as they are.
    if (row < 0) return;
    number_->setText(model_->index(row, 1).data().toString());
    series_->setText(model_->index(row, 0).data().toString());
}

void InvoiceListWindow::yukle() {
    const QString number = number_->text();
    // An empty number box makes yukle return silently, with no message.
    if (number.isEmpty()) return;
    if (!readInvoiceNumber(number)) {
        // Focus returns to the number box only when the notice reports Notice::Seen.
        if (msgBox(this, invoicetext::numberNotWhole) == Notice::Seen) number_->setFocus();
        return;
    }
    // An empty callback is skipped, but the window still closes.
    if (choose_) choose_(series_->text(), number);
    forms::closeWindow(this);
}

}  // namespace belgeon
