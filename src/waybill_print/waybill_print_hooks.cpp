/*
 * Holds the waybill's process-wide print hooks and its DocumentPrinting description, which is
 * built once on first use. Its drawing reads the current print settings, the working database and
 * the screen afresh on every call.
 */
#include "waybill_print/waybill_print_hooks.h"

#include "shell/settings_store.h"
#include "waybill_print/waybill_print_data.h"

namespace belgeon {

namespace {

DocumentPrinting makeWaybillPrinting() {
    DocumentPrinting p;
    p.document = PrintSettings::Document::Waybill;
    p.kind = QStringLiteral("irsaliye");
    p.failure = QStringLiteral("İrsaliye yazdırılamadı");
    p.screenForm = QStringLiteral("Form27");
    p.dialogForm = QStringLiteral("Form45");
    p.previewForm = QStringLiteral("Form77");
    p.previewTitle = QStringLiteral("Önizleme");
    p.previewMaximised = false;
    p.previewInnerTwips = QSize(9660, 9645);
    p.previewMinimisesMainWindow = false;
    p.configuration = waybillRenderConfiguration;
    p.hooks = waybillPrintHooks;
    p.drawing = [] {
        const PrintSettings print = currentPrintSettings(waybillPrinting());
        const WaybillPrintData data = WaybillPrintStore(ProgramSettings::instance().useWorkingDatabase())
                                          .read(currentWaybillScreen().value_or(WaybillScreen{}), print);
        return DocumentDrawing{data.print, documentSnapshot(data), {}};
    };
    // Does nothing until a screen has set yeni.
    p.reset = [] {
        if (const auto& yeni = waybillScreenAccess().yeni) yeni();
    };
    return p;
}

}  // namespace

DocumentPrintHooks& waybillPrintHooks() {
    static DocumentPrintHooks hooks;
    return hooks;
}

const DocumentPrinting& waybillPrinting() {
    static const DocumentPrinting printing = makeWaybillPrinting();
    return printing;
}

}  // namespace belgeon
