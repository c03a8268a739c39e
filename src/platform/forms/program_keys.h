#pragma once

// Keys that act alike in every window of the program, installed once on the
// application at start:
//
//   forms::installProgramKeys();
//
// - Enter (or the keypad's Enter) pressed on a focused push button or tool
//   button presses it. Only the key press acts: the release of an Enter that
//   moved the focus onto a button (along an Enter chain) presses nothing, nor
//   does a held key's repetition. A button that takes Enter itself (an
//   auto-default or default button, a button with its own Enter link) and
//   every button of a dialog (which keeps its default button) are left alone.
// - Tab and Shift+Tab leave a grid for the next or previous control, also
//   from a cell being edited (its text is kept), instead of walking the cells.
// - Access letters match as a Turkish keyboard types them: i is the small
//   "İ" (Alt+i opens "&İşlemler", i in it chooses "&İrsaliye"), ı the small "I".
//
// It also starts following key presses (screen_events.h).

class QObject;
class QWidget;

namespace belgeon::forms {

// Installs the program's keys on the application; a second call does nothing.
void installProgramKeys();

// Marks `widget` as handling Enter itself: the program's Enter rule leaves it
// alone (the Enter links of field_entry.h mark their widgets).
void handlesEnterItself(QWidget* widget);

}  // namespace belgeon::forms
