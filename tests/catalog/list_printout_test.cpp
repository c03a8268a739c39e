#include "catalog/list_printout.h"
#include "catalog/list_definitions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace belgeon;

namespace {

// A page of that printable height, wide enough, whose texts are 0.25 cm a character.
ListPage pageOf(double heightCm) {
    return ListPage{19.73, heightCm, [](const QString& text) { return 0.25 * double(text.size()); }};
}

FieldText rowText() {
    return [](int row, const QString& field) { return QStringLiteral("%1:%2").arg(field).arg(row); };
}

// Rows of a page: the texts of the first column below the captions.
QList<double> rowYs(const PrintedPage& page) {
    QList<double> ys;
    for (const auto& t : page.texts) {
        if (t.x == 1 && t.y > listprint::cm(listprint::kCaptionY)) ys << t.y;
    }
    return ys;
}

void expectHeadings(const ListDefinition& def, const PrintedPage& page) {
    ASSERT_FALSE(page.texts.isEmpty());
    EXPECT_EQ(page.texts[0].text, def.printHeading);
    EXPECT_DOUBLE_EQ(page.texts[0].x, 9);
    EXPECT_DOUBLE_EQ(page.texts[0].y, 1);
    for (int i = 0; i < def.printColumns.size(); ++i) {
        EXPECT_EQ(page.texts[i + 1].text, def.printColumns[i].caption);
        EXPECT_DOUBLE_EQ(page.texts[i + 1].x, def.printColumns[i].x);
        EXPECT_DOUBLE_EQ(page.texts[i + 1].y, 3);
    }
    ASSERT_EQ(page.lines.size(), def.printColumns.size());
    for (int i = 0; i < def.printColumns.size(); ++i) {
        EXPECT_DOUBLE_EQ(page.lines[i].x1, def.printColumns[i].x);
        EXPECT_DOUBLE_EQ(page.lines[i].x2, def.printColumns[i].lineTo);
        EXPECT_DOUBLE_EQ(page.lines[i].y, 3.5);
    }
}

}  // namespace

// With a printable height of 10 cm a page holds the rows at 3.7 ... 7.7
// (9 rows): after the ninth the next row would stand at 8.2 >= 10 - 2.
TEST(ListPrintout, PagesBreakAtThePrintableHeightLessTwoWithHeadingsOnEveryPage) {
    struct Case {
        int rows;
        int pages;
        int lastPageRows;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {8, 1, 8}, {9, 1, 9}, {10, 2, 1}, {18, 2, 9}, {19, 3, 1}};
    for (ListKind kind : {ListKind::Customers, ListKind::Products}) {
        const ListDefinition& def = listDefinition(kind);
        for (const auto& c : cases) {
            const ListPrintout p = layoutListPrintout(def, c.rows, rowText(), pageOf(10.0));
            ASSERT_EQ(p.pages.size(), c.pages) << c.rows << " rows";
            EXPECT_EQ(p.fontName, QStringLiteral("Arial"));
            EXPECT_EQ(p.fontPointSize, 9);
            int seen = 0;
            for (int pg = 0; pg < p.pages.size(); ++pg) {
                expectHeadings(def, p.pages[pg]);
                const auto ys = rowYs(p.pages[pg]);
                for (int i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], 3.7 + 0.5 * i, 1e-9);
                if (pg + 1 < p.pages.size()) EXPECT_EQ(ys.size(), 9);
                else EXPECT_EQ(ys.size(), c.lastPageRows) << c.rows << " rows";
                seen += int(ys.size());
            }
            EXPECT_EQ(seen, c.rows);
        }
    }
}

