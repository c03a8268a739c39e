#pragma once

// The grid of a document screen's draft lines.

#include <QString>

#include <functional>

class QTableView;
class QWidget;

namespace belgeon {
class WorkTableModel;
}

namespace belgeon::docui {

// What a line grid of a document's draft lines runs.
struct LineGridHooks {
    std::function<void()> beforeWrite;  // right before an edited cell goes to the model
    std::function<void()> beginRow;     // Down on the last line
    std::function<void()> changed;      // a line written or removed
    std::function<void(const QString&)> failed;
};
// Makes `grid` the grid "DBGrid1" of the screen's draft lines ("Fatura
// Satırları") over `model`, with its hint. Delete removes the current line,
// Down on the last line begins a row; a row begun and left before anything was
// typed into it goes away. The hooks run in the screen, the grid's parent; a
// refusal of the model is told once the edit is over.
void draftLineGrid(QTableView* grid, WorkTableModel* model, LineGridHooks hooks);
// What the screen hears of its lines' model: `changed` when a line was written
// or removed, `failed` with a failure, a refusal told once the edit is over.
void lineModelSignals(QWidget* screen, WorkTableModel* model, const std::function<void()>& changed,
                      const std::function<void(const QString&)>& failed);

}  // namespace belgeon::docui
