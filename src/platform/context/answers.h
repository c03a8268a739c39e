#pragma once

// What became of a box: the button a person pressed, or that nobody answered
// it. A box closes unanswered when the screen that asked it closes or goes, or
// when the program is to end; a box asked by a screen that has closed, or
// while an end waits, is never shown and is unanswered at once. Unanswered is
// an answer of its own, never "Tamam", "Evet" or "Hayır": the code that asked
// does nothing on it (writes nothing, asks nothing more, touches no widget).
//
// A question's Reply compares with nothing: it is read with a switch naming
// every case, Unanswered among them, and the compiler refuses a switch that
// leaves one out (-Werror=switch). So "not Yes" is never taken for "No".
//
//   switch (ask(this, question)) {
//   case Reply::Yes: merge(); break;
//   case Reply::No: addLine(); break;
//   case Reply::Unanswered: return;   // nothing changes
//   }

namespace belgeon {

// A question with "Evet" and "Hayır".
enum class [[nodiscard]] Reply { Yes, No, Unanswered };
bool operator==(Reply, Reply) = delete;
bool operator!=(Reply, Reply) = delete;

// A message with "Tamam": seen (the person pressed it), or unanswered. Code
// that goes on after a message reads it where what follows must not run
// unseen; a message whose code stops there needs no reading.
enum class Notice { Seen, Unanswered };

}  // namespace belgeon
