// Named paper forms on the current printer of a private CUPS scheduler.
// Runs under tr_TR.UTF-8 (decimal comma) and en_US.UTF-8 (decimal point).
#include "platform/printing/paper_forms.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "platform/printing/printer_target.h"
#include "platform/printing/pdf_words.h"
#include "platform/printing/printers.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/qt_app.h"
#include "test_support.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

class PaperFormsTest : public belgeon::test::CupsSuite<::testing::Test> {
protected:
    // Runs once for the suite. BelgeonPdf throws its jobs away, so only its paper sizes matter.
    // BelgeonFile writes each job as PostScript to cups->outputPath, which printedPageSize reads
    // back.
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addSilentPrinter(QStringLiteral("BelgeonPdf"));
            c.addFilePrinter(QStringLiteral("BelgeonFile"));
        });
        ensureApplication();
    }
    // The page size (points) of one document printed on the current printer.
    static QString printedPageSize() {
        auto page = PrinterTarget::forCurrentPrinter();
        page->drawLine(1, 1, 2, 2);
        // A failure comes back as text in place of a size, so the caller's EXPECT_EQ prints the
        // reason.
        if (!page->endDocument()) return page->errorText();
        if (!cups->waitUntilIdle(currentPrinterName())) return QStringLiteral("job stuck");
        const QString pdf = cups->folder() + QStringLiteral("/out/size.pdf");
        // The file queue writes PostScript, and ps2pdf turns it into a PDF so that pdfinfo can
        // report the page size.
        PrivateCups::run(QStringLiteral("ps2pdf"), {cups->outputPath(currentPrinterName()), pdf});
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        const int at = info.indexOf(QStringLiteral("Page size:"));
        // "Page size:" is 10 characters, so the value runs from at + 10 to the end of that line,
        // e.g. "595 x 425 pts". Without the label, the whole pdfinfo output is returned and shown
        // by the failing comparison.
        return at < 0 ? info : info.mid(at + 10, info.indexOf(u'\n', at) - at - 10).trimmed();
    }
};

}  // namespace

TEST_F(PaperFormsTest, AKnownFormIsSelectedAndAnUnknownOneLeavesThePrintersOwnPaper) {
    ASSERT_TRUE(selectPrinter(QStringLiteral("BelgeonPdf")));
    // A found form and an unknown one both give result 1. formFound tells them apart, and only a
    // found form becomes the current paper.
    PaperFormSelection s = kagit_formu_sec(QStringLiteral("Fatura"));
    EXPECT_EQ(s.result, 1);
    EXPECT_TRUE(s.formFound);
    ASSERT_TRUE(currentPaper());
    EXPECT_EQ(currentPaper()->name(), QStringLiteral("Fatura"));

    s = kagit_formu_sec(QStringLiteral("Yok Böyle Form"));
    EXPECT_EQ(s.result, 1);
    EXPECT_FALSE(s.formFound);
    // An unknown name clears the Fatura chosen before, so the printer's own paper is used.
    EXPECT_FALSE(currentPaper());

    s = kagit_formu_sec(QStringLiteral("fatura"));  // names compare exactly
    EXPECT_EQ(s.result, 1);
    EXPECT_FALSE(s.formFound);

    const auto size = paperFormSizeCm(QStringLiteral("Fatura"));
    ASSERT_TRUE(size);
    // Fatura is 595 x 425 points in the driver. At kPt = 72 / 2.54 ≈ 28.35 points per cm, that is
    // about 20.99 x 14.99 cm.
    EXPECT_NEAR(size->width(), 595 / kPt, 0.01);
    EXPECT_NEAR(size->height(), 425 / kPt, 0.01);
    EXPECT_FALSE(paperFormSizeCm(QStringLiteral("Yok")));
}

TEST_F(PaperFormsTest, TheSelectedFormReachesTheNextDocument) {
    ASSERT_TRUE(selectPrinter(QStringLiteral("BelgeonFile")));
    ASSERT_EQ(kagit_formu_sec(QStringLiteral("Fatura")).result, 1);
    EXPECT_EQ(printedPageSize(), QStringLiteral("595 x 425 pts"));
    // an unknown name: the driver's own paper (A4 in this driver)
    ASSERT_EQ(kagit_formu_sec(QStringLiteral("Yok")).result, 1);
    EXPECT_EQ(printedPageSize(), QStringLiteral("595 x 842 pts (A4)"));
}

TEST_F(PaperFormsTest, APrinterThatCannotBeOpenedGivesZero) {
    ASSERT_TRUE(cups->addFilePrinter(QStringLiteral("Gecici")));
    ASSERT_TRUE(selectPrinter(QStringLiteral("Gecici")));
    ASSERT_EQ(kagit_formu_sec(QStringLiteral("Fatura")).result, 1);
    // The printer stays current by name after its queue is gone. Only then does the same call give
    // 0, which an unknown form alone never gives.
    ASSERT_TRUE(cups->removePrinter(QStringLiteral("Gecici")));
    const PaperFormSelection s = kagit_formu_sec(QStringLiteral("Fatura"));
    EXPECT_EQ(s.result, 0);
    EXPECT_FALSE(s.formFound);

    ScriptedDialogs dialogs;
    DialogMessageSink boxes;
    showPaperFormFailure(boxes);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().text, QStringLiteral("Unable to retrieve From name"));
    EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Operation halted!"));
    EXPECT_EQ(dialogs.messages().first().icon, MsgIcon::Exclamation);
}

