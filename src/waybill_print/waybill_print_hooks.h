#pragma once

// What the waybill printout takes from the rest of the program. The screens
// that own these values connect them; each has a plain default so that the
// printout runs on its own (tests, tools). The waybill itself comes from the
// waybill screen's access (waybill/waybill_screen.h), the end step that starts
// a new waybill included.

#include "platform/context/message_sink.h"
#include "shell/services/print_settings.h"
#include "waybill_print/waybill_print_data.h"

#include <functional>

namespace belgeon {

// The title of the printout's own messages: the program's.
inline const QString kWaybillPrintTitle = QStringLiteral("Belgeon");

struct WaybillPrintHooks {
    // The live waybill print settings (the waybill designer's, unsaved values
    // included). Default: the stored settings row of the working database.
    std::function<PrintSettings()> printSettings;
    // The waybill designer's canvas as the preview copies it: its painting
    // (white, the background picture where the designer puts it) at
    // `pixelsPerCm`, the paper's size. Default: none.
    std::function<QImage(double pixelsPerCm)> designCanvas;

    // The end steps of a print job after the new waybill, each run when set:
    // maximises and activates the main window;
    std::function<void()> restoreMainWindow;
    // closes the preview window.
    std::function<void()> closePreview;

    // What the print dialog asks of the live print settings:
    // applies the layout file `fileName` of DIZAYNLAR to them and to the layout
    // table (dosyadan_dizayn_al); false, told to `messages`, with nothing
    // changed, when it cannot be applied;
    std::function<bool(const QString& fileName, MessageSink& messages)> applyLayoutFile;
    // drops them (the dialog closing): the next reader loads them afresh.
    std::function<void()> unloadPrintSettings;
};

WaybillPrintHooks& waybillPrintHooks();

// The waybill print settings at this moment (the hook, or the stored row).
// Throws DbError when the stored row cannot be read.
PrintSettings currentWaybillPrintSettings();
// The preview's background: the designer's canvas painted over the whole page
// of `canvas`, whose extent is `paperCm`. Nothing without a designer's canvas.
void paintWaybillBackground(QImage& canvas, const QSizeF& paperCm);
// A fresh snapshot of the waybill on the waybill screen: its stored rows and
// the layout of the working database, the live print settings. No waybill
// screen: no rows. Throws DbError when the database cannot be read.
WaybillPrintData currentWaybillPrintData();

}  // namespace belgeon
