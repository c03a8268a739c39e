/*
 * Runs one waybill entry screen: a header of waybill and customer boxes, a strip for typing one
 * product line, a grid of the lines read through WaybillLineModel, and a notes box, all placed in
 * twips and moved by the resize rule. Lines are written to WaybillLineStore under the key in the
 * series and number boxes (boxKey) and shown again from there, while kaydet stores a snapshot of
 * the header boxes and iptal removes the waybill under that key. Each store and look-up is built
 * per call on the working database the settings name. The flags unsavedLines_, loading_,
 * redirecting_ and closing_ are shared by the focus-leave actions, the load, the grid and the
 * close, and keep one from running inside another.
 */
#include "waybill/screens/waybill_entry_screen.h"

#include "catalog/catalog_notifier.h"
#include "catalog/picker_handover.h"
#include "catalog/screens/picker_opener.h"
#include "platform/forms/screen_kit.h"
#include "db/stored_values.h"
#include "document_screen/screens/close_rule.h"
#include "document_screen/screens/line_grid.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/screen_events.h"
#include "shell/settings_store.h"
#include "waybill/screens/waybill_list_window.h"
#include "waybill/waybill_line_entry.h"
#include "waybill/waybill_line_model.h"
#include "waybill/waybill_lookups.h"
#include "waybill/waybill_store.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace belgeon {

using forms::twips;
using forms::setTwipsGeometry;

namespace {

// Design size and the places the resize rule keeps (twips).
constexpr int kDesignWidth = 13065, kDesignHeight = 9285;
// Header and strip tops and heights stay fixed; only their widths follow the window in
// layoutToSize.
constexpr int kHeaderTop = 850, kHeaderHeight = 2535;
constexpr int kStripTop = 3420, kStripHeight = 975;
// The grid starts here and takes whatever height is left: at the design height of 9285 it gets
// 9285 - 6525 = 2760 twips.
constexpr int kGridTop = 4440;
// Height of the notes box, placed 400 twips below the top of the notes button.
constexpr int kNotesHeight = 795;

// Asked by irsaliyebul only when a stored waybill is about to be loaded over lines that have not
// been saved.
const QString kUnsavedLinesQuestion =
    QStringLiteral("İrsaliye satırları kaydedilmedi. Kayıtlı irsaliye açılırsa bu satırlar silinecek, devam edilsin mi?");

// The line grid: the warning before a row is begun in its empty last row (the
// row is begun unless it goes unanswered), and Delete removing the current line.
class LineGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Called only when an editor would really open on the model's empty last row; returning false
    // refuses that edit, and when it is unset the row opens without a warning.
    std::function<bool()> beforeNewRow;
    // Runs for Delete outside an editor; the key is not passed on to the table view.
    std::function<void()> deleteLine;

protected:
    // Repeats the checks QTableView makes before opening an editor, so the warning comes only when
    // a cell would open: for example a click on the new row while another cell is being edited
    // gives state() == EditingState, so no warning is asked and the base class decides.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // The model is always the WaybillLineModel that buildGrid sets, so the static cast holds.
        auto* lines = static_cast<WaybillLineModel*>(model());
        const bool opens = (trigger == AllEditTriggers || (editTriggers() & trigger)) && index.isValid() &&
                           (lines->flags(index) & Qt::ItemIsEditable) && state() != EditingState;
        if (opens && lines->isNewRow(index.row()) && beforeNewRow && !beforeNewRow()) return false;
        return QTableView::edit(index, trigger, event);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Inside a cell editor Delete still removes characters, because the state check lets the
        // key reach the base class.
        if (e->key() == Qt::Key_Delete && state() != EditingState && deleteLine) {
            deleteLine();
            return;
        }
        QTableView::keyPressEvent(e);
    }
};

using forms::lineBox;

// Captions are one fixed 285 twips high; the buddy ties the caption to its box.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width, QWidget* buddy) {
    auto* l = forms::caption(parent, text, buddy);
    setTwipsGeometry(l, left, top, width, 285);
    return l;
}

// Replaces the items of a combo box, keeping the text it shows.
void refill(QComboBox* combo, const std::function<QStringList()>& entries) {
    // Read before clearing, because removing every item empties the text the combo shows.
    const QString shown = combo->currentText();
    // Blocks the combo's signals, so refilling it runs none of the handlers tied to choosing or
    // changing its text.
    const QSignalBlocker block(combo);
    combo->clear();
    try {
        combo->addItems(entries());
    } catch (const DbError&) {
        // The list keeps what was read.
    }
    // No item is selected, so the text put back stays typed text rather than becoming the first
    // item.
    combo->setCurrentIndex(-1);
    combo->setEditText(shown);
}

}  // namespace

