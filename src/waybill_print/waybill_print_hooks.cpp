#include "waybill_print/waybill_print_hooks.h"

#include "platform/printing/page_target.h"
#include "shell/settings_store.h"

namespace belgeon {

WaybillPrintHooks& waybillPrintHooks() {
    static WaybillPrintHooks hooks;
    return hooks;
}

PrintSettings currentWaybillPrintSettings() {
    const auto& provider = waybillPrintHooks().printSettings;
    if (provider) return provider();
    return PrintSettings::load(PrintSettings::Document::Waybill, settings().databaseLocation);
}

void paintWaybillBackground(QImage& canvas, const QSizeF& paperCm) {
    const auto& designCanvas = waybillPrintHooks().designCanvas;
    if (!designCanvas || paperCm.isEmpty()) return;
    const QImage picture = designCanvas(canvas.width() / paperCm.width());
    const std::unique_ptr<PageTarget> page = PageTarget::forCanvas(&canvas, paperCm);
    page->drawImage(picture, 0, 0, paperCm.width(), paperCm.height());
}

WaybillPrintData currentWaybillPrintData() {
    const PrintSettings print = currentWaybillPrintSettings();
    return WaybillPrintStore(ProgramSettings::instance().useWorkingDatabase())
        .read(currentWaybillScreen().value_or(WaybillScreen{}), print);
}

}  // namespace belgeon
