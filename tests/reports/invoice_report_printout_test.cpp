#include "reports/invoice_report_printout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace belgeon;

namespace {

const ReportTotals kTotals{"1.000,00", "20,00", "180,00", "0,00", "1.160,00"};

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
        r.geneltoplam = QStringLiteral("1.160,00");
        out.push_back(r);
    }
    return out;
}

bool at(double a, double b) { return std::abs(a - b) < 1e-9; }

std::optional<PrintedText> find(const PrintedPage& page, const QString& text) {
    for (const auto& t : page.texts) {
        if (t.text == text) return t;
    }
    return std::nullopt;
}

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

// A4 PDF with 0.5 cm margins: printable height 28.7 cm, pages turn once the
// next row reaches 26.7 cm, after the last row too.
TEST(ReportPrintout, PagesRuleAndTotalsLine) {
    struct Case {
        int rows;
        int pages;
        int lastPageRows;
        double lastRowY, ruleY;
    } cases[] = {{0, 1, 0, 0, 4.7}, {1, 1, 1, 3.7, 5.2}, {45, 1, 45, 25.7, 27.2}, {46, 2, 0, 0, 4.7},
                 {47, 2, 1, 3.7, 5.2}, {92, 3, 0, 0, 4.7}};
    for (const Case& c : cases) {
        const ListPrintout p = layoutInvoiceReport(rows(c.rows), kTotals, 28.7);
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
            for (int i = 0; i < ys.size(); ++i) EXPECT_TRUE(at(ys[i], 3.7 + 0.5 * i)) << ys[i];
            seen += int(ys.size());
            const bool last = pg + 1 == p.pages.size();
            EXPECT_EQ(page.lines.size(), last ? 9 : 8);
            if (!last) {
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
                const PrintedText& t = page.texts[page.texts.size() - 5 + i];
                EXPECT_EQ(t.text, totals[i]);
                EXPECT_TRUE(t.alignRight && at(t.x, ends[i]) && at(t.y, c.ruleY + 0.5)) << i;
            }
        }
        EXPECT_EQ(seen, c.rows);
    }
}

TEST(ReportPrintout, ARowPrintsEightColumnsWithTheTitleCutAndNothingForAMissingValue) {
    struct Case {
        QString title, printed;
    } cases[] = {{QStringLiteral("Şişli Ticaret Limited Şirketi"), QStringLiteral("Şişli Ticaret Limi")},
                 {QStringLiteral("Kısa Ad"), QStringLiteral("Kısa Ad")},
                 {QStringLiteral("Çağrı Işıklı Öğütücü"), QStringLiteral("Çağrı Işıklı Öğütü")},
                 {QStringLiteral("Ek 😀😀 Ürün Ticaret Ltd"), QStringLiteral("Ek 😀😀 Ürün Ticaret")}};
    for (const Case& c : cases) {
        auto r = rows(1);
        r[0].musteri_adi = c.title;
        r[0].iskonto = QStringLiteral("-12.345,67");
        r[0].ozelvergi = std::nullopt;
        const PrintedPage page = layoutInvoiceReport(r, kTotals, 28.7).pages[0];
        QList<PrintedText> row;
        for (const auto& t : page.texts) {
            if (at(t.y, 3.7)) row << t;
        }
        ASSERT_EQ(row.size(), 7) << c.title.toStdString();
        const struct {
            QString text;
            double x;
            bool right;
        } expected[] = {{"100", 1, false},          {"01.02.2025", 3, false}, {c.printed, 5, false},
                        {"1.000,00", 10.5, true},   {"-12.345,67", 12.5, true}, {"180,00", 15.5, true},
                        {"1.160,00", 20.5, true}};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(row[i].text, expected[i].text);
            EXPECT_TRUE(at(row[i].x, expected[i].x) && row[i].alignRight == expected[i].right) << i;
        }
    }
}