// The widgets are built before wireFields and the key bindings, which refer to them; formLoad
// fills the boxes after the look-up connections are made, and the layout comes last.
WaybillEntryScreen::WaybillEntryScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form27"));
    setWindowTitle(QStringLiteral("İrsaliye"));
    // Closing the window deletes it, so the destructor then detaches both picker handovers.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twips(kDesignWidth), twips(kDesignHeight));

    // The toolbar calls the same methods as the keys, except that its new-waybill button runs yeni
    // (which clears the temporary lines first) where F4 runs formLoad alone.
    toolbar_ = forms::commandBar(this, {{QStringLiteral("Kaydet && Yaz [F2]"), [this] { kaydet(); }},
                                        {QStringLiteral("İrsaliye Bul [F5]"), [this] { openList(); }},
                                        {QStringLiteral("İrsaliye Sil [F3]"), [this] { iptal(); }},
                                        {QStringLiteral("Yeni İrsaliye [F4]"), [this] { yeni(); }},
                                        {QStringLiteral("Kapat [ESC]"), [this] { forms::closeWindow(this); }}});
    buildHeader();
    buildLineStrip();
    buildGrid();
    wireFields();

    // The keys act on release wherever the focus is, Shift, Ctrl and Alt not looked at.
    QList<forms::KeyAction> keys;
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_F2), int(Qt::Key_F3), int(Qt::Key_F4), int(Qt::Key_F5)})
        keys << forms::KeyAction{key, [this, key] { runKey(key); }};
    forms::bindKeys(this, keys, forms::KeyPhase::Release, forms::KeyModifiers::Ignored);

    // A code chosen in a customer or product picker opened with this screen's caller word comes
    // back here and is looked up by code, filling the boxes as if typed.
    handoverCustomer_ = PickerHandover::registerTarget(PickerKind::Customer, callerword::waybillCustomer,
                                                       [this](const QString& code) { musteribul(code, QStringLiteral("kod")); });
    handoverProduct_ = PickerHandover::registerTarget(PickerKind::Product, callerword::waybillProduct,
                                                      [this](const QString& code) { stokbul(code, QStringLiteral("kod")); });
    // When customers or products are saved elsewhere, the lists are read again; refill keeps the
    // text each combo shows.
    connect(&catalogNotifier(), &CatalogNotifier::customersSaved, this, &WaybillEntryScreen::musteriload);
    connect(&catalogNotifier(), &CatalogNotifier::productsSaved, this, &WaybillEntryScreen::stokload);

    // The notes box starts hidden; the notes button toggles it and Enter in address 2 shows it.
    notes_->hide();
    formLoad();
    layoutToSize();
}

WaybillEntryScreen::~WaybillEntryScreen() {
    docui::detachScreen(this, {handoverCustomer_, handoverProduct_});
}

// ---------------------------------------------------------------- building

