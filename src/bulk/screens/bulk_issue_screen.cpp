/*
 * Shows the bulk-invoicing template as a screen made of a header, a line strip, a grid and a
 * footer. The header holds the series, start number, customer range, dates and VAT mode; the strip
 * adds lines, the grid lists the template's draft lines, and the footer shows the totals. Box
 * edits, picker choices and the strip's add button go to the template store and recompute the
 * totals through bulk_template's functions. kaydet builds a BulkIssueRun from the boxes, shows its
 * progress and, after a whole run, resets the screen and can hand the issued range to the bulk
 * printing screen. quiet_, raised by Hush scopes, keeps box handlers from acting on the code's own
 * writes.
 */
#include "bulk/screens/bulk_issue_screen.h"

#include "bulk/bulk_issue_range.h"
#include "catalog/catalog_notifier.h"
#include "catalog/catalog_stores.h"
#include "catalog/picker_handover.h"
#include "catalog/screens/picker_opener.h"
#include "platform/forms/screen_kit.h"
#include "invoice/draft_model.h"
#include "invoice/invoice_store.h"
#include "document_screen/screens/close_rule.h"
#include "document_screen/screens/line_grid.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/long_run.h"
#include "platform/forms/screen_events.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace belgeon {

namespace {

using forms::button;
using forms::caption;
using forms::lineBox;
using forms::setTwipsGeometry;
using forms::twips;
using forms::toTwips;

// The smallest window, in twips.
constexpr int kMinWidth = 13140;
// Sizes are measured in twips, and the window never lays out below 13140 by 9500 of them;
// showEvent and layOut both apply this least size.
constexpr int kMinHeight = 9500;

// Widths of the grid's columns in twips (the ID column is hidden); the product
// name (3) takes what the others leave of the grid's width.
constexpr int kColumnTwips[] = {0, 1300, 1100, 0, 900, 800, 1300, 800, 700, 1500};
// The eight fixed widths sum to 8400 twips. layOut gives column 3 the grid width less 9105, which
// is 3630 at the least grid width of 12735.
constexpr int kNameColumn = 3;

}  // namespace

BulkIssueScreen::BulkIssueScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form30"));
    setWindowTitle(QStringLiteral("Toplu Duvaze Raviz"));
    resize(twips(kMinWidth), twips(9300));

    toolbar_ = forms::commandBar(
        this, {{QStringLiteral("Yeni Fatura"), [this] { yenifatura(); }, QStyle::SP_FileIcon},
               {QStringLiteral("Kapat"), [this] { forms::closeWindow(this); }, QStyle::SP_DialogCloseButton}});

    buildHeader();
    buildStrip();
    buildGrid();
    buildFooter();
    connectBoxes();

    // The pickers hand their choice here; a card's save refills the product names.
    handoverTokens_ << PickerHandover::registerTarget(PickerKind::Customer, callerword::bulkFirstCustomer,
                                                      [this](const QString& code) { musteribul(code, QStringLiteral("kod1")); })
                    << PickerHandover::registerTarget(PickerKind::Customer, callerword::bulkLastCustomer,
                                                      [this](const QString& code) { musteribul(code, QStringLiteral("kod2")); })
                    << PickerHandover::registerTarget(PickerKind::Product, callerword::bulkProduct,
                                                      [this](const QString& code) { stokbul(code, QStringLiteral("kod")); });
    connect(&catalogNotifier(), &CatalogNotifier::productsSaved, this, &BulkIssueScreen::stokload);

    // reset fills the boxes, the template's lines and its totals before the first paint, and then
    // the number box takes the focus.
    reset();
    number_->setFocus();
}

// quiet_ is raised first, so no box's leave handler acts while the handovers are detached and the
// widgets go.
BulkIssueScreen::~BulkIssueScreen() {
    ++quiet_;
    docui::detachScreen(this, handoverTokens_);
}

// ---------------------------------------------------------------- building

