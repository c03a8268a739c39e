// The designer's geometry as plain functions: scrolling, drops and their
// bounds, the line start, the paper change, the labels' build and what a save
// stores.
#include "layout/designer_geometry.h"

#include "layout/layout_records.h"

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::designer;

namespace {

const QStringList& lineKeys() { return layoutConfiguration(LayoutKind::Invoice).lineKeys; }

FieldLabel label(const char* key, double left, double top, double width = 2, double height = 0.5) {
    FieldLabel l;
    l.key = QString::fromLatin1(key);
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = height;
    return l;
}

LayoutFieldRecord row(const char* key, double x, double y, double w, double h) {
    LayoutFieldRecord r;
    r.alan_adi = QString::fromLatin1(key);
    r.dikey = x;
    r.yatay = y;
    r.en = w;
    r.boy = h;
    return r;
}

}  // namespace

TEST(DesignerGeometry, ScrollRangesFollowCanvasAndViewport) {
    const struct {
        const char* what;
        double canvas, viewport;
        bool horizontal;
        ScrollState before, after;
    } cases[] = {
        {"A4 high in a 16.5 cm viewport", 29.7, 16.5, false, {1, 3, 1}, {1, 18, 1}},
        {"wide canvas", 21, 12.5, true, {1, 3, 2}, {1, 14, 2}},  // 13.5 rounds up
        {"narrower canvas: one cm in", 21, 25, true, {1, 18, 7}, {1, 3, 2}},
        {"lower canvas keeps its value", 14.99, 16.5, false, {1, 18, 2}, {1, 3, 2}},
        {"lower canvas, value beyond the new range", 14.99, 16.5, false, {1, 18, 9}, {1, 3, 3}},
        {"equal sizes leave the range", 20, 20, false, {1, 7, 5}, {1, 7, 5}},
    };
    for (const auto& c : cases) {
        ScrollState bar = c.before;
        setScrollRange(bar, c.canvas, c.viewport, c.horizontal);
        EXPECT_EQ(bar.maximum, c.after.maximum) << c.what;
        EXPECT_EQ(bar.value, c.after.value) << c.what;
    }
    EXPECT_EQ(canvasOffsetCm(1), 2);  // at the minimum the canvas stands 2 cm in
    EXPECT_EQ(canvasOffsetCm(18), -15);
}

TEST(DesignerGeometry, WindowAndViewportPlaces) {
    const struct {
        LayoutKind kind;
        QSize asked, given;
    } windows[] = {
        {LayoutKind::Invoice, {10000, 5000}, {15315, 10860}},  {LayoutKind::Invoice, {20000, 9000}, {20000, 10860}},
        {LayoutKind::Invoice, {16000, 12000}, {16000, 12000}}, {LayoutKind::Waybill, {10000, 5000}, {15240, 10785}},
        {LayoutKind::Waybill, {15300, 10800}, {15300, 10800}},
    };
    for (const auto& w : windows)
        EXPECT_EQ(clampWindowTwips(w.asked, designerMeasures(w.kind).minimumWindowTwips), w.given) << w.asked.width();

    const ViewportGeometry g = viewportGeometry({30, 20});
    EXPECT_DOUBLE_EQ(g.viewport.left(), 6.826);
    EXPECT_DOUBLE_EQ(g.viewport.top(), 1.058);
    EXPECT_DOUBLE_EQ(g.viewport.width(), 30 - 7.461);
    EXPECT_DOUBLE_EQ(g.viewport.height(), 20 - 1.72);
    EXPECT_DOUBLE_EQ(g.verticalBar.left(), 30 - 7.461 + 6.853);
    EXPECT_DOUBLE_EQ(g.verticalBar.top(), 1.058);
    EXPECT_DOUBLE_EQ(g.horizontalBar.top(), 20 - 1.72 + 1.085);
    EXPECT_DOUBLE_EQ(g.horizontalBar.left(), 6.826);
    EXPECT_NEAR(g.verticalBar.width(), 0.5556, 0.0001);  // 315 twips

    // 1 twip = 0.001763889 cm; a pixel is 15 twips.
    EXPECT_EQ(grabOffset({567, 283}), QPointF(1, 0.5));
    EXPECT_NEAR(cmToPixels(1), 37.795, 0.001);
    EXPECT_NEAR(pixelsToCm(cmToPixels(12.34)), 12.34, 1e-9);
}

