#pragma once

#include "catalog/list_definitions.h"

#include <QList>
#include <QString>

#include <functional>

namespace belgeon {

// The customer or product list as printed pages: which text at which
// position, in centimetres from the top-left corner of the printable area
// (a text's position is its top-left corner).
struct PrintedText {
    double x = 0, y = 0;
    QString text;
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
};

using FieldText = std::function<QString(int row, const QString& field)>;
// Told how far a long run has come (done of total).
using Progress = std::function<void(int done, int total)>;

namespace listprint {
constexpr double kHeadingY = 1, kHeadingX = 9, kCaptionY = 3, kLineY = 3.5, kFirstRowY = 3.7, kRowStep = 0.5;
// A new page starts once a row reaches the printable height less this.
constexpr double kBottomReserve = 2;
}  // namespace listprint

// Lays the rows out on pages of `printableHeightCm`: every page carries the
// heading, the column captions and their lines; rows follow from 3.7 cm, 0.5 cm
// apart; a page ends when the next row would stand at or below the printable
// height less 2 cm. A page is only started for a row that follows, so the
// printout never ends with a page of headings alone; an empty list prints one
// page of headings.
ListPrintout layoutListPrintout(const ListDefinition& def, int rowCount, const FieldText& value,
                                double printableHeightCm);

}  // namespace belgeon
