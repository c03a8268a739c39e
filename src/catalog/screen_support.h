#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QToolBar;
class QWidget;

namespace belgeon::catalogui {

// Twips to pixels (15 twips = 1 pixel at 96 dpi).
int px(int twips);

// Closes a screen: its MDI sub-window when it sits in one, else the widget.
void closeScreen(QWidget* screen);

// A toolbar "Toolbar1" whose buttons carry the captions at the indexes 1, 3, 5...
// (separators between them); a click calls onButton with the button's index.
QToolBar* makeToolbar(QWidget* parent, const QStringList& captions, std::function<void(int index)> onButton);

// Field entry: light yellow while focused, the system colour after; the
// whole text selected on focus when asked; Enter moves the focus to the field
// `next` returns and is swallowed; `left` runs when the field loses the focus.
struct FieldEntry {
    bool selectAll = true;
    std::function<QWidget*()> next;
    std::function<void()> left;
};
void setFieldEntry(QWidget* field, FieldEntry entry);
// Removes the field entry of every field of `screen` (a screen's destructor
// calls it, so that no field, losing the focus while it is destroyed, calls
// back into the screen).
void dropFieldEntries(QWidget* screen);

// Keys released anywhere in `screen` (the screen sees them before its
// controls): onKeyUp gets the key code; auto-repeats are ignored.
void watchKeyUp(QWidget* screen, std::function<void(int key)> onKeyUp);

}  // namespace belgeon::catalogui
