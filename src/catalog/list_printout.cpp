#include "catalog/list_printout.h"

namespace belgeon {

namespace {

PrintedPage headedPage(const ListDefinition& def) {
    using namespace listprint;
    PrintedPage page;
    page.texts << PrintedText{kHeadingX, kHeadingY, def.printHeading};
    for (const auto& c : def.printColumns) page.texts << PrintedText{c.x, kCaptionY, c.caption};
    for (const auto& c : def.printColumns) page.lines << PrintedLine{c.x, c.lineTo, kLineY};
    return page;
}

}  // namespace

ListPrintout layoutListPrintout(const ListDefinition& def, int rowCount, const FieldText& value,
                                double printableHeightCm) {
    using namespace listprint;
    ListPrintout out;
    const double limit = printableHeightCm - kBottomReserve;
    out.pages << headedPage(def);
    int onPage = 0;  // rows on the current page
    for (int row = 0; row < rowCount; ++row) {
        // Row positions are computed, not summed, so that no rounding drift
        // moves a row across the threshold.
        const double y = kFirstRowY + kRowStep * onPage;
        for (const auto& c : def.printColumns) out.pages.last().texts << PrintedText{c.x, y, value(row, c.field)};
        ++onPage;
        const double next = kFirstRowY + kRowStep * onPage;
        if (next >= limit - 1e-9 && row + 1 < rowCount) {
            out.pages << headedPage(def);
            onPage = 0;
        }
    }
    return out;
}

}  // namespace belgeon
