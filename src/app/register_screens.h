#pragma once

namespace belgeon {

class MainWindow;

// Registers the screens of the subsystems with the main window's menus and
// connects them to the live settings and to each other.
void registerScreens(MainWindow& window);

}  // namespace belgeon