void BulkIssueScreen::buildHeader() {
    header_ = forms::panel(this, "Picture1");
    QWidget* h = header_;
    series_ = lineBox(h, "Text19", 2);
    series_->setToolTip(QStringLiteral("Seri No"));
    forms::nameBy(series_, QStringLiteral("Seri No"));
    number_ = lineBox(h, "Text12");
    number_->setToolTip(QStringLiteral("Fatura No"));
    firstTitle_ = lineBox(h, "txtilkmusteri");
    lastTitle_ = lineBox(h, "txtsonmusteri");
    // The title boxes only show what a picker choice wrote, so they take no focus.
    for (QLineEdit* e : {firstTitle_, lastTitle_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    forms::nameBy(firstTitle_, QStringLiteral("İlk Müşteri Ünvanı"));
    forms::nameBy(lastTitle_, QStringLiteral("Son Müşteri Ünvanı"));
    firstPick_ = button(h, QStringLiteral("Seç"), "Command1");
    lastPick_ = button(h, QStringLiteral("Seç"), "Command3");
    firstCustomer_ = lineBox(h, "Text2", 100);
    lastCustomer_ = lineBox(h, "Text18", 50);
    invoiceDate_ = lineBox(h, "Text1", 10);
    dispatchDate_ = lineBox(h, "Text13", 10);
    vatMode_ = new QComboBox(h);
    vatMode_->setObjectName(QStringLiteral("Combo3"));
    specialTax_ = new QCheckBox(h);
    specialTax_->setObjectName(QStringLiteral("Check2"));
    runButton_ = button(h, QStringLiteral("OTOMATİK FATURA OLUŞTURMAYA BAŞLA"), "Command5");
    QFont big = runButton_->font();
    big.setBold(true);
    runButton_->setFont(big);
    progress_ = new QProgressBar(h);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);

    // Rows 370 twips apart; the boxes stand right of the widest caption.
    constexpr int boxH = 315;
    // row(i) is 90 + 370·i twips: row 0 sits at 90, row 2 at 830 and row 5 at 1940.
    auto row = [](int i) { return 90 + i * 370; };
    const struct {
        const char* text;
        QWidget* named;
    } captions[] = {{"Fatura Başl.No:", number_}, {"İlk Müşteri:", firstCustomer_}, {"Son Müşteri:", lastCustomer_},
                    {"Fatura Tarihi:", invoiceDate_}, {"Sevk Tarihi:", dispatchDate_}, {"KDV Dahil/Hariç:", vatMode_}};
    QList<QLabel*> labels;
    // Captions get at least 1400 twips, and more when the widest caption's size hint needs it.
    // left then sits 60 twips past that width, which is 1550 when the width stays at 1400.
    int captionWidth = 1400;
    for (const auto& c : captions) {
        labels << caption(h, QString::fromUtf8(c.text), c.named);
        captionWidth = std::max(captionWidth, toTwips(labels.last()->sizeHint().width()));
    }
    for (int i = 0; i < labels.size(); ++i) setTwipsGeometry(labels[i], 90, row(i) + 30, captionWidth, 255);
    const int left = 90 + captionWidth + 60;
    setTwipsGeometry(series_, left, row(0), 450, boxH);
    setTwipsGeometry(number_, left + 480, row(0), 1215, boxH);
    // Rows 1 and 2 each hold, from the left, a title box, its picker button and the ID box.
    for (int i : {1, 2}) {
        QLineEdit* title = i == 1 ? firstTitle_ : lastTitle_;
        setTwipsGeometry(title, left, row(i), 3300, boxH);
        setTwipsGeometry(i == 1 ? firstPick_ : lastPick_, left + 3330, row(i), 600, boxH);
        setTwipsGeometry(i == 1 ? firstCustomer_ : lastCustomer_, left + 3960, row(i), 1000, boxH);
    }
    setTwipsGeometry(invoiceDate_, left, row(3), 1300, boxH);
    setTwipsGeometry(dispatchDate_, left, row(4), 1300, boxH);
    setTwipsGeometry(vatMode_, left, row(5), 1100, boxH);
    QLabel* special = caption(h, QStringLiteral("Özel Vergi:"), specialTax_);
    setTwipsGeometry(special, left + 1250, row(5) + 30, 1000, 255);
    setTwipsGeometry(specialTax_, left + 1250 + toTwips(special->width()) + 60, row(5), 300, boxH);
    // The run button spans rows 0 to about 3, right of the header boxes, and the progress bar lies
    // under it at row 4.
    setTwipsGeometry(runButton_, left + 5300, row(0), 5200, 1400);
    setTwipsGeometry(progress_, left + 5300, row(4), 5200, boxH);
}

void BulkIssueScreen::buildStrip() {
    strip_ = forms::panel(this, "Picture3");
    // The product list button left of the name; no amount.
    line_ = docui::buildLineStrip(strip_, docui::invoiceLineStrip(420, 3350, false, 60, 10010));
}

void BulkIssueScreen::buildGrid() {
    grid_ = new QTableView(this);
    model_ = new InvoiceDraftModel(this);
    docui::draftLineGrid(grid_, model_,
                         {[this] {
                              // The rules are read from the VAT combo and the current settings
                              // when this callback runs, not fixed when the grid is built.
                              const InvoiceSettings s = currentSettings();
                              model_->setRules({vatInclusiveMode(vatMode_->currentIndex(), s), s.decimalQuantities,
                                                PricedBy::UnitPrice, s.displayDecimals()});
                          },
                          [this] { beginGridRow(); }, [this] { hesapla(); },
                          [this](const QString& error) { report(error); }});
    grid_->setColumnHidden(0, true);
    // A model reset can show the ID column again, so it is hidden once more and the layout redone.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        grid_->setColumnHidden(0, true);
        layOut();
    });
}