TEST(DesignerGeometry, CanvasDropTestsTheDropPoint) {
    const QSizeF a4(21, 29.7);
    const struct {
        double x, y;
        bool accepted;
    } cases[] = {
        {5, 0.2, false},   {5, 29.5, false}, {5, 0.21, true},  {5, 29.49, true}, {0, 5, false},
        {20.8, 5, false},  {20.79, 5, true}, {0.01, 5, true},  {5, 0.204, false},  // rounds to 0.2
        {5, 0.205, true},  {-1, 5, false},   {5, 40, false},
    };
    for (const auto& c : cases) {
        const auto p = canvasDropPoint({c.x, c.y}, a4);
        EXPECT_EQ(p.has_value(), c.accepted) << c.x << "," << c.y;
    }
    EXPECT_EQ(*canvasDropPoint({3.456, 7.891}, a4), QPointF(3.46, 7.89));
    // Before any paper was found every drop is outside.
    EXPECT_FALSE(canvasDropPoint({1, 1}, {0, 0}));
}

TEST(DesignerGeometry, LabelDropTestsTheNewTopLeft) {
    const QSizeF a4(21, 29.7);
    const QPointF grab(0.5, 0.25);
    // Pointer 1 cm (567 twips) right of the target's left and 0.5 cm below its top.
    const QPointF pointer(567, 283.5);
    auto drop = [&](double targetLeft, double targetTop) {
        return labelDropTopLeft({targetLeft, targetTop}, pointer, grab, a4);
    };
    const double dx = 567 * kCmPerTwip - 0.5, dy = 283.5 * kCmPerTwip - 0.25;
    const struct {
        const char* what;
        double left, top;
        bool accepted;
    } cases[] = {
        {"left at width - 0.5", 20.5 - dx, 5, true},   {"left 0.01 beyond", 20.51 - dx, 5, false},
        {"left at 0", -dx, 5, true},                   {"left at -0.01", -0.01 - dx, 5, false},
        {"top at height - 0.5", 5, 29.2 - dy, true},   {"top 0.01 beyond", 5, 29.21 - dy, false},
        {"top at 0", 5, -dy, true},                    {"top at -0.01", 5, -0.01 - dy, false},
    };
    for (const auto& c : cases) EXPECT_EQ(drop(c.left, c.top).has_value(), c.accepted) << c.what;
    const auto moved = drop(3, 4);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->x(), 3 + dx, 1e-9);
    EXPECT_NEAR(moved->y(), 4 + dy, 1e-9);
}

TEST(DesignerGeometry, LineStartPaperChangeAndMovesOfAllLabels) {
    Labels labels = {label("Unvan", 2.504, 4), label("Miktar", 14.006, 9), label("UrunAciklamasi", 3, 10.5),
                     label("KDVOrani(Kalem)", 18, 11), label("KDVOrani", 15, 25), label("Tutar", 17, 20)};
    alignLineColumns(labels, 12.345, lineKeys());
    const double tops[] = {4, 12.35, 12.35, 12.35, 25, 12.35};
    const double lefts[] = {2.504, 14.01, 3, 18, 15, 17};
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_DOUBLE_EQ(labels[i].top, tops[i]) << i;
        EXPECT_DOUBLE_EQ(labels[i].left, lefts[i]) << i;
    }

    // A5 (21 cm high) after a taller paper: 25 -> 4; 20 stays; at 21 exactly it stays.
    Labels onA5 = {label("a", 1, 25), label("b", 1, 20), label("c", 1, 21)};
    liftBelowPaper(onA5, 21);
    EXPECT_DOUBLE_EQ(onA5[0].top, 4);
    EXPECT_DOUBLE_EQ(onA5[1].top, 20);
    EXPECT_DOUBLE_EQ(onA5[2].top, 21);

    Labels all = {label("a", 1, 2), label("", 3, 4)};
    all[1].visible = false;  // a removed label moves as well
    shiftLabels(all, 0, 0.1);
    EXPECT_DOUBLE_EQ(all[0].top, 2.1);
    EXPECT_DOUBLE_EQ(all[1].top, 4.1);
}

TEST(DesignerGeometry, LabelsAreBuiltFromPlacedRowsWithThePalette) {
    QList<LayoutFieldRecord> rows;
    for (int i = 0; i < 41; ++i) rows << row("K", 1 + i * 0.1, 2, 3, 0.5);
    rows[0] = row("Unvan", 2.504, 0, 8.006, 0.5);
    rows[1] = row("UrunAciklamasi", 3, 0, 6, 0.5);
    const Labels labels = buildLabels(rows, 10.5);
    ASSERT_EQ(labels.size(), 41);
    EXPECT_EQ(labels[0].key, "Unvan");
    EXPECT_EQ(labels[0].toolTip, "Unvan");
    EXPECT_DOUBLE_EQ(labels[0].left, 2.5);
    EXPECT_DOUBLE_EQ(labels[0].width, 8.01);
    EXPECT_DOUBLE_EQ(labels[0].top, 10.5);  // yatay 0: the stored line start, whatever the key
    EXPECT_DOUBLE_EQ(labels[1].top, 10.5);
    EXPECT_EQ(labels[0].rgb, 0xFFC0C0u);
    EXPECT_EQ(labels[10].rgb, labels[0].rgb);  // the 1st and 11th share a colour
    EXPECT_EQ(labels[39].rgb, 0xC0C0FFu);
    EXPECT_EQ(labels[40].rgb, 0xC0C0C0u);  // the 41st is light grey
    EXPECT_EQ(paletteColour(7), 0xFF0000u);
}

