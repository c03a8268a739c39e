#include "catalog/screens/catalog_list_screen.h"
#include "catalog/screens/list_printing.h"
#include "catalog/catalog_fixture.h"
#include "platform/printing/page_target.h"
#include "platform/printing/pdf_words.h"

#include <QPageSize>

using namespace belgeon;
using belgeon::test::CatalogFixture;
using belgeon::test::PdfWord;
using belgeon::test::ScriptedDialogs;

namespace {

class ListPrinting : public CatalogFixture {
protected:
    // Prints the list on an A4 PDF with 1 cm margins (printable height 27.7 cm:
    // rows at 3.7 ... 25.2, 44 to a page) and reads its words back.
    QList<PdfWord> print(ListKind kind, QList<test::PdfPage>* pages) {
        const QString pdf = tmp.file(QStringLiteral("liste.pdf"));
        CatalogListScreen::printTarget() = [pdf] {
            return pageListTarget(PageTarget::forPdf(pdf, QPageSize(QPageSize::A4), QMarginsF(1, 1, 1, 1)));
        };
        CatalogListScreen screen(kind);
        screen.yazdir();
        CatalogListScreen::printTarget() = nullptr;
        pages->clear();
        return test::pdfWords(pdf, pages);
    }
    static QList<PdfWord> onPage(const QList<PdfWord>& words, int page) { return test::wordsOnPage(words, page); }
    static void expectAt(const QList<PdfWord>& words, const QString& text, double xCm, double yCm) {
        test::expectWordAt(words, text, xCm, yCm, 1);
    }
    ScriptedDialogs dialogs;
};

}  // namespace

// 88 customers fill two pages exactly: the last row falls on the threshold
// and no third page of headings alone follows. Every page carries the heading,
// the captions and the lines; rows stand 0.5 cm apart from 3.7 cm.
TEST_F(ListPrinting, CustomerListPagesFromThePdf) {
    for (int i = 0; i < 88; ++i)
        addCustomer(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Işık%1").arg(i),
                    QStringLiteral("T%1").arg(i));
    QList<test::PdfPage> pages;
    const QList<PdfWord> words = print(ListKind::Customers, &pages);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    for (int p = 1; p <= 2; ++p) {
        const auto page = onPage(words, p);
        expectAt(page, QStringLiteral("MÜŞTERİ"), 9, 1);
        expectAt(page, QStringLiteral("Ünvan"), 4, 3);
        expectAt(page, QStringLiteral("Telefon"), 10, 3);
        expectAt(page, QStringLiteral("Müşteri"), 1, 3);
        for (int r = 0; r < 44; ++r) {
            const int i = (p - 1) * 44 + r;
            expectAt(page, QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), 1, 3.7 + 0.5 * r);
            expectAt(page, QStringLiteral("Işık%1").arg(i), 4, 3.7 + 0.5 * r);
            expectAt(page, QStringLiteral("T%1").arg(i), 10, 3.7 + 0.5 * r);
        }
    }
}

TEST_F(ListPrinting, OneRowMoreStartsAThirdPageAndAnEmptyListPrintsTheHeadings) {
    QList<test::PdfPage> pages;
    QList<PdfWord> words = print(ListKind::Products, &pages);
    ASSERT_EQ(pages.size(), 1);
    expectAt(words, QStringLiteral("ÜRÜN"), 9, 1);
    expectAt(words, QStringLiteral("K.D.V"), 17, 3);
    for (int i = 0; i < 89; ++i) addProduct(QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Çay"));
    words = print(ListKind::Products, &pages);
    ASSERT_EQ(pages.size(), 3);
    const auto third = onPage(words, 3);
    expectAt(third, QStringLiteral("ÜRÜN"), 9, 1);
    expectAt(third, QStringLiteral("U088"), 1, 3.7);
}