void BulkIssueScreen::buildFooter() {
    auto total = [this](const char* name, const char* label, const char* labelName) {
        return docui::totalBox(this, footerLabels_, name, label, labelName, 1700);
    };
    discountTotal_ = total("Text15", "İskonto:", "Label19");
    subtotal_ = total("Text5", "Ara Toplam:", "Label5");
    vatTotal_ = total("Text6", "Toplam KDV:", "Label6");
    grandTotal_ = total("Text7", "Genel Toplam:", "Label7");
    expense_ = total("Text24", "Toplam Masraf:", "Label12");
    // Expense is the only total the user types; its text changes drive the totals, as set up in
    // connectBoxes.
    expense_->setReadOnly(false);
    specialTaxTotal_ = total("Text26", "Özel Vergi :", "Label32");
    // The expense and special tax boxes are narrower than the other totals, at 1600 by 285 twips.
    for (QLineEdit* e : {expense_, specialTaxTotal_}) e->resize(twips(1600), twips(285));
    wordsCaption_ = caption(this, QStringLiteral("Yalnız;"), nullptr, "Label11");
    words_ = caption(this, QString(), nullptr, "Label4");
    words_->setWordWrap(true);
    words_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::nameBy(words_, QStringLiteral("Yalnız;"));
    notes_ = lineBox(this, "Text17");
    footerLabels_.insert(notes_, caption(this, QStringLiteral("Fatura Notları:"), notes_, "Label22"));
}