// A preview's answer while its printer cannot be opened (removed from the
// print server, as when the server is down): kept for a while, so that a
// redraw asks nothing; the first draw after that asks again and finds the
// printer back. A good answer is kept however long.
TEST_F(PaperFormsTest, AFailedAnswerIsAskedAgainAfterAWhile) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point now = Clock::now();
    // The lambda reads now by reference, so adding to now below moves the time PaperFormAnswer
    // sees without waiting. The real clock is put back at the end.
    PaperFormAnswer::clock() = [&] { return now; };
    ASSERT_TRUE(cups->addFilePrinter(QStringLiteral("Donen")));
    ASSERT_TRUE(selectPrinter(QStringLiteral("Donen")));
    ASSERT_TRUE(cups->removePrinter(QStringLiteral("Donen")));
    PaperFormAnswer answer;
    EXPECT_FALSE(answer.forForm(QStringLiteral("Fatura")).selected);

    ASSERT_TRUE(cups->addFilePrinter(QStringLiteral("Donen")));
    // This is one second short of kRetryAfter after the failed answer: the printer is back, but
    // the kept failure is still returned.
    now += PaperFormAnswer::kRetryAfter - std::chrono::seconds(1);
    EXPECT_FALSE(answer.forForm(QStringLiteral("Fatura")).selected);  // kept: a redraw asks nothing
    // Now one second past kRetryAfter, so forForm asks again and finds the printer.
    now += std::chrono::seconds(2);
    const PaperFormAnswer::Answer& back = answer.forForm(QStringLiteral("Fatura"));
    EXPECT_TRUE(back.selected);
    EXPECT_TRUE(back.printout);

    ASSERT_TRUE(cups->removePrinter(QStringLiteral("Donen")));
    // Ten retry times later, with the printer gone again, the kept good answer is still returned.
    now += 10 * PaperFormAnswer::kRetryAfter;
    EXPECT_TRUE(answer.forForm(QStringLiteral("Fatura")).selected);  // a good answer stands
    PaperFormAnswer::clock() = [] { return Clock::now(); };
}

TEST_F(PaperFormsTest, ListLinesShowNameSizeAndPosition) {
    // The expected text follows the locale's decimal separator: 209,9 under Turkish, 209.9 under
    // English.
    const bool comma = QLocale().decimalPoint() == QStringLiteral(",");
    ASSERT_TRUE(selectPrinter(QStringLiteral("BelgeonPdf")));
    const QList<QPageSize> sizes = printerPaperSizes(QStringLiteral("BelgeonPdf"));
    const QStringList lines = currentPrinterPaperFormLines();
    // There is one line per paper size, in the same order, so line i ends with (i + 1).
    ASSERT_EQ(lines.size(), sizes.size());
    int fatura = -1, a4 = -1;
    for (int i = 0; i < sizes.size(); ++i) {
        if (sizes[i].name() == QStringLiteral("Fatura")) fatura = i;
        if (sizes[i].name() == QStringLiteral("A4")) a4 = i;
    }
    ASSERT_GE(fatura, 0);
    ASSERT_GE(a4, 0);
    // 595 x 425 points at 25.4 mm per 72 points give 209.9 x 149.9 mm with one decimal. A4's whole
    // millimetres are written without one.
    EXPECT_EQ(lines[fatura], comma ? QStringLiteral("Fatura - 209,9 mm X 149,9 mm   (%1)").arg(fatura + 1)
                                   : QStringLiteral("Fatura - 209.9 mm X 149.9 mm   (%1)").arg(fatura + 1));
    EXPECT_EQ(lines[a4], QStringLiteral("A4 - 210 mm X 297 mm   (%1)").arg(a4 + 1));

    // The number in brackets is the one passed in, 12 here.
    const QPageSize letterish(QSizeF(215.9, 1200), QPageSize::Millimeter, QStringLiteral("Uzun"));
    EXPECT_EQ(paperFormLine(letterish, 12), comma ? QStringLiteral("Uzun - 215,9 mm X 1200 mm   (12)")
                                                  : QStringLiteral("Uzun - 215.9 mm X 1200 mm   (12)"));
}

// The name ends at the first blank-hyphen-blank: a later one stays out of the name, and a hyphen
// inside a word stays in it.
TEST(PaperFormNames, ANameIsTheLineUpToTheFirstBlankHyphen) {
    EXPECT_EQ(paperFormNameOfLine(QStringLiteral("A4 - 210 mm X 297 mm   (1)")), QStringLiteral("A4"));
    EXPECT_EQ(paperFormNameOfLine(QStringLiteral("Fatura - Kısa - 210 mm X 150 mm   (3)")),
              QStringLiteral("Fatura"));
    EXPECT_EQ(paperFormNameOfLine(QStringLiteral("Ön-Baskılı - 1 mm X 2 mm   (2)")),
              QStringLiteral("Ön-Baskılı"));
}
