#pragma once

// The longest text the user puts into a box, counted in whole characters (see
// platform/text/whole_characters.h), whether typed, pasted, dropped or
// committed by an input method: what goes over is cut from what came in, never
// from the box's own text and never half a character. It is cut before the box
// takes it, so undo and redo give back only texts the box held. What the
// program writes into the box is taken whole. A box without a limit takes all
// that is pasted into it.
//
//   forms::limitText(phone, 15);   // at most 15 characters
//   forms::limitText(title);       // no limit

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace belgeon::forms {

// `characters` 0: no limit of its own.
void limitText(QLineEdit* box, int characters = 0);
// The combo box's text box.
void limitText(QComboBox* box, int characters = 0);
void limitText(QPlainTextEdit* box, int characters = 0);

}  // namespace belgeon::forms
