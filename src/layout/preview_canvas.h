#pragma once

// The preview of a printout: where its page stands in the preview window, and
// the document drawn on the page canvas.

#include "layout/render_layout.h"

#include <QPaintDevice>
#include <QRectF>
#include <QSizeF>

namespace belgeon {

// The page of a canvas whose paper size is not known: A4 upright.
inline const QSizeF kDefaultPageCm{21.0, 29.7};

// The page canvas, in cm of the window, for a page of `pageCm` (the paper; the
// canvas's last size when the paper size does not read) in the window's inner
// area `innerCm` (the whole client area, toolbar included):
//   wider than the area: both sides scaled by area width / page width, less 2 cm;
//   then taller than the area: both sides scaled by area height / page height,
//   less 2 cm;
// a scaled side is taken only when it comes out positive, so a minimised window
// (an empty area) keeps the page's size. The page stands centred across and
// 0.5 cm below the middle, which keeps a fitted page 1.5 cm below the top.
QRectF fitCanvas(const QSizeF& pageCm, const QSizeF& innerCm);

// Draws the document on `canvas` as the previews show it, over what the canvas
// holds: the canvas's extent is `paperCm` (one unit is a centimetre of paper,
// whatever its pixel size), the font Arial 8 points at the canvas's own
// resolution, whatever the print font. Gives the line rows of the drawing and
// how many of them the canvas holds (linesOnPaper on the canvas).
LinesOnPaper drawPreview(QPaintDevice& canvas, const QSizeF& paperCm, const DocumentSnapshot& data,
                         const RenderConfiguration& config);
// The same in two steps: the plan of the document on such a canvas, and the
// plan painted on a canvas of the same size and resolution.
PagePlan planPreview(QPaintDevice& canvas, const QSizeF& paperCm, const DocumentSnapshot& data,
                     const RenderConfiguration& config);
void paintPreview(QPaintDevice& canvas, const QSizeF& paperCm, const PagePlan& plan);

}  // namespace belgeon
