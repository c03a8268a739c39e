/*
 * The invoice report window, with date, customer and sort boxes, a RAPOR button, a read-only grid
 * of summary rows and five totals boxes. rapor reads the boxes into a query, and run loads its
 * rows into the model and keeps the query in query_. On every activation the screen runs query_
 * again and recomputes the totals. Failures go through sayFailure, which on activation says a
 * repeated failure only once. excele and yazdir export or print the model's rows with the totals
 * as the boxes show them, and resizeEvent places everything from the window size.
 */
#include "reports/screens/invoice_report_screen.h"

#include "catalog/screens/list_printing.h"
#include "catalog/screens/export_from_screen.h"
#include "platform/forms/screen_kit.h"
#include "db/program_folder.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_events.h"
#include "reports/invoice_report_export.h"
#include "reports/invoice_report_model.h"
#include "reports/invoice_report_printout.h"
#include "shell/settings_store.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

namespace belgeon {

namespace {

using forms::twips;

// The window's outer size as the layout counts it: the screen with its frame and caption.
constexpr int kFrameWidthTwips = 120, kFrameHeightTwips = 600;
// These sizes include the frame; the constructor subtracts it to get the widget's minimum of 13020
// by 8700 twips.
constexpr int kMinWidthTwips = 13140, kMinHeightTwips = 9300;
constexpr int kGridTopTwips = 2000;
// Design widths of the grid columns and its row selector; the title column (4)
// takes the rest, less room for the vertical scroll bar.
constexpr int kColumnTwips[InvoiceReportModel::kColumns] = {700, 1000, 1200, 1300, 0, 1140, 1140, 1140, 1140, 1140};
constexpr int kRowSelectorTwips = 180;
// The totals boxes placed from the right: Text5 stands 2115 left of the panel's
// right edge, Text6 1515 left of Text5, and so on (Text2, Text3, Text4, Text6, Text5).
constexpr int kTotalsFromRight[5] = {1530, 1545, 1515, 1515, 2115};
constexpr int kTotalBoxTwips = 1455;

// The width of a totals box that shows the greatest total whole
// (99.999.999.999,99): the text, the box's frame and its margins; the boxes'
// steps grow by as much as the boxes.
int totalBoxTwips(const QLineEdit* box) {
    constexpr int kMarginsPx = 8;
    // Example: when the text, frames and margins come to less than 1455 twips, the box keeps 1455.
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int text = box->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999.999,99"));
    return std::max(kTotalBoxTwips, forms::toTwips(text + 2 * frame + kMarginsPx));
}

// The panels keep the screen's own colours.
constexpr forms::PanelLook kOwnColours{.systemColours = false};

// A caption's height on the panels.
constexpr int kCaptionHeight = 255;

}  // namespace

std::function<void(const QString&, const QString&)>& InvoiceReportScreen::openInvoice() {
    // Empty by default; while it is empty, openRow does nothing.
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}

std::function<std::unique_ptr<ListPrintTarget>()>& InvoiceReportScreen::printTarget() {
    // When empty, yazdir prints to invoicePrinterListTarget.
    static std::function<std::unique_ptr<ListPrintTarget>()> target;
    return target;
}

InvoiceReportScreen::InvoiceReportScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Fatura Raporları"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(twips(kMinWidthTwips - kFrameWidthTwips), twips(kMinHeightTwips - kFrameHeightTwips));
    // Each activation runs the current query again; see activated.
    forms::onActivated(this, [this] { activated(); });

    toolbar_ = forms::listCommands(this, {[this] { excele(); }, [this] { yazdir(); }});

    datePanel_ = forms::panel(this, "Picture2", kOwnColours);
    forms::setTwipsGeometry(datePanel_, 0, 630, 4260, 1320);
    const char* dateNames[2] = {"Text1(0)", "Text1(1)"};
    const QString dateCaptions[2] = {QStringLiteral("İlk Tarih:"), QStringLiteral("Son Tarih:")};
    for (int i = 0; i < 2; ++i) {
        QLabel* l = forms::caption(datePanel_, dateCaptions[i], 120, 150 + 420 * i, 1000, kCaptionHeight);
        dates_[i] = new QLineEdit(datePanel_);
        dates_[i]->setObjectName(QLatin1String(dateNames[i]));
        forms::setTwipsGeometry(dates_[i], 1200, 120 + 420 * i, 1400, 315);
        forms::labelFor(dates_[i], l);
        QLineEdit* box = dates_[i];
        // Leaving a date box turns dashes into dots: "31-05-2012" becomes "31.05.2012". Any other
        // text stays as typed.
        forms::onLeave(box, [box] {
            if (box->text().contains(u'-')) box->setText(box->text().replace(u'-', u'.'));
        });
    }
    reportButton_ = forms::button(datePanel_, QStringLiteral("RAPOR"), "Command3");
    forms::setTwipsGeometry(reportButton_, 2760, 120, 1380, 735);
    connect(reportButton_, &QPushButton::clicked, this, &InvoiceReportScreen::rapor);