void WaybillEntryScreen::buildHeader() {
    // Own colours rather than the system ones; every header box is a child of this panel, so its
    // twips are panel-relative.
    header_ = forms::panel(this, "Picture1", {.systemColours = false});
    QWidget* p = header_;

    series_ = lineBox(p, "Text5");
    number_ = lineBox(p, "Text12");
    invoiceNumber_ = lineBox(p, "Text1");
    waybillDate_ = lineBox(p, "Text13", 10);
    dispatchDate_ = lineBox(p, "Text4", 10);
    invoiced_ = new QCheckBox(p);
    invoiced_->setObjectName(QStringLiteral("Check1"));
    specialCode_ = lineBox(p, "Text6", 50);
    customerCode_ = forms::editableCombo(p, "Combo1", forms::kFilledList);
    codePick_ = forms::button(p, QStringLiteral("Seç"), "Command1");
    customerTitle_ = forms::editableCombo(p, "Combo2", forms::kFilledList);
    titlePick_ = forms::button(p, QStringLiteral("Seç"), "Command3");
    taxOffice_ = lineBox(p, "Text2", 100);
    taxNumber_ = lineBox(p, "Text18", 50);
    address1_ = forms::multiLineBox(p, "Text11", 100);
    address2_ = lineBox(p, "Text16", 100);
    for (QPushButton* b : {codePick_, titlePick_}) b->setToolTip(QStringLiteral("Müşteri listesi"));

    // Left column: the waybill; right column: the customer (twips inside the panel).
    constexpr int labelL = 120, boxL = 1500, labelR = 4500, boxR = 6000;
    // Rows are 360 twips apart; the right column skips rows[4] because address 1 is 660 twips high
    // and runs from 1215 to 1875, just above rows[5] at 1935.
    const int rows[] = {135, 495, 855, 1215, 1575, 1935};
    auto* seriesLabel = caption(p, QStringLiteral("İrsaliye No:"), labelL, rows[0], boxL - labelL, series_);
    setTwipsGeometry(series_, boxL, rows[0], 435, 300);
    setTwipsGeometry(number_, boxL + 480, rows[0], 1545, 300);
    // The number box has no caption of its own, so it is named after the series caption.
    forms::nameBy(number_, seriesLabel->text());
    caption(p, QStringLiteral("Fatura No:"), labelL, rows[1], boxL - labelL, invoiceNumber_);
    setTwipsGeometry(invoiceNumber_, boxL, rows[1], 2025, 300);
    caption(p, QStringLiteral("İrsaliyeTarihi:"), labelL, rows[2], boxL - labelL, waybillDate_);
    setTwipsGeometry(waybillDate_, boxL, rows[2], 1400, 300);
    caption(p, QStringLiteral("Sevk Tarihi:"), labelL, rows[3], boxL - labelL, dispatchDate_);
    setTwipsGeometry(dispatchDate_, boxL, rows[3], 1400, 300);
    caption(p, QStringLiteral("Fatura Edildi:"), labelL, rows[4], boxL - labelL, invoiced_);
    setTwipsGeometry(invoiced_, boxL, rows[4], 300, 300);
    caption(p, QStringLiteral("Özel Kod:"), labelL, rows[5], boxL - labelL, specialCode_);
    setTwipsGeometry(specialCode_, boxL, rows[5], 2025, 300);

    caption(p, QStringLiteral("Müşteri Kodu:"), labelR, rows[0], boxR - labelR, customerCode_);
    setTwipsGeometry(customerCode_, boxR, rows[0], 2475, 315);
    // Each pick button sits 45 twips right of its combo: the code combo ends at 6000 + 2475, the
    // button starts at 6000 + 2520.
    setTwipsGeometry(codePick_, boxR + 2520, rows[0], 600, 315);
    caption(p, QStringLiteral("Müşteri Ünvanı:"), labelR, rows[1], boxR - labelR, customerTitle_);
    setTwipsGeometry(customerTitle_, boxR, rows[1], 5400, 315);
    setTwipsGeometry(titlePick_, boxR + 5445, rows[1], 600, 315);
    caption(p, QStringLiteral("Vergi Dairesi:"), labelR, rows[2], boxR - labelR, taxOffice_);
    setTwipsGeometry(taxOffice_, boxR, rows[2], 2475, 300);
    // Tax number shares the tax office row: its caption starts at 8600 and its box at 9500.
    caption(p, QStringLiteral("Vergi No:"), boxR + 2600, rows[2], 900, taxNumber_);
    setTwipsGeometry(taxNumber_, boxR + 3500, rows[2], 2500, 300);
    caption(p, QStringLiteral("Adresi 1:"), labelR, rows[3], boxR - labelR, address1_);
    setTwipsGeometry(address1_, boxR, rows[3], 6045, 660);
    caption(p, QStringLiteral("Adresi 2:"), labelR, rows[5], boxR - labelR, address2_);
    setTwipsGeometry(address2_, boxR, rows[5], 6045, 300);
}

void WaybillEntryScreen::buildLineStrip() {
    using docui::StripBox;
    strip_ = forms::panel(this, "Picture2", {.systemColours = false});
    // Captions narrower than their boxes; the name box is a little higher.
    constexpr int boxTop = 420;
    // The add button's rectangle starts 40 twips above the boxes and is 375 high, so it spans 380
    // to 755 around the 300-high boxes at 420.
    line_ = docui::buildLineStrip(strip_, {{{StripBox::ProductName, "Ürün Adı:", 420, 5000, 1500, 315},
                                            {StripBox::ProductCode, "Ürün Kodu", 5520, 2000, 1500},
                                            {StripBox::Quantity, "Miktar", 7620, 1300, 1200},
                                            {StripBox::Unit, "Birimi", 9020, 1200, 1100}},
                                           120, 285, boxTop, 300,
                                           QRect(60, boxTop, 315, 315),
                                           QStringLiteral("EKLE"),
                                           QRect(11400, boxTop - 40, 1200, 375)});
}

