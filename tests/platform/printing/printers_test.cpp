// Printers, paper sizes and printing through a private CUPS scheduler.
#include "platform/printing/printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/printing/printer_target.h"
#include "platform/printing/pdf_words.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/qt_app.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

// BelgeonPdf is made the scheduler's default, which the current printer starts at until a test
// selects another.
class PrintersTest : public belgeon::test::CupsSuite<::testing::Test> {
protected:
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addSilentPrinter(QStringLiteral("BelgeonPdf"));
            c.addFilePrinter(QStringLiteral("BelgeonFile"));
            c.setDefault(QStringLiteral("BelgeonPdf"));
        });
        ensureApplication();
    }
};

// The box of every mark on the pages of a PostScript file, in points from the bottom-left corner.
QRectF inkBoundingBox(const QString& psFile) {
    // Ghostscript's bbox device reports the box of all marks. run merges stdout and stderr, so the
    // box line is found whichever stream carries it.
    const QString out = PrivateCups::run(
        QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                               QStringLiteral("-sDEVICE=bbox"), psFile});
    static const QRegularExpression re(
        QStringLiteral("%%HiResBoundingBox: ([\\d.]+) ([\\d.]+) ([\\d.]+) ([\\d.]+)"));
    // Only the first match is used. A file without marks gives an empty QRectF, which isValid
    // rejects.
    const auto m = re.match(out);
    if (!m.hasMatch()) return {};
    // Since PostScript y grows upward, QRectF's top() holds the lower y and bottom() the upper
    // one.
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

}  // namespace

TEST_F(PrintersTest, PrintersAndTheirNamedSizesComeFromTheDriver) {
    const QStringList names = installedPrinterNames();
    EXPECT_TRUE(names.contains(QStringLiteral("BelgeonPdf")));
    EXPECT_TRUE(names.contains(QStringLiteral("BelgeonFile")));
    EXPECT_TRUE(isPrinterInstalled(QStringLiteral("BelgeonPdf")));
    // Printer names compare with case.
    EXPECT_FALSE(isPrinterInstalled(QStringLiteral("belgeonpdf")));

    const auto fatura = findPrinterPaper(QStringLiteral("BelgeonPdf"), QStringLiteral("Fatura"));
    ASSERT_TRUE(fatura);
    EXPECT_EQ(fatura->sizePoints(), QSize(595, 425));
    EXPECT_TRUE(findPrinterPaper(QStringLiteral("BelgeonPdf"), QStringLiteral("A4")));
    EXPECT_FALSE(findPrinterPaper(QStringLiteral("BelgeonPdf"), QStringLiteral("fatura")));
    EXPECT_FALSE(findPrinterPaper(QStringLiteral("BelgeonPdf"), QStringLiteral("Yok")));
    EXPECT_FALSE(findPrinterPaper(QStringLiteral("Yok"), QStringLiteral("A4")));
    // An unknown printer gives an empty list rather than an error.
    EXPECT_TRUE(printerPaperSizes(QStringLiteral("Yok")).isEmpty());
}

TEST_F(PrintersTest, CurrentPrinterStartsAtTheDefaultAndStaysUntilAnotherIsChosen) {
    EXPECT_EQ(currentPrinterName(), QStringLiteral("BelgeonPdf"));
    EXPECT_FALSE(selectPrinter(QStringLiteral("belgeonfile")));  // case counts
    EXPECT_EQ(currentPrinterName(), QStringLiteral("BelgeonPdf"));
    setCurrentPaper(findPrinterPaper(QStringLiteral("BelgeonPdf"), QStringLiteral("Fatura")));
    ASSERT_TRUE(selectPrinter(QStringLiteral("BelgeonFile")));
    EXPECT_EQ(currentPrinterName(), QStringLiteral("BelgeonFile"));
    // A paper set for BelgeonPdf is dropped when another printer is selected.
    EXPECT_FALSE(currentPaper());  // the other printer's paper does not carry over
    // A failed selection leaves the current printer as it was.
    EXPECT_FALSE(selectPrinter(QStringLiteral("Yok")));
    EXPECT_EQ(currentPrinterName(), QStringLiteral("BelgeonFile"));
    // the system default is left alone
    EXPECT_EQ(systemDefaultPrinterName(), QStringLiteral("BelgeonPdf"));
    // lpstat -d prints the scheduler's default, which selecting a printer here leaves unchanged.
    EXPECT_TRUE(cups->schedulerDefault().contains(QStringLiteral("BelgeonPdf")));
}

