// The report printed to a PDF and read back.
#include "catalog/screens/list_printing.h"
#include "platform/printing/page_target.h"
#include "platform/printing/pdf_words.h"
#include "reports/screens/invoice_report_screen.h"
#include "reports/report_fixture.h"

#include <QPageSize>

using namespace belgeon;
using belgeon::test::kPt;
using belgeon::test::PdfWord;

namespace {

// Prints the invoice report into a PDF through the screen's print hook and reads every word back
// with its page and position, so tests can check where text lands.
class ReportPrinting : public test::ReportFixture {
protected:
    // The print hook is static, so it is reset here; otherwise later tests would still print into
    // this fixture's PDF.
    void TearDown() override {
        InvoiceReportScreen::printTarget() = nullptr;
        ReportFixture::TearDown();
    }
    // Prints on A4 with 0.5 cm margins (printable height 28.7 cm).
    QList<PdfWord> print(QList<test::PdfPage>* pages) {
        const QString pdf = tmp.file(QStringLiteral("rapor.pdf"));
        // The hook makes an A4 PDF page target. A fresh screen runs topla() and then yazdir()
        // before the words are read back.
        InvoiceReportScreen::printTarget() = [pdf] {
            return pageListTarget(PageTarget::forPdf(pdf, QPageSize(QPageSize::A4), QMarginsF(0.5, 0.5, 0.5, 0.5)));
        };
        InvoiceReportScreen screen;
        screen.topla();
        screen.yazdir();
        return test::pdfWords(pdf, pages);
    }
    static QList<PdfWord> onPage(const QList<PdfWord>& words, int page) {
        QList<PdfWord> out;
        for (const auto& w : words) {
            if (w.page == page) out << w;
        }
        return out;
    }
    // Positions are measured from the paper's edge, so the 0.5 cm margin is added: a word at 9 cm
    // must start at 9.5 × kPt, within 0.8 across and 1.5 down.
    static void expectLeft(const QList<PdfWord>& words, const QString& text, double xCm, double yCm) {
        const auto w = test::findWord(words, text);
        ASSERT_TRUE(w) << text.toStdString();
        EXPECT_NEAR(w->xMin, (0.5 + xCm) * kPt, 0.8) << text.toStdString();
        EXPECT_NEAR(w->yMin, (0.5 + yCm) * kPt, 1.5) << text.toStdString();
    }
    // The right edge is turned back into centimetres and the margin taken off, and must fall
    // within 0.03 cm of the column edge.
    static void expectRight(const QList<PdfWord>& words, const QString& text, double rightCm, double yCm) {
        const auto w = test::findWord(words, text);
        ASSERT_TRUE(w) << text.toStdString();
        EXPECT_NEAR(w->xMax / kPt - 0.5, rightCm, 0.03) << text.toStdString();
        EXPECT_NEAR(w->yMin, (0.5 + yCm) * kPt, 1.5) << text.toStdString();
    }
    test::ScriptedDialogs dialogs;
};

}  // namespace

// 46 rows fill the first page and turn it; the second holds the heading, the
// rule and the totals. Amounts of any width end at their column's edge.
TEST_F(ReportPrinting, RowsAndTotalsStandAtTheirPlacesOnThePages) {
    ProgramSettings::instance().edit().amountDecimals = QStringLiteral("2");
    const QStringList amounts = {"1,00", "12.345,67", "123.456.789,01"};
    // The amounts cycle by i % 3; the fourth amount column is left empty in every row.
    for (int i = 0; i < 46; ++i) {
        const QString a = amounts[i % 3];
        addSummary("A", 1000 + i, "01.02.2025", QStringLiteral("K%1").arg(i),
                   QStringLiteral("Şişli Ticaret Limited Şirketi %1").arg(i), {a, a, a, std::nullopt, a});
    }
    QList<test::PdfPage> pages;
    const QList<PdfWord> words = print(&pages);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    ASSERT_EQ(pages.size(), 2);
    for (int p = 1; p <= 2; ++p) {
        const auto page = onPage(words, p);
        expectLeft(page, QStringLiteral("FATURA"), 9, 1);
        expectLeft(page, QStringLiteral("Ünvan"), 5, 3);
        expectLeft(page, QStringLiteral("Ara"), 8, 3);
        expectLeft(page, QStringLiteral("Genel"), 19, 3);
    }
    const auto first = onPage(words, 1);
    // Rows are 0.5 cm apart starting at 3.7 cm, so row 46 (invoice 1045) stands at 3.7 + 45 × 0.5
    // = 26.2 cm.
    for (int i = 0; i < 3; ++i) {
        const double y = 3.7 + 0.5 * i;
        expectLeft(first, QString::number(1000 + i), 1, y);
        QList<PdfWord> row;
        for (const auto& w : first) {
            if (std::abs(w.yMin - (0.5 + y) * kPt) < 1.5) row << w;
        }
        // Ara Toplam, İskonto, K.D.V and Genel Toplam end at 10.5, 12.5, 15.5 and 20.5.
        QList<double> rights;
        for (const auto& w : row) {
            if (w.text == amounts[i]) rights << w.xMax / kPt - 0.5;
        }
        // Four of the five amount columns hold the row's amount; the empty one prints nothing.
        ASSERT_EQ(rights.size(), 4) << i;
        const double edges[] = {10.5, 12.5, 15.5, 20.5};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(rights[k], edges[k], 0.03) << amounts[i].toStdString();
    }
    expectLeft(first, QStringLiteral("1045"), 1, 26.2);
    const auto second = onPage(words, 2);
    expectLeft(second, QStringLiteral("Rapor"), 5, 5.2);
    // 15 rows of each amount (16 of the first): the totals.
    expectRight(second, QStringLiteral("1.852.037.036,20"), 10.5, 5.2);
    // The total of the empty column prints as 0,00 and ends at 18.5 cm.
    expectRight(second, QStringLiteral("0,00"), 18.5, 5.2);
    EXPECT_EQ(test::findWord(second, QStringLiteral("1000")), std::nullopt);
}