void WaybillEntryScreen::buildGrid() {
    lineModel_ = new WaybillLineModel(this);
    auto* grid = new LineGrid(this);
    grid_ = grid;
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(lineModel_);
    // F2 saves the waybill, so it does not open a cell.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::SelectedClicked);
    // A zero minimum lets layoutToSize narrow column 0 to one twip.
    grid_->horizontalHeader()->setMinimumSectionSize(0);
    grid_->verticalHeader()->setDefaultSectionSize(twips(255));
    forms::nameBy(grid_, QStringLiteral("İrsaliye satırları"));
    // The warning depends on the number box, whether a stored waybill is shown and the customer
    // title; with no warning the row is begun, with one only a Seen answer lets the edit open.
    grid->beforeNewRow = [this] {
        const auto warning = waybillGridRowWarning(number_->text(), kayitliIrsaliye_, customerTitle_->currentText());
        return !warning || msgBox(this, *warning) == Notice::Seen;
    };
    // A row of -1 (no current cell) and the empty last row are both left alone.
    grid->deleteLine = [this] {
        const int row = grid_->currentIndex().row();
        if (row >= 0 && !lineModel_->isNewRow(row)) lineModel_->removeRows(row, 1);
    };
    // After the grid wrote or deleted a line, the lines take the screen's key.
    auto changed = [this] {
        // hesapla is queued, so it runs after the model has finished the change that signalled,
        // not inside it.
        unsavedLines_ = true;
        QMetaObject::invokeMethod(this, &WaybillEntryScreen::hesapla, Qt::QueuedConnection);
    };
    // Errors the model reports while writing a line are shown in an exclamation box.
    docui::lineModelSignals(this, lineModel_, changed,
                            [this](const QString& error) { msgBox(this, error, MsgIcon::Exclamation); });

    notesButton_ = forms::button(this, QStringLiteral("İrsaliye Notları"), "Command5");
    notes_ = forms::multiLineBox(this, "Text17");
    forms::nameBy(notes_, QStringLiteral("İrsaliye Notları"));
    connect(notesButton_, &QPushButton::clicked, this, [this] { notes_->setVisible(notes_->isHidden()); });
}

