#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace belgeon {

struct ListDefinition;

// A list as printed pages: which text at which position, in centimetres from
// the top-left corner of the printable area. A text's position is its top-left
// corner; a right-aligned text ends at its x instead of starting there.
struct PrintedText {
    double x = 0, y = 0;
    QString text;
    bool alignRight = false;
};
struct PrintedLine {
    double x1 = 0, x2 = 0, y = 0;  // black, horizontal
};
struct PrintedPage {
    QList<PrintedText> texts;
    QList<PrintedLine> lines;
};
struct ListPrintout {
    QString fontName = QStringLiteral("Arial");
    int fontPointSize = 9;
    QList<PrintedPage> pages;
    // The size the pages are drawn at on paper: positions and texts alike.
    double scale = 1;
};

// The page a list is laid out for: the printable area in centimetres and the
// width in centimetres of a text in the printout's font as the page measures it.
struct ListPage {
    double widthCm = 0, heightCm = 0;
    std::function<double(const QString& text)> textWidthCm;
};

// How far right the printout's texts reach, in cm of its drawing.
double printoutWidthCm(const ListPrintout& printout, const std::function<double(const QString& text)>& textWidthCm);

// The printout `layout` makes for the page; one whose texts reach past the
// page's width is drawn smaller, the whole page alike, so that its widest line
// ends at the page's edge, and is laid out for the wider and higher page that
// leaves (a layout that follows the width may then reach elsewhere: measured
// again). Lines end at the page's edge.
ListPrintout layoutToFit(const ListPage& page, const std::function<ListPrintout(const ListPage& page)>& layout);

using FieldText = std::function<QString(int row, const QString& field)>;
// Told how far a long run has come (done of total).
using Progress = std::function<void(int done, int total)>;

// A printed column, in centimetres: its caption at x, underlined up to lineTo.
// Its values start at x, or, right-aligned, end at lineTo; with maxChars set a
// value is cut to that many characters.
struct PrintColumn {
    double x;
    QString caption;
    double lineTo;
    QString field;
    bool alignRight = false;
    int maxChars = 0;
};

// The geometry of every list printout, in tenths of a millimetre, so that a
// row that reaches the page's limit exactly turns the page.
namespace listprint {
constexpr int kTitleX = 900, kTitleY = 100, kCaptionY = 300, kLineY = 350, kFirstRowY = 370, kRowStep = 50;
// A page ends once the next row would stand at the printable height less this.
constexpr int kBottomReserve = 200;
constexpr double cm(int tenthsOfMm) { return tenthsOfMm / 100.0; }
}  // namespace listprint

// Lays a list out row by row: every page opens with the title at (9, 1), the
// column captions at Y 3 and their underlines at Y 3.5; rows stand from
// Y 3.7, 0.5 cm apart.
class ListPager {
public:
    ListPager(QString title, QList<PrintColumn> columns, double printableHeightCm);

    // Places one row at the current row position (an empty value prints nothing).
    void placeRow(int row, const FieldText& value);
    // Moves to the next row position. When that reaches the printable height
    // less 2 cm and `mayTurn` is set, a new page opens and rows start again at 3.7.
    void nextRow(bool mayTurn = true);
    // Opens a new page; rows start again at 3.7.
    void turnPage() { openPage(); }

    // The current row position (tenths of a millimetre) and the page being laid out.
    int y() const { return y_; }
    PrintedPage& page() { return out_.pages.last(); }
    ListPrintout take() { return std::move(out_); }

private:
    void openPage();

    QString title_;
    QList<PrintColumn> columns_;
    int limit_;
    int y_ = listprint::kFirstRowY;
    ListPrintout out_;
};

// The customer or product list on pages of the page's printable height. A
// page is only started for a row that follows, so the printout never ends with
// a page of headings alone; an empty list prints one page of headings. A value
// wider than its column is cut, in whole characters, at the column's edge: a
// little before the next column starts, the last column at the end of its line.
ListPrintout layoutListPrintout(const ListDefinition& def, int rowCount, const FieldText& value,
                                const ListPage& page);

}  // namespace belgeon
