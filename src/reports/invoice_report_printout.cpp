#include "reports/invoice_report_printout.h"

#include "platform/text/whole_characters.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace belgeon {

namespace {

// The columns as they stand where the page has room for them.
const QList<PrintColumn>& reportColumns() {
    static const QList<PrintColumn> columns = {
        {1, QStringLiteral("Fat. No"), 2.5, QStringLiteral("faturano")},
        {3, QStringLiteral("Tarihi"), 4.5, QStringLiteral("fatura_tarihi")},
        {5, QStringLiteral("Ünvan"), 7.5, QStringLiteral("musteri_adi"), false, 18},
        {8, QStringLiteral("Ara Toplam"), 10.5, QStringLiteral("aratoplam"), true},
        {11, QStringLiteral("İskonto"), 12.5, QStringLiteral("iskonto"), true},
        {13, QStringLiteral("K.D.V"), 15.5, QStringLiteral("kdv"), true},
        {16, QStringLiteral("Özel Vergi"), 18.5, QStringLiteral("ozelvergi"), true},
        {19, QStringLiteral("Genel Top."), 20.5, QStringLiteral("geneltoplam"), true},
    };
    return columns;
}
constexpr qsizetype kTitleColumn = 2, kFirstAmount = 3, kAmounts = 5;

// Between a column's right edge and the next column's heading where there is room.
constexpr double kColumnGap = 0.5;
// The least room between two texts of one line.
constexpr double kTextGap = 0.2;
constexpr double kRuleX1 = 1, kRuleX2 = 20, kTotalsCaptionX = 5;

QString fieldText(const InvoiceSummaryRecord& r, const QString& field) {
    using R = InvoiceSummaryRecord;
    static const QHash<QString, Text R::*> texts = {
        {QStringLiteral("fatura_tarihi"), &R::fatura_tarihi}, {QStringLiteral("musteri_adi"), &R::musteri_adi},
        {QStringLiteral("aratoplam"), &R::aratoplam},         {QStringLiteral("iskonto"), &R::iskonto},
        {QStringLiteral("kdv"), &R::kdv},                     {QStringLiteral("ozelvergi"), &R::ozelvergi},
        {QStringLiteral("geneltoplam"), &R::geneltoplam}};
    if (const auto it = texts.constFind(field); it != texts.constEnd()) return str(r.**it);
    return r.faturano ? QString::number(*r.faturano) : QString();  // faturano
}

// The columns on this page. The amount columns are placed from the right: each
// keeps its place while it has room, and its right edge moves left as far as
// the page, the heading of the column to its right or that column's widest
// amount need; its heading moves with it so as to end no more than 0.5 cm past
// that edge. They never reach into the title's heading, its titles or the
// dates: a page too narrow for the report lets them run off its right edge
// instead (and the printout is drawn smaller).
QList<PrintColumn> placeColumns(const InvoiceReportRows& rows, const ListPage& page) {
    QList<PrintColumn> columns = reportColumns();
    double headingLimit = page.widthCm, textLimit = page.widthCm;  // of the column to the right
    for (qsizetype i = columns.size() - 1; i >= kFirstAmount; --i) {
        PrintColumn& c = columns[i];
        double widest = 0;
        for (const InvoiceSummaryRecord& r : rows) widest = std::max(widest, page.textWidthCm(fieldText(r, c.field)));
        const double heading = page.textWidthCm(c.caption);
        c.lineTo = std::min({c.lineTo, headingLimit, textLimit});
        c.x = std::min({c.x, headingLimit - heading, c.lineTo + kColumnGap - heading});
        headingLimit = c.x - kColumnGap;
        textLimit = c.lineTo - widest - kTextGap;
    }
    PrintColumn& title = columns[kTitleColumn];
    double widestTitle = 0;
    for (const InvoiceSummaryRecord& r : rows)
        widestTitle = std::max(widestTitle, page.textWidthCm(leftCharacters(fieldText(r, title.field), title.maxChars)));
    const double shift = std::max(
        {0.0, title.x + page.textWidthCm(title.caption) - headingLimit, title.x + widestTitle - textLimit});
    for (qsizetype i = kFirstAmount; i < columns.size(); ++i) {
        columns[i].x += shift;
        columns[i].lineTo += shift;
    }
    title.lineTo = std::min(title.lineTo, headingLimit + shift);
    return columns;
}

// A row's title: its first 18 characters, fewer when they would run into the
// row's first amount.
QString titleText(const InvoiceSummaryRecord& r, const QList<PrintColumn>& columns, const ListPage& page) {
    const PrintColumn& title = columns[kTitleColumn];
    const PrintColumn& amount = columns[kFirstAmount];
    const double end = amount.lineTo - page.textWidthCm(fieldText(r, amount.field)) - kTextGap;
    const QString whole = fieldText(r, title.field);
    for (int n = title.maxChars; n > 0; --n) {
        const QString cut = leftCharacters(whole, n);
        if (title.x + page.textWidthCm(cut) <= end) return cut;
    }
    return {};
}

// The totals lines: "Rapor Toplamları:" at X 5 and each total ending at its
// column's right edge, all on one line when they stand apart there. A total that
// would run into the one to its right goes to the first line below where it
// does not; the caption moves left of the first line's totals, or onto a line
// of its own above them when it cannot.
QList<QList<PrintedText>> totalsLines(const ReportTotals& totals, const QList<PrintColumn>& columns,
                                      const ListPage& page) {
    const QString texts[kAmounts] = {totals.aratoplam, totals.iskonto, totals.kdv, totals.ozelvergi,
                                     totals.geneltoplam};
    QList<QList<PrintedText>> lines;
    QList<double> leftEnds;  // where each line's leftmost text starts
    for (qsizetype i = kAmounts - 1; i >= 0; --i) {
        const double right = columns[kFirstAmount + i].lineTo;
        qsizetype line = 0;
        while (line < lines.size() && right + kTextGap > leftEnds[line]) ++line;
        if (line == lines.size()) {
            lines.append(QList<PrintedText>());
            leftEnds.append(0);
        }
        lines[line].prepend(PrintedText{right, 0, texts[i], true});
        leftEnds[line] = right - page.textWidthCm(texts[i]);
    }
    const QString caption = QStringLiteral("Rapor Toplamları:");
    const double x = std::min(kTotalsCaptionX, leftEnds[0] - kTextGap - page.textWidthCm(caption));
    if (x >= 0)
        lines[0].prepend(PrintedText{x, 0, caption});
    else
        lines.prepend(QList<PrintedText>{PrintedText{kTotalsCaptionX, 0, caption}});
    return lines;
}

}  // namespace

