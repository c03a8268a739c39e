#pragma once

namespace belgeon {

class MainWindow;

// Registers the waybill screen (Form27, menu item "irsaliye", a maximised
// child) with the main window, opens the print dialog Form45 after a save
// answered Yes once that dialog is registered, and connects the waybill
// screen's access for the waybill printing.
void registerWaybillScreens(MainWindow& window);

}  // namespace belgeon
