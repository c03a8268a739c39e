/*
 * Keeps the last canvas plan and the last printout line count, each with the key it was made from,
 * and redoes the work only when the key changes. drawCanvas repaints on every call, from the kept
 * plan when nothing differs; printout only recounts.
 */
#include "document_print/preview_plans.h"

#include "layout/preview_canvas.h"
#include "shell/services/print_settings.h"

#include <utility>

namespace belgeon {

const LinesOnPaper& PreviewPlans::drawCanvas(QImage& canvas, const QSizeF& paperCm, const DocumentSnapshot& data,
                                             const RenderConfiguration& config) {
    // The clock texts are part of the key, so a plan that prints a time is redone once that text
    // changes.
    std::pair<Source, CanvasKey> from{{data, &config, clockTexts(config)},
                                      {canvas.size(), canvas.dotsPerMeterX(), canvas.dotsPerMeterY(), paperCm}};
    if (canvasFrom_ != from) {
        canvas_ = planPreview(canvas, paperCm, data, config);
        canvasFrom_ = std::move(from);
    }
    // Painting happens on every call because the caller's canvas may hold fresh contents.
    paintPreview(canvas, paperCm, canvas_);
    return canvas_.onPaper;
}

const LinesOnPaper& PreviewPlans::printout(const std::shared_ptr<PageTarget>& printout, const DocumentDrawing& drawing,
                                           const RenderConfiguration& config) {
    // The print font is applied first, so the key records the font actually in use on the page.
    applyPrintFont(*printout, drawing.print);
    std::pair<Source, PrintoutKey> from{{drawing.snapshot, &config, clockTexts(config)},
                                        {printout, printout->fontName(), printout->fontSize()}};
    if (printoutFrom_ != from) {
        printout_ = linesOnPaper(*printout, drawing.snapshot, config);
        printoutFrom_ = std::move(from);
    }
    return printout_;
}

}  // namespace belgeon
