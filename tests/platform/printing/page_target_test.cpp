// The drawing surface on a PDF file and on a preview canvas, read back as the
// paper shows it.
#include "platform/printing/page_target.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>

#include "platform/printing/pdf_words.h"
#include "platform/printing/qt_app.h"
#include "test_support.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

class PageTargetTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    TempFolder tmp;
};

// The leftmost and topmost dark pixel of an image region.
QRect inkBox(const QImage& img) {
    // Left and top start past the image and right and bottom at -1, so the first dark pixel sets
    // all four; if none is found, right stays -1.
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // With no pixel darker than gray 128 the result is a null, invalid QRect, which the canvas
    // test asserts against. One dark pixel at (3,5) gives a 1×1 box at (3,5).
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

TEST_F(PageTargetTest, TextLandsAtItsPositionFromThePrintableCorner) {
    struct Case {
        double marginLeft, marginTop, x, y, size;
    } cases[] = {{0, 0, 3, 4, 12}, {1.0, 1.5, 3, 4, 12}, {0.5, 0.25, 10.5, 20.75, 9}, {2, 2, 0, 0, 20}};
    for (const auto& c : cases) {
        // Every case writes the same file name; each new target replaces the previous PDF.
        const QString path = tmp.file(QStringLiteral("pos.pdf"));
        auto page =
            PageTarget::forPdf(path, QPageSize(QPageSize::A4), QMarginsF(c.marginLeft, c.marginTop, 0, 0));
        page->setFont(QStringLiteral("Arial"), c.size);
        page->setX(c.x);
        page->setY(c.y);
        page->printText(QStringLiteral("Merhaba"));
        ASSERT_TRUE(page->endDocument()) << page->errorText().toStdString();
        const auto w = findWord(pdfWords(path), QStringLiteral("Merhaba"));
        ASSERT_TRUE(w) << c.x << "," << c.y;
        EXPECT_NEAR(w->xMin, (c.marginLeft + c.x) * kPt, 0.6) << c.x << "," << c.y;
        EXPECT_NEAR(w->yMin, (c.marginTop + c.y) * kPt, 0.6) << c.x << "," << c.y;
        // the box is one text line high and as wide as the target measures it
        EXPECT_NEAR(w->xMax - w->xMin, page->textWidth(QStringLiteral("Merhaba")) * kPt, 0.6);
    }
}

TEST_F(PageTargetTest, PrintMovesToTheStartOfTheNextLine) {
    const QString path = tmp.file(QStringLiteral("lines.pdf"));
    auto page = PageTarget::forPdf(path, QPageSize(QPageSize::A4), QMarginsF(1, 1, 1, 1));
    page->setFont(QStringLiteral("Arial"), 10);
    const double line = page->textHeight();
    // 10 pt is 10/72·2.54 ≈ 0.353 cm; the upper bound of 16 pt is about 0.564 cm.
    EXPECT_GT(line, 10 / 72.0 * 2.54);  // at least the font size
    EXPECT_LT(line, 16 / 72.0 * 2.54);
    page->setX(5);
    page->setY(2);
    page->printText(QStringLiteral("Birinci"));
    // Printing a line returns x to 0 even though it was set to 5.
    EXPECT_DOUBLE_EQ(page->x(), 0);
    EXPECT_DOUBLE_EQ(page->y(), 2 + line);
    page->printText(QStringLiteral("İkinci"));
    page->setX(4);
    // Both "\r\n" and "\n" break the line, and the expected table shows each broken line starting
    // again at x 4, where the call began; y ends five lines down: Birinci, İkinci and these three.
    page->printText(QStringLiteral("Üçüncü\r\nDördüncü\nBeşinci"));
    EXPECT_DOUBLE_EQ(page->y(), 2 + 5 * line);
    ASSERT_TRUE(page->endDocument());

    const auto words = pdfWords(path);
    struct Expect {
        const char* word;
        double x, y;
    } expected[] = {{"Birinci", 5, 2},
                    {"İkinci", 0, 2 + line},
                    {"Üçüncü", 4, 2 + 2 * line},
                    {"Dördüncü", 4, 2 + 3 * line},
                    {"Beşinci", 4, 2 + 4 * line}};
    for (const auto& e : expected) {
        const auto w = findWord(words, QString::fromUtf8(e.word));
        ASSERT_TRUE(w) << e.word;
        // The 1 is the 1 cm margin on every side of this target.
        EXPECT_NEAR(w->xMin, (1 + e.x) * kPt, 0.6) << e.word;
        EXPECT_NEAR(w->yMin, (1 + e.y) * kPt, 0.6) << e.word;
    }
}

TEST_F(PageTargetTest, PagesScaleAndFontFollowThePaper) {
    const QString path = tmp.file(QStringLiteral("pages.pdf"));
    const QPageSize fatura(QSizeF(210, 150), QPageSize::Millimeter, QStringLiteral("Fatura"));
    auto page = PageTarget::forPdf(path, fatura, QMarginsF(0.5, 1, 0.5, 1));
    // 21 cm paper less 0.5 + 0.5 margins gives 20 cm; 15 cm less 1 + 1 gives 13 cm.
    EXPECT_NEAR(page->scaleWidth(), 20, 1e-6);
    EXPECT_NEAR(page->scaleHeight(), 13, 1e-6);
    page->setFont(QStringLiteral("Liberation Serif"), 14);
    EXPECT_EQ(page->fontName(), QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(page->fontSize(), 14);
    page->setX(2);
    page->setY(3);
    page->printText(QStringLiteral("Sayfa1"));
    // A PDF target accepts a new page, and the new page starts at y 0.
    ASSERT_TRUE(page->newPage());
    EXPECT_DOUBLE_EQ(page->y(), 0);
    page->setX(1);
    page->setY(1);
    page->printText(QStringLiteral("Sayfa2"));
    ASSERT_TRUE(page->endDocument());

    QList<PdfPage> pages;
    const auto words = pdfWords(path, &pages);
    ASSERT_EQ(pages.size(), 2);
    // Page sizes come back in points: 210 mm is 210/25.4·72 ≈ 595.3.
    EXPECT_NEAR(pages[0].width, 210 / 25.4 * 72, 0.5);
    EXPECT_NEAR(pages[0].height, 150 / 25.4 * 72, 0.5);
    const auto second = findWord(words, QStringLiteral("Sayfa2"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->page, 2);
    // x 1 plus the 0.5 cm left margin, and y 1 plus the 1 cm top margin.
    EXPECT_NEAR(second->xMin, 1.5 * kPt, 0.6);
    EXPECT_NEAR(second->yMin, 2 * kPt, 0.6);
    // 14 points high, not the 8 points of a fresh target
    EXPECT_NEAR(second->yMax - second->yMin, 14 * 1.15, 2.0);
}

TEST_F(PageTargetTest, FailuresAreReportedNotCrashed) {
    // nothing drawn: no document, no failure
    auto empty = PageTarget::forPdf(tmp.file(QStringLiteral("empty.pdf")), QPageSize(QPageSize::A4));
    // A target that drew nothing ends successfully and leaves no file behind.
    EXPECT_TRUE(empty->endDocument());
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("empty.pdf"))));

    auto unwritable =
        PageTarget::forPdf(QStringLiteral("/nonexistent-folder/x.pdf"), QPageSize(QPageSize::A4));
    // The drawing calls after the file cannot be opened must return quietly; the failure shows
    // only in failed(), endDocument and errorText, which names the path.
    unwritable->printText(QStringLiteral("kayıp"));
    unwritable->drawLine(0, 0, 1, 1);
    EXPECT_TRUE(unwritable->failed());
    EXPECT_FALSE(unwritable->endDocument());
    EXPECT_TRUE(unwritable->errorText().contains(QStringLiteral("/nonexistent-folder/x.pdf")));

    QImage canvas(200, 100, QImage::Format_RGB32);
    // An empty paper size leaves no way to map centimetres onto the canvas, so the first print
    // marks the target failed.
    auto nopaper = PageTarget::forCanvas(&canvas, QSizeF());
    nopaper->printText(QStringLiteral("x"));
    EXPECT_TRUE(nopaper->failed());
}

