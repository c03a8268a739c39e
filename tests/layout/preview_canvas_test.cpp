// The preview's page fitted into its window.
#include "layout/preview_canvas.h"

#include <gtest/gtest.h>

using namespace belgeon;

TEST(PreviewFit, ThePageIsScaledInsideTheAreaAndCentredHalfACentimetreLow) {
    struct Case {
        QSizeF paper, inner;
        QRectF canvas;
    } cases[] = {
        {{21, 29.7}, {30, 20}, {8.929, 1.5, 12.141, 18}},     // taller than the area
        {{21, 29.7}, {40, 35}, {9.5, 3.15, 21, 29.7}},         // fits: real size
        {{29.7, 21}, {25, 30}, {1, 7.662, 23, 15.677}},        // wider than the area
        {{40, 60}, {30, 20}, {9.488, 1.5, 11.023, 18}},        // both fits
        {{21, 29.7}, {20, 15}, {5.864, 1.5, 8.272, 13}},       // both fits, the waybill preview's examples:
        {{16, 12}, {20, 15}, {2, 2, 16, 12}},                   //   fits: real size
        {{24, 10}, {20, 15}, {1, 4.833, 18, 6.333}},            //   wider only
        {{21, 29.7}, {0, 0}, {-10.5, -14.35, 21, 29.7}},       // minimised: scaled sides would be negative
        {{21, 29.7}, {1.5, 40}, {-9.75, 20.439, 21, 0.121}},   // each side on its own: the width stays
    };
    for (const Case& c : cases) {
        const QRectF r = fitCanvas(c.paper, c.inner);
        const auto where = QStringLiteral("%1 x %2 in %3 x %4")
                               .arg(c.paper.width()).arg(c.paper.height()).arg(c.inner.width()).arg(c.inner.height())
                               .toStdString();
        EXPECT_NEAR(r.left(), c.canvas.left(), 0.001) << where;
        EXPECT_NEAR(r.top(), c.canvas.top(), 0.001) << where;
        EXPECT_NEAR(r.width(), c.canvas.width(), 0.001) << where;
        EXPECT_NEAR(r.height(), c.canvas.height(), 0.001) << where;
    }
}
