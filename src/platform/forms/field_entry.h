#pragma once

// Field-entry conventions of the screens, applied control by control:
//
//   forms::focusColour(box, FocusSelect::All);        // light yellow while focused, text selected
//   forms::focusColour(box, FocusSelect::None);       // coloured, text left unselected
//   forms::enterChain({Text1, Text2, Command1});       // Enter moves on and is swallowed
//   forms::bindKeys(screen, {{Qt::Key_Escape, [=] { screen->close(); }},
//                            {Qt::Key_F2, [=] { save(); }}}, KeyPhase::Release);
//   forms::placeOnMainWindow(screen, mainWindow, 360); // centred, 360 twips above the middle
//   forms::labelFor(box, label);                       // buddy + accessible name from the caption
//
// Every helper installs an event filter owned by the widget it works on, so it
// lives and dies with that widget.

#include <QColor>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>

class QLabel;
class QWidget;

namespace belgeon::forms {

// The light yellow of a focused box (&H00C0FFFF).
inline const QColor kFocusColour = QColor(255, 255, 192);

// ---- geometry

// Twips to device-independent pixels (15 twips = 1 pixel at 96 dpi; Qt scales
// logical pixels to the screen's dpi itself).
constexpr int twips(int t) { return (t + (t >= 0 ? 7 : -7)) / 15; }
constexpr int toTwips(int px) { return px * 15; }

// Places a control at a position and size given in twips. A button or label
// whose caption would be cut in the current font grows instead: a button about
// its centre, a label to the right.
void setTwipsGeometry(QWidget* control, int left, int top, int width, int height);

// Top-left of a window of size `own` centred on a main window of outer size
// `mainOuter`, `liftTwips` above its middle (the child screens' placement rule:
// Left = mainW/2 - ownW/2, Top = (mainH - ownH)/2 - lift).
QPoint centredOn(QSize mainOuter, QSize own, int liftTwips);

// Moves `screen` (or the MDI sub-window holding it) by `centredOn`, taking the
// outer size of `mainWindow` and the outer size of the screen's frame.
void placeOnMainWindow(QWidget* screen, const QWidget* mainWindow, int liftTwips);
// The same placement, done once when the screen is first shown.
void placeOnFirstShow(QWidget* screen, const QWidget* mainWindow, int liftTwips);

// Closes a screen: its MDI sub-window when it sits in one, else the window.
// Returns false when the close was refused.
bool closeWindow(QWidget* screen);

// ---- a screen's end

// A screen's destructor calls this first. Once the screen's own part is gone,
// Qt still hides and deletes its controls, and the one that loses the focus
// then speaks (an editable combo box's `activated`, a line box's
// `editingFinished`, a field's leave handler): nothing of that may reach the
// screen. Cuts every connection from the screen's controls to the screen and
// removes the screen's leave handlers (`kCallsScreen`, screen_events.h) from
// its controls.
void detachChildren(QWidget* screen);

// Calls `activated` each time the screen's own window becomes the active one:
// its sub-window in the main window's MDI area, or the screen itself when it is
// a window of its own. Every control inside the main window is told when the
// main window becomes active (after a message box, back from another window);
// a child screen that took the focus then would come in front of the one the
// user works in.
void onActivated(QWidget* screen, std::function<void()> activated);

// ---- focus

enum class FocusSelect { None, All };
// On leaving: the box's own colour comes back; the yellow stays; or the box
// takes the system's button-highlight colour (QPalette::Light).
enum class FocusLeave { Restore, KeepColour, ButtonHighlight };

// Light yellow background while `box` (line edit, combo box, text edit, spin
// box) has the focus; with FocusSelect::All its whole text is selected on entry
// (not when the focus comes back from a message box, a dialog, another window,
// the menu bar or the box's own list: the box was never left). On leaving, the
// colour `leave` asks for.
void focusColour(QWidget* box, FocusSelect select = FocusSelect::All, FocusLeave leave = FocusLeave::Restore);
// The same for several boxes.
void focusColour(const QList<QWidget*>& boxes, FocusSelect select = FocusSelect::All,
                 FocusLeave leave = FocusLeave::Restore);

// ---- Enter chain

// Enter (Return or keypad Enter) in chain[i] moves the focus to chain[i+1] and
// is swallowed. The last member gets no handling (add the next field yourself
// when the chain goes on). A combo box's open list keeps its own Enter.
void enterChain(const QList<QWidget*>& chain);
// One link, for chains whose next field depends on the screen's state:
// Enter in `from` calls `next` (which usually sets the focus) and is swallowed.
void onEnter(QWidget* from, std::function<void()> next);

// ---- function keys

enum class KeyPhase { Press, Release };
// Whether a key held with Shift, Ctrl or Alt still acts.
enum class KeyModifiers { Refused, Ignored };
using KeyAction = std::pair<int, std::function<void()>>;  // Qt::Key, action

// Maps keys (Qt::Key_Escape, Qt::Key_F2 ... Qt::Key_F6) to a screen's actions
// wherever the focus is inside `screen` (its key preview). Release acts when
// the key is let go, as a KeyUp handler does, and only when it was pressed in
// the screen (pressedIn, screen_events.h); the key event of that phase is
// swallowed. A key bound to an empty function is ignored. A key held with
// Shift, Ctrl or Alt acts only when `modifiers` is Ignored.
void bindKeys(QWidget* screen, const QList<KeyAction>& keys, KeyPhase phase = KeyPhase::Press,
              KeyModifiers modifiers = KeyModifiers::Refused);

// ---- accessibility

// The caption without its access-key marks ("&Kaydet" -> "Kaydet"), trimmed.
QString captionText(const QString& caption);
// Makes `label` the buddy of `box` and names the box by the label's caption.
void labelFor(QWidget* box, QLabel* label);
// Names a box without a label beside it by a caption.
void nameBy(QWidget* box, const QString& caption);

}  // namespace belgeon::forms
