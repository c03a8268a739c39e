// The preview's page fitted into its window, and the paper size it reads.
#include "invoice_print/invoice_picture.h"
#include "invoice_print/preview_fit.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::localeForm;

// The expected rectangles trace as a width pass and then a height pass. Each pass cuts its side to
// the inner side less 2 cm and scales the other side from the values so far, and a side that would
// come out negative keeps its size. Left is (inner width − width) / 2 and top is (inner height −
// height) / 2 + 0.5. For 40 × 60 in 30 × 20: width 28 and height 60·30/40 − 2 = 43, then height 18
// and width 28·20/43 − 2 ≈ 11.023, left (30 − 11.023) / 2 ≈ 9.488.
TEST(PreviewFit, ThePageIsScaledInsideTheAreaAndCentredHalfACentimetreLow) {
    struct Case {
        QSizeF paper, inner;
        QRectF canvas;
    } cases[] = {
        {{21, 29.7}, {30, 20}, {8.929, 1.5, 12.141, 18}},     // taller than the area
        {{21, 29.7}, {40, 35}, {9.5, 3.15, 21, 29.7}},         // fits: real size
        {{29.7, 21}, {25, 30}, {1, 7.662, 23, 15.677}},        // wider than the area
        {{40, 60}, {30, 20}, {9.488, 1.5, 11.023, 18}},        // both fits
        {{21, 29.7}, {0, 0}, {-10.5, -14.35, 21, 29.7}},       // minimised: scaled sides would be negative
        {{21, 29.7}, {1.5, 40}, {-9.75, 20.439, 21, 0.121}},   // each side on its own: the width stays
    };
    for (const Case& c : cases) {
        const QRectF r = fitCanvas(c.paper, c.inner);
        // Every case runs under one test, so each failure is labelled with that case's sizes.
        const auto where = QStringLiteral("%1 x %2 in %3 x %4")
                               .arg(c.paper.width()).arg(c.paper.height()).arg(c.inner.width()).arg(c.inner.height())
                               .toStdString();
        EXPECT_NEAR(r.left(), c.canvas.left(), 0.001) << where;
        EXPECT_NEAR(r.top(), c.canvas.top(), 0.001) << where;
        EXPECT_NEAR(r.width(), c.canvas.width(), 0.001) << where;
        EXPECT_NEAR(r.height(), c.canvas.height(), 0.001) << where;
    }
}

// A size comes back only when both sides read as numbers above zero. An empty, non-numeric, zero
// or negative side gives no size at all, and the comma-written values pass through localeForm
// before they reach paperSizeCm.
TEST(PreviewFit, ThePaperSizeReadsInTheLocalesFormAndOnlyWhenPositive) {
    struct Case {
        QString width, height;
        std::optional<QSizeF> size;
    } cases[] = {
        {"21", localeForm("29,7"), QSizeF(21, 29.7)},
        {localeForm("20,99"), localeForm("14,993"), QSizeF(20.99, 14.993)},
        {"", "29", std::nullopt},
        {"21", "abc", std::nullopt},
        {"0", "29", std::nullopt},
        {"21", "-3", std::nullopt},
    };
    for (const Case& c : cases) {
        PrintSettings print;
        print.paperWidth = c.width;
        print.paperHeight = c.height;
        const auto size = paperSizeCm(print);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.width.toStdString() << " x " << c.height.toStdString();
        if (size) {
            EXPECT_DOUBLE_EQ(size->width(), c.size->width());
            EXPECT_DOUBLE_EQ(size->height(), c.size->height());
        }
    }
}
