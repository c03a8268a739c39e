// The list printout reaches the invoice printer of the print settings, through
// a private CUPS scheduler.
#include "catalog/screens/catalog_list_screen.h"
#include "catalog/catalog_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include "shell/services/live_print_settings.h"
#include "shell/settings_store.h"
#include "platform/printing/pdf_words.h"
#include "platform/printing/paper_forms.h"
#include "platform/printing/printers.h"
#include "platform/printing/cups_suite.h"

#include <algorithm>

using namespace belgeon;
using belgeon::test::PrivateCups;
using belgeon::test::ScriptedDialogs;

namespace {

class InvoicePrinterList : public belgeon::test::CupsSuite<belgeon::test::CatalogFixture> {
protected:
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addFilePrinter(QStringLiteral("FaturaYazici"));
            c.addFilePrinter(QStringLiteral("Diger"));
            // Its default paper A5, whose printable area is the whole sheet; A4's leaves 18 and 36 pt.
            c.addPdfFilePrinter(QStringLiteral("A5Yazici"), "18 36 577 806");
            PrivateCups::run(QStringLiteral("lpadmin"), {"-p", "A5Yazici", "-o", "PageSize=A5"});
            c.addPdfFilePrinterOn(QStringLiteral("A4Yazici"), "A4", "18 36 577 806");
            c.setDefault(QStringLiteral("Diger"));
        });
        belgeon::test::ensureCatalogApplication();
    }
    // The printer comes from the live invoice print settings, loaded afresh for
    // each test from its own program folder.
    void SetUp() override {
        CupsSuite::SetUp();
        writeFactoryLayoutFiles(tmp.file(kLayoutFolderName), dbPath);
        ProgramSettings::instance().unload();
        LivePrintSettings::invoice().unload();
    }
    void TearDown() override {
        LivePrintSettings::invoice().unload();
        ProgramSettings::instance().unload();
        CupsSuite::TearDown();
    }
    void setInvoicePrinter(const QString& name) {
        Database::open(dbPath).execute(QStringLiteral("UPDATE AYARLAR SET yazici = ? WHERE id = 1"), {name});
    }
    // The pages of the job a queue received; 0 when it received none.
    int pagesPrintedOn(const QString& printer) {
        EXPECT_TRUE(cups->waitUntilIdle(printer)) << cups->log().toStdString();
        if (!QFile::exists(cups->outputPath(printer))) return 0;
        const QString pdf = cups->folder() + QStringLiteral("/out/") + printer + QStringLiteral(".pdf");
        PrivateCups::run(QStringLiteral("ps2pdf"), {cups->outputPath(printer), pdf});
        const QString info = belgeon::test::runTool(QStringLiteral("pdfinfo"), {pdf});
        static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
        const auto m = pages.match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    void clearOutputs() {
        for (const char* q : {"FaturaYazici", "Diger"}) QFile::remove(cups->outputPath(QString::fromLatin1(q)));
    }
    ScriptedDialogs dialogs;
};

}  // namespace

// Where the pages land: positions on the page are read back from a PDF in
// the printout test; here the job must reach the right queue, whole.
TEST_F(InvoicePrinterList, TheListPrintsOnTheInvoicePrinterWhichStaysCurrent) {
    for (int i = 0; i < 50; ++i) addCustomer(QStringLiteral("K%1").arg(i), QStringLiteral("Işık"));
    setInvoicePrinter(QStringLiteral("FaturaYazici"));
    clearOutputs();
    CatalogListScreen screen(ListKind::Customers);
    screen.yazdir();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(currentPrinterName(), QStringLiteral("FaturaYazici"));
    EXPECT_GE(pagesPrintedOn(QStringLiteral("FaturaYazici")), 2);  // 50 rows do not fit one page
    EXPECT_EQ(pagesPrintedOn(QStringLiteral("Diger")), 0);
}

TEST_F(InvoicePrinterList, AnUnknownInvoicePrinterLeavesTheCurrentPrinterInUse) {
    addProduct(QStringLiteral("U1"), QStringLiteral("Çay"));
    setInvoicePrinter(QStringLiteral("YokBoyleYazici"));
    clearOutputs();
    CatalogListScreen screen(ListKind::Products);
    screen.yazdir();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(currentPrinterName(), QStringLiteral("Diger"));
    EXPECT_EQ(pagesPrintedOn(QStringLiteral("Diger")), 1);
    EXPECT_EQ(pagesPrintedOn(QStringLiteral("FaturaYazici")), 0);
}

