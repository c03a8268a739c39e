#pragma once

#include "platform/forms/field_entry.h"

#include <QObject>
#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

class QComboBox;
class QAbstractItemModel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolBar;
class QWidget;

namespace belgeon {
struct ExportResult;
using Progress = std::function<void(int done, int total)>;
}

namespace belgeon::catalogui {

// Twips to pixels (the program's field-entry conventions do the work).
int px(int twips);

// Closes a screen: its MDI sub-window when it sits in one, else the widget.
void closeScreen(QWidget* screen);

// A toolbar "Toolbar1" whose buttons carry the captions at the indexes 1, 3, 5...
// (separators between them); a click calls onButton with the button's index.
// Buttons and separators are named by their index ("Toolbar1_5", "Toolbar1_6").
QToolBar* makeToolbar(QWidget* parent, const QStringList& captions, std::function<void(int index)> onButton);

// The commands of a card, on its toolbar ("Kaydet [F2]", "Sil [F3]",
// "Yeni [F4]", "Kapat [ESC]") and on the keys released anywhere in it; "Yeni"
// starts a new record (startNewRecord); Esc and "Kapat" close the card.
struct CardCommands {
    std::function<void()> save, remove, reset;
    QWidget* codeBox = nullptr;
};
QToolBar* makeCardCommands(QWidget* card, CardCommands commands);

// A new record on a card: its reset, then the keyboard in its code box.
void startNewRecord(const std::function<void()>& reset, QWidget* codeBox);

// The commands of a list screen on its toolbar ("Excell'e Aktar", "Yazdır",
// "Kapat [ESC]"); "Kapat" closes the screen.
struct ListCommands {
    std::function<void()> exportList, print;
};
QToolBar* makeListCommands(QWidget* screen, ListCommands commands);

// A read-only grid "DBGrid1" over `model`: whole rows selected one at a time,
// rows 255 twips high.
QTableView* readOnlyGrid(QWidget* parent, QAbstractItemModel* model);

// The boxes of the cards: an editable combo box that lists five rows and adds
// nothing typed to its list, and a line box of at most `maxLength` characters
// (0: no limit). Neither cuts a long paste otherwise.
QComboBox* editableCombo(QWidget* parent, const char* name);
QLineEdit* lineBox(QWidget* parent, const char* name, int maxLength);

// Field entry, by the program's conventions: light yellow while focused, the
// colour `leave` asks for after (the system colour unless told); the whole
// text selected on focus when asked; Enter moves the focus to the field `next`
// returns and is swallowed (not in a multi-line box); `left` runs when the
// user leaves the field for another control of its screen (forms::onLeave).
struct FieldEntry {
    bool selectAll = true;
    std::function<QWidget*()> next;
    std::function<void()> left;
    forms::FocusLeave leave = forms::FocusLeave::Restore;
};
void setFieldEntry(QWidget* field, FieldEntry entry);

// A multi-line box with a vertical scroll bar, left by Tab; `maxLength` 0: no limit.
QPlainTextEdit* multiLineBox(QWidget* parent, const char* name, int maxLength = 0);

// A workbook export from a screen: `write` runs under a progress box; then a
// failure is said with its reason, or the workbook is opened with the
// desktop's program for it (catalogHooks().openDocument), which is said when
// none opens it.
void exportFromScreen(QWidget* screen, const std::function<ExportResult(const Progress& progress)>& write);

// The given keys released anywhere in `screen` (the screen sees them before
// its controls): onKeyUp gets the key code.
void watchKeyUp(QWidget* screen, const QList<int>& keys, std::function<void(int key)> onKeyUp);

}  // namespace belgeon::catalogui
