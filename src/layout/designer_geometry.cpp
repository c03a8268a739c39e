/*
 * Implements the designer's geometry as free functions over plain values: conversions between
 * pixels, twips and cm, the fixed measures of each designer kind, the viewport layout, scroll
 * ranges, label building and lookup, drop bounds and the values a save stores. Labels are
 * addressed by a 1-based index with 0 meaning none, a rule findLabel and storedMeasures share. No
 * function keeps state; each works only on the values it is handed.
 */
#include "layout/designer_geometry.h"

#include <algorithm>
#include <cmath>

namespace belgeon::designer {

double round2(double value) { return std::round(value * 100.0) / 100.0; }

// One pixel is 15 twips, so 1 px is about 0.02646 cm; cmToPixels divides by the same product.
double pixelsToCm(double pixels) { return pixels * kTwipsPerPixel * kCmPerTwip; }

double cmToPixels(double cm) { return cm / (kTwipsPerPixel * kCmPerTwip); }

const DesignerMeasures& designerMeasures(LayoutKind kind) {
    static const DesignerMeasures invoice{{15315, 10860}, 2, {-0.3, -0.5}};
    static const DesignerMeasures waybill{{15240, 10785}, 3, {0, -0.75}};
    // Any kind other than Invoice gets the waybill measures.
    return kind == LayoutKind::Invoice ? invoice : waybill;
}

QSize clampWindowTwips(QSize twips, QSize minimum) {
    return {std::max(twips.width(), minimum.width()), std::max(twips.height(), minimum.height())};
}

ViewportGeometry viewportGeometry(QSizeF clientCm) {
    const double height = clientCm.height() - 1.72;
    const double width = clientCm.width() - 7.461;
    ViewportGeometry g;
    g.viewport = QRectF(kViewportLeftCm, kViewportTopCm, width, height);
    g.verticalBar = QRectF(width + 6.853, kViewportTopCm, kScrollBarCm, height);
    g.horizontalBar = QRectF(kViewportLeftCm, height + 1.085, width, kScrollBarCm);
    return g;
}

void setScrollRange(ScrollState& bar, double canvasCm, double viewportCm, bool horizontal) {
    if (canvasCm > viewportCm) {
        // Example: a canvas of 29.7 cm in a 20 cm viewport gives lround(14.7) = 15; at value 15
        // canvasOffsetCm is -12, so the far edge stands at 17.7 cm, 2.3 cm inside.
        bar.maximum = int(std::lround(canvasCm - viewportCm + 5));
    } else if (viewportCm > canvasCm) {
        bar.maximum = 3;
        if (horizontal) bar.value = 2;
    }
    // A maximum below the minimum is raised to it, and the current value is then pulled into the
    // range, so a shrinking canvas also moves the scroll position.
    bar.maximum = std::max(bar.maximum, bar.minimum);
    bar.value = std::clamp(bar.value, bar.minimum, bar.maximum);
}

quint32 paletteColour(int buildOrder) {
    static const quint32 colours[10] = {0xFFC0C0, 0xFFC080, 0x80FF80, 0x80FFFF, 0x8080FF,
                                        0xFF80FF, 0xFF0000, 0xFF8000, 0xFFFF00, 0xC0C0FF};
    // Orders outside 1 to 40, zero and negatives included, get the grey of a hand-added label.
    if (buildOrder < 1 || buildOrder > 40) return kAddedLabelColour;
    // Example: the 13th label built takes colours[2].
    return colours[(buildOrder - 1) % 10];
}

bool isLineColumn(const QStringList& lineKeys, const QString& key) {
    return !key.isEmpty() && lineKeys.contains(key, Qt::CaseSensitive);
}

Labels buildLabels(const QList<LayoutFieldRecord>& placedRows, double storedLineStart) {
    Labels labels;
    labels.reserve(placedRows.size());
    for (const LayoutFieldRecord& row : placedRows) {
        FieldLabel l;
        l.key = str(row.alan_adi);
        l.toolTip = l.key;
        const double y = row.yatay.value_or(0);
        l.left = round2(row.dikey.value_or(0));
        // A missing or zero yatay places the label at the stored line start.
        l.top = round2(y == 0 ? storedLineStart : y);
        l.width = round2(row.en.value_or(kTemplateLabelWidth));
        l.height = round2(row.boy.value_or(kAddedLabelHeight));
        // The colour follows the label's place in this list, not the row's id.
        l.rgb = paletteColour(int(labels.size()) + 1);
        labels << l;
    }
    return labels;
}

int findLabel(const Labels& labels, const QString& key) {
    if (key.isEmpty()) return 0;  // a removed label stands for no key
    for (int i = 0; i < labels.size(); ++i) {
        // Only the first match is found, so a later label with the same key is never returned.
        if (labels[i].key == key) return i + 1;
    }
    return 0;
}

QPointF grabOffset(QPointF pointerTwips) {
    return {round2(pointerTwips.x() * kCmPerTwip), round2(pointerTwips.y() * kCmPerTwip)};
}

std::optional<QPointF> canvasDropPoint(QPointF point, QSizeF paper) {
    // Bounds in hundredths too, so that one reached exactly is not lost to binary fractions.
    const QPointF p(round2(point.x()), round2(point.y()));
    // Example: on paper 29.7 cm high, a drop at y 29.5 is refused, since it equals the rounded
    // bound.
    if (p.y() <= 0.2 || p.y() >= round2(paper.height() - 0.2)) return std::nullopt;
    if (p.x() >= round2(paper.width() - 0.2) || p.x() <= 0) return std::nullopt;
    return p;
}

std::optional<QPointF> labelDropTopLeft(QPointF target, QPointF pointerTwips, QPointF grab, QSizeF paper) {
    // Compared in hundredths, as the canvas drop.
    const double left = target.x() + pointerTwips.x() * kCmPerTwip - grab.x();
    if (round2(left) > round2(paper.width() - 0.5) || round2(left) < 0) return std::nullopt;
    const double top = target.y() + pointerTwips.y() * kCmPerTwip - grab.y();
    if (round2(top) > round2(paper.height() - 0.5) || round2(top) < 0) return std::nullopt;
    // The returned corner is not rounded, unlike the canvas drop point; only the bound checks use
    // hundredths.
    return QPointF(left, top);
}

void alignLineColumns(Labels& labels, double lineStart, const QStringList& lineKeys) {
    for (FieldLabel& l : labels) {
        if (!isLineColumn(lineKeys, l.key)) continue;
        l.left = round2(l.left);
        l.top = round2(lineStart);
    }
}

void liftBelowPaper(Labels& labels, double paperHeight) {
    for (FieldLabel& l : labels) {
        // The comparison is strict and a single paper height is subtracted: a top equal to the
        // height stays, and one beyond twice the height still lies below the paper.
        if (paperHeight < l.top) l.top -= paperHeight;
    }
}

void shiftLabels(Labels& labels, double dx, double dy) {
    for (FieldLabel& l : labels) {
        l.left += dx;
        l.top += dy;
    }
}

QRectF backgroundPlaceCm(const DesignerMeasures& measures, QSizeF paperCm) {
    return QRectF(measures.backgroundOffsetCm, paperCm);
}

Measures storedMeasures(const Labels& labels, const QString& key, double lineStart, const QStringList& lineKeys) {
    const int index = findLabel(labels, key);
    if (index == 0) return {};
    const FieldLabel& l = labels[index - 1];
    Measures m;
    m.x = round2(l.left);
    // A line column stores the line start as yatay, whatever its label's own top.
    m.y = round2(isLineColumn(lineKeys, key) ? lineStart : l.top);
    m.width = round2(l.width);
    m.height = round2(l.height);
    return m;
}

}  // namespace belgeon::designer
