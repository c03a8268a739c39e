#include "catalog/list_printout.h"

#include "catalog/list_definitions.h"
#include "platform/text/whole_characters.h"

#include <cmath>

namespace belgeon {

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
        page().texts << PrintedText{c.alignRight ? c.lineTo : c.x, y, text, c.alignRight};
    }
}

void ListPager::nextRow(bool mayTurn) {
    y_ += listprint::kRowStep;
    if (mayTurn && y_ >= limit_) openPage();
}

ListPrintout layoutListPrintout(const ListDefinition& def, int rowCount, const FieldText& value,
                                double printableHeightCm) {
    ListPager pager(def.printHeading, def.printColumns, printableHeightCm);
    for (int row = 0; row < rowCount; ++row) {
        pager.placeRow(row, value);
        pager.nextRow(row + 1 < rowCount);
    }
    return pager.take();
}

}  // namespace belgeon