// Every value starts at its column's x; one wider than its column is cut, in
// whole characters, 0.2 cm before the next column (the last one at the end of
// its line), so that no value reaches into another column.
TEST(ListPrintout, EveryColumnOfARowStandsAtItsXAndAValueWiderThanItsColumnIsCutAtItsEdge) {
    const QString decomposed = QStringLiteral("I\u0307");  // one character, two code units
    const struct Case {
        const char* name;
        QString value;
        int kept;  // characters kept in the title / name column
    } cases[] = {
        {"short", QStringLiteral("Işık"), 4},
        // 4 .. 9.8 cm at 0.25 cm a character: 23 characters.
        {"long title", QString(103, u'Ş'), 23},
        {"exactly the room", QString(23, u'A'), 23},
        {"a character of two code units at the edge", QString(22, u'A') + decomposed + QStringLiteral("BB"), 22},
    };
    for (ListKind kind : {ListKind::Customers, ListKind::Products}) {
        const ListDefinition& def = listDefinition(kind);
        const QString titleField = def.printColumns[1].field;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << def.printHeading.toStdString());
            // Every column gets the long value, the title column the case's.
            const ListPage page = pageOf(27.7);
            const ListPrintout p = layoutListPrintout(
                def, 1, [&](int, const QString& f) { return f == titleField ? c.value : QString(103, u'9'); }, page);
            const auto& texts = p.pages[0].texts;
            const int first = 1 + int(def.printColumns.size());
            ASSERT_EQ(texts.size(), first + def.printColumns.size());
            for (int i = 0; i < def.printColumns.size(); ++i) {
                const PrintColumn& column = def.printColumns[i];
                const PrintedText& t = texts[first + i];
                EXPECT_DOUBLE_EQ(t.x, column.x);
                EXPECT_DOUBLE_EQ(t.y, 3.7);
                const double edge = i + 1 < def.printColumns.size() ? def.printColumns[i + 1].x - 0.2 : column.lineTo;
                EXPECT_LE(t.x + page.textWidthCm(t.text), edge + 1e-9) << column.caption.toStdString();
                if (i == 1) {
                    EXPECT_EQ(t.text, c.value.left(c.kept));
                } else {
                    // As many characters as reach the edge: 0.25 cm more would pass it.
                    EXPECT_EQ(t.text, QString(int((edge - column.x) / 0.25 + 1e-9), u'9'))
                        << column.caption.toStdString();
                }
            }
        }
    }
}

// Texts that pass the page's width draw the whole printout smaller, laid out
// for the higher page that leaves: the widest text ends at the page's edge and
// each page takes the rows that fit there. Texts that fit keep their size. No
// line passes the edge.
TEST(ListPrintout, APrintoutWhoseTextsPassThePageIsDrawnSmallerToItsWidth) {
    const ListDefinition& def = listDefinition(ListKind::Customers);
    const auto width = [](const QString& text) { return 0.2 * double(text.size()); };  // "vergino:99" ends at 19
    const struct Paper {
        const char* name;
        double widthCm, heightCm;
        bool fits;
    } papers[] = {{"A4, 18/36 pt edges", 19.73, 27.16, true},
                  {"A5, 18/12 pt edges", 13.53, 20.15, false},
                  {"A5, no edges", 14.85, 20.99, false}};
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        const ListPage page{paper.widthCm, paper.heightCm, width};
        const ListPrintout out = layoutToFit(
            page, [&](const ListPage& p) { return layoutListPrintout(def, 100, rowText(), p); });
        if (paper.fits)
            EXPECT_EQ(out.scale, 1);
        else
            EXPECT_NEAR(printoutWidthCm(out, width) * out.scale, paper.widthCm, 1e-9);
        ASSERT_GE(out.pages.size(), 2);
        const QList<double> rows = rowYs(out.pages[0]);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_GE(rows.last() + 0.5, paper.heightCm / out.scale - 2 - 1e-9) << "the first page turned early";
        EXPECT_LT((rows.last() + 0.5) * out.scale, paper.heightCm);
        for (const PrintedPage& p : out.pages) {
            for (const PrintedLine& l : p.lines) EXPECT_LE(l.x2 * out.scale, paper.widthCm + 1e-9);
        }
    }
}
