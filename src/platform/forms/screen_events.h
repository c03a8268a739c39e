#pragma once

// What a screen acts on is what happened in it: the release of a key pressed
// in it, and the user going from one of its boxes to another of its controls.
//
//   if (forms::pressedIn(box, release)) ...   // a key pressed and let go in `box`
//   forms::onLeave(box, [=] { lookUp(); });    // run when the user leaves `box`
//   forms::onChosen(combo, [=](const QString& item) { take(item); });
//
// A key pressed in a message box, a menu, a drop-down list, a dialog or another
// window is let go wherever the focus stands by then, often back in the screen:
// that release is not the screen's. Nor is the focus-out a box gets when a
// message box, a list, a dialog or another screen takes the focus, nor what
// the box reports then.

#include <functional>

class QComboBox;
class QKeyEvent;
class QObject;
class QString;
class QWidget;

namespace belgeon::forms {

// The object name of an event filter or a link a control holds that calls back
// into its screen; detachChildren() (field_entry.h) removes it.
inline const char* const kCallsScreen = "belgeon_calls_screen";

// Starts following key presses (once; bindKeys starts it too). The program
// calls it at start, before any window shows.
void followKeyPresses();

// Notes the press `press` reaching `receiver` before it is acted on; an
// application-wide key filter that acts on a press (and may open a window
// meanwhile) calls it first. Presses are noted anyway once they pass.
void notePress(QObject* receiver, const QKeyEvent* press);

// Whether `key`, a release or a repeat of a held key, goes with a press that
// went to `where` or to a control inside it (in its own window). False when
// the press went elsewhere, was never seen, or was let go before; a repeat's
// release (the key still held) is let go of nothing.
bool pressedIn(const QWidget* where, const QKeyEvent* key);

// Whether the press `press` repeats a key held down (marked as a repeat, or
// sent by the window system as a release and a press at the same moment).
// The repeats of a key act only in the window it was pressed in.
bool repeatsHeldKey(const QKeyEvent* press);

// The screen `w` belongs to: the widget of the main window's child window that
// holds it, else its own window.
QWidget* screenOf(QWidget* w);

// Runs `left` when the user leaves `field` for another control of its screen.
// A drop-down list opening, a message box, a dialog, another window or another
// child window of the main window taking the focus does not leave it; nor does
// a field that took the focus while its window was hidden (the window system
// passes the focus on that way while it maximises a window, and gives it back
// at once). The screen's destructor removes it with detachChildren().
void onLeave(QWidget* field, std::function<void()> left);

// Runs `chosen` with the item's text when the user chooses an item of `box`'s
// list. An editable box also reports the item its text names when it loses
// the focus; that counts only when the focus goes to another control of its
// screen, not to a message box, a dialog, another window or another child
// window. The screen's destructor removes it with detachChildren().
void onChosen(QComboBox* box, std::function<void(const QString& item)> chosen);

}  // namespace belgeon::forms
