#include "layout/preview_canvas.h"

#include "platform/printing/page_target.h"

namespace belgeon {

QRectF fitCanvas(const QSizeF& pageCm, const QSizeF& innerCm) {
    double width = pageCm.width(), height = pageCm.height();
    const auto scale = [&](double k) {
        const double w = k * width - 2, h = k * height - 2;
        if (w > 0) width = w;
        if (h > 0) height = h;
    };
    if (width > innerCm.width() && width > 0) scale(innerCm.width() / width);
    if (height > innerCm.height() && height > 0) scale(innerCm.height() / height);
    return {innerCm.width() / 2 - width / 2, (innerCm.height() + 1) / 2 - height / 2, width, height};
}

LinesOnPaper drawPreview(QPaintDevice& canvas, const QSizeF& paperCm, const DocumentSnapshot& data,
                         const RenderConfiguration& config) {
    const std::unique_ptr<PageTarget> page = PageTarget::forCanvas(&canvas, paperCm);
    page->setFont(QStringLiteral("Arial"), 8);
    return render_layout(*page, data, config);
}

}  // namespace belgeon