    customerPanel_ = forms::panel(this, "Picture3", kOwnColours);
    forms::setTwipsGeometry(customerPanel_, 4290, 630, 5190, 1320);
    QLabel* customerLabel =
        forms::caption(customerPanel_, QStringLiteral("Müşteri Adı / Ünvanı'na göre filtrele:"), 120, 150, 4900,
                       kCaptionHeight);
    customerBox_ = forms::editableCombo(customerPanel_, "Combo1");
    customerBox_->setMaxVisibleItems(12);
    forms::setTwipsGeometry(customerBox_, 120, 510, 4900, 315);
    forms::labelFor(customerBox_, customerLabel);

    sortPanel_ = forms::panel(this, "Picture4", kOwnColours);
    QLabel* sortLabel = forms::caption(sortPanel_, QStringLiteral("Sıralama:"), 120, 150, 1500, kCaptionHeight);
    sortBox_ = forms::editableCombo(sortPanel_, "Combo2");
    forms::setTwipsGeometry(sortBox_, 120, 510, 2800, 315);
    forms::labelFor(sortBox_, sortLabel);
    // The entry order matches ReportSort, so the entry index is the sort value readReportQuery
    // expects.
    sortBox_->addItems({QStringLiteral("Tarihe Göre"), QStringLiteral("Fatura Numarasına Göre"),
                        QStringLiteral("Müşteri Koduna Göre"), QStringLiteral("Müşteri Adına Göre")});
    sortBox_->setCurrentIndex(0);

    model_ = new InvoiceReportModel(this);
    grid_ = forms::readOnlyGrid(this, model_);
    grid_->verticalHeader()->setFixedWidth(twips(kRowSelectorTwips));
    QHeaderView* header = grid_->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    // Tall enough for two wrapped caption lines, plus 90 twips.
    header->setFixedHeight(2 * header->fontMetrics().lineSpacing() + twips(90));
    for (int i = 0; i < InvoiceReportModel::kColumns; ++i) {
        // The title column is sized in resizeEvent, from the grid width.
        if (i != InvoiceReportModel::kTitleColumn) grid_->setColumnWidth(i, twips(kColumnTwips[i]));
    }
    connect(grid_, &QTableView::doubleClicked, this, &InvoiceReportScreen::openRow);

    totalsPanel_ = forms::panel(this, "Picture1", kOwnColours);
    totalsPanel_->setFrameShape(QFrame::NoFrame);
    // totals_ follows this order, not the Text numbers: Text6 is index 3 and Text5 index 4,
    // matching ReportTotals.
    const char* totalNames[5] = {"Text2", "Text3", "Text4", "Text6", "Text5"};
    const QString totalCaptions[5] = {QStringLiteral("Ara Toplamlar"), QStringLiteral("İskontolar"),
                                      QStringLiteral("Toplam KDV"), QStringLiteral("Özel Vergiler"),
                                      QStringLiteral("Toplam Tutar")};
    for (int i = 0; i < 5; ++i) {
        totals_[i] = new QLineEdit(totalsPanel_);
        totals_[i]->setObjectName(QLatin1String(totalNames[i]));
        totals_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals_[i]->setReadOnly(true);
        totalLabels_[i] = forms::caption(totalsPanel_, totalCaptions[i], totals_[i]);
    }
    totalsCaption_ = forms::caption(totalsPanel_, QStringLiteral("RAPOR TOPLAMLARI:"), nullptr, "Label10");
    QFont bold = totalsCaption_->font();
    bold.setBold(true);
    totalsCaption_->setFont(bold);

    forms::bindKeys(this, {{Qt::Key_Escape, [this] { forms::closeWindow(this); }}}, forms::KeyPhase::Release);

    // The customer list: an empty first entry, then every title of the summary rows.
    customerBox_->addItem(QString());
    try {
        customerBox_->addItems(reportCustomerTitles(ProgramSettings::instance().useWorkingDatabase()));
    } catch (const DbError& e) {
        // Passed as an activation, so the first activation does not repeat this same message.
        sayFailure(e.description(), true);
    }
    customerBox_->setCurrentIndex(0);
    // Opens at the minimum size; resizeEvent then places the grid and panels.
    resize(minimumSize());
}

ReportTotals InvoiceReportScreen::shownTotals() const {
    // Export and print take these box texts, so they show what the boxes show, including texts
    // kept after a bad decimals setting.
    return {totals_[0]->text(), totals_[1]->text(), totals_[2]->text(), totals_[3]->text(), totals_[4]->text()};
}

void InvoiceReportScreen::rapor() {
    // An exact text match is needed; typed text outside the list gives -1 and so the stored order.
    const ReportQueryReading reading = readReportQuery(dates_[0]->text(), dates_[1]->text(), customerBox_->currentText(),
                                                       sortBox_->findText(sortBox_->currentText(), Qt::MatchExactly));
    if (!reading.query) {
        msgBox(this, reading.error, MsgIcon::Exclamation);
        return;
    }
    // Totals are recomputed only after new rows have loaded.
    if (run(*reading.query, false)) showTotals();
}

