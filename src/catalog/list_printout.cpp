/*
 * Lays lists out as pages of positioned texts and lines, and shrinks a layout that is too wide.
 * layoutListPrintout works out each column's room, wraps the caller's field accessor so values are
 * cut to it, and feeds rows to a ListPager, which opens pages and advances the row position;
 * layoutToFit reruns any layout for a larger page until its texts fit.
 */
#include "catalog/list_printout.h"

#include "catalog/list_definitions.h"
#include "platform/text/whole_characters.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace belgeon {

double printoutWidthCm(const ListPrintout& printout, const std::function<double(const QString& text)>& textWidthCm) {
    double reach = 0;
    for (const PrintedPage& page : printout.pages) {
        // Right-aligned texts already end at x, so only left-aligned ones are measured.
        for (const PrintedText& t : page.texts) reach = std::max(reach, t.alignRight ? t.x : t.x + textWidthCm(t.text));
    }
    return reach;
}

ListPrintout layoutToFit(const ListPage& page, const std::function<ListPrintout(const ListPage& page)>& layout) {
    constexpr int kPasses = 4;
    double scale = 1;
    ListPrintout out;
    for (int pass = 0; pass < kPasses; ++pass) {
        ListPage drawn = page;
        // Example: a 19 cm page whose texts reach 22 cm gives scale 19/22, so the next pass lays
        // out for a page 22 cm wide and proportionally higher.
        drawn.widthCm = page.widthCm / scale;
        drawn.heightCm = page.heightCm / scale;
        out = layout(drawn);
        const double reach = printoutWidthCm(out, page.textWidthCm);
        if (reach <= drawn.widthCm) break;
        // Smaller still: the pages laid out for a larger scale keep inside the height.
        scale = page.widthCm / reach;
    }
    // If all four passes overshoot, the scale set after the last one still makes that layout's
    // reach end at the edge, since page.widthCm / scale then equals its reach.
    out.scale = scale;
    const double edge = page.widthCm / scale;
    for (PrintedPage& p : out.pages) {
        for (PrintedLine& l : p.lines) {
            // Lines running past the drawn width are clipped there; texts are not touched.
            l.x1 = std::min(l.x1, edge);
            l.x2 = std::min(l.x2, edge);
        }
    }
    return out;
}

ListPager::ListPager(QString title, QList<PrintColumn> columns, double printableHeightCm)
    : title_(std::move(title)),
      columns_(std::move(columns)),
      limit_(int(std::lround(printableHeightCm * 100)) - listprint::kBottomReserve) {
    openPage();
}

void ListPager::openPage() {
    using namespace listprint;
    PrintedPage page;
    page.texts << PrintedText{cm(kTitleX), cm(kTitleY), title_};
    for (const auto& c : columns_) page.texts << PrintedText{c.x, cm(kCaptionY), c.caption};
    for (const auto& c : columns_) page.lines << PrintedLine{c.x, c.lineTo, cm(kLineY)};
    out_.pages << page;
    y_ = kFirstRowY;
}

void ListPager::placeRow(int row, const FieldText& value) {
    const double y = listprint::cm(y_);
    for (const auto& c : columns_) {
        QString text = value(row, c.field);
        if (c.maxChars > 0) text = leftCharacters(text, c.maxChars);
        if (text.isEmpty()) continue;
        // A right-aligned value is placed at lineTo so that it ends where the column's underline
        // ends.
        page().texts << PrintedText{c.alignRight ? c.lineTo : c.x, y, text, c.alignRight};
    }
}

void ListPager::nextRow(bool mayTurn) {
    y_ += listprint::kRowStep;
    // The last row passes false, so no page of headings alone is added after it.
    if (mayTurn && y_ >= limit_) openPage();
}

namespace {

// Room left between a column's values and the next column.
constexpr double kColumnGap = 0.2;

}  // namespace

ListPrintout layoutListPrintout(const ListDefinition& def, int rowCount, const FieldText& value,
                                const ListPage& page) {
    const QList<PrintColumn>& columns = def.printColumns;
    QHash<QString, double> room;  // the width a column's values may take, by field
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Example: columns at x 1 and 4 cm give the first a room of 4 − 0.2 − 1 = 2.8 cm; the last
        // column reaches its lineTo.
        const double edge = i + 1 < columns.size() ? columns[i + 1].x - kColumnGap : columns[i].lineTo;
        room.insert(columns[i].field, edge - columns[i].x);
    }
    const FieldText cut = [&](int row, const QString& field) {
        const double width = room.value(field);
        return leftCharactersThatFit(value(row, field),
                                     [&](const QString& text) { return page.textWidthCm(text) <= width; });
    };
    ListPager pager(def.printHeading, columns, page.heightCm);
    for (int row = 0; row < rowCount; ++row) {
        pager.placeRow(row, cut);
        pager.nextRow(row + 1 < rowCount);
    }
    return pager.take();
}

}  // namespace belgeon