ListPrintout layoutInvoiceReport(const InvoiceReportRows& rows, const ReportTotals& totals,
                                 const ListPage& page) {
    using listprint::cm;
    const QList<PrintColumn> columns = placeColumns(rows, page);
    ListPager pager(QStringLiteral("FATURA RAPORU"), columns, page.heightCm);
    const FieldText value = [&](int row, const QString& field) {
        const InvoiceSummaryRecord& r = rows[size_t(row)];
        return field == columns[kTitleColumn].field ? titleText(r, columns, page) : fieldText(r, field);
    };
    for (int row = 0; row < int(rows.size()); ++row) {
        pager.placeRow(row, value);
        pager.nextRow();
    }
    // The rule 1 cm below the next row's place, the totals 0.5 cm below the rule,
    // each further totals line 0.5 cm lower. One line always fits below the last
    // row; more lines that would pass the printable height go on a page of their own.
    const QList<QList<PrintedText>> lines = totalsLines(totals, columns, page);
    const int bottom = int(std::lround(page.heightCm * 100));
    if (pager.y() > listprint::kFirstRowY && pager.y() + 150 + listprint::kRowStep * int(lines.size()) > bottom)
        pager.turnPage();
    PrintedPage& out = pager.page();
    out.lines << PrintedLine{kRuleX1, std::min(kRuleX2, columns.last().lineTo), cm(pager.y() + 100)};
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const double y = cm(pager.y() + 150 + listprint::kRowStep * int(k));
        for (PrintedText t : lines[k]) {
            t.y = y;
            out.texts << t;
        }
    }
    return pager.take();
}

}  // namespace belgeon
