#pragma once

// Parts shared by the screens on which a document is entered line by line
// (the sales invoice, the bulk-invoicing template, the waybill): controls
// placed in twips, the command bar, the line strip, the line grid and the
// close that would lose lines.

#include "catalog/picker_handover.h"
#include "document_screen/line_strip.h"
#include "document_screen/totals_boxes.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <optional>

class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QToolBar;
class QWidget;

namespace belgeon {
class WorkTableModel;
}

namespace belgeon::docui {

// ---- controls

// Places a control in twips.
void put(QWidget* w, int left, int top, int width, int height);
// A caption; with `box`, the caption names it.
QLabel* caption(QWidget* parent, const QString& text, QWidget* box = nullptr, const char* name = nullptr);
// A line box; `maxLength` 0: no limit of its own.
QLineEdit* box(QWidget* parent, const char* name, int maxLength = 0);
// An editable drop-down whose list the screen fills and that completes nothing by itself.
QComboBox* listBox(QWidget* parent, const char* name);
QPushButton* button(QWidget* parent, const QString& text, const char* name);
// A panel in the system's colours (also on a coloured screen).
QFrame* panel(QWidget* parent, const char* name);
// Refills a drop-down list; the text in its box stays.
void fillList(QComboBox* combo, const QStringList& items);
// A caption placed just left of its box, at the box's top; it grows to the
// left rather than being cut. `leftTwips`: where it starts at the least.
void captionLeftOf(QWidget* box, QLabel* label, int leftTwips);
// Stores the caller word and opens the customer or product picker, which
// hands its choice to the target registered under that word.
void openPicker(PickerKind kind, const QString& callerWord);
// Gives `box` the focus once the event under way (often a box being left) is over.
void focusLater(QObject* context, QWidget* box);

// Counts the changes the screen makes itself, during which the boxes' own
// handlers do not run.
class Hush {
public:
    explicit Hush(int& counter) : counter_(counter) { ++counter_; }
    ~Hush() { --counter_; }
    Hush(const Hush&) = delete;
    Hush& operator=(const Hush&) = delete;

private:
    int& counter_;
};

// What a screen tells the user of a failure: at once, or, while a batch (the
// screen's load) runs, its first failure once the outermost batch is over.
class FailureReports {
public:
    class Batch {
    public:
        explicit Batch(FailureReports& r) : r_(r) { ++r_.depth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        FailureReports& r_;
    };
    void report(const QString& message);

private:
    int depth_ = 0;
    std::optional<QString> first_;
};

// An event watcher owned by the widget it watches.
class Watch : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;  // true: the event is taken
    Watch(QWidget* w, Handler h);
    bool eventFilter(QObject*, QEvent* e) override { return handler_(e); }

private:
    Handler handler_;
};

// ---- the command bar

// A button of the command bar: its caption, what it runs, its icon (none: the
// caption alone).
struct Command {
    QString caption;
    std::function<void()> run;
    std::optional<QStyle::StandardPixmap> icon = std::nullopt;
};
// The screen's toolbar "Toolbar1", a button a command at the indexes 1, 3, 5...
// (separators between them); with icons, each caption stands under its icon.
QToolBar* commandBar(QWidget* screen, const QList<Command>& commands);

// ---- the header's customer

// The customer boxes of a document's header.
struct CustomerBoxes {
    QComboBox* code;          // Combo1
    QComboBox* title;         // Combo2
    QPlainTextEdit* address1;  // Text11
    QLineEdit* address2;      // Text16
    QLineEdit* taxOffice;     // Text2
    QLineEdit* taxNumber;     // Text18

    // The customer of an invoice's or a waybill's header into the boxes, and back.
    template <class Header>
    void show(const Header& h) const {
        code->setEditText(h.customerCode);
        title->setEditText(h.customerTitle);
        address1->setPlainText(h.address1);
        address2->setText(h.address2);
        taxOffice->setText(h.taxOffice);
        taxNumber->setText(h.taxNumber);
    }
    template <class Header>
    void read(Header& h) const {
        h.customerCode = code->currentText();
        h.customerTitle = title->currentText();
        h.address1 = address1->toPlainText();
        h.address2 = address2->text();
        h.taxOffice = taxOffice->text();
        h.taxNumber = taxNumber->text();
    }
};

// ---- the line strip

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
// ---- the line grid

// What a line grid of a document's draft lines runs.
struct LineGridHooks {
    std::function<void()> beforeWrite;  // right before an edited cell goes to the model
    std::function<void()> beginRow;     // Down on the last line
    std::function<void()> changed;      // a line written or removed
    std::function<void(const QString&)> failed;
};
// Makes `grid` the grid "DBGrid1" of the screen's draft lines ("Fatura
// Satırları") over `model`, with its hint. Delete removes the current line,
// Down on the last line begins a row; a row begun and left before anything was
// typed into it goes away. The hooks run in the screen, the grid's parent; a
// refusal of the model is told once the edit is over.
void draftLineGrid(QTableView* grid, WorkTableModel* model, LineGridHooks hooks);
// What the screen hears of its lines' model: `changed` when a line was written
// or removed, `failed` with a failure, a refusal told once the edit is over.
void lineModelSignals(QObject* screen, WorkTableModel* model, const std::function<void()>& changed,
                      const std::function<void(const QString&)>& failed);

// ---- the totals

// A totals box, read-only, 285 twips high, its caption kept in `captions`.
QLineEdit* totalBox(QWidget* screen, QHash<QWidget*, QLabel*>& captions, const char* name, const char* caption,
                    const char* captionName, int widthTwips);
// The totals boxes of a document screen; a box the screen lacks stays null
// (and its text empty).
struct TotalsDisplay {
    QLineEdit* subtotal = nullptr;
    QLineEdit* discount = nullptr;
    QLineEdit* specialTax = nullptr;
    QLineEdit* vat = nullptr;
    QLineEdit* withheldVat = nullptr;
    QLineEdit* collectedVat = nullptr;
    QLineEdit* grandTotal = nullptr;
    QLineEdit* toCollect = nullptr;
    QLabel* words = nullptr;  // Label4, after "Yalnız;"

    TotalsBoxes read() const;
    // Writes the boxes whose text differs, and the words.
    void show(const TotalsBoxes& totals) const;
};

// ---- emptying the lines, closing

// Runs `emptyLines`; a DbError it throws is told after `notEmptied`. False: not emptied.
bool emptied(const std::function<void()>& emptyLines, const QString& notEmptied);

// The lines on a document screen as it closes.
struct LinesAtClose {
    int count = 0;                    // lines the grid shows
    bool savedSinceReset = false;     // the document was stored since the screen's reset
    bool changedSinceStored = false;  // lines added, changed or deleted since a stored document was loaded or saved
    bool lost() const { return (count > 0 && !savedSinceReset) || changedSinceStored; }
};
// The close of a document screen. When it would lose lines, `question`; Yes
// empties them with `emptyLines`, whose DbError is told after `notEmptied`.
// False, with the event ignored: the screen stays open.
bool mayClose(QCloseEvent* event, const LinesAtClose& lines, const QString& question,
              const std::function<void()>& emptyLines, const QString& notEmptied = {});
// Before a screen goes: its children call it no more and its picker targets go.
void detachScreen(QWidget* screen, const QList<int>& pickerTargets);

}  // namespace belgeon::docui
