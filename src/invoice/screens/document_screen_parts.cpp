/*
 * Builds the shared widgets of the document screens and moves data between them and a LineStrip.
 * The product look-ups turn a database failure into nothing, and the line grid has its own keys
 * and delegate. FailureReports holds back messages during a Batch so that only the first one is
 * shown. In the grid, a pending last row is reverted rather than removed when it is deleted or
 * left.
 */
#include "invoice/screens/document_screen_parts.h"

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_stores.h"
#include "catalog/screens/screen_support.h"
#include "db/work_table_model.h"
#include "platform/context/app_context.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace belgeon::docui {

void put(QWidget* w, int left, int top, int width, int height) { forms::setTwipsGeometry(w, left, top, width, height); }

// The label is linked to the box only when a box is given, and named only when a name is given.
QLabel* caption(QWidget* parent, const QString& text, QWidget* box, const char* name) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    if (box) forms::labelFor(box, l);
    return l;
}

QLineEdit* box(QWidget* parent, const char* name, int maxLength) {
    return catalogui::lineBox(parent, name, maxLength);
}

// With no completer, typing never auto-completes from the items.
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
    f->setPalette(QApplication::palette());
    f->setAutoFillBackground(true);
    return f;
}

// The typed text survives the refill: no item is selected (index -1) and the old edit text is put
// back.
void fillList(QComboBox* combo, const QStringList& items) {
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

// The label ends three pixels left of the box. Its width reaches back to leftTwips but is never
// less than its size hint: with the box at x 200 and leftTwips giving 100, the width is 97 unless
// the hint is wider.
void captionLeftOf(QWidget* box, QLabel* label, int leftTwips) {
    const int right = box->x() - 3;
    const int width = std::max(right - forms::twips(leftTwips), label->sizeHint().width());
    label->setGeometry(right - width, box->y() + 2, width, box->height());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Focus is set on the next event-loop turn. The QPointer drops the call if the box was deleted in
// the meantime, and a disabled box is skipped.
void focusLater(QObject* context, QWidget* box) {
    QPointer<QWidget> guard(box);
    QTimer::singleShot(0, context, [guard] {
        if (guard && guard->isEnabled()) guard->setFocus(Qt::OtherFocusReason);
    });
}

// The caller word is stored in the app context before the picker opens; an unset hook leaves the
// word stored and opens nothing.
void openPicker(PickerKind kind, const QString& callerWord) {
    if (kind == PickerKind::Customer) {
        appContext().customerPickerCaller = callerWord;
        if (catalogHooks().openCustomerPicker) catalogHooks().openCustomerPicker();
    } else {
        appContext().productPickerCaller = callerWord;
        if (catalogHooks().openProductPicker) catalogHooks().openProductPicker();
    }
}

// Only the outermost Batch shows anything, and the kept message is shown once and then cleared.
FailureReports::Batch::~Batch() {
    if (--r_.depth_ > 0 || !r_.first_) return;
    const QString message = *r_.first_;
    r_.first_.reset();
    msgBox(message, MsgButtons::Ok, MsgIcon::Exclamation);
}

// Inside a batch the first message is kept and later ones are dropped.
void FailureReports::report(const QString& message) {
    if (depth_ > 0) {
        if (!first_) first_ = message;
        return;
    }
    msgBox(message, MsgButtons::Ok, MsgIcon::Exclamation);
}

// Parented to the watched widget, the filter is deleted with it.
Watch::Watch(QWidget* w, Handler h) : QObject(w), handler_(std::move(h)) { w->installEventFilter(this); }

LineStrip LineStripBoxes::read() const {
    LineStrip s;
    s.productName = productName->currentText();
    s.productCode = productCode->text();
    s.specialCode = specialCode->text();
    s.quantity = quantity->text();
    s.unit = unit->text();
    s.discount = discount->text();
    s.vatRate = vatRate->text();
    s.price = price->text();
    if (amount) s.amount = amount->text();
    return s;
}

// Only boxes whose text differs are set; a missing amount box is skipped.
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

// On a read failure the list keeps its items and the caller gets the message.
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

// Works on a copy so the caller's strip is never half-filled. An unknown search word, no match or
// a DbError all give nothing.
std::optional<LineStrip> productLookUp(const LineStrip& strip, const QString& path, const QString& value,
                                       const QString& searchBy, const InvoiceSettings& settings) {
    ProductSearch by;
    if (searchBy == QLatin1String("kod")) by = ProductSearch::ByCode;
    else if (searchBy == QLatin1String("ad")) by = ProductSearch::ByName;
    else return std::nullopt;
    LineStrip s = strip;
    try {
        if (!stokbul(path, value, by, s, settings)) return std::nullopt;
    } catch (const DbError&) {
        return std::nullopt;
    }
    return s;
}

std::optional<LineStrip> productFromList(const LineStrip& strip, const QString& path, const QString& name,
                                         const InvoiceSettings& settings) {
    LineStrip s = strip;
    try {
        if (!productChosen(path, name, s, settings)) return std::nullopt;
    } catch (const DbError&) {
        return std::nullopt;
    }
    return s;
}

// The hook runs before the editor's value reaches the model.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    beforeWrite_();
    QStyledItemDelegate::setModelData(editor, model, index);
}

// Delete removes or reverts the current row. Down on the last row, or in an empty grid, begins a
// row. Both keys are consumed and other keys pass on.
void lineGridKeys(QTableView* grid, WorkTableModel* model, std::function<void()> beginRow) {
    new Watch(grid, [grid, model, beginRow = std::move(beginRow)](QEvent* e) {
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
    // Moving off a pending last row reverts it, so an unfinished row does not stay behind.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex& current, const QModelIndex& previous) {
                         if (model->hasPendingRow() && previous.row() == model->rowCount() - 1 &&
                             current.row() != previous.row())
                             model->revertPendingRow();
                     });
}

void removeGridRow(QTableView* grid, WorkTableModel* model) {
    const int row = grid->currentIndex().row();
    if (row < 0) return;
    // A pending last row is reverted instead of being passed to removeRows.
    if (model->hasPendingRow() && row == model->rowCount() - 1) {
        model->revertPendingRow();
        return;
    }
    model->removeRows(row, 1);
}

}  // namespace belgeon::docui