TEST(DesignerGeometry, WhatASaveStoresForEachKey) {
    Labels labels = {label("Unvan", 2.504, 4.006, 8, 0.5), label("Miktar", 14, 9.3), label("Unvan", 9, 9),
                     label("Adres1", 0.004, 5), label("", 7, 7)};
    labels[4].visible = false;
    const struct {
        const char* key;
        Measures m;
    } cases[] = {
        {"Unvan", {2.5, 4.01, 8, 0.5}},    // the first label of two, rounded
        {"Miktar", {14, 10.5, 2, 0.5}},    // a line column at the line start
        {"Adres1", {0, 5, 2, 0.5}},        // a left edge that rounds to 0: off the layout
        {"FaturaNo", {0, 0, 0, 0}},        // no label: off the layout
        {"", {0, 0, 0, 0}},                // a removed label stands for no key
    };
    for (const auto& c : cases) {
        const Measures m = storedMeasures(labels, QString::fromLatin1(c.key), 10.5, lineKeys());
        EXPECT_DOUBLE_EQ(m.x, c.m.x) << c.key;
        EXPECT_DOUBLE_EQ(m.y, c.m.y) << c.key;
        EXPECT_DOUBLE_EQ(m.width, c.m.width) << c.key;
        EXPECT_DOUBLE_EQ(m.height, c.m.height) << c.key;
    }
    EXPECT_EQ(findLabel(labels, "Unvan"), 1);
    EXPECT_EQ(findLabel(labels, "unvan"), 0);  // keys on the canvas match exactly
}

TEST(DesignerGeometry, TheWaybillFigures) {
    const DesignerMeasures& waybill = designerMeasures(LayoutKind::Waybill);
    const QStringList& waybillLines = layoutConfiguration(LayoutKind::Waybill).lineKeys;
    // Scrolling: A4 in a 15 cm viewport scrolls to 20 (19.7); a taller viewport gives 3.
    const struct {
        double canvas, viewport;
        bool horizontal;
        int maximum, value;
    } bars[] = {{29.7, 15, false, 20, 1}, {29.7, 31, false, 3, 1}, {21, 25, true, 3, 2}};
    for (const auto& b : bars) {
        ScrollState bar;
        setScrollRange(bar, b.canvas, b.viewport, b.horizontal);
        EXPECT_EQ(bar.maximum, b.maximum) << b.canvas << " in " << b.viewport;
        EXPECT_EQ(bar.value, b.value) << b.canvas << " in " << b.viewport;
    }
    // The picture three quarters of a centimetre above the canvas, stretched to the paper.
    EXPECT_EQ(backgroundPlaceCm(waybill, {21, 29.7}), QRectF(0, -0.75, 21, 29.7));
    EXPECT_EQ(backgroundPlaceCm(designerMeasures(LayoutKind::Invoice), {21, 29.7}), QRectF(-0.3, -0.5, 21, 29.7));
    EXPECT_EQ(waybill.addedLabelWidth, 3);

    // A placed line column without a Y at the stored line start; 4.256 shows as 4.26.
    const Labels built = buildLabels({row("Miktar", 14, 0, 2.5, 0.5), row("Unvan", 2, 4.256, 9, 0.5)}, 10.5);
    EXPECT_DOUBLE_EQ(built[0].top, 10.5);
    EXPECT_DOUBLE_EQ(built[1].top, 4.26);
    // The down arrow of every field, twice: the line start 0.2 further, every field 0.2 lower.
    Labels labels = {label("Unvan", 2, 4), label("Birim", 16.8, 10.5), label("UrunKodu", 1, 10.5)};
    for (int i = 0; i < 2; ++i) shiftLabels(labels, 0, 0.1);
    alignLineColumns(labels, 10.7, waybillLines);
    EXPECT_NEAR(labels[0].top, 4.2, 1e-9);
    EXPECT_DOUBLE_EQ(labels[1].top, 10.7);
    EXPECT_DOUBLE_EQ(labels[2].top, 10.7);
    // A label left at 2.346 cm is stored at 2.35; a line column at the line start.
    labels[0].left = 2.346;
    EXPECT_DOUBLE_EQ(storedMeasures(labels, "Unvan", 10.7, waybillLines).x, 2.35);
    EXPECT_DOUBLE_EQ(storedMeasures(labels, "Birim", 11, waybillLines).y, 11);
    EXPECT_FALSE(isLineColumn(waybillLines, "Tutar"));
}
