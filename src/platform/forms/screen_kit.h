#pragma once

// The widgets of a screen, one function per kind, each placed in twips with
// setTwipsGeometry (field_entry.h).

#include "platform/forms/field_entry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QComboBox;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;
class QWidget;

namespace belgeon::forms {

// ---- boxes

// A caption; with `box`, the caption names it.
QLabel* caption(QWidget* parent, const QString& text, QWidget* box = nullptr, const char* name = nullptr);
// A caption placed in twips.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width, int height);

// A line box of at most `maxLength` characters (0: no limit of its own); it
// cuts no long paste otherwise.
QLineEdit* lineBox(QWidget* parent, const char* name, int maxLength = 0);

// A multi-line box with a vertical scroll bar, left by Tab; `maxLength` 0: no limit.
QPlainTextEdit* multiLineBox(QWidget* parent, const char* name, int maxLength = 0);

// The list of an editable drop-down: how many rows it shows, and whether the
// box completes what is typed from it.
struct DropDownList {
    int rows = 5;
    bool completes = true;
};
// A list the screen fills itself: ten rows, completing nothing.
inline constexpr DropDownList kFilledList{10, false};

// An editable drop-down that adds nothing typed to its list.
QComboBox* editableCombo(QWidget* parent, const char* name, DropDownList list = {});

// Refills a drop-down list; the text in its box stays.
void fillList(QComboBox* combo, const QStringList& items);

QPushButton* button(QWidget* parent, const QString& text, const char* name);

// How a panel looks: in the system's colours (also on a coloured screen) or
// in its screen's own; its frame plain or sunken.
struct PanelLook {
    bool systemColours = true;
    bool sunken = false;
};
// A framed panel.
QFrame* panel(QWidget* parent, const char* name, PanelLook look = {});

// A read-only grid "DBGrid1" over `model`: whole rows selected one at a time,
// rows 255 twips high.
QTableView* readOnlyGrid(QWidget* parent, QAbstractItemModel* model);

// A caption placed just left of its box, at the box's top; it grows to the
// left rather than being cut. `leftTwips`: where it starts at the least.
void captionLeftOf(QWidget* box, QLabel* label, int leftTwips);

// The text of a box the screen may lack (null: empty).
QString textOf(const QLineEdit* box);

// ---- field entry and keys

// Field entry, by the program's conventions: light yellow while focused, the
// colour `leave` asks for after (the system colour unless told); the whole
// text selected on focus when asked; Enter moves the focus to the field `next`
// returns and is swallowed (not in a multi-line box); `left` runs when the
// user leaves the field for another control of its screen (onLeave).
struct FieldEntry {
    bool selectAll = true;
    std::function<QWidget*()> next;
    std::function<void()> left;
    FocusLeave leave = FocusLeave::Restore;
};
void setFieldEntry(QWidget* field, FieldEntry entry);

// Gives `box` the focus once the event under way (often a box being left) is over.
void focusLater(QObject* context, QWidget* box);

// The given keys released anywhere in `screen` (the screen sees them before
// its controls): onKeyUp gets the key code.
void watchKeyUp(QWidget* screen, const QList<int>& keys, std::function<void(int key)> onKeyUp);

// An event watcher owned by the widget it watches.
class Watch : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;  // true: the event is taken
    Watch(QWidget* w, Handler h);
    bool eventFilter(QObject*, QEvent* e) override { return handler_(e); }

private:
    Handler handler_;
};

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

// ---- the command bar

// A button of the command bar: its caption, what it runs, its icon (none: the
// caption alone).
struct Command {
    QString caption;
    std::function<void()> run;
    std::optional<QStyle::StandardPixmap> icon = std::nullopt;
};
// How a command bar names and shows its buttons.
struct CommandBarLook {
    QString names = QStringLiteral("Toolbar1_");  // a button's or separator's name: this and its index
    bool separatorAfterLast = true;
    Qt::ToolButtonStyle withIcons = Qt::ToolButtonTextUnderIcon;  // where captions stand by icons
    int iconPixels = 0;  // 0: the style's size
};
// The screen's toolbar "Toolbar1", a button a command at the indexes 1, 3, 5...
// (separators between them, and after the last unless told); buttons and
// separators are named by their index ("Toolbar1_5", "Toolbar1_6"). With
// icons, each caption stands under its icon unless told.
QToolBar* commandBar(QWidget* screen, const QList<Command>& commands, const CommandBarLook& look = {});

// The commands of a list screen on its command bar ("Excell'e Aktar",
// "Yazdır", "Kapat [ESC]"); "Kapat" closes the screen.
struct ListCommands {
    std::function<void()> exportList, print;
};
QToolBar* listCommands(QWidget* screen, ListCommands commands);

}  // namespace belgeon::forms