void BulkIssueScreen::connectBoxes() {
    using forms::FieldEntry;
    const auto text = forms::FocusLeave::ButtonHighlight;  // every box but the product name
    auto to = [](QWidget* w) { return [w] { return w; }; };
    auto set = [](QWidget* w, FieldEntry e) { forms::setFieldEntry(w, std::move(e)); };
    set(series_, {true, to(number_), {}, text});
    set(number_, {true, to(firstCustomer_), [this] { if (!quiet_) numberLeft(); }, text});
    set(firstCustomer_, {true, to(lastCustomer_), {}, text});
    set(lastCustomer_, {true, to(invoiceDate_), {}, text});
    set(invoiceDate_, {true, to(dispatchDate_), {}, text});
    set(dispatchDate_, {true, to(vatMode_), {}, text});
    set(vatMode_, {true, to(specialTax_), {}, text});
    set(line_.productName, {true, to(line_.productCode), [this] {
        // Leaving the product name looks the product up by name, and leaving the code looks it up
        // by code; neither acts while quiet_ is raised.
        if (!quiet_) stokbul(line_.productName->currentText(), QStringLiteral("ad"));
    }});
    set(line_.productCode, {true, to(line_.specialCode), [this] {
        if (!quiet_) stokbul(line_.productCode->text(), QStringLiteral("kod"));
    }, text});
    docui::enterAcross(line_, line_.specialCode, line_.price);
    forms::onEnter(line_.add, [this] { urunekle(); });
    set(notes_, {false, to(line_.productName), {}, text});
    forms::focusColour(expense_, forms::FocusSelect::All, text);

    // Tab order: the number box first.
    const QList<QWidget*> order = {number_,      firstPick_,   firstCustomer_, lastPick_,   lastCustomer_,
                                   invoiceDate_, dispatchDate_, vatMode_,      specialTax_, runButton_,
                                   line_.pick, line_.productName, line_.productCode,   line_.specialCode, line_.quantity,
                                   line_.unit,        line_.discount,    line_.vatRate,       line_.price,      line_.add,
                                   grid_,        expense_,     notes_,         series_};
    // Consecutive pairs are chained, from the number box first to the series box last.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Changes that act as the user's own.
    connect(series_, &QLineEdit::textChanged, this, [this] {
        // A typed series fetches that series' next number into the number box.
        if (!quiet_) serino_getir();
    });
    connect(expense_, &QLineEdit::textChanged, this, [this] {
        // Until the expense reads as a number the totals stay as they are.
        if (!quiet_ && templateExpense(expense_->text(), currentSettings().format).number)
            recompute(TotalsTrigger::ExpenseBox);
    });
    connect(specialTax_, &QCheckBox::toggled, this, [this] {
        if (!quiet_) recompute(TotalsTrigger::SpecialTaxSwitch);
    });
    forms::onChosen(line_.productName, [this](const QString& name) {
        // Choosing a name from the list fills the strip from that product, and the strip stays as
        // it was when the look-up returns nothing.
        if (const auto s = productFromList(readStrip(), useDatabase(), name, currentSettings()))
            showStrip(*s);
    });
    connect(firstPick_, &QPushButton::clicked, this,
            [] { catalogui::openPicker(PickerKind::Customer, callerword::bulkFirstCustomer); });
    connect(lastPick_, &QPushButton::clicked, this,
            [] { catalogui::openPicker(PickerKind::Customer, callerword::bulkLastCustomer); });
    connect(line_.pick, &QPushButton::clicked, this,
            [] { catalogui::openPicker(PickerKind::Product, callerword::bulkProduct); });
    connect(line_.add, &QPushButton::clicked, this, &BulkIssueScreen::urunekle);
    connect(runButton_, &QPushButton::clicked, this, &BulkIssueScreen::kaydet);
}

// ---------------------------------------------------------------- layout

void BulkIssueScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window made smaller than its least size springs back to it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setMinimumSize(twips(kMinWidth), twips(kMinHeight));
    else
        setMinimumSize(twips(kMinWidth), twips(kMinHeight));
    // The least size goes on the subwindow when there is one, since that is the window the user
    // resizes.
    layOut();
}

void BulkIssueScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void BulkIssueScreen::layOut() {
    // Before buildGrid and buildFooter have run, there is nothing to place.
    if (!grid_ || !notes_) return;
    // A toolbar whose captions need more than its 600 twips grows, and the
    // panels and the grid move down with it; the footer keeps its place.
    const int bar = std::max(600, toTwips(toolbar_->sizeHint().height()));
    // lift is how far the toolbar exceeds 600 twips. For example, a 720-twip bar moves the header,
    // strip and grid down by 120 and shortens the grid by 120.
    const int lift = bar - 600;
    toolbar_->setGeometry(0, 0, width(), twips(bar));
    // The window's outer size, as the rules measure it.
    QSize outer = frameGeometry().size();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) outer = sub->size();
    // Sizes below the least size are taken as the least size, so the boxes never shrink past it.
    const int w = std::max(toTwips(outer.width()), kMinWidth), h = std::max(toTwips(outer.height()), kMinHeight);
    // At the least size, gw is 12735 and gh is 2810. The grid then ends at 3930 + 2810 = 6740
    // twips, and the first footer row sits at 6785.
    const int gw = w - 405, gh = h - 6690;
    setTwipsGeometry(header_, 150, 660 + lift, gw, 2325);
    setTwipsGeometry(strip_, 150, 3060 + lift, gw, 825);
    setTwipsGeometry(grid_, 150, 3930 + lift, gw, gh - lift);
    for (int c = 0; c < int(std::size(kColumnTwips)); ++c) {
        if (kColumnTwips[c] > 0) grid_->setColumnWidth(c, twips(kColumnTwips[c]));
    }
    // The name column never gets less than 600 twips.
    grid_->setColumnWidth(kNameColumn, twips(std::max(gw - 9105, 600)));

    auto at = [](QWidget* c, int left, int top) { c->move(twips(left), twips(top)); };
    // A caption ends just left of its box and grows to the left rather than being cut.
    auto captionAt = [this](QWidget* box, int left) { forms::captionLeftOf(box, footerLabels_.value(box), left); };
    const std::pair<QLineEdit*, int> totals[] = {
        {discountTotal_, 3975}, {subtotal_, 4275}, {vatTotal_, 4575}, {grandTotal_, 4875}};
    for (const auto& [box, top] : totals) {
        // The totals stack 300 twips apart, 1860 twips in from the grid's right edge, with their
        // captions 1530 twips further left.
        at(box, gw - 1860, gh + top);
        captionAt(box, gw - 1860 - 1530);
    }
    at(expense_, gw - 5655, gh + 3975);
    captionAt(expense_, gw - 6945);
    at(specialTaxTotal_, gw - 5655, gh + 4335);
    captionAt(specialTaxTotal_, gw - 6945);
    setTwipsGeometry(wordsCaption_, 150, gh + 3945, 700, 255);
    // The words label runs from 870 twips to 900 short of the expense caption, and gets zero width
    // rather than a negative one on a narrow grid.
    words_->setGeometry(twips(870), twips(gh + 3945), std::max(0, twips(gw - 6945 - 900)), twips(500));
    QLabel* notesCaption = footerLabels_.value(notes_);
    setTwipsGeometry(notesCaption, 150, gh + 5445, 1400, 285);
    // The notes caption grows to its text's width, and the notes box starts 60 twips after it and
    // is at least 3000 twips wide.
    notesCaption->resize(std::max(notesCaption->width(), notesCaption->sizeHint().width()), notesCaption->height());
    const int notesLeft = 150 + toTwips(notesCaption->width()) + 60;
    setTwipsGeometry(notes_, notesLeft, gh + 5445, std::max(3000, gw - 1860 - notesLeft), 315);
}

// ---------------------------------------------------------------- settings

QString BulkIssueScreen::useDatabase() const { return ProgramSettings::instance().useWorkingDatabase(); }

InvoiceSettings BulkIssueScreen::currentSettings() const {
    // The program's settings; its invoices, issued without withholding, keep its rate with the other rules.
    return invoiceSettings(settings(), NumberFormat::current());
}

void BulkIssueScreen::report(const QString& message) { reports_.report(message); }

// ---------------------------------------------------------------- load and numbering

void BulkIssueScreen::reset() {
    const docui::FailureReports::Batch batch(reports_);
    {
        // Inside the Hush, no box handler acts on these writes, which is why serino_getir is
        // called directly rather than through the series text change.
        const forms::Hush quiet(quiet_);
        const SettingsValues s = settings();
        // kaydet sets "E" after a whole run, and closeEvent passes whether the value differs from
        // "H".
        kaydedildi_ = QStringLiteral("H");
        progress_->setValue(0);
        progress_->hide();
        invoiceDate_->setText(todayText());
        dispatchDate_->setText(todayText());
        // The product names are reloaded before the strip and boxes are cleared.
        stokload();
        for (QLineEdit* e : {firstCustomer_, subtotal_, vatTotal_, grandTotal_, discountTotal_, notes_, lastCustomer_,
                             series_, expense_, specialTaxTotal_})
            e->clear();
        specialTax_->setChecked(false);
        // The special tax total and its caption stay hidden until a totals result asks for them.
        specialTaxTotal_->hide();
        footerLabels_.value(specialTaxTotal_)->hide();
        words_->clear();
        line_.vatRate->setText(s.defaultVatRate.trimmed());
        series_->setText(s.invoiceSeries);
        // The combo is emptied and refilled, so after a reset the choice is always "Hariç", at
        // index 1.
        vatMode_->clear();
        serino_getir();
        vatMode_->addItems({QStringLiteral("Dahil"), QStringLiteral("Hariç")});
        vatMode_->setCurrentIndex(1);
        showLines();
    }
    // The totals are computed once the quiet scope has ended, from the lines just shown.
    hesapla();
}

