#pragma once

#include <QString>

namespace belgeon {

// Lets the user choose a folder; its full path, or "" when cancelled or when the
// choice is not a folder of the file system.
QString klasor_sec(const QString& title);

}  // namespace belgeon
