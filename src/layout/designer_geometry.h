#pragma once

// The geometry of a layout designer, as plain functions: the canvas and its
// viewport, the scroll rules, the field labels with their colours, the two
// drops and their bounds, the line-start rule, and the measures a save stores.
// Positions and sizes are in cm of the paper, from its top-left corner.

#include "db/records.h"
#include "layout/layout_records.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon::designer {

// Twips to cm (2.54 / 1440), as the designer converts pointer offsets.
inline constexpr double kCmPerTwip = 0.001763889;
// Twips per device-independent pixel.
inline constexpr double kTwipsPerPixel = 15;

// What tells the two designers' geometry apart.
struct DesignerMeasures {
    QSize minimumWindowTwips;   // the window's smallest size, also its first when not maximised
    double addedLabelWidth;     // a label added by hand (0.5 cm high), cm
    QPointF backgroundOffsetCm; // the background picture's top-left on the canvas
};
const DesignerMeasures& designerMeasures(LayoutKind kind);

// The canvas's size before any paper form was found (A4 upright), cm.
inline constexpr QSizeF kFirstCanvasCm{21, 29.7};

// The viewport's place in the window's client area, and the scroll bars' thickness.
inline constexpr double kViewportLeftCm = 6.826;
inline constexpr double kViewportTopCm = 1.058;
inline constexpr double kScrollBarCm = 315 * kCmPerTwip;

// Rounded to two decimals, halves away from zero.
double round2(double value);
double pixelsToCm(double pixels);
double cmToPixels(double cm);

// ---- window, viewport and scrolling

// A window size in twips, grown to `minimum` where it is smaller.
QSize clampWindowTwips(QSize twips, QSize minimum);

// Where the viewport and the two scroll bars stand in a client area of that size (cm).
struct ViewportGeometry {
    QRectF viewport, verticalBar, horizontalBar;
};
ViewportGeometry viewportGeometry(QSizeF clientCm);

// One scroll bar as the designer uses it: whole cm, minimum 1.
struct ScrollState {
    int minimum = 1;
    int maximum = 1;
    int value = 1;
};
// The range a paper lookup gives a bar: a canvas larger than the viewport
// scrolls until its far edge lies about 2 cm inside; a smaller one gets the
// maximum 3 (the horizontal bar also the value 2, so the canvas stands 1 cm in).
// Equal sizes leave the range alone. The value stays within the range.
void setScrollRange(ScrollState& bar, double canvasCm, double viewportCm, bool horizontal);
// The canvas's left (or top) in the viewport for a scroll value, cm.
inline double canvasOffsetCm(int scrollValue) { return 3.0 - scrollValue; }

// ---- field labels

struct FieldLabel {
    QString key;  // the caption; empty: the label stands for no field (removed)
    QString toolTip;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    quint32 rgb = 0xC0C0C0;
    bool border = false;
};
// The labels of a canvas: label index i (from 1) is element i - 1.
using Labels = QList<FieldLabel>;

// The colour of the label built j-th (from 1): ten colours four times over,
// light grey from the 41st on.
quint32 paletteColour(int buildOrder);
// The colour and height of a label added by hand (its width: DesignerMeasures).
inline constexpr quint32 kAddedLabelColour = 0xC0C0C0;
inline constexpr double kAddedLabelHeight = 0.5;
// The width a built label takes when its row holds none.
inline constexpr double kTemplateLabelWidth = 2;

bool isLineColumn(const QStringList& lineKeys, const QString& key);

// The labels of the placed rows (`dikey` not 0), in their order: at `dikey`,
// `yatay` (0: at `storedLineStart`), `en` by `boy`, each rounded to two decimals.
Labels buildLabels(const QList<LayoutFieldRecord>& placedRows, double storedLineStart);

// The index (from 1) of the first label whose caption equals `key` exactly; 0:
// none (an empty key has none).
int findLabel(const Labels& labels, const QString& key);

// ---- drops

// The grab offset of a press at `pointerTwips` inside a label, cm to two decimals.
QPointF grabOffset(QPointF pointerTwips);
// A drop on the canvas at `point` (cm): the drop point rounded to two
// decimals, or nothing when it lies within 0.2 cm of the top or bottom edge,
// beyond the right edge less 0.2 cm, or at or left of the left edge.
std::optional<QPointF> canvasDropPoint(QPointF point, QSizeF paper);
// A drop onto a label whose top-left is `target` at `pointerTwips` inside it:
// the dragged label's new top-left, or nothing when that lies left of or above
// the paper or beyond its width or height less 0.5 cm.
std::optional<QPointF> labelDropTopLeft(QPointF target, QPointF pointerTwips, QPointF grab, QSizeF paper);

// ---- the line start and moves of many labels

// Every line-column label to the line start (its left rounded to two decimals).
void alignLineColumns(Labels& labels, double lineStart, const QStringList& lineKeys);
// After a paper lookup: a label whose top lies below `paperHeight` moves up by it.
void liftBelowPaper(Labels& labels, double paperHeight);
// Every label, hidden ones included, moved by (dx, dy).
void shiftLabels(Labels& labels, double dx, double dy);

// ---- the background picture

// Where the background picture stands on the canvas: at the designer's offset,
// stretched to the paper, cm.
QRectF backgroundPlaceCm(const DesignerMeasures& measures, QSizeF paperCm);

// ---- what a save stores

struct Measures {
    double x = 0, y = 0, width = 0, height = 0;  // dikey, yatay, en, boy
};
// The measures stored for the row of `key`: those of the first label carrying
// the key, rounded to two decimals, a line column at the line start; all 0 when
// no label carries it.
Measures storedMeasures(const Labels& labels, const QString& key, double lineStart, const QStringList& lineKeys);

}  // namespace belgeon::designer