void InvoiceReportScreen::topla() {
    // Runs the kept query again, as an activation does, but without the repeat guard.
    if (run(query_, false)) showTotals();
}

void InvoiceReportScreen::showTotals() {
    const std::optional<ReportTotals> texts = totalTexts(model_->rows(), settings().amountDecimals);
    if (!texts) return;  // the boxes keep their texts
    const QString values[5] = {texts->aratoplam, texts->iskonto, texts->kdv, texts->ozelvergi, texts->geneltoplam};
    for (int i = 0; i < 5; ++i) totals_[i]->setText(values[i]);
}

bool InvoiceReportScreen::run(const InvoiceReportQuery& query, bool activation) {
    try {
        // Opened before the grid is cleared: when opening fails, the grid keeps its rows. A
        // failure in readAll leaves it empty.
        OpenInvoiceReport report(ProgramSettings::instance().useWorkingDatabase(), query);
        // The rows shown go before the new ones come: one set held at a time.
        model_->setRows({});
        model_->setRows(report.readAll());
    } catch (const DbError& e) {
        sayFailure(e.description(), activation);
        return false;
    }
    // query_ changes only on success, so a failed RAPOR leaves activations running the previous
    // query.
    query_ = query;
    // Cleared so a later failure with the same text is said again.
    lastFailure_.clear();
    return true;
}

void InvoiceReportScreen::sayFailure(const QString& text, bool activation) {
    // Coming back from the message activates the screen again: the same failure is said once.
    if (activation && text == lastFailure_) return;
    // Remembered on every failure, including those not on activation.
    lastFailure_ = text;
    msgBox(this, QStringLiteral("Fatura raporu veritabanından okunamadı:\n%1").arg(text), 
           MsgIcon::Exclamation);
}

void InvoiceReportScreen::activated() {
    // A message shown during the run can activate the screen again; this stops a nested run.
    if (running_) return;
    running_ = true;
    if (run(query_, true)) showTotals();
    running_ = false;
}

void InvoiceReportScreen::openRow(const QModelIndex& index) {
    // With no valid index, the grid's current row is used.
    const int row = index.isValid() ? index.row() : grid_->currentIndex().row();
    if (row < 0 || row >= model_->rowCount() || !openInvoice()) return;
    // Passes the texts of the row's first two columns to the hook.
    openInvoice()(model_->text(row, 0), model_->text(row, 1));
}

void InvoiceReportScreen::excele() {
    catalogui::exportFromScreen(this, [this](const Progress& progress) {
        return exportInvoiceReport(model_->rows(), shownTotals(), programFolder(), progress);
    });
}

void InvoiceReportScreen::yazdir() {
    printFromScreen(
        this, printTarget() ? printTarget()() : invoicePrinterListTarget(),
        [this](const ListPage& page) { return layoutInvoiceReport(model_->rows(), shownTotals(), page); },
        QStringLiteral("Rapor yazdırılamadı: %1"));
}

void InvoiceReportScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The outer size in twips: the widget size plus the frame, as the layout counts it.
    const int w = forms::toTwips(width()) + kFrameWidthTwips;
    const int h = forms::toTwips(height()) + kFrameHeightTwips;
    toolbar_->setGeometry(0, 0, width(), twips(600));
    const int gridWidth = w - 250;
    // Example at the minimum size: 13140 by 9300 gives a grid 12890 wide and 5400 high.
    const int gridHeight = h - 3900;
    grid_->setGeometry(0, twips(kGridTopTwips), twips(gridWidth), twips(std::max(gridHeight, 300)));
    // The sort panel stretches from 9510 to the grid's right edge, and is never narrower than 600.
    forms::setTwipsGeometry(sortPanel_, 9510, 630, std::max(gridWidth - 9510, 600), 1320);
    // The panel sits 350 below the grid's bottom: 2000 + 5400 + 350 = 7750 at the minimum size.
    forms::setTwipsGeometry(totalsPanel_, 0, gridHeight + 2350, gridWidth, 900);
    // At the minimum size the title column gets 12890 - 10400 = 2490 twips, and never less than
    // 300.
    grid_->setColumnWidth(InvoiceReportModel::kTitleColumn, twips(std::max(gridWidth - 10400, 300)));
    // The totals from the right, each label above its box.
    const int box = totalBoxTwips(totals_[0]);
    int left = gridWidth;
    for (int i = 4; i >= 0; --i) {
        // Example with 1455-wide boxes and a 12890 grid: Text5 at 10775, Text6 at 9260, Text4 at
        // 7745, Text3 at 6200 and Text2 at 4670. Wider boxes widen each step by the same amount.
        left -= kTotalsFromRight[i] + box - kTotalBoxTwips;
        forms::setTwipsGeometry(totals_[i], left, 420, box, 315);
        forms::setTwipsGeometry(totalLabels_[i], left, 120, box, 255);
    }
    // The caption ends 60 twips before the leftmost box: at 2360 in the example above.
    forms::setTwipsGeometry(totalsCaption_, left - 2310, 450, 2250, 255);
}

}  // namespace belgeon
