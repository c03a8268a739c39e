/*
 * Builds the strip of boxes in which a draft line is typed, and moves a line between those boxes
 * and a LineStrip. invoiceLineStrip only computes twip positions; buildLineStrip turns such a
 * design into widgets inside a panel; enterAcross then chains Enter through the boxes it created.
 * read and show need a built strip, and both use the product name drop-down without a null check.
 * loadProductNames fills that drop-down from the product store at a path and hands back a message
 * instead of throwing.
 */
#include "document_screen/screens/line_strip_controls.h"

#include "catalog/catalog_stores.h"
#include "platform/database/db_error.h"
#include "platform/forms/screen_kit.h"

#include <QLabel>
#include <QPushButton>

namespace belgeon::docui {

using forms::setTwipsGeometry;
using forms::textOf;

// Fixed layout: captions at top 60 and 255 high, boxes at top 360 and 315 high. The product name
// box is 2900 wide and the product list button 330 wide. The add button starts 30 twips above the
// boxes and is 375 high.
LineStripDesign invoiceLineStrip(int nameLeft, int columnsLeft, bool withAmount, int pickLeft, int addLeft) {
    constexpr int boxTop = 360, boxHeight = 315;
    LineStripDesign d{{{StripBox::ProductName, "Ürün Adı:", nameLeft, 2900}}, 60, 255, boxTop, boxHeight,
                      QRect(pickLeft, boxTop, 330, boxHeight), QStringLiteral("Satır Kaydet"),
                      QRect(addLeft, boxTop - 30, 1380, 375)};
    // Lefts are offsets from `columnsLeft`, each box 30 twips after the previous one ends:
    // 0+1300+30 gives 1330, then 1330+1100+30 gives 2460, and so on up to 6660. With `columnsLeft`
    // 100, Quantity lands at 2560.
    const StripColumn columns[] = {{StripBox::ProductCode, "Ürün Kodu", 0, 1300}, {StripBox::SpecialCode, "Özel Kod", 1330, 1100},
                                   {StripBox::Quantity, "Miktar", 2460, 850},     {StripBox::Unit, "Birimi", 3340, 800},
                                   {StripBox::Discount, "İsk.%", 4170, 600},      {StripBox::VatRate, "KDV%", 4800, 600},
                                   {StripBox::Price, "Br.Fiyat", 5430, 1200},     {StripBox::Amount, "Tutar", 6660, 1300}};
    // `c` is a copy, so shifting its left leaves the table untouched. Without an amount, the
    // remaining seven columns keep their order and positions.
    for (StripColumn c : columns) {
        if (c.box == StripBox::Amount && !withAmount) continue;
        c.left += columnsLeft;
        d.columns << c;
    }
    return d;
}

// Widgets are created in this order: the product list button, then the boxes in column order, then
// the add button. Each caption is created after all the boxes exist.
LineStripControls buildLineStrip(QWidget* panel, const LineStripDesign& design) {
    LineStripControls c;
    c.pick = forms::button(panel, QStringLiteral("..."), "Command4");
    c.pick->setToolTip(QStringLiteral("Ürün listesi"));
    // Stores each created box in its matching field and returns it, so a box with no column in the
    // design stays null. A value outside the enum yields null.
    auto make = [&](StripBox which) -> QWidget* {
        switch (which) {
        case StripBox::ProductName: return c.productName = forms::editableCombo(panel, "Combo4", forms::kFilledList);
        case StripBox::ProductCode: return c.productCode = forms::lineBox(panel, "Text20", 50);
        case StripBox::SpecialCode: return c.specialCode = forms::lineBox(panel, "Text22", 50);
        case StripBox::Quantity: return c.quantity = forms::lineBox(panel, "Text9");
        case StripBox::Unit: return c.unit = forms::lineBox(panel, "Text3", 10);
        case StripBox::Discount: return c.discount = forms::lineBox(panel, "Text14");
        case StripBox::VatRate: return c.vatRate = forms::lineBox(panel, "Text21");
        case StripBox::Price: return c.price = forms::lineBox(panel, "Text10");
        case StripBox::Amount: return c.amount = forms::lineBox(panel, "Text28");
        }
        return nullptr;
    };
    // `boxes` runs parallel to `design.columns`: entry i belongs to column i.
    QList<QWidget*> boxes;
    for (const StripColumn& column : design.columns) boxes << make(column.box);
    c.add = forms::button(panel, design.addCaption, "Command2");
    for (int i = 0; i < design.columns.size(); ++i) {
        const StripColumn& column = design.columns[i];
        // A captionWidth of 0 makes the caption as wide as its box. A column height of 0 falls
        // back to the design's box height.
        QLabel* label = forms::caption(panel, QString::fromUtf8(column.caption), boxes[i]);
        setTwipsGeometry(label, column.left, design.captionTop, column.captionWidth ? column.captionWidth : column.width,
                         design.captionHeight);
        setTwipsGeometry(boxes[i], column.left, design.boxTop, column.width,
                         column.height ? column.height : design.boxHeight);
    }
    setTwipsGeometry(c.pick, design.pick.x(), design.pick.y(), design.pick.width(), design.pick.height());
    setTwipsGeometry(c.add, design.add.x(), design.add.y(), design.add.width(), design.add.height());
    return c;
}

// Only boxes the strip actually has take part. If `first` or `last` is null or not a strip box,
// indexOf gives -1 and the loop sets nothing.
void enterAcross(const LineStripControls& strip, QLineEdit* first, QLineEdit* last) {
    QList<QLineEdit*> boxes;
    for (QLineEdit* e : {strip.productCode, strip.specialCode, strip.quantity, strip.unit, strip.discount, strip.vatRate,
                         strip.price, strip.amount})
        if (e) boxes << e;
    const int from = boxes.indexOf(first), to = boxes.indexOf(last);
    for (int i = from; i >= 0 && i <= to; ++i) {
        // Each box points to the next box the strip has, even past `last`. Only the strip's final
        // box points to the add button. Example with no amount box: quantity to unit to discount
        // to VAT rate to price to add.
        QWidget* next = i + 1 < boxes.size() ? static_cast<QWidget*>(boxes[i + 1]) : strip.add;
        forms::setFieldEntry(boxes[i], {true, [next] { return next; }, {}, forms::FocusLeave::ButtonHighlight});
    }
}

// The amount is read only where the strip has that box, and otherwise stays empty; every other box
// is read through textOf.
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

// Only the strip's number boxes have an entry here. None, Number and CustomerTitle give null, and
// so does Amount on a strip without an amount box.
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

// Null line edits are skipped. A box whose text already matches is left untouched and keeps its
// cursor.
void LineStripBoxes::show(const LineStrip& s) const {
    auto set = [](QLineEdit* e, const QString& t) {
        if (e && e->text() != t) e->setText(t);
    };
    // setEditText changes the typed text of the drop-down without choosing one of its items.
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

// On a DbError the list is left as it was and the message returned is a fixed first line plus the
// error's description. On success the result is empty.
std::optional<QString> loadProductNames(QComboBox* names, const QString& path) {
    QStringList items;
    try {
        items = ProductStore(path).names();
    } catch (const DbError& e) {
        return QStringLiteral("Ürün listesi okunamadı.\n") + e.description();
    }
    forms::fillList(names, items);
    return std::nullopt;
}

}  // namespace belgeon::docui
