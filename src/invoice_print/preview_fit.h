#pragma once

// Where the preview's page stands in its window.

#include <QRectF>
#include <QSizeF>

namespace belgeon {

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

}  // namespace belgeon
