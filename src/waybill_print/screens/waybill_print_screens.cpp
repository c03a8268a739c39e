/*
 * Builds the waybill's preview window and print dialog from the shared window and dialog types,
 * filling their configurations with the waybill's form names, size and callbacks. Both print
 * through printWaybill, which runs the waybill print job with its messages shown in dialogs.
 */
#include "waybill_print/screens/waybill_print_screens.h"

#include "platform/dialogs/dialogs.h"
#include "waybill_print/screens/waybill_print_job.h"
#include "waybill_print/waybill_print_hooks.h"

namespace belgeon {

namespace {

void printWaybill() {
    DialogMessageSink messages;
    WaybillPrintJob(messages).yazdir();
}

}  // namespace

DocumentPreviewWindow* newWaybillPreviewWindow(QWidget* mainWindow, QWidget* parent) {
    PreviewConfiguration c;
    c.formName = QStringLiteral("Form77");
    c.title = QStringLiteral("Önizleme");
    c.documentKind = QStringLiteral("irsaliye");
    c.maximised = false;
    c.innerTwips = QSize(9660, 9645);
    c.minimisesMainWindow = false;
    c.printSettings = currentWaybillPrintSettings;
    c.background = paintWaybillBackground;
    // Print data is read at each drawing, so the preview follows the screen and database as they
    // stand.
    c.draw = [](QImage& canvas, const QSizeF& paperCm) {
        drawWaybillPreview(canvas, paperCm, currentWaybillPrintData());
    };
    c.print = printWaybill;
    // Starts a new waybill only when a screen has registered yeni; otherwise nothing happens.
    c.reset = [] {
        if (const auto& yeni = waybillScreenAccess().yeni) yeni();
    };
    return new DocumentPreviewWindow(std::move(c), mainWindow, parent);
}

LayoutPrintDialog* newWaybillPrintDialog(MainWindow* mainWindow, QWidget* parent) {
    PrintDialogConfiguration c;
    c.formName = QStringLiteral("Form45");
    c.layoutKind = LayoutKind::Waybill;
    c.previewKind = QStringLiteral("irsaliye");
    c.previewForm = QStringLiteral("Form77");
    c.title = kWaybillPrintTitle;
    c.applyLayoutFile = [](const QString& fileName, MessageSink& messages) {
        const auto& apply = waybillPrintHooks().applyLayoutFile;
        // With no applyLayoutFile hook registered, the file counts as not applied.
        return apply && apply(fileName, messages);
    };
    c.unloadPrintSettings = [] {
        if (const auto& unload = waybillPrintHooks().unloadPrintSettings) unload();
    };
    c.print = printWaybill;
    return new LayoutPrintDialog(std::move(c), mainWindow, parent);
}

}  // namespace belgeon
