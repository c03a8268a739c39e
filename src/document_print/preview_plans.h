#pragma once

// The plans a preview keeps between its redraws: the page of its canvas and
// the count of the printout's page. A redraw that changes nothing they depend
// on paints the kept plan and reads the kept count; nothing is planned again.

#include "document_print/document_print.h"
#include "layout/render_layout.h"
#include "platform/printing/page_target.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <optional>

namespace belgeon {

class PreviewPlans {
public:
    // Draws the document on `canvas` as drawPreview does, over what it holds.
    // Planned again only when the snapshot, the configuration, the canvas's
    // size or resolution, the paper it shows or a time it prints differ from
    // the kept plan's. Gives the line rows the canvas holds.
    const LinesOnPaper& drawCanvas(QImage& canvas, const QSizeF& paperCm, const DocumentSnapshot& data,
                                   const RenderConfiguration& config);
    // The rows of the drawing that `printout` (a printer's page, its paper form
    // selected) holds in the drawing's print font, as the print job counts it. Counted
    // again only when the page (another printer or paper form gives another),
    // its font, the snapshot, the configuration or a time it prints differ.
    const LinesOnPaper& printout(const std::shared_ptr<PageTarget>& printout, const DocumentDrawing& drawing,
                                 const RenderConfiguration& config);

private:
    // What a plan was made from, beside the page it was made on.
    struct Source {
        DocumentSnapshot data;
        const RenderConfiguration* config = nullptr;
        QStringList clock;
        bool operator==(const Source&) const = default;
    };
    struct CanvasKey {
        QSize pixels;
        int dotsPerMeterX = 0, dotsPerMeterY = 0;
        QSizeF paperCm;
        bool operator==(const CanvasKey&) const = default;
    };
    struct PrintoutKey {
        std::shared_ptr<PageTarget> page;  // held, so that no other page takes its address
        QString fontName;
        double fontSize = 0;
        bool operator==(const PrintoutKey&) const = default;
    };

    std::optional<std::pair<Source, CanvasKey>> canvasFrom_;
    PagePlan canvas_;
    std::optional<std::pair<Source, PrintoutKey>> printoutFrom_;
    LinesOnPaper printout_;
};

}  // namespace belgeon
