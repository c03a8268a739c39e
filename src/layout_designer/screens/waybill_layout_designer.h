#pragma once

#include "layout_designer/screens/layout_designer.h"

namespace belgeon {

// Form44 "İrsaliye Dizaynı": the layout designer over the live waybill print
// settings (LivePrintSettings::waybill()). A separate window at its smallest
// size, without print flags, "Etiketler" or a close button on its toolbar.
class WaybillLayoutDesigner : public LayoutDesigner {
    Q_OBJECT
public:
    explicit WaybillLayoutDesigner(QWidget* parent = nullptr);
};

// Registers Form44 with the main window (a separate window; the menu item
// "İrsaliye Dizaynı" shows it without activating it) and makes it the receiver
// of the paper-form chooser's "irsaliye" hand-over.
void registerWaybillLayoutScreens(MainWindow& window);

}  // namespace belgeon
