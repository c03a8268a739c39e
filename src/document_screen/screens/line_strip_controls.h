#pragma once

// The line strip of a document screen: the boxes in which a line is typed
// before it joins the document, their captions, the product list and add
// buttons, and their Enter order.

#include "document_screen/line_strip.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class QPushButton;
class QWidget;

namespace belgeon::docui {

// A box of the line strip.
enum class StripBox { ProductName, ProductCode, SpecialCode, Quantity, Unit, Discount, VatRate, Price, Amount };

// A column of the line strip: the caption over its box, in twips inside the strip.
struct StripColumn {
    StripBox box;
    const char* caption;
    int left, width;
    int captionWidth = 0;  // 0: as wide as the box
    int height = 0;        // 0: the strip's box height
};

// Where a strip's parts stand, in twips inside its panel.
struct LineStripDesign {
    QList<StripColumn> columns;
    int captionTop, captionHeight, boxTop, boxHeight;
    QRect pick;          // the product list button "..."
    QString addCaption;  // the button that adds the strip's line
    QRect add;
};

// The boxes of a line strip; a box the strip has no column for stays null.
struct LineStripBoxes {
    QComboBox* productName = nullptr;  // Combo4
    QLineEdit* productCode = nullptr;  // Text20
    QLineEdit* specialCode = nullptr;  // Text22
    QLineEdit* quantity = nullptr;     // Text9
    QLineEdit* unit = nullptr;         // Text3
    QLineEdit* discount = nullptr;     // Text14
    QLineEdit* vatRate = nullptr;      // Text21
    QLineEdit* price = nullptr;        // Text10
    QLineEdit* amount = nullptr;       // Text28

    LineStrip read() const;
    // Writes the boxes whose text differs.
    void show(const LineStrip& strip) const;
    // The strip's box a refused line sends the focus to; null for a box of the header.
    QWidget* boxFor(EntryBox box) const;
};

// A line strip: its boxes and buttons.
struct LineStripControls : LineStripBoxes {
    QPushButton* pick = nullptr;  // Command4, the product list
    QPushButton* add = nullptr;   // Command2
};

// The line strip of an invoice: the product name at `nameLeft`, the other
// columns side by side from `columnsLeft` (the amount last, where the strip has
// one), the product list button at `pickLeft` and the add button at `addLeft`.
LineStripDesign invoiceLineStrip(int nameLeft, int columnsLeft, bool withAmount, int pickLeft, int addLeft);
// Enter in each box of the strip from `first` to `last` moves to the next box
// the strip has, after the last of them to its add button.
void enterAcross(const LineStripControls& strip, QLineEdit* first, QLineEdit* last);
// Builds the strip's boxes (Combo4, Text20, Text22, Text9, Text3, Text14,
// Text21, Text10, Text28 as the columns name them), their captions and the two
// buttons into `panel`.
LineStripControls buildLineStrip(QWidget* panel, const LineStripDesign& design);

// `stokload`: the product names into the drop-down (its text stays). The
// reason when they could not be read.
std::optional<QString> loadProductNames(QComboBox* names, const QString& path);

}  // namespace belgeon::docui