void WaybillEntryScreen::wireFields() {
    using forms::FieldEntry;
    using forms::FocusLeave;
    // Text boxes take the button-highlight colour on leaving, combo boxes the window colour.
    auto entry = [](QWidget* field, std::function<QWidget*()> next, std::function<void()> left = {}) {
        // Combo boxes put back their colour on leaving; text boxes take the button highlight.
        const bool combo = qobject_cast<QComboBox*>(field) != nullptr;
        const bool multiLine = qobject_cast<QPlainTextEdit*>(field) != nullptr;
        // The first FieldEntry value is false only for multi-line boxes.
        forms::setFieldEntry(field, FieldEntry{!multiLine, std::move(next), std::move(left),
                                               combo ? FocusLeave::Restore : FocusLeave::ButtonHighlight});
    };
    // Builds a next-field callback that always names the same widget.
    auto to = [](QWidget* w) { return [w] { return w; }; };
    // Leave actions are skipped while numberLeft moves the focus on and while the window closes,
    // so the boxes passed on the way run no look-up.
    auto unlessRedirected = [this](std::function<void()> action) {
        return [this, action] {
            if (!redirecting_ && !closing_) action();
        };
    };

    entry(series_, {});  // Enter moves on when released (eventFilter)
    // Leaving the number box may load a stored waybill through numberLeft.
    entry(number_, to(invoiceNumber_), [this] { numberLeft(); });
    entry(invoiceNumber_, to(waybillDate_));
    entry(waybillDate_, to(dispatchDate_));
    entry(dispatchDate_, to(customerCode_));
    entry(customerCode_, to(customerTitle_),
          unlessRedirected([this] { musteribul(customerCode_->currentText(), QStringLiteral("kod")); }));
    entry(customerTitle_, to(taxOffice_),
          unlessRedirected([this] { musteribul(customerTitle_->currentText(), QStringLiteral("unvan")); }));
    entry(taxOffice_, to(taxNumber_));
    entry(taxNumber_, to(address1_));
    entry(address1_, {});
    // Enter in address 2 opens the notes box when it is hidden and goes there.
    entry(address2_, [this]() -> QWidget* {
        notes_->show();
        return notes_;
    });
    entry(notes_, {});
    // The special code box is last in the header, so Enter goes on to the line strip.
    entry(specialCode_, to(line_.productName));
    entry(line_.productName, to(line_.productCode),
          unlessRedirected([this] { stokbul(line_.productName->currentText(), QStringLiteral("ad")); }));
    docui::enterAcross(line_, line_.productCode, line_.unit);
    // Enter on the add button adds the line, as a click does.
    forms::onEnter(line_.add, [this] { urunekle(); });
    // Makes eventFilter see the series box's key events.
    series_->installEventFilter(this);

    forms::onChosen(customerCode_, [this](const QString& code) { musteribul(code, QStringLiteral("kod")); });
    forms::onChosen(customerTitle_, [this](const QString& title) { musteribul(title, QStringLiteral("unvan")); });
    // Choosing a name from the list fills unit and code and empties the quantity; an unknown name
    // leaves the strip as it is.
    forms::onChosen(line_.productName, [this](const QString& name) {
        const auto found = WaybillLookups(useDatabase()).productChosen(name);
        if (!found) return;
        line_.unit->setText(found->unit);
        line_.quantity->clear();
        line_.productCode->setText(found->code);
    });
    connect(line_.add, &QPushButton::clicked, this, &WaybillEntryScreen::urunekle);
    auto openCustomerPicker = [] { catalogui::openPicker(PickerKind::Customer, callerword::waybillCustomer); };
    connect(codePick_, &QPushButton::clicked, this, openCustomerPicker);
    connect(titlePick_, &QPushButton::clicked, this, openCustomerPicker);
    connect(line_.pick, &QPushButton::clicked, this,
            [] { catalogui::openPicker(PickerKind::Product, callerword::waybillProduct); });

    // The tab chain: 24 widgets give 23 setTabOrder calls, each tying one widget to the next.
    QWidget* order[] = {series_,   number_,       invoiceNumber_, waybillDate_, dispatchDate_, customerCode_,
                        customerTitle_, taxOffice_, taxNumber_,   address1_,    address2_,     line_.productName,
                        line_.productCode, line_.quantity,  line_.unit,          line_.add,   grid_,         notesButton_,
                        notes_,       invoiced_,  specialCode_,   titlePick_,   codePick_,     line_.pick};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

// ---------------------------------------------------------------- layout

void WaybillEntryScreen::resizeEvent(QResizeEvent* event) {
    // Runs on every resize, but keepMaximised connects its sub-window only once.
    QWidget::resizeEvent(event);
    layoutToSize();
    keepMaximised();
}

void WaybillEntryScreen::keepMaximised() {
    // Always maximised: a sub-window minimised or restored is maximised again.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The property marks a sub-window already hooked, so the connection is made once however often
    // the window resizes.
    if (!sub || sub->property("belgeon_keeps_maximised").toBool()) return;
    sub->setProperty("belgeon_keeps_maximised", true);
    connect(sub, &QMdiSubWindow::windowStateChanged, sub, [sub](Qt::WindowStates, Qt::WindowStates now) {
        // Maximising is deferred to the event loop, so it does not run inside the state change
        // that signalled; a hidden sub-window is left alone.
        if (!(now & Qt::WindowMaximized) && sub->isVisible())
            QTimer::singleShot(0, sub, [sub] { sub->showMaximized(); });
    });
}

// Worked for the design size 13065 by 9285: the grid is 12815 wide and 2760 high, column 4 gets
// 12815 - 5300 = 7515, the notes button top is 7245 and the notes box top 7645.
void WaybillEntryScreen::layoutToSize() {
    // W and H: the outer size of the window (its sub-window's frame), in twips.
    const QWidget* frame = this;
    // Inside an MDI area the size measured is the sub-window's, frame included.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) frame = sub;
    const int w = forms::toTwips(frame->frameGeometry().width());
    const int h = forms::toTwips(frame->frameGeometry().height());
    const int gridWidth = std::max(w - 250, 0);
    const int gridHeight = std::max(h - 6525, 0);
    // The toolbar is sized in pixels to the screen's inner width, not in twips.
    toolbar_->setGeometry(0, 0, width(), toolbar_->sizeHint().height());
    header_->setGeometry(twips(60), twips(kHeaderTop), twips(gridWidth), twips(kHeaderHeight));
    strip_->setGeometry(twips(60), twips(kStripTop), twips(gridWidth), twips(kStripHeight));
    grid_->setGeometry(twips(60), twips(kGridTop), twips(gridWidth), twips(gridHeight));
    QHeaderView* columns = grid_->horizontalHeader();
    columns->resizeSection(0, twips(1));
    // Indexed by column; the entries for 0 and 4 are unused, those columns being sized on their
    // own.
    const int fixed[] = {0, 600, 1000, 1300, 0, 1000, 900};
    for (int c : {1, 2, 3, 5, 6}) columns->resizeSection(c, twips(fixed[c]));
    columns->resizeSection(4, twips(std::max(gridWidth - 5300, 0)));
    // 45 twips below the grid's bottom: kGridTop 4440 + gridHeight + 45.
    const int buttonTop = gridHeight + 4485;
    setTwipsGeometry(notesButton_, 60, buttonTop, 1455, 345);
    notes_->setGeometry(twips(60), twips(buttonTop + 400), twips(std::max(gridWidth - 50, 0)), twips(kNotesHeight));
}

// ---------------------------------------------------------------- keys

void WaybillEntryScreen::runKey(int key) {
    // Escape closes and may delete this window, so members are touched afterwards only while the
    // pointer is still set.
    const QPointer<WaybillEntryScreen> self(this);
    // Read before the key's action, which can move the focus.
    const bool inSeries = series_->hasFocus();
    switch (key) {
    case Qt::Key_Escape: forms::closeWindow(this); break;
    case Qt::Key_F2: kaydet(); break;
    case Qt::Key_F3: iptal(); break;
    // F4 runs formLoad alone, so the temporary lines are not cleared as yeni clears them.
    case Qt::Key_F4: formLoad(); break;
    case Qt::Key_F5: openList(); break;
    default: break;
    }
    // The series box handles every key released in it after the window did.
    if (self && inSeries && isVisible()) serino_getir();
}

bool WaybillEntryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == series_) {
        if (event->type() == QEvent::KeyRelease) {
            // Only a key pressed here: the release of an Enter that answered a
            // message box or chose a menu item moves nothing on.
            auto* k = static_cast<QKeyEvent*>(event);
            // Auto-repeats are ignored, so holding a key fetches the number once.
            if (!k->isAutoRepeat() && forms::pressedIn(series_, k)) {
                // Enter moves to the number box first, then the number for the series is fetched.
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) number_->setFocus(Qt::TabFocusReason);
                serino_getir();
            }
        } else if (event->type() == QEvent::KeyPress) {
            // Tab moves the focus on the press, so its release lands elsewhere.
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) serino_getir();
        }
    }
    // The filter never swallows an event; the series box still receives it.
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- state