TEST_F(PageTargetTest, CanvasUnitsArePaperCentimetresAndFontsKeepTheirPoints) {
    // the same paper on a small and on a large canvas
    const QSizeF paper(21, 15);
    int textPixelHeight[2] = {0, 0};
    const QSize sizes[2] = {QSize(420, 300), QSize(840, 600)};
    for (int i = 0; i < 2; ++i) {
        QImage canvas(sizes[i], QImage::Format_RGB32);
        canvas.fill(Qt::white);
        // 420 px over 21 cm is 20 px per cm; the large canvas gets 40.
        const double pxPerCm = sizes[i].width() / paper.width();
        {
            auto page = PageTarget::forCanvas(&canvas, paper);
            page->setFont(QStringLiteral("Arial"), 8);
            // textHeight is in paper centimetres; for the rounded pixel heights to match, the
            // large canvas must report half the centimetres of the small one.
            textPixelHeight[i] = qRound(page->textHeight() * pxPerCm);
            page->drawLine(2, 5, 10, 5);
            page->setX(12);
            page->setY(8);
            page->printText(QStringLiteral("HHHH"));
            // A canvas target refuses a new page but still ends without failure.
            EXPECT_FALSE(page->newPage());
            EXPECT_TRUE(page->endDocument());
        }
        // the line: dark at 6 cm, white at 11 cm
        EXPECT_LT(qGray(canvas.pixel(qRound(6 * pxPerCm), qRound(5 * pxPerCm))), 128) << i;
        EXPECT_GT(qGray(canvas.pixel(qRound(11 * pxPerCm), qRound(5 * pxPerCm))), 200) << i;
        // the text: its ink starts at (12 cm, 8 cm), within two pixels
        const QRect region(qRound(11 * pxPerCm), qRound(7 * pxPerCm), qRound(5 * pxPerCm),
                           qRound(3 * pxPerCm));
        const QRect ink = inkBox(canvas.copy(region)).translated(region.topLeft());
        ASSERT_TRUE(ink.isValid()) << i;
        EXPECT_NEAR(ink.left(), 12 * pxPerCm, 2.5) << i;
        // The position is the top of the text line, so the ink of "HHHH" starts at or below it,
        // and less than 4 px lower.
        EXPECT_GE(ink.top(), 8 * pxPerCm) << i;
        EXPECT_LT(ink.top(), 8 * pxPerCm + 4) << i;
    }
    // 8 points stay 8 points on both canvases
    EXPECT_EQ(textPixelHeight[0], textPixelHeight[1]);
}

