/*
 * Checks the invoice report's layout in centimetres on an A4 page, then the PDF it prints.
 * layoutInvoiceReport turns summary rows and ready total texts into a ListPrintout of placed texts
 * and lines. The first two tests read those positions directly. The third prints through a PDF
 * page target and reads the words back in points to check edges, gaps and column alignment. A4Pdf
 * supplies both the measured ListPage a layout needs and the target that prints it, so each layout
 * is made for the page it goes to.
 */
#include "reports/invoice_report_printout.h"

#include "catalog/screens/list_printing.h"
#include "platform/printing/page_target.h"
#include "platform/printing/pdf_words.h"
#include "test_support.h"
#include "widget_app.h"

#include <gtest/gtest.h>

#include <QPageSize>

#include <algorithm>
#include <cmath>

using namespace belgeon;

namespace {

// An A4 PDF whose printable area lies `marginsPt` inside the sheet: the page the
// report is laid out for (measured as it prints) and where it is printed.
class A4Pdf {
public:
    // Margins arrive in points and are divided by kPt into the centimetres forPdf takes, as
    // kWholeWidth's 0.5 * kPt shows for 0.5 cm. The measured page is copied out once, so page()
    // needs nothing from the target afterwards.
    explicit A4Pdf(const QMarginsF& marginsPt) : margins_(marginsPt) {
        test::widgetApp();
        target_ = pageListTarget(PageTarget::forPdf(path(), QPageSize(QPageSize::A4), marginsPt / test::kPt));
        page_ = *target_->page();
    }
    const ListPage& page() const { return page_; }
    QString path() const { return tmp_.file(QStringLiteral("rapor.pdf")); }
    const QMarginsF& marginsPt() const { return margins_; }
    // A failed print fails the test with the target's own error text; the ASSERT returns only from
    // print, not from the calling test.
    void print(const ListPrintout& printout) {
        QString error;
        ASSERT_TRUE(target_->print(printout, error)) << error.toStdString();
    }

private:
    // Declared first so the folder exists before the constructor calls path() for the target.
    test::TempFolder tmp_;
    QMarginsF margins_;
    std::unique_ptr<ListPrintTarget> target_;
    ListPage page_;
};

// The whole width of A4 and 0.5 cm at top and bottom: 21 x 28.7 cm.
const QMarginsF kWholeWidth(0, 0.5 * test::kPt, 0, 0.5 * test::kPt);

// Totals go to the layout as finished texts, in column order: ara toplam, iskonto, K.D.V, özel
// vergi, genel toplam.
const ReportTotals kTotals{"1.000,00", "20,00", "180,00", "0,00", "1.160,00"};

// Rows numbered from 100 with identical amounts and titles "Müşteri i", so a row's texts can be
// picked out, and rows counted, by that prefix.
std::vector<InvoiceSummaryRecord> rows(int n) {
    std::vector<InvoiceSummaryRecord> out;
    for (int i = 0; i < n; ++i) {
        InvoiceSummaryRecord r;
        r.faturano = 100 + i;
        r.fatura_tarihi = QStringLiteral("01.02.2025");
        r.musteri_adi = QStringLiteral("Müşteri %1").arg(i);
        r.aratoplam = QStringLiteral("1.000,00");
        r.iskonto = QStringLiteral("20,00");
        r.kdv = QStringLiteral("180,00");
        r.ozelvergi = QStringLiteral("5,00");
        r.geneltoplam = QStringLiteral("1.165,00");
        out.push_back(r);
    }
    return out;
}

// Positions come from sums of fractional centimetres, so they are compared within 1e-9 rather than
// exactly.
bool at(double a, double b) { return std::abs(a - b) < 1e-9; }

// First text on the page equal to the given one, or none; the captions and the title each occur
// once per page.
std::optional<PrintedText> find(const PrintedPage& page, const QString& text) {
    for (const auto& t : page.texts) {
        if (t.text == text) return t;
    }
    return std::nullopt;
}

// Every page repeats the heading: the title at (9, 1), the eight captions left-aligned on y 3,
// and, as the page's first eight lines in caption order, an underline at y 3.5 from each caption's
// x to its column's end.
void expectHeading(const PrintedPage& page) {
    const auto title = find(page, QStringLiteral("FATURA RAPORU"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(at(title->x, 9) && at(title->y, 1));
    const QStringList captions = {"Fat. No", "Tarihi", "Ünvan", "Ara Toplam", "İskonto", "K.D.V", "Özel Vergi",
                                  "Genel Top."};
    const double xs[] = {1, 3, 5, 8, 11, 13, 16, 19}, ends[] = {2.5, 4.5, 7.5, 10.5, 12.5, 15.5, 18.5, 20.5};
    for (int i = 0; i < 8; ++i) {
        const auto c = find(page, captions[i]);
        ASSERT_TRUE(c) << captions[i].toStdString();
        EXPECT_TRUE(at(c->x, xs[i]) && at(c->y, 3) && !c->alignRight) << captions[i].toStdString();
        EXPECT_TRUE(at(page.lines[i].x1, xs[i]) && at(page.lines[i].x2, ends[i]) && at(page.lines[i].y, 3.5));
    }
}

}  // namespace

// Printable height 28.7 cm: pages turn once the next row reaches 26.7 cm,
// after the last row too.
TEST(ReportPrintout, PagesRuleAndTotalsLine) {
    const A4Pdf a4(kWholeWidth);
    // Rows start at 3.7 and step 0.5, so after n rows the next would sit at 3.7 + 0.5n; the rule
    // lies 1 cm below that and the totals 0.5 cm below the rule. With 45 rows the next is 26.2,
    // still short of 26.7, so the rule is at 27.2. A 46th row brings the next to 26.7, so the page
    // turns and page two holds only the rule, at 4.7.
    struct Case {
        int rows;
        int pages;
        int lastPageRows;
        double lastRowY, ruleY;
    } cases[] = {{0, 1, 0, 0, 4.7}, {1, 1, 1, 3.7, 5.2}, {45, 1, 45, 25.7, 27.2}, {46, 2, 0, 0, 4.7},
                 {47, 2, 1, 3.7, 5.2}, {92, 3, 0, 0, 4.7}};
    for (const Case& c : cases) {
        const ListPrintout p = layoutInvoiceReport(rows(c.rows), kTotals, a4.page());
        EXPECT_EQ(p.fontName, QStringLiteral("Arial"));
        EXPECT_EQ(p.fontPointSize, 9);
        ASSERT_EQ(p.pages.size(), c.pages) << c.rows << " rows";
        int seen = 0;
        for (int pg = 0; pg < p.pages.size(); ++pg) {
            const PrintedPage& page = p.pages[pg];
            expectHeading(page);
            QList<double> ys;
            for (const auto& t : page.texts) {
                if (t.text.startsWith(QStringLiteral("Müşteri "))) ys << t.y;
            }
            // Rows restart at 3.7 on every page, in order, with no gap.
            for (int i = 0; i < ys.size(); ++i) EXPECT_TRUE(at(ys[i], 3.7 + 0.5 * i)) << ys[i];
            seen += int(ys.size());
            const bool last = pg + 1 == p.pages.size();
            // Only the last page adds the totals rule to the eight caption underlines.
            EXPECT_EQ(page.lines.size(), last ? 9 : 8);
            if (!last) {
                // A full page holds 46 rows, from 3.7 to 26.2.
                EXPECT_EQ(ys.size(), 46) << c.rows << " rows, page " << pg + 1;
                continue;
            }
            EXPECT_EQ(ys.size(), c.lastPageRows) << c.rows << " rows";
            if (!ys.isEmpty()) EXPECT_TRUE(at(ys.last(), c.lastRowY)) << ys.last();
            const PrintedLine rule = page.lines.last();
            EXPECT_TRUE(at(rule.x1, 1) && at(rule.x2, 20) && at(rule.y, c.ruleY)) << c.rows << ": " << rule.y;
            const auto caption = find(page, QStringLiteral("Rapor Toplamları:"));
            ASSERT_TRUE(caption);
            EXPECT_TRUE(at(caption->x, 5) && at(caption->y, c.ruleY + 0.5) && !caption->alignRight);
            // The totals are the last five texts, each ending at its column's right edge.
            const QString totals[] = {kTotals.aratoplam, kTotals.iskonto, kTotals.kdv, kTotals.ozelvergi,
                                      kTotals.geneltoplam};
            const double ends[] = {10.5, 12.5, 15.5, 18.5, 20.5};
            for (int i = 0; i < 5; ++i) {
                // Indexing from the end requires the totals to be the page's last five texts.
                const PrintedText& t = page.texts[page.texts.size() - 5 + i];
                EXPECT_EQ(t.text, totals[i]);
                EXPECT_TRUE(t.alignRight && at(t.x, ends[i]) && at(t.y, c.ruleY + 0.5)) << i;
            }
        }
        // Rows over all pages add up to the input, so none is lost or repeated at a page turn.
        EXPECT_EQ(seen, c.rows);
    }
}

// A row's texts sit at the caption x positions: number, date and title left-aligned, amounts
// right-aligned at their columns' ends. The title keeps its first 18 characters, an emoji counting
// as one: the fourth case keeps both emoji and ends at "Ticaret", where 18 UTF-16 units would stop
// at "Ticar". A null özel vergi prints nothing, so the row has seven texts.
TEST(ReportPrintout, ARowPrintsEightColumnsWithTheTitleCutAndNothingForAMissingValue) {
    const A4Pdf a4(kWholeWidth);
    struct Case {
        QString title, printed;
    } cases[] = {{QStringLiteral("Şişli Ticaret Limited Şirketi"), QStringLiteral("Şişli Ticaret Limi")},
                 {QStringLiteral("Kısa Ad"), QStringLiteral("Kısa Ad")},
                 {QStringLiteral("Çağrı Işıklı Öğütücü"), QStringLiteral("Çağrı Işıklı Öğütü")},
                 {QStringLiteral("Ek 😀😀 Ürün Ticaret Ltd"), QStringLiteral("Ek 😀😀 Ürün Ticaret")}};
    for (const Case& c : cases) {
        auto r = rows(1);
        r[0].musteri_adi = c.title;
        // A negative amount wider than its column's usual values is still set right-aligned at the
        // column's end.
        r[0].iskonto = QStringLiteral("-12.345,67");
        r[0].ozelvergi = std::nullopt;
        const PrintedPage page = layoutInvoiceReport(r, kTotals, a4.page()).pages[0];
        QList<PrintedText> row;
        for (const auto& t : page.texts) {
            // With one row only its texts lie at 3.7: the captions are at 3 and the totals at 5.7.
            if (at(t.y, 3.7)) row << t;
        }
        ASSERT_EQ(row.size(), 7) << c.title.toStdString();
        const struct {
            QString text;
            double x;
            bool right;
        } expected[] = {{"100", 1, false},          {"01.02.2025", 3, false}, {c.printed, 5, false},
                        {"1.000,00", 10.5, true},   {"-12.345,67", 12.5, true}, {"180,00", 15.5, true},
                        {"1.165,00", 20.5, true}};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(row[i].text, expected[i].text);
            EXPECT_TRUE(at(row[i].x, expected[i].x) && row[i].alignRight == expected[i].right) << i;
        }
    }
}

// Whatever the edges of A4 and however wide the totals up to the widest the
// report gives: every text stays inside the printable area and clear of the
// next one on its line, every total ends where its column's amounts end, and
// the columns that have room where they stand keep their places.
TEST(ReportPrintout, EveryTextStaysInsideThePrintableAreaAndApartWhateverTheTotals) {
    // keptColumns counts the amount columns, from the left, whose heading and amounts are checked
    // at their nominal places; at 18 pt side edges only the first three are checked.
    const struct Edges {
        const char* name;
        QMarginsF pt;
        int keptColumns;  // amount columns, from the left, at their own places
    } edges[] = {{"0/0", {0, 0, 0, 0}, 5},
                 {"5/5", {5, 5, 5, 5}, 5},
                 {"18/12", {18, 12, 18, 12}, 3},
                 {"18/36", {18, 36, 18, 36}, 3}};
    // oneLine marks totals narrow enough to share the caption's line at x 5; the widest are
    // checked only to end where their column's amounts end.
    const struct Totals {
        const char* name;
        ReportTotals texts;
        bool oneLine;  // on the one totals line, the caption at X 5
    } totalsCases[] = {
        {"as wide as the columns", {"10.000,00", "200,00", "1.800,00", "50,00", "11.650,00"}, true},
        {"the widest",
         {"99.999.999.999,91", "99.999.999.999,92", "99.999.999.999,93", "99.999.999.999,94", "99.999.999.999,95"},
         false},
        {"the widest, below zero",
         {"-99.999.999.999,91", "-99.999.999.999,92", "-99.999.999.999,93", "-99.999.999.999,94",
          "-99.999.999.999,95"},
         false},
    };
    // Each column's row amount and the first word of its caption, looked up in the PDF for the
    // column's right and left edges.
    const QStringList rowAmounts = {"1.000,00", "20,00", "180,00", "5,00", "1.165,00"};
    const QStringList headings = {"Ara", "İskonto", "K.D.V", "Özel", "Genel"};
    const double partX[] = {8, 11, 13, 16, 19}, partRight[] = {10.5, 12.5, 15.5, 18.5, 20.5};
    // A4 in points; a word may stray nearPt for PDF rounding, and two words on one line must stand
    // at least 0.05 cm apart.
    const double sheetWidth = 595.276, sheetHeight = 841.89, apartPt = 0.05 * test::kPt, nearPt = 0.5;
    for (const Edges& e : edges) {
        // Three rows, and the most rows a page takes less one: the totals right at its foot.
        A4Pdf sizing(e.pt);
        // bottom is the row limit in hundredths of a centimetre, the printable height less 2 cm.
        // Rows start at 370 and step 50, so (bottom - 370 + 49) / 50 is the number of rows a page
        // takes. For 0/0 edges, 2970 - 200 = 2770 gives 48, and 47 rows put the totals at the
        // page's foot.
        const int bottom = int(std::lround(sizing.page().heightCm * 100)) - 200;
        const int pageLessOne = (bottom - 370 + 49) / 50 - 1;
        for (const int rowCount : {3, pageLessOne}) {
            for (const Totals& t : totalsCases) {
                SCOPED_TRACE(testing::Message() << e.name << ", " << rowCount << " rows, totals " << t.name);
                // A fresh A4Pdf per case gives each PDF its own folder, so the words read back are
                // this case's alone.
                A4Pdf a4(e.pt);
                a4.print(layoutInvoiceReport(rows(rowCount), t.texts, a4.page()));
                const QList<test::PdfWord> words = test::pdfWordsBelowThePage(a4.path());
                const double left = e.pt.left(), right = sheetWidth - e.pt.right();
                int printedRows = 0;
                for (const test::PdfWord& w : words) {
                    // Each title's first word, so the count equals the rows printed.
                    printedRows += w.text == QStringLiteral("Müşteri");
                    EXPECT_TRUE(w.xMin >= left - nearPt && w.xMax <= right + nearPt && w.yMin >= e.pt.top() - nearPt &&
                                w.yMax <= sheetHeight - e.pt.bottom() + nearPt)
                        << w.text.toStdString() << " at " << w.xMin << ".." << w.xMax << ", " << w.yMin << ".."
                        << w.yMax << " pt, page " << w.page;
                    for (const test::PdfWord& v : words) {
                        // Compares w with every other word on the same page whose top is within 1
                        // pt of w's (the same line) and that starts at or to the right of w: each
                        // must begin apartPt after w ends.
                        if (&v == &w || v.page != w.page || std::abs(v.yMin - w.yMin) > 1 || v.xMin < w.xMin) continue;
                        EXPECT_GE(v.xMin - w.xMax, apartPt) << w.text.toStdString() << " runs into " << v.text.toStdString();
                    }
                }
                EXPECT_EQ(printedRows, rowCount);
                const QString totals[] = {t.texts.aratoplam, t.texts.iskonto, t.texts.kdv, t.texts.ozelvergi,
                                          t.texts.geneltoplam};
                const auto caption = test::findWord(words, QStringLiteral("Rapor"));
                ASSERT_TRUE(caption);
                for (int k = 0; k < 5; ++k) {
                    // Every row carries the same amounts, so any printed one marks its column's
                    // right edge.
                    const auto total = test::findWord(words, totals[k]), amount = test::findWord(words, rowAmounts[k]);
                    ASSERT_TRUE(total && amount) << totals[k].toStdString();
                    EXPECT_NEAR(total->xMax, amount->xMax, nearPt) << totals[k].toStdString();
                    if (t.oneLine) EXPECT_NEAR(total->yMin, caption->yMin, nearPt) << totals[k].toStdString();
                    // Columns past keptColumns skip the position checks; only their alignment with
                    // the totals holds.
                    if (k >= e.keptColumns) continue;
                    EXPECT_NEAR(amount->xMax, left + partRight[k] * test::kPt, nearPt) << totals[k].toStdString();
                    const auto heading = test::findWord(words, headings[k]);
                    ASSERT_TRUE(heading);
                    EXPECT_NEAR(heading->xMin, left + partX[k] * test::kPt, nearPt) << headings[k].toStdString();
                }
                // The caption's place is checked only when the totals share its line.
                if (t.oneLine) EXPECT_NEAR(caption->xMin, left + 5 * test::kPt, nearPt);
            }
        }
    }
}
