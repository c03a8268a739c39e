/*
 * Builds the parts that document screens share. It makes captions, boxes, lists, buttons and
 * panels placed in twips. It builds the product line strip: `invoiceLineStrip` produces a
 * `LineStripDesign`, `buildLineStrip` makes it into controls, `enterAcross` chains Enter through
 * them, and `LineStripBoxes` moves a `LineStrip` in and out. `draftLineGrid` wires a
 * `WorkTableModel` grid to its delegate, keys and model signals. The file also has the totals
 * boxes, batched failure messages and command toolbars, plus `msgBox` versions of the close rules.
 */
#include "document_screen/screens/document_screen_parts.h"

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_stores.h"
#include "catalog/screens/screen_support.h"
#include "db/work_table_model.h"
#include "platform/context/app_context.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace belgeon::docui {

namespace {

// The text of a box the screen may lack.
QString textOf(const QLineEdit* e) { return e ? e->text() : QString(); }

// Runs `beforeWrite` right before an edited cell goes to the model (so that
// its after-edit rule sees the screen's state of that moment).
class GridDelegate : public QStyledItemDelegate {
public:
    // `beforeWrite` must hold a callable, because `setModelData` calls it unchecked; calling an
    // empty `std::function` throws `std::bad_function_call`.
    GridDelegate(QObject* parent, std::function<void()> beforeWrite)
        : QStyledItemDelegate(parent), beforeWrite_(std::move(beforeWrite)) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // This runs before the base class writes the editor's value, so whatever the model does on
        // that write comes after it.
        beforeWrite_();
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<void()> beforeWrite_;
};

// Removes the current line of the grid (a row begun and still empty is dropped).
void removeGridRow(QTableView* grid, WorkTableModel* model) {
    const int row = grid->currentIndex().row();
    // With no current row (-1) there is nothing to remove.
    if (row < 0) return;
    // A pending row is always the last row. It is dropped by a revert rather than `removeRows`, so
    // nothing reaches the stored lines.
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
    // `Watch` filters the grid's events; returning true takes the key from the grid, and false
    // lets the grid handle it.
    new Watch(grid, [grid, model, beginRow = std::move(beginRow)](QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only a plain Delete removes a row; Delete with any modifier goes to the grid as usual.
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            removeGridRow(grid, model);
            return true;
        }
        // Down begins a row only on an empty grid or on the last row. With 3 rows, Down on row 2
        // calls `beginRow`, while Down on row 1 just moves to row 2.
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier &&
            (model->rowCount() == 0 || grid->currentIndex().row() == model->rowCount() - 1)) {
            beginRow();
            return true;
        }
        return false;
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex& current, const QModelIndex& previous) {
                         // The pending row is reverted only when the current index leaves the last
                         // row for another row; a move between columns of that row keeps it.
                         if (model->hasPendingRow() && previous.row() == model->rowCount() - 1 &&
                             current.row() != previous.row())
                             model->revertPendingRow();
                     });
}

}  // namespace

// Takes all four values in twips.
void put(QWidget* w, int left, int top, int width, int height) { forms::setTwipsGeometry(w, left, top, width, height); }

// `name` and `box` may be null; the caption is then left unnamed or unbound.
QLabel* caption(QWidget* parent, const QString& text, QWidget* box, const char* name) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    if (box) forms::labelFor(box, l);
    return l;
}

QLineEdit* box(QWidget* parent, const char* name, int maxLength) {
    return catalogui::lineBox(parent, name, maxLength);
}

// The completer is removed and up to 10 items show when the list opens.
QComboBox* listBox(QWidget* parent, const char* name) {
    QComboBox* c = catalogui::editableCombo(parent, name);
    c->setMaxVisibleItems(10);
    c->setCompleter(nullptr);
    return c;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    // The panel takes the application's palette rather than its parent's, and fills its background
    // with it.
    f->setPalette(QApplication::palette());
    f->setAutoFillBackground(true);
    return f;
}