TEST_F(PrintersTest, APageOnARealQueueLandsInCentimetresFromThePrintableCorner) {
    ASSERT_TRUE(selectPrinter(QStringLiteral("BelgeonFile")));
    setCurrentPaper(findPrinterPaper(QStringLiteral("BelgeonFile"), QStringLiteral("Fatura")));
    auto page = PrinterTarget::forCurrentPrinter();
    ASSERT_FALSE(page->failed()) << page->errorText().toStdString();
    // Fatura's printable area is "18 12 582 413" (left bottom right top), so its corner lies 18 pt
    // from the left and 425 - 413 = 12 pt from the top.
    const QRectF area = page->printableAreaPoints();
    EXPECT_NEAR(area.left(), PrivateCups::kFaturaLeftPt, 0.01);
    EXPECT_NEAR(area.top(), PrivateCups::kFaturaTopPt, 0.01);
    // The printable height is 413 - 12 = 401 points, about 14.15 cm.
    EXPECT_NEAR(page->scaleHeight(), 401 / kPt, 0.01);
    // Places are centimetres from the printable corner with y downward. This draws a 3 cm line
    // right from (3, 4) and a 1 cm line down from the same point.
    page->drawLine(3, 4, 6, 4);
    page->drawLine(3, 4, 3, 5);
    ASSERT_TRUE(page->endDocument()) << page->errorText().toStdString();
    // The output file is complete only once the queue has no pending job.
    ASSERT_TRUE(cups->waitUntilIdle(QStringLiteral("BelgeonFile"))) << cups->log().toStdString();

    const QString ps = cups->outputPath(QStringLiteral("BelgeonFile"));
    const QRectF ink = inkBoundingBox(ps);
    ASSERT_TRUE(ink.isValid()) << cups->log().toStdString();
    // The expected left edge is 18 + 3 × 28.35 ≈ 103.0 points, and the right edge 18 + 6 × 28.35 ≈
    // 188.1.
    EXPECT_NEAR(ink.left(), PrivateCups::kFaturaLeftPt + 3 * kPt, 0.5);
    EXPECT_NEAR(ink.right(), PrivateCups::kFaturaLeftPt + 6 * kPt, 0.5);
    // In PostScript y from the bottom, the line at 4 cm lies at 425 - 12 - 4 × 28.35 ≈ 299.6, and
    // the end at 5 cm at ≈ 271.3.
    EXPECT_NEAR(ink.bottom(), PrivateCups::kFaturaHeightPt - PrivateCups::kFaturaTopPt - 4 * kPt, 0.5);
    EXPECT_NEAR(ink.top(), PrivateCups::kFaturaHeightPt - PrivateCups::kFaturaTopPt - 5 * kPt, 0.5);
    // the named paper reached the printer
    const QString pdf = cups->folder() + QStringLiteral("/out/check.pdf");
    PrivateCups::run(QStringLiteral("ps2pdf"), {ps, pdf});
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("595 x 425 pts")));
}

TEST_F(PrintersTest, APrinterThatVanishedFailsCleanly) {
    ASSERT_TRUE(cups->addFilePrinter(QStringLiteral("Gecici")));
    ASSERT_TRUE(selectPrinter(QStringLiteral("Gecici")));
    // This target is made while the queue still exists, so its failure shows only when the job is
    // sent.
    auto early = PrinterTarget::forCurrentPrinter();
    ASSERT_TRUE(cups->removePrinter(QStringLiteral("Gecici")));
    // The removed printer stays current by name.
    EXPECT_EQ(currentPrinterName(), QStringLiteral("Gecici"));
    EXPECT_FALSE(isPrinterInstalled(QStringLiteral("Gecici")));

    early->printText(QStringLiteral("kayıp"));
    EXPECT_FALSE(early->endDocument());
    EXPECT_TRUE(early->errorText().contains(QStringLiteral("Gecici")));

    // Made after the removal, this target fails at once. Drawing on it still returns, while
    // newPage and endDocument report false.
    auto late = PrinterTarget::forCurrentPrinter();
    EXPECT_TRUE(late->failed());
    late->printText(QStringLiteral("kayıp"));
    late->drawLine(0, 0, 1, 1);
    EXPECT_FALSE(late->newPage());
    EXPECT_FALSE(late->endDocument());
}

TEST_F(PrintersTest, AJobTheQueueRefusesIsNotReportedAsSent) {
    ASSERT_TRUE(selectPrinter(QStringLiteral("BelgeonFile")));
    // cupsreject makes the queue refuse new jobs while the scheduler keeps running.
    PrivateCups::run(QStringLiteral("cupsreject"), {QStringLiteral("BelgeonFile")});
    auto refused = PrinterTarget::forCurrentPrinter();
    refused->printText(QStringLiteral("kayıp"));
    const bool sent = refused->endDocument();
    // The queue accepts again before any check, so later jobs find it open whatever the outcome.
    PrivateCups::run(QStringLiteral("cupsaccept"), {QStringLiteral("BelgeonFile")});
    EXPECT_FALSE(sent);
    // The error names the queue in double quotes.
    EXPECT_TRUE(refused->errorText().contains(QStringLiteral("\"BelgeonFile\""))) << refused->errorText().toStdString();

    // accepted again: the next job goes through
    auto accepted = PrinterTarget::forCurrentPrinter();
    accepted->printText(QStringLiteral("tamam"));
    EXPECT_TRUE(accepted->endDocument()) << accepted->errorText().toStdString();
}
