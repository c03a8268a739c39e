#pragma once

// The waybill's preview window (Form77, "Önizleme") and print dialog (Form45,
// "Yazdır"): the shared preview window and print dialog, configured for the
// waybill of the waybill screen.

#include "shell/screens/document_preview_window.h"
#include "shell/screens/layout_print_dialog.h"

namespace belgeon {

// The preview: a separate window, first 9660 x 9645 twips inside, centred on
// the screen; the waybill designer's canvas (its background picture) under the
// waybill (drawn only while the preview's document kind is "irsaliye");
// "&Yazdır" and "Kapat" on its toolbar. Its opener minimises `mainWindow`.
DocumentPreviewWindow* newWaybillPreviewWindow(QWidget* mainWindow = nullptr, QWidget* parent = nullptr);

// The print dialog: the layout files of DIZAYNLAR, the stored current waybill
// layout applied at its load, a choice stored once applied; the preview
// (Form77), the waybill print job, or nothing.
LayoutPrintDialog* newWaybillPrintDialog(MainWindow* mainWindow = nullptr, QWidget* parent = nullptr);

}  // namespace belgeon
