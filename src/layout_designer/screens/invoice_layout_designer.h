#pragma once

#include "layout_designer/screens/layout_designer.h"

namespace belgeon {

class MainWindow;

// Form4 "Fatura Dizaynı": the layout designer over the live invoice print
// settings (LivePrintSettings::invoice()). It opens maximised and carries the
// invoice's print flags and the "Etiketler" button.
class InvoiceLayoutDesigner : public LayoutDesigner {
    Q_OBJECT
public:
    explicit InvoiceLayoutDesigner(QWidget* parent = nullptr);
};

// Registers Form4 with the main window (a separate window; the intro window's
// "Devam >>" opens it) and makes it the receiver of the paper-form chooser's
// "fatura" hand-over.
void registerInvoiceLayoutScreens(MainWindow& window);

}  // namespace belgeon