void BulkIssueScreen::yenifatura() {
    // When the template's lines cannot be emptied, the screen is left as it is.
    if (!docui::emptied(this, [this] { templateStore(useDatabase()).tempsil(); },
                        QStringLiteral("Yeni fatura başlatılamadı: şablon satırları silinemedi.\n")))
        return;
    // The series and number boxes are enabled again before reset refills them.
    series_->setEnabled(true);
    number_->setEnabled(true);
    reset();
    // The strip's name, quantity and price are cleared quietly, after reset, so no product look-up
    // runs on them.
    const forms::Hush quiet(quiet_);
    line_.productName->setEditText(QString());
    line_.quantity->clear();
    line_.price->clear();
}

void BulkIssueScreen::serino_getir() {
    try {
        // The number is written under quiet_ so the number box's handlers do not act on it. On a
        // read error, the number box keeps its text.
        const qint64 next = InvoiceStore(useDatabase()).nextNumber(series_->text());
        const forms::Hush quiet(quiet_);
        number_->setText(QString::number(next));
    } catch (const DbError& e) {
        report(QStringLiteral("Sıradaki fatura numarası alınamadı.\n") + e.description());
    }
}

void BulkIssueScreen::numberLeft() {
    // A readable whole number passes silently. Otherwise the focus goes back to the box only once
    // the message was seen.
    if (readInvoiceNumber(number_->text())) return;
    if (msgBox(this, invoicetext::numberNotWhole) == Notice::Seen) focusLater(number_);
}

// ---------------------------------------------------------------- customers and products

void BulkIssueScreen::musteribul(const QString& code, const QString& which) {
    std::optional<RangeEnd> found;
    try {
        found = findRangeEnd(useDatabase(), code);
    } catch (const DbError&) {
        return;  // the look-up stays silent; both boxes keep their texts
    }
    // When no customer has the code, both boxes are left unchanged as well.
    if (!found) return;
    // which is "kod1" for the first end and "kod2" for the last; any other value changes nothing.
    if (which == QLatin1String("kod1")) {
        firstCustomer_->setText(QString::number(found->id));
        firstTitle_->setText(found->title);
    } else if (which == QLatin1String("kod2")) {
        lastCustomer_->setText(QString::number(found->id));
        lastTitle_->setText(found->title);
    }
}

void BulkIssueScreen::stokload() {
    const forms::Hush quiet(quiet_);
    // A failure to load the names is reported rather than thrown.
    if (const auto error = docui::loadProductNames(line_.productName, useDatabase())) report(*error);
}

void BulkIssueScreen::stokbul(const QString& value, const QString& searchBy) {
    // searchBy is "ad" for a name or "kod" for a code, as the callers pass it, and a value with no
    // match leaves the strip as it is.
    if (const auto s = productLookUp(readStrip(), useDatabase(), value, searchBy, currentSettings()))
        showStrip(*s);
}

// ---------------------------------------------------------------- lines

LineStrip BulkIssueScreen::readStrip() const { return line_.read(); }

void BulkIssueScreen::showStrip(const LineStrip& s) {
    // The strip is written under quiet_, so its own boxes do not look the product up again.
    const forms::Hush quiet(quiet_);
    line_.show(s);
}

void BulkIssueScreen::urunekle() {
    const LineAdded r = addTemplateLine(useDatabase(), readStrip(), bulkTemplate(), currentSettings());
    if (r.refusal) {
        // When the message goes unanswered, the focus stays where it is.
        if (msgBox(this, r.refusal->message) == Notice::Unanswered) return;
        // A number refusal focuses the header's number box, and every other refusal focuses the
        // strip box it names.
        if (r.refusal->focus == EntryBox::Number) focusLater(number_);
        else if (QWidget* b = line_.boxFor(r.refusal->focus)) focusLater(b);
        return;
    }
    // After an add, the grid is reloaded, the totals recomputed, and the strip shows what the add
    // returned for the next entry.
    showLines();
    hesapla();
    showStrip(r.next);
    focusLater(line_.productName);
}

