#pragma once

#include <functional>

class QWidget;

namespace belgeon {
struct ExportResult;
using Progress = std::function<void(int done, int total)>;
}

namespace belgeon::catalogui {

// A workbook export from a screen: `write` runs under a progress box; then a
// failure is said with its reason, or the workbook is opened with the
// desktop's program for it (catalogHooks().openDocument), which is said when
// none opens it; while an end of the program waits, nothing is opened.
void exportFromScreen(QWidget* screen, const std::function<ExportResult(const Progress& progress)>& write);

}  // namespace belgeon::catalogui
