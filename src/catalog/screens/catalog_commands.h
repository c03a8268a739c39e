#pragma once

#include <functional>

class QToolBar;
class QWidget;

namespace belgeon::catalogui {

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

}  // namespace belgeon::catalogui