QString WaybillEntryScreen::useDatabase() const { return ProgramSettings::instance().useWorkingDatabase(); }

// Series and number as typed: the key lines are written and shown under.
WaybillKey WaybillEntryScreen::boxKey() const { return {series_->text(), number_->text()}; }

docui::CustomerBoxes WaybillEntryScreen::customerBoxes() const {
    return {customerCode_, customerTitle_, address1_, address2_, taxOffice_, taxNumber_};
}

// What kaydet stores; the customer boxes read themselves into it.
WaybillScreen WaybillEntryScreen::snapshot() const {
    WaybillScreen s;
    s.series = series_->text();
    s.number = number_->text();
    s.invoiceNumber = invoiceNumber_->text();
    s.waybillDate = waybillDate_->text();
    s.dispatchDate = dispatchDate_->text();
    customerBoxes().read(s);
    s.notes = notes_->toPlainText();
    s.specialCode = specialCode_->text();
    s.invoiced = invoiced_->isChecked();
    return s;
}

// Both actions are shown by showLoaded and hidden by formLoad and yeni; an action not found is
// skipped.
void WaybillEntryScreen::setDeleteShown(bool shown) {
    for (const char* name : {"Toolbar1_5", "Toolbar1_6"}) {
        if (QAction* a = toolbar_->findChild<QAction*>(QLatin1String(name))) a->setVisible(shown);
    }
}

void WaybillEntryScreen::showLines(const WaybillKey& key) { lineModel_->show(WaybillLineStore(useDatabase()), key); }

void WaybillEntryScreen::clearLineStrip() {
    line_.productName->setEditText(QString());
    line_.quantity->clear();
    line_.productCode->clear();
    line_.unit->clear();
}

// ---------------------------------------------------------------- load sequence and new waybill

void WaybillEntryScreen::formLoad() {
    // kaydet sets it to "E" after a store.
    degisiklikDurumu_ = QStringLiteral("H");
    setDeleteShown(false);
    customerCode_->setEditText(QString());
    customerTitle_->setEditText(QString());
    waybillDate_->setText(todayText());
    dispatchDate_->setText(todayText());
    musteriload();
    line_.productName->setEditText(QString());
    stokload();
    address1_->clear();
    taxOffice_->clear();
    line_.unit->clear();
    // The series goes in before serino_getir, which fetches the number for it, and showLines then
    // uses that new key.
    series_->setText(settings().waybillSeries);
    for (QLineEdit* e : {address2_, taxNumber_, invoiceNumber_, specialCode_}) e->clear();
    notes_->clear();
    // formLoad leaves series and number disabled after a load; yeni is what enables them again.
    serino_getir();
    showLines(boxKey());
    // Cleared last, after the lines for the new key are shown.
    unsavedLines_ = false;
}

void WaybillEntryScreen::yeni() {
    // The temporary lines are cleared before formLoad shows the lines for the fresh key.
    tempsil();
    series_->setEnabled(true);
    number_->setEnabled(true);
    setDeleteShown(false);
    line_.productName->setEditText(QString());
    // formLoad does not touch the quantity, so a new waybill starts with a quantity of 1.
    line_.quantity->setText(QStringLiteral("1"));
    line_.productCode->clear();
    line_.unit->clear();
    invoiceNumber_->clear();
    dispatchDate_->clear();
    specialCode_->clear();
    invoiced_->setChecked(false);
    formLoad();
}

void WaybillEntryScreen::serino_getir() {
    try {
        // On a database error the number box keeps its text.
        number_->setText(WaybillStore(useDatabase()).serino_getir(series_->text()));
    } catch (const DbError&) {
        // The number box keeps its text; the save says what is wrong with the database.
    }
}

void WaybillEntryScreen::tempsil() {
    try {
        WaybillLineStore(useDatabase()).tempsil();
    } catch (const DbError&) {
    }
}

// ---------------------------------------------------------------- look-ups and lists

void WaybillEntryScreen::musteriload() {
    // One look-ups object serves both customer lists.
    const WaybillLookups lookups(useDatabase());
    refill(customerCode_, [&] { return lookups.customerCodes(); });
    refill(customerTitle_, [&] { return lookups.customerTitles(); });
}