// The typed text survives the refill. The index is set to -1 before the text is put back, so no
// item is selected even when the text matches one.
void fillList(QComboBox* combo, const QStringList& items) {
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

// The right edge sits 3 px left of the box. The width reaches to `leftTwips`, but is never below
// the label's size hint. Example: box x=500 and `leftTwips` of 200 px give right=497 and width
// 297; a size hint of 320 makes the width 320, so the label starts at x=177.
void captionLeftOf(QWidget* box, QLabel* label, int leftTwips) {
    const int right = box->x() - 3;
    const int width = std::max(right - forms::twips(leftTwips), label->sizeHint().width());
    label->setGeometry(right - width, box->y() + 2, width, box->height());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A zero timer defers the focus until the current events are handled. The guard skips a box that
// was destroyed or disabled in the meantime, and the call is dropped if `context` is gone.
void focusLater(QObject* context, QWidget* box) {
    QPointer<QWidget> guard(box);
    QTimer::singleShot(0, context, [guard] {
        if (guard && guard->isEnabled()) guard->setFocus(Qt::OtherFocusReason);
    });
}

// The caller word is stored in the app context before the hook opens the picker. Without a hook,
// only the word is set.
void openPicker(PickerKind kind, const QString& callerWord) {
    if (kind == PickerKind::Customer) {
        appContext().customerPickerCaller = callerWord;
        if (catalogHooks().openCustomerPicker) catalogHooks().openCustomerPicker();
    } else {
        appContext().productPickerCaller = callerWord;
        if (catalogHooks().openProductPicker) catalogHooks().openProductPicker();
    }
}

FailureReports::Batch::~Batch() {
    // Only the outermost batch shows anything, and only the first message reported inside it;
    // later messages in the batch are dropped. A batch with no report shows nothing.
    if (--r_.depth_ > 0 || !r_.first_) return;
    const QString message = *r_.first_;
    r_.first_.reset();
    msgBox(message, MsgButtons::Ok, MsgIcon::Exclamation);
}

void FailureReports::report(const QString& message) {
    // Inside a batch, the first message is kept and the rest are ignored; outside one, each is
    // shown at once.
    if (depth_ > 0) {
        if (!first_) first_ = message;
        return;
    }
    msgBox(message, MsgButtons::Ok, MsgIcon::Exclamation);
}

// The filter is parented to the widget it watches, so it goes with that widget.
Watch::Watch(QWidget* w, Handler h) : QObject(w), handler_(std::move(h)) { w->installEventFilter(this); }

QToolBar* commandBar(QWidget* screen, const QList<Command>& commands) {
    QStringList captions;
    for (const Command& c : commands) captions << c.caption;
    // `commands` is copied into the handler. Toolbar action 2i+1 belongs to command i, as the icon
    // lookup below uses; for example index 5 gives i=2. An index outside the list, or a command
    // without `run`, does nothing.
    QToolBar* bar = catalogui::makeToolbar(screen, captions, [commands](int index) {
        const int i = (index - 1) / 2;
        if (i >= 0 && i < commands.size() && commands[i].run) commands[i].run();
    });
    bool icons = false;
    for (int i = 0; i < commands.size(); ++i) {
        if (!commands[i].icon) continue;
        icons = true;
        if (auto* a = bar->findChild<QAction*>(QStringLiteral("Toolbar1_%1").arg(2 * i + 1)))
            a->setIcon(screen->style()->standardIcon(*commands[i].icon));
    }
    // The text goes under the icon only if at least one command has an icon.
    if (icons) bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return bar;
}

// The product name sits at `nameLeft`, 2900 twips wide, and the columns are offset by
// `columnsLeft`. With `columnsLeft`=120, "Miktar" sits at 2580. The add button starts 30 twips
// above the boxes and is 375 high against their 315. Without `withAmount` the design has 7
// columns.
LineStripDesign invoiceLineStrip(int nameLeft, int columnsLeft, bool withAmount, int pickLeft, int addLeft) {
    constexpr int boxTop = 360, boxHeight = 315;
    LineStripDesign d{{{StripBox::ProductName, "Ürün Adı:", nameLeft, 2900}}, 60, 255, boxTop, boxHeight,
                      QRect(pickLeft, boxTop, 330, boxHeight), QStringLiteral("Satır Kaydet"),
                      QRect(addLeft, boxTop - 30, 1380, 375)};
    const StripColumn columns[] = {{StripBox::ProductCode, "Ürün Kodu", 0, 1300}, {StripBox::SpecialCode, "Özel Kod", 1330, 1100},
                                   {StripBox::Quantity, "Miktar", 2460, 850},     {StripBox::Unit, "Birimi", 3340, 800},
                                   {StripBox::Discount, "İsk.%", 4170, 600},      {StripBox::VatRate, "KDV%", 4800, 600},
                                   {StripBox::Price, "Br.Fiyat", 5430, 1200},     {StripBox::Amount, "Tutar", 6660, 1300}};
    for (StripColumn c : columns) {
        if (c.box == StripBox::Amount && !withAmount) continue;
        c.left += columnsLeft;
        d.columns << c;
    }
    return d;
}

// The boxes are made in the design's column order, and `boxes[i]` matches `design.columns[i]`. A
// column with `captionWidth` or `height` of 0 takes its width, or `design.boxHeight`.
LineStripControls buildLineStrip(QWidget* panel, const LineStripDesign& design) {
    LineStripControls c;
    c.pick = button(panel, QStringLiteral("..."), "Command4");
    c.pick->setToolTip(QStringLiteral("Ürün listesi"));
    auto make = [&](StripBox which) -> QWidget* {
        switch (which) {
        case StripBox::ProductName: return c.productName = listBox(panel, "Combo4");
        case StripBox::ProductCode: return c.productCode = box(panel, "Text20", 50);
        case StripBox::SpecialCode: return c.specialCode = box(panel, "Text22", 50);
        case StripBox::Quantity: return c.quantity = box(panel, "Text9");
        case StripBox::Unit: return c.unit = box(panel, "Text3", 10);
        case StripBox::Discount: return c.discount = box(panel, "Text14");
        case StripBox::VatRate: return c.vatRate = box(panel, "Text21");
        case StripBox::Price: return c.price = box(panel, "Text10");
        case StripBox::Amount: return c.amount = box(panel, "Text28");
        }
        return nullptr;
    };
    QList<QWidget*> boxes;
    for (const StripColumn& column : design.columns) boxes << make(column.box);
    c.add = button(panel, design.addCaption, "Command2");
    for (int i = 0; i < design.columns.size(); ++i) {
        const StripColumn& column = design.columns[i];
        put(caption(panel, QString::fromUtf8(column.caption), boxes[i]), column.left, design.captionTop,
            column.captionWidth ? column.captionWidth : column.width, design.captionHeight);
        put(boxes[i], column.left, design.boxTop, column.width, column.height ? column.height : design.boxHeight);
    }
    put(c.pick, design.pick.x(), design.pick.y(), design.pick.width(), design.pick.height());
    put(c.add, design.add.x(), design.add.y(), design.add.width(), design.add.height());
    return c;
}

void enterAcross(const LineStripControls& strip, QLineEdit* first, QLineEdit* last) {
    QList<QLineEdit*> boxes;
    for (QLineEdit* e : {strip.productCode, strip.specialCode, strip.quantity, strip.unit, strip.discount, strip.vatRate,
                         strip.price, strip.amount})
        if (e) boxes << e;
    // Null boxes are left out of the chain. If `first` or `last` is not among the boxes, the loop
    // doesn't run.
    const int from = boxes.indexOf(first), to = boxes.indexOf(last);
    for (int i = from; i >= 0 && i <= to; ++i) {
        // Enter moves to the next box in the list, even past `last`; only the final box leads to
        // the add button. With `last` = price, price moves to amount whenever the amount box
        // exists.
        QWidget* next = i + 1 < boxes.size() ? static_cast<QWidget*>(boxes[i + 1]) : strip.add;
        catalogui::setFieldEntry(boxes[i], {true, [next] { return next; }, {}, forms::FocusLeave::ButtonHighlight});
    }
}

// `productName` must exist because it is dereferenced. Every other box may be null and then reads
// as empty.
LineStrip LineStripBoxes::read() const {
    LineStrip s;
    s.productName = productName->currentText();
    s.productCode = textOf(productCode);
    s.specialCode = textOf(specialCode);
    s.quantity = textOf(quantity);
    s.unit = textOf(unit);
    s.discount = textOf(discount);
    s.vatRate = textOf(vatRate);
    s.price = textOf(price);
    if (amount) s.amount = amount->text();
    return s;
}

QWidget* LineStripBoxes::boxFor(EntryBox box) const {
    switch (box) {
    case EntryBox::Quantity: return quantity;
    case EntryBox::Discount: return discount;
    case EntryBox::VatRate: return vatRate;
    case EntryBox::Price: return price;
    case EntryBox::Amount: return amount;
    case EntryBox::None:
    case EntryBox::Number:
    case EntryBox::CustomerTitle: break;
    }
    return nullptr;
}

// Only a box whose text differs is set, so an equal box keeps its cursor and selection.
void LineStripBoxes::show(const LineStrip& s) const {
    auto set = [](QLineEdit* e, const QString& t) {
        if (e && e->text() != t) e->setText(t);
    };
    if (productName->currentText() != s.productName) productName->setEditText(s.productName);
    set(productCode, s.productCode);
    set(specialCode, s.specialCode);
    set(quantity, s.quantity);
    set(unit, s.unit);
    set(discount, s.discount);
    set(vatRate, s.vatRate);
    set(price, s.price);
    set(amount, s.amount);
}

// On a `DbError` the list is left unchanged and the message is returned for the caller to show;
// `nullopt` means the names were loaded.
std::optional<QString> loadProductNames(QComboBox* names, const QString& path) {
    QStringList items;
    try {
        items = ProductStore(path).names();
    } catch (const DbError& e) {
        return QStringLiteral("Ürün listesi okunamadı.\n") + e.description();
    }
    fillList(names, items);
    return std::nullopt;
}

void draftLineGrid(QTableView* grid, WorkTableModel* model, LineGridHooks hooks) {
    // The grid's parent is the context of the model connections, so they end with it.
    QObject* screen = grid->parent();
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setToolTip(
        QStringLiteral("Satır silmek için bulunduğunuz satırı seçin ve klavyeden Delete tuşuna basın"));
    grid->setItemDelegate(new GridDelegate(grid, std::move(hooks.beforeWrite)));
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->verticalHeader()->setDefaultSectionSize(forms::twips(255));
    forms::nameBy(grid, QStringLiteral("Fatura Satırları"));
    // `beforeWrite` and `beginRow` are moved out of `hooks` by now; only `changed` and `failed`
    // are read afterwards.
    lineGridKeys(grid, model, std::move(hooks.beginRow));
    lineModelSignals(screen, model, hooks.changed, hooks.failed);
}

void lineModelSignals(QObject* screen, WorkTableModel* model, const std::function<void()>& changed,
                      const std::function<void(const QString&)>& failed) {
    // Both a written and a removed row call `changed`.
    QObject::connect(model, &WorkTableModel::rowWritten, screen, changed);
    QObject::connect(model, &WorkTableModel::rowRemoved, screen, changed);
    QObject::connect(model, &WorkTableModel::failed, screen, failed);
    // Queued: the refusal box opens after the model's signalling call has returned, not inside it.
    QObject::connect(model, &WorkTableModel::refused, screen, [](const QString& message) { msgBox(message); },
                     Qt::QueuedConnection);
}


// The box is read-only, and its caption is recorded in `captions` under the box. Only its size is
// set here; the caller places it.
QLineEdit* totalBox(QWidget* screen, QHash<QWidget*, QLabel*>& captions, const char* name, const char* text,
                    const char* captionName, int widthTwips) {
    QLineEdit* e = box(screen, name);
    e->setReadOnly(true);
    captions.insert(e, caption(screen, QString::fromUtf8(text), e, captionName));
    e->resize(forms::twips(widthTwips), forms::twips(285));
    return e;
}

// `words` must exist; the other boxes may be null and then read as empty.
TotalsBoxes TotalsDisplay::read() const {
    TotalsBoxes t;
    t.subtotal = textOf(subtotal);
    t.discount = textOf(discount);
    t.specialTax = textOf(specialTax);
    t.vat = textOf(vat);
    t.withheldVat = textOf(withheldVat);
    t.collectedVat = textOf(collectedVat);
    t.grandTotal = textOf(grandTotal);
    t.toCollect = textOf(toCollect);
    t.words = words->text();
    return t;
}

void TotalsDisplay::show(const TotalsBoxes& t) const {
    // As with the line strip, only boxes whose text differs are set, and null boxes are skipped.
    const std::pair<QLineEdit*, const QString*> boxes[] = {
        {subtotal, &t.subtotal},         {discount, &t.discount},     {specialTax, &t.specialTax},
        {vat, &t.vat},                   {withheldVat, &t.withheldVat}, {collectedVat, &t.collectedVat},
        {grandTotal, &t.grandTotal},     {toCollect, &t.toCollect}};
    for (const auto& [e, text] : boxes) {
        if (e && e->text() != *text) e->setText(*text);
    }
    words->setText(t.words);
}

// The same rule as the `screen` version, but the box is not tied to a screen.
bool emptied(const std::function<void()>& emptyLines, const QString& notEmptied) {
    try {
        emptyLines();
    } catch (const DbError& e) {
        msgBox(notEmptied + e.description(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool mayClose(QCloseEvent* event, const LinesAtClose& lines, const QString& question,
              const std::function<void()>& emptyLines, const QString& notEmptied) {
    if (!lines.lost()) return true;
    // `emptied` runs only on Yes. Any other reply, or a failed emptying, ignores the event and
    // keeps the screen open.
    if (msgBox(question, MsgButtons::YesNo) != MsgResult::Yes || !emptied(emptyLines, notEmptied)) {
        event->ignore();
        return false;
    }
    return true;
}

// The children are detached first, then each picker token is unregistered.
void detachScreen(QWidget* screen, const QList<int>& pickerTargets) {
    forms::detachChildren(screen);
    for (int token : pickerTargets) PickerHandover::unregisterTarget(token);
}

}  // namespace belgeon::docui