void BulkIssueScreen::tempsil() {
    // A failure to empty the lines is ignored, and the grid is reloaded either way, so it shows
    // whatever lines remain.
    try {
        templateStore(useDatabase()).tempsil();
    } catch (const DbError&) {
    }
    showLines();
}

void BulkIssueScreen::showLines() {
    // The amount format is set to the current number format before each load, and new rows take
    // the default VAT rate from the settings.
    model_->setAmountFormat(std::nullopt, NumberFormat::current());
    model_->show(templateStore(useDatabase()), templateLines(), settings().defaultVatRate);
}

void BulkIssueScreen::beginGridRow() {
    // Only one pending row exists at a time.
    if (model_->hasPendingRow()) return;
    // The row is begun once the warning was seen.
    if (const auto warning = templateRowWarning(number_->text(), firstCustomer_->text());
        warning && msgBox(this, *warning) == Notice::Unanswered)
        return;
    showLines();  // a new row takes the VAT rate of this moment
    const int row = model_->rowCount();
    // Column 1 is the first visible column, since column 0 is hidden.
    if (!model_->insertRows(row, 1)) return;
    grid_->setCurrentIndex(model_->index(row, 1));
    grid_->setFocus();
}

void BulkIssueScreen::focusLater(QWidget* box) { forms::focusLater(this, box); }

void BulkIssueScreen::focusBox(TemplateBox box) {
    switch (box) {
    case TemplateBox::Number: focusLater(number_); break;
    case TemplateBox::FirstCustomer: focusLater(firstCustomer_); break;
    case TemplateBox::LastCustomer: focusLater(lastCustomer_); break;
    case TemplateBox::InvoiceDate: focusLater(invoiceDate_); break;
    case TemplateBox::Expense: focusLater(expense_); break;
    // None names no box, so the focus stays where it is.
    case TemplateBox::None: break;
    }
}

// ---------------------------------------------------------------- totals

void BulkIssueScreen::hesapla() { recompute(TotalsTrigger::Lines); }

void BulkIssueScreen::recompute(TotalsTrigger trigger) {
    const RecomputeResult r = templateTotals(useDatabase(), bulkTemplate(), currentSettings(), trigger);
    // A totals failure is reported, but the result's totals are shown all the same.
    if (!r.error.isEmpty()) report(QStringLiteral("Şablonun toplamları hesaplanamadı.\n") + r.error);
    showTotals(r.totals);
}

void BulkIssueScreen::showTotals(const TotalsResult& t) {
    const forms::Hush quiet(quiet_);
    totalsDisplay().show(t.boxes);
    // The special tax box and its caption show only when the totals say so.
    specialTaxTotal_->setVisible(t.specialTaxShown);
    footerLabels_.value(specialTaxTotal_)->setVisible(t.specialTaxShown);
}

docui::TotalsDisplay BulkIssueScreen::totalsDisplay() const {
    // No withholding: its boxes stay empty.
    return {subtotal_, discountTotal_, specialTaxTotal_, vatTotal_, nullptr, nullptr, grandTotal_, nullptr, words_};
}

BulkTemplate BulkIssueScreen::bulkTemplate() const {
    BulkTemplate t;
    t.series = series_->text();
    t.number = number_->text();
    t.firstCustomer = firstCustomer_->text();
    t.lastCustomer = lastCustomer_->text();
    t.invoiceDate = invoiceDate_->text();
    t.dispatchDate = dispatchDate_->text();
    t.vatModeIndex = vatMode_->currentIndex();
    t.specialTax = specialTax_->isChecked();
    const BoxReading expense = templateExpense(expense_->text(), currentSettings().format);
    // A readable expense is passed as the reading's text, and an unreadable one as typed, which
    // check then refuses.
    t.expense = expense.number ? expense.number->text : expense_->text();
    t.notes = notes_->text();
    // The totals are read back from the boxes as they were last shown.
    t.totals = totalsDisplay().read();
    return t;
}

// ---------------------------------------------------------------- the issue run