// A list names no paper form: it goes out on the paper the queue holds by
// default, also after an invoice chose its paper form there, from the corner
// of its printable area, and each page takes the rows that fit there. Its
// captions reach past A5's 14,85 cm: the list is drawn smaller, the heading
// keeps its place on both axes alike, and the higher page that leaves holds
// rows from 3,7 to 23,7 cm, 41 a page (A4 would take 48).
TEST_F(InvoicePrinterList, TheListGoesOutOnTheQueuesDefaultPaperPagedForIt) {
    for (int i = 0; i < 50; ++i) addCustomer(QStringLiteral("K%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Işık"));
    setInvoicePrinter(QStringLiteral("A5Yazici"));
    ASSERT_TRUE(selectPrinter(QStringLiteral("A5Yazici")));
    ASSERT_TRUE(kagit_formu_sec(QStringLiteral("Fatura")).formFound);
    CatalogListScreen screen(ListKind::Customers);
    screen.yazdir();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    ASSERT_TRUE(cups->waitUntilIdle(QStringLiteral("A5Yazici"))) << cups->log().toStdString();
    QList<test::PdfPage> pages;
    const QList<test::PdfWord> words = test::pdfWords(cups->pdfOutputPath(QStringLiteral("A5Yazici")), &pages);
    ASSERT_EQ(pages.size(), 2);
    static const QRegularExpression code(QStringLiteral("^K\\d\\d$"));
    const int rows[] = {41, 9};
    for (int p = 0; p < 2; ++p) {
        EXPECT_NEAR(pages[p].width, 421, 1) << "page " << p + 1 << ": " << pages[p].width;
        EXPECT_NEAR(pages[p].height, 595, 1) << "page " << p + 1;
        const QList<test::PdfWord> on = test::wordsOnPage(words, p + 1);
        // The driver rounds A5 up to 421 pt (A5 is 419,5): the print system centres the page on it.
        const auto heading = test::findWord(on, QStringLiteral("MÜŞTERİ"));
        ASSERT_TRUE(heading);
        const double scale = heading->xMin / (9 * test::kPt);
        EXPECT_TRUE(scale > 0.7 && scale < 0.9) << scale;
        EXPECT_TRUE(test::hasWordAt(on, QStringLiteral("MÜŞTERİ"), 9 * scale, 1 * scale, {0, 0}, 0.03))
            << test::placesOf(on, QStringLiteral("MÜŞTERİ"), {0, 0}).toStdString();
        EXPECT_EQ(std::count_if(on.begin(), on.end(), [](const test::PdfWord& w) { return code.match(w.text).hasMatch(); }),
                  rows[p])
            << "page " << p + 1;
    }
}

// Long titles and names on A4 and on A5: a value wider than its column is cut
// at the column's edge, so no word of the printed pages lies over another, each
// row still begins with its title, and every other column keeps its place
// under its caption.
TEST_F(InvoicePrinterList, ValuesWiderThanTheirColumnsPrintOverNoOtherColumn) {
    constexpr int kRows = 30;
    // 103 and 62 characters.
    const QString title = QStringLiteral("Karadeniz Büyük Anadolu Gıda Tekstil İnşaat Turizm Otomotiv "
                                         "Pazarlama Sanayi ve Ticaret Limited Şirketi");
    const QString name = QStringLiteral("Çaykur Rize Turist Çayı Siyah Dökme Çay Büyük Boy Paket 5000gr");
    ASSERT_EQ(title.size(), 103);
    ASSERT_EQ(name.size(), 62);
    {
        Database db = Database::open(dbPath);
        for (int i = 0; i < kRows; ++i) {
            CustomerRecord c;
            c.KODU = QStringLiteral("K%1").arg(i, 2, 10, QChar(u'0'));
            c.ADI_SOYADI = title;
            c.telefonu = QStringLiteral("02125555555");
            c.vergidairesi = QStringLiteral("Boğaziçi Kurumlar Vergi Dairesi");
            c.vergino = QStringLiteral("12345678901");
            db.insert(tables::MUSTERI, recordValues(c));
        }
    }
    for (int i = 0; i < kRows; ++i) addProduct(QStringLiteral("U%1").arg(i, 2, 10, QChar(u'0')), name, QStringLiteral("1.234,56"));
    const struct List {
        ListKind kind;
        QString firstWord;           // the title's first word, on each row
        QString column, caption;  // a column after it: each row's value under its caption
    } lists[] = {{ListKind::Customers, QStringLiteral("Karadeniz"), QStringLiteral("02125555555"), QStringLiteral("Telefon")},
                 {ListKind::Products, QStringLiteral("Çaykur"), QStringLiteral("Adet"), QStringLiteral("Birimi")}};
    for (const char* queue : {"A4Yazici", "A5Yazici"}) {
        const QString printer = QString::fromLatin1(queue);
        for (const List& list : lists) {
            SCOPED_TRACE(testing::Message() << queue << ", " << list.firstWord.toStdString());
            setInvoicePrinter(printer);
            LivePrintSettings::invoice().unload();
            QFile::remove(cups->pdfOutputPath(printer));
            CatalogListScreen(list.kind).yazdir();
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
            ASSERT_TRUE(cups->waitUntilIdle(printer)) << cups->log().toStdString();
            QList<test::PdfPage> pages;
            const QList<test::PdfWord> words = test::pdfWords(cups->pdfOutputPath(printer), &pages);
            ASSERT_FALSE(pages.isEmpty());
            // No two words of a page share any of their area.
            int overlaps = 0;
            for (qsizetype a = 0; a < words.size(); ++a) {
                for (qsizetype b = a + 1; b < words.size(); ++b) {
                    const test::PdfWord &u = words[a], &v = words[b];
                    if (u.page != v.page || u.xMax <= v.xMin || v.xMax <= u.xMin || u.yMax <= v.yMin || v.yMax <= u.yMin)
                        continue;
                    if (++overlaps <= 5)
                        ADD_FAILURE() << u.text.toStdString() << " (" << u.xMin << ".." << u.xMax << ") over "
                                      << v.text.toStdString() << " (" << v.xMin << ".." << v.xMax << "), y " << u.yMin
                                      << ", page " << u.page;
                }
            }
            EXPECT_EQ(overlaps, 0);
            int begun = 0, placed = 0;
            for (int p = 1; p <= pages.size(); ++p) {
                const QList<test::PdfWord> on = test::wordsOnPage(words, p);
                const auto caption = test::findWord(on, list.caption);
                ASSERT_TRUE(caption) << list.caption.toStdString() << " on page " << p;
                for (const test::PdfWord& w : on) {
                    begun += w.text == list.firstWord;
                    if (w.text == list.column) {
                        EXPECT_NEAR(w.xMin, caption->xMin, 0.05) << "page " << p << ", y " << w.yMin;
                        ++placed;
                    }
                }
            }
            EXPECT_EQ(begun, kRows);
            EXPECT_EQ(placed, kRows);
        }
    }
}
