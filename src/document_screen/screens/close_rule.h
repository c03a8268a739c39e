#pragma once

// Emptying a document screen's lines, and its close that would lose them.

#include <QList>
#include <QString>

#include <functional>

class QCloseEvent;
class QWidget;

namespace belgeon::docui {

// Runs `emptyLines`; a DbError it throws is told after `notEmptied`, in a box
// `screen` asks. False: not emptied.
bool emptied(QWidget* screen, const std::function<void()>& emptyLines, const QString& notEmptied);

// The lines on a document screen as it closes.
struct LinesAtClose {
    int count = 0;                    // lines the grid shows
    bool savedSinceReset = false;     // the document was stored since the screen's reset
    bool changedSinceStored = false;  // lines added, changed or deleted since a stored document was loaded or saved
    bool lost() const { return (count > 0 && !savedSinceReset) || changedSinceStored; }
};
// The close of the document screen `screen`. When it would lose lines, `question`; Yes
// empties them with `emptyLines`, whose DbError is told after `notEmptied`.
// False, with the event ignored: the screen stays open.
bool mayClose(QWidget* screen, QCloseEvent* event, const LinesAtClose& lines, const QString& question,
              const std::function<void()>& emptyLines, const QString& notEmptied = {});
// Before a screen goes: its children call it no more and its picker targets go.
void detachScreen(QWidget* screen, const QList<int>& pickerTargets);

}  // namespace belgeon::docui