void WaybillEntryScreen::stokload() {
    const WaybillLookups lookups(useDatabase());
    refill(line_.productName, [&] { return lookups.productNames(); });
}

// searchBy is passed through as "kod" or "unvan"; nothing found leaves every box unchanged.
void WaybillEntryScreen::musteribul(const QString& value, const QString& searchBy) {
    const auto found = WaybillLookups(useDatabase()).musteribul(value, searchBy);
    if (!found) return;
    customerCode_->setEditText(found->code);
    customerTitle_->setEditText(found->title);
    address1_->setPlainText(found->address1);
    address2_->setText(found->address2);
    taxOffice_->setText(found->taxOffice);
    taxNumber_->setText(found->taxNumber);
}

// searchBy is "kod" or "ad"; the quantity is emptied so a new amount is typed.
void WaybillEntryScreen::stokbul(const QString& value, const QString& searchBy) {
    const auto found = WaybillLookups(useDatabase()).stokbul(value, searchBy);
    if (!found) return;
    line_.productCode->setText(found->code);
    line_.productName->setEditText(found->name);
    line_.unit->setText(found->unit);
    line_.quantity->clear();
}

// ---------------------------------------------------------------- lines

void WaybillEntryScreen::urunekle() {
    const SettingsValues& s = settings();
    // The strip's texts go in as typed, with the key, customer title and number settings; the line
    // store decides whether the line is refused.
    const WaybillLineAdded added = addWaybillLine(
        WaybillLineStore(useDatabase()),
        {line_.productName->currentText(), line_.productCode->text(), line_.quantity->text(), line_.unit->text()},
        {series_->text(), number_->text(), customerTitle_->currentText(), s.decimalQuantities, s.amountDecimals,
         NumberFormat::current()});
    if (added.refusal) {
        // On a refusal the strip keeps what was typed, so it can be corrected.
        msgBox(this, *added.refusal);
        return;
    }
    // Only an added line marks the lines unsaved, re-reads the grid and empties the strip.
    unsavedLines_ = true;
    showLines(boxKey());
    clearLineStrip();
    line_.productName->setFocus(Qt::OtherFocusReason);
}

// The lines listed by the model get the key in the boxes; then the grid is read again under that
// key.
void WaybillEntryScreen::hesapla() {
    const WaybillKey key = boxKey();
    const WaybillLineStore lines(useDatabase());
    try {
        lines.hesapla(lineModel_->lineIds(), key);
    } catch (const DbError&) {
        // The lines keep their key, and the grid keeps showing them.
        lineModel_->refresh();
        return;
    }
    lineModel_->show(lines, key);
}

// ---------------------------------------------------------------- load, save, delete

void WaybillEntryScreen::showLoaded(const WaybillScreen& h) {
    // Series and number are disabled, so a loaded waybill's key cannot be typed over.
    setDeleteShown(true);
    kayitliIrsaliye_ = true;
    series_->setText(h.series);
    number_->setText(h.number);
    series_->setEnabled(false);
    number_->setEnabled(false);
    customerBoxes().show(h);
    waybillDate_->setText(h.waybillDate);
    notes_->setPlainText(h.notes);
    specialCode_->setText(h.specialCode);
    invoiceNumber_->setText(h.invoiceNumber);
    dispatchDate_->setText(h.dispatchDate);
    invoiced_->setChecked(h.invoiced);
    unsavedLines_ = false;
}

bool WaybillEntryScreen::irsaliyebul(const QString& series, const QString& number) {
    // A call made while a load is under way, for example from the list window during its question,
    // returns true and does nothing.
    if (loading_) return true;
    loading_ = true;
    const WaybillKey key{series, number};
    try {
        const WaybillStore store(useDatabase());
        if (store.exists(key)) {
            // Lines typed since the last load or save are not dropped without asking.
            if (unsavedLines_ && lineModel_->lineCount() > 0) {
                switch (ask(this, kUnsavedLinesQuestion)) {
                case Reply::Yes: break;
                case Reply::No:
                    // No puts back the key the grid's lines belong to and loads nothing.
                    series_->setText(lineModel_->key().series);
                    number_->setText(lineModel_->key().number);
                    loading_ = false;
                    return true;
                // false tells numberLeft not to move the focus.
                case Reply::Unanswered: loading_ = false; return false;
                }
            }
            if (const auto loaded = store.irsaliyebul(key)) showLoaded(loaded->screen);
        }
    } catch (const DbError&) {
        // A load carries on past a database that cannot be read.
    }
    // Runs whether or not a waybill was found or read, with the grid's lines and the key now in
    // the boxes.
    hesapla();
    line_.productName->setEditText(QString());
    line_.quantity->clear();
    line_.productName->setFocus(Qt::OtherFocusReason);
    loading_ = false;
    return true;
}