// Each target measures in its own font on its own device, whatever other
// targets measured the same text in before it: two PDF files and canvases of
// two resolutions, each font asked in turn, the sequence gone through twice.
TEST_F(PageTargetTest, MeasuresFollowTheFontAndTheDeviceOfEachTarget) {
    const QString text = QStringLiteral("Işıklar Ticaret 1.234,56");
    const QSizeF paper(21, 15);
    struct Device {
        const char* name;
        int dpi;  // 0: a PDF file
    };
    const Device devices[] = {{"pdf", 0}, {"canvas 72 dpi", 72}, {"canvas 300 dpi", 300}, {"second pdf", 0}};
    struct Font {
        const char* family;
        double points;
        bool bold;
    };
    const Font fonts[] = {{"Arial", 10, false}, {"Arial", 10, true}, {"Arial", 14, false}, {"Liberation Serif", 10, false}};
    // Going through every device and font twice catches a measurement that an earlier target or
    // font left behind.
    for (int round = 0; round < 2; ++round) {
        for (const Device& d : devices) {
            // The writer is only the reference device for the PDF rows, at 1200 dpi: 1200/2.54 ≈
            // 472.4 units per cm.
            QPdfWriter writer(tmp.file(QStringLiteral("measure.pdf")));
            writer.setResolution(1200);
            // At 72 dpi the canvas is 21/2.54·72 ≈ 595 px wide; for a PDF row, dpi 0 makes an
            // empty image that is never used.
            QImage canvas(qRound(paper.width() / 2.54 * d.dpi), qRound(paper.height() / 2.54 * d.dpi), QImage::Format_RGB32);
            canvas.setDotsPerMeterX(qRound(d.dpi / 0.0254));
            canvas.setDotsPerMeterY(qRound(d.dpi / 0.0254));
            const QPaintDevice* device = d.dpi ? static_cast<QPaintDevice*>(&canvas) : &writer;
            auto page = d.dpi ? PageTarget::forCanvas(&canvas, paper)
                              : PageTarget::forPdf(tmp.file(QStringLiteral("%1.pdf").arg(round)), QPageSize(QPageSize::A4));
            // Device units per paper centimetre, about 595/21 ≈ 28.3 on the 72 dpi canvas.
            const double perCm = d.dpi ? canvas.width() / paper.width() : 1200 / 2.54;
            for (const Font& f : fonts) {
                const std::string where = std::string(d.name) + ", " + f.family + (f.bold ? " bold " : " ") +
                                          QString::number(f.points).toStdString() + " pt, round " + std::to_string(round);
                page->setFont(QString::fromLatin1(f.family), f.points);
                page->setFontBold(f.bold);
                QFont font(QString::fromLatin1(f.family));
                font.setStyleHint(QFont::SansSerif);
                font.setPointSizeF(f.points);
                font.setBold(f.bold);
                // The reference metrics use the same family, size, weight and device as the
                // target, so textWidth and letterBox must equal them exactly, not approximately.
                const QFontMetricsF fm(font, device);
                EXPECT_DOUBLE_EQ(page->textWidth(text), fm.horizontalAdvance(text) / perCm) << where;
                const QRectF ink = fm.tightBoundingRect(text);
                const QRectF box = page->letterBox(text);
                EXPECT_DOUBLE_EQ(box.left(), ink.left() / perCm) << where;
                EXPECT_DOUBLE_EQ(box.width(), ink.width() / perCm) << where;
                // the last letter ends where the letters of the whole line end
                const QList<QRectF> letters = page->eachLetterBox(text);
                ASSERT_FALSE(letters.isEmpty()) << where;
                // The last letter's right edge may differ from the whole line's ink by up to 2
                // device units, converted to centimetres.
                EXPECT_NEAR(letters.last().right(), box.right(), 2 / perCm) << where;
            }
        }
    }
}
