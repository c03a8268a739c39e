#pragma once

namespace belgeon {

class MainWindow;

// The three Excel import screens (Form16, Form17, Form18) in the main window's help menu.
void registerExcelImportScreens(MainWindow& window);

}  // namespace belgeon
