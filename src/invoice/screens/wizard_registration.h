#pragma once

namespace belgeon {

class MainWindow;

// Registers the open-waybill picker (Form29, opened by the sales invoice
// screen's F6) and the invoice wizard (Form13, menu "sihirbaz") with the main
// window, and connects both, and the waybill marks of the invoice saves and
// deletes, to the sales invoice screen (Form3).
void registerWizardScreens(MainWindow& window);

}  // namespace belgeon
