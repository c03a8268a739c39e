/*
 * Fits the page canvas inside the preview window and draws documents on that canvas through a
 * PageTarget built over it. Each drawing entry point builds a fresh target, sets the preview font
 * and hands it to the renderer, so the planning and painting steps use separate targets.
 */
#include "layout/preview_canvas.h"

#include "platform/printing/page_target.h"

namespace belgeon {

QRectF fitCanvas(const QSizeF& pageCm, const QSizeF& innerCm) {
    double width = pageCm.width(), height = pageCm.height();
    const auto scale = [&](double k) {
        // Each scaling also takes 2 cm off both sides: for a 21 x 29.7 page in an area 18 wide, k
        // = 18/21 gives width 16 and height about 23.46.
        const double w = k * width - 2, h = k * height - 2;
        if (w > 0) width = w;
        if (h > 0) height = h;
    };
    if (width > innerCm.width() && width > 0) scale(innerCm.width() / width);
    if (height > innerCm.height() && height > 0) scale(innerCm.height() / height);
    return {innerCm.width() / 2 - width / 2, (innerCm.height() + 1) / 2 - height / 2, width, height};
}

namespace {

// The canvas as a page, in the previews' font.
std::unique_ptr<PageTarget> previewPage(QPaintDevice& canvas, const QSizeF& paperCm) {
    std::unique_ptr<PageTarget> page = PageTarget::forCanvas(&canvas, paperCm);
    page->setFont(QStringLiteral("Arial"), 8);
    return page;
}

}  // namespace

LinesOnPaper drawPreview(QPaintDevice& canvas, const QSizeF& paperCm, const DocumentSnapshot& data,
                         const RenderConfiguration& config) {
    return render_layout(*previewPage(canvas, paperCm), data, config);
}

PagePlan planPreview(QPaintDevice& canvas, const QSizeF& paperCm, const DocumentSnapshot& data,
                     const RenderConfiguration& config) {
    return planPage(*previewPage(canvas, paperCm), data, config);
}

void paintPreview(QPaintDevice& canvas, const QSizeF& paperCm, const PagePlan& plan) {
    paintPlan(*previewPage(canvas, paperCm), plan);
}

}  // namespace belgeon
