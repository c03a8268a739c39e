// The lists and the invoice report printed from their screens on the invoice
// printer's default paper, through a private CUPS scheduler, read back from the
// PDF the print system made: every word stands inside the printable area the
// driver declares, and none is missing.
#include "catalog/catalog_hooks.h"
#include "catalog/screens/catalog_list_screen.h"
#include "layout/factory.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/pdf_words.h"
#include "reports/report_fixture.h"
#include "reports/screens/invoice_report_screen.h"
#include "shell/services/live_print_settings.h"

#include <QFile>

#include <algorithm>
#include <functional>

using namespace belgeon;
using belgeon::test::localeForm;
using belgeon::test::PrivateCups;

namespace {

// A queue whose default paper is `paper` with the printable area `area`
// ("left bottom right top" in points, as the driver file writes it).
struct Queue {
    const char* name;
    const char* paper;
    const char* area;
};
const Queue kQueues[] = {
    {"A5Tam", "A5", "0 0 421 595"},
    {"A5Kenarli", "A5", "18 12 403 583"},
    {"A4Kenarli", "A4", "18 36 577 806"},
};

constexpr int kRows = 60;  // two pages on every paper

class PrintoutsOnPaper : public test::CupsSuite<test::ReportFixture> {
protected:
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            for (const Queue& q : kQueues) c.addPdfFilePrinterOn(QString::fromLatin1(q.name), q.paper, q.area);
        });
    }
    void SetUp() override {
        CupsSuite::SetUp();
        ProgramSettings::instance().edit().amountDecimals = QStringLiteral("2");
        writeFactoryLayoutFiles(tmp.file(kLayoutFolderName), dbPath);
        const QString db = dbPath;
        catalogHooks().databaseLocation = [db] { return db; };
        catalogHooks().defaultVatRate = [] { return QStringLiteral("18"); };
        Database d = Database::open(dbPath);
        for (int i = 0; i < kRows; ++i) {
            CustomerRecord c;
            c.KODU = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
            c.ADI_SOYADI = QStringLiteral("Işık Ticaret Limited");
            c.telefonu = QStringLiteral("02125555555");
            c.vergidairesi = QStringLiteral("Büyükmükellefler");
            c.vergino = QStringLiteral("12345678901");
            d.insert(tables::MUSTERI, recordValues(c));
            ProductRecord p;
            p.STOK_KODU = QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0'));
            p.STOK_ADI = QStringLiteral("Çay");
            p.FIYATI = localeForm("99.999.999.999,99");
            p.BIRIMI = QStringLiteral("Adet");
            p.VERGI_ORANI = QStringLiteral("18");
            d.insert(tables::STOK, recordValues(p));
            addSummary("A", 1000 + i, "01.02.2025", c.KODU, QStringLiteral("Işık Ticaret"),
                       {localeForm("99.999.999.999,91"), localeForm("99.999.999.999,92"),
                        localeForm("99.999.999.999,93"), localeForm("99.999.999.999,94"),
                        localeForm("99.999.999.999,95")});
        }
    }
    void TearDown() override {
        LivePrintSettings::invoice().unload();
        catalogHooks() = CatalogHooks{};
        CupsSuite::TearDown();
    }

    // Prints on the queue as the invoice printer and reads the job's words back.
    QList<test::PdfWord> printOn(const Queue& q, const std::function<void()>& print, QList<test::PdfPage>* pages) {
        const QString name = QString::fromLatin1(q.name);
        Database::open(dbPath).execute(QStringLiteral("UPDATE AYARLAR SET yazici = ? WHERE id = 1"), {name});
        LivePrintSettings::invoice().unload();
        QFile::remove(cups->pdfOutputPath(name));
        print();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(cups->waitUntilIdle(name)) << cups->log().toStdString();
        return test::pdfWords(cups->pdfOutputPath(name), pages);
    }

    test::ScriptedDialogs dialogs;
};

// Customer and product lists and the report, each on A5 with no edge and with
// 18/12 pt edges and on A4 with 18/36 pt edges: each word of the job lies in
// the printable area, and every row's figures are there (text off the sheet
// would be missing from what pdftotext reads).
TEST_F(PrintoutsOnPaper, EveryWordStaysInsideThePrintableAreaOfTheDefaultPaper) {
    const struct Printout {
        const char* name;
        std::function<void()> print;
        QStringList rowWords;   // words each row prints once
        QStringList pageWords;  // words of each page's heading
        QStringList lastWords;  // words printed once, after the rows
    } printouts[] = {
        {"customer list", [] { CatalogListScreen(ListKind::Customers).yazdir(); },
         {"Işık", "02125555555", "Büyükmükellefler", "12345678901"}, {"MÜŞTERİ", "Kodu", "No"}, {}},
        {"product list", [] { CatalogListScreen(ListKind::Products).yazdir(); },
         {"Çay", "Adet", localeForm("99.999.999.999,99"), "18"}, {"ÜRÜN", "Kodu", "K.D.V"}, {}},
        {"report",
         [] {
             InvoiceReportScreen screen;
             screen.topla();
             screen.yazdir();
         },
         {"01.02.2025", "Işık", "Ticaret", localeForm("99.999.999.999,91"), localeForm("99.999.999.999,92"),
          localeForm("99.999.999.999,93"), localeForm("99.999.999.999,94"), localeForm("99.999.999.999,95")},
         {"RAPORU", "No", "Genel"},
         {"Toplamları:", localeForm("5.999.999.999.994,60"), localeForm("5.999.999.999.997,00")}},
    };
    const auto count = [](const QList<test::PdfWord>& words, const QString& text) {
        return std::count_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == text; });
    };
    // What the PDF rounds: a glyph's width is kept in whole thousandths of the
    // font size (0.0045 pt at 9 pt), a place to a few decimals.
    constexpr double kRounding = 0.01;
    for (const Printout& p : printouts) {
        for (const Queue& q : kQueues) {
            SCOPED_TRACE(testing::Message() << p.name << " on " << q.name << " (" << q.area << ")");
            QList<test::PdfPage> pages;
            const QList<test::PdfWord> words = printOn(q, p.print, &pages);
            ASSERT_FALSE(pages.isEmpty());
            const QStringList area = QString::fromLatin1(q.area).split(u' ');
            const double left = area[0].toDouble(), bottom = area[1].toDouble(), right = area[2].toDouble(),
                         top = area[3].toDouble();
            for (const test::PdfWord& w : words) {
                const double height = pages[w.page - 1].height;
                EXPECT_TRUE(w.xMin >= left - kRounding && w.xMax <= right + kRounding &&
                            w.yMin >= height - top - kRounding && w.yMax <= height - bottom + kRounding)
                    << w.text.toStdString() << " at " << w.xMin << ".." << w.xMax << ", " << w.yMin << ".." << w.yMax
                    << " pt, page " << w.page;
            }
            for (const QString& text : p.rowWords) EXPECT_EQ(count(words, text), kRows) << text.toStdString();
            for (const QString& text : p.pageWords) EXPECT_EQ(count(words, text), pages.size()) << text.toStdString();
            for (const QString& text : p.lastWords) EXPECT_EQ(count(words, text), 1) << text.toStdString();
        }
    }
}

}  // namespace