void WaybillEntryScreen::numberLeft() {
    // Leaving the number box during a load, a redirect or a close does nothing, which also stops
    // irsaliyebul calling itself through the focus it moves.
    if (redirecting_ || loading_ || closing_) return;
    // Whatever the user was going to, the focus goes to the invoice number
    // box; the boxes it passes on the way run no leave action.
    redirecting_ = true;
    const bool answered = irsaliyebul(series_->text(), number_->text());
    redirecting_ = false;
    if (!answered) return;  // the screen closed under its question
    invoiceNumber_->setFocus(Qt::OtherFocusReason);
}

void WaybillEntryScreen::kaydet() {
    // Taken before any question, so what is stored is what the boxes held on the key press.
    const WaybillScreen s = snapshot();
    const WaybillStore store(useDatabase());
    try {
        // A billed waybill given another customer: the user is told first, and it is stored on Yes alone.
        if (const auto notice = store.billedNotice(s.key(), s.customerCode)) {
            switch (ask(this, *notice + QStringLiteral("; müşterisi değiştirilirse faturası olduğu gibi kalır.\n"
                                                       "İrsaliye kaydedilsin mi?"),
                        MsgIcon::None, QStringLiteral("Dikkat!"))) {
            case Reply::Yes: break;
            case Reply::No:
            case Reply::Unanswered: return;
            }
        }
    } catch (const DbError&) {
    }
    // A refused save leaves the screen as it was and only shows the store's message.
    const WaybillOutcome outcome = store.kaydet(s);
    if (!outcome.done) {
        msgBox(this, outcome.message);
        return;
    }
    degisiklikDurumu_ = QStringLiteral("E");
    unsavedLines_ = false;
    // The grid is re-read once the lines are stored.
    lineModel_->refresh();
    bool yes = false;
    switch (ask(this, QStringLiteral("İrsaliye Kaydedildi. Yazdırılsın mı?"))) {
    case Reply::Yes: yes = true; break;
    case Reply::No: break;
    case Reply::Unanswered: return;  // the waybill stays stored, nothing more is done here
    }
    // Printing needs both callbacks set and available; otherwise yeni clears the form, even after
    // a Yes.
    if (yes && printDialogAvailable && printDialogAvailable() && openPrintDialog) {
        // The saved waybill stays on the screen with its lines, so that a
        // later save stores what the grid shows.
        putSavedLinesBack(s.key());
        openPrintDialog();
        return;
    }
    yeni();
}

// Reloading the header sets the loaded flags and disables series and number; the lines are shown
// even when that reload fails.
void WaybillEntryScreen::putSavedLinesBack(const WaybillKey& key) {
    try {
        if (const auto loaded = WaybillStore(useDatabase()).irsaliyebul(key)) showLoaded(loaded->screen);
    } catch (const DbError&) {
    }
    showLines(boxKey());
}

void WaybillEntryScreen::iptal() {
    // When the notice cannot be read, the plain question is asked.
    const WaybillStore store(useDatabase());
    QString question = QStringLiteral("İrsaliye kalıcı olarak silinecek, onaylıyor musunuz?");
    try {
        // An invoiced waybill goes too, but its invoice stays as it is: the user is told first.
        if (const auto notice = store.billedNotice(boxKey()))
            question.prepend(*notice + QStringLiteral("; silinirse faturası olduğu gibi kalır.\n"));
    } catch (const DbError&) {
    }
    switch (ask(this, question, MsgIcon::None, QStringLiteral("Dikkat!"))) {
    case Reply::Yes: break;
    case Reply::No:
    case Reply::Unanswered: return;
    }
    // The key is read again from the boxes after the question.
    const WaybillOutcome outcome = store.iptal(boxKey());
    if (!outcome.done) {
        msgBox(this, outcome.message, MsgIcon::Exclamation);
        return;
    }
    // Only a done delete clears the form; a refusal keeps it and shows the message.
    yeni();
}

void WaybillEntryScreen::openList() {
    // Made once with this screen as parent, then reused; a waybill chosen in it is loaded through
    // irsaliyebul, and closeEvent closes it.
    if (!list_) {
        list_ = new WaybillListWindow(useDatabase(),
                                      [this](const QString& series, const QString& number) { irsaliyebul(series, number); },
                                      this);
    }
    list_->show();
    list_->raise();
    list_->activateWindow();
}

void WaybillEntryScreen::closeEvent(QCloseEvent* event) {
    // Lines of a waybill not saved, or lines added, changed or deleted since its save.
    if (!docui::mayClose(this, event, {lineModel_->lineCount(), saved(), saved() && unsavedLines_},
                         QStringLiteral("İrsaliye değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"),
                         [this] { tempsil(); }))
        return;
    // Set once the close is accepted, so leave actions fired by the focus leaving during the close
    // are skipped.
    closing_ = true;
    if (list_) list_->close();
    event->accept();
}

}  // namespace belgeon