void BulkIssueScreen::kaydet() {
    if (running_ || forms::LongRun::active()) return;  // one run at a time
    const BulkIssueRun run(useDatabase(), currentSettings());
    // The check runs here first, so a refusal comes before the progress bar shows; run repeats the
    // same check.
    if (const auto refusal = run.check(bulkTemplate())) {
        if (msgBox(this, refusal->message) == Notice::Seen) focusBox(refusal->focus);
        return;
    }
    BulkIssueOutcome outcome;
    running_ = true;
    runButton_->setEnabled(false);
    // The bar starts as 0 of 1, and the first progress call sets the real total, such as 3 of 12.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->show();
    {
        // LongRun keeps the window painted during the run, and keepPainted repaints it after each
        // invoice.
        forms::LongRun longRun;
        longRun.paintNow();
        outcome = run.run(bulkTemplate(), [&](int done, int total) {
            progress_->setMaximum(total);
            progress_->setValue(done);
            longRun.keepPainted();
        });
    }
    running_ = false;
    runButton_->setEnabled(true);
    // A refusal from run itself, such as an empty range or unreadable totals, means nothing was
    // written.
    if (outcome.refusal) {
        progress_->hide();
        if (msgBox(this, outcome.refusal->message) == Notice::Seen) focusBox(outcome.refusal->focus);
        return;
    }
    if (!outcome.complete()) {
        progress_->setValue(0);
        progress_->hide();
        // Another click goes on from the first customer without an invoice.
        if (const auto& c = outcome.firstNotIssued) {
            // firstCustomer_ gets the failed customer's ID, while the last end and the template's
            // lines stay as they were.
            firstCustomer_->setText(QString::number(c->ID.value_or(0)));
            firstTitle_->setText(str(c->ADI_SOYADI));
        }
        showLines();
        hesapla();
        msgBox(this, outcome.stoppedReport(), MsgIcon::Exclamation);
        return;
    }
    kaydedildi_ = QStringLiteral("E");
    // A failure to empty the lines is shown, and if that message goes unanswered, the screen is
    // not reset and printing is not offered.
    if (!outcome.templateNotEmptied.isEmpty() &&
        msgBox(this,
               QStringLiteral("Faturalar oluşturuldu, ancak şablonun satırları silinemedi.\n") +
                   outcome.templateNotEmptied,
               MsgIcon::Exclamation) == Notice::Unanswered)
        return;
    reset();
    // The outcome is read after reset, so the request still names the range that was just issued.
    askToPrint(outcome);
}

void BulkIssueScreen::askToPrint(const BulkIssueOutcome& outcome) {
    bool print = false;
    switch (ask(this, QStringLiteral("Faturalar oluşturuldu.\nFaturalar Toplu Olarak Yazdırılsın mı?"),
                MsgIcon::Question)) {
    case Reply::Yes: print = true; break;
    case Reply::No: break;
    case Reply::Unanswered: return;  // the invoices stay issued, nothing more is done here
    }
    progress_->setValue(0);
    MainWindow* window = MainWindow::instance();
    const auto request = outcome.printRequest();
    // Declining, a missing number range, no main window or no registered Form31 each end in a
    // reset instead of printing.
    if (!print || !request || !window || !window->hasScreen(QStringLiteral("Form31"))) {
        reset();
        return;
    }
    // Bulk printing takes the range into its boxes and asks its own confirmation.
    auto* printing = dynamic_cast<BulkPrintRequestTaker*>(window->openScreen(QStringLiteral("Form31")));
    // A loaded screen that is not a BulkPrintRequestTaker gets nothing.
    if (!printing) return;
    printing->setRequest(*request);
    printing->yazdir();
}

// ---------------------------------------------------------------- closing

void BulkIssueScreen::closeEvent(QCloseEvent* event) {
    // A close while kaydet runs is ignored. Otherwise mayClose decides, given the grid's row count
    // and whether kaydedildi_ has moved off "H".
    if (running_) {
        event->ignore();
        return;
    }
    // The template's lines go only when the user says so.
    if (!docui::mayClose(this, event, {model_->rowCount(), kaydedildi_ != QLatin1String("H"), false},
                         QStringLiteral("Fatura değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"),
                         [this] { templateStore(useDatabase()).tempsil(); },
                         QStringLiteral("Şablonun satırları silinemedi; ekran açık kalıyor.\n")))
        return;
    // No box acts on being left while the screen goes.
    ++quiet_;
    event->accept();
}

}  // namespace belgeon
