#pragma once

#include <QString>

class QWidget;

namespace belgeon {

// Lets the user choose a folder; its full path, or "" when cancelled or when the
// choice is not a folder of the file system. The chooser is asked by `asker`.
QString klasor_sec(QWidget* asker, const QString& title);

}  // namespace belgeon
