#pragma once

// The invoice print dialog (Form43, "Yazdır"): after a save, the layout file
// to print with, then the preview (Form7), the printout or nothing.

#include "shell/screens/layout_print_dialog.h"

namespace belgeon {

class InvoicePrintDialog : public LayoutPrintDialog {
    Q_OBJECT
public:
    // Its load lists the files of DIZAYNLAR and applies the stored current one
    // through the live invoice print settings.
    explicit InvoicePrintDialog(MainWindow* mainWindow = nullptr, QWidget* parent = nullptr);
};

}  // namespace belgeon
