// The waybill preview window on its own: its size, the page fitted into it,
// the designer's canvas under the waybill, what each document kind draws, and
// drawings that cannot read their data.
#include "document_print/screens/document_preview_window.h"

#include "layout/preview_canvas.h"
#include "platform/printing/printers.h"
#include "waybill_print/screens/waybill_screens_fixture.h"

#include <QAction>
#include <QPainter>
#include <QScreen>
#include <QTest>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The two halves of the designer's canvas. A pixel's colour tells which half it comes from.
const QColor kUpper(170, 200, 255), kLower(190, 240, 190);

class WaybillPreviewTest : public WaybillScreensTest {
protected:
    void SetUp() override {
        WaybillScreensTest::SetUp();
        mainWindow = std::make_unique<QWidget>();
        print = fixturePrint();
        print.yazici = QStringLiteral("Fatura");
        print.form_adi = QStringLiteral("Fatura");
        print.paperWidth = QStringLiteral("21");
        // Written with the locale's decimal separator, for a page of 21 × 29.7 cm.
        print.paperHeight = localeForm("29,7");
        showOnScreen();
        DocumentPrintHooks& hooks = waybillPrintHooks();
        // Captures the fixture, so a change to print made in a test applies at the next drawing.
        hooks.printSettings = [this] { return print; };
        // The designer's canvas: its upper half one colour, its lower half another.
        hooks.designCanvas = [this](double pixelsPerCm) {
            ++canvasCopies;
            QImage image(qRound(21 * pixelsPerCm), qRound(29.7 * pixelsPerCm), QImage::Format_RGB32);
            image.fill(kLower);
            QPainter(&image).fillRect(0, 0, image.width(), image.height() / 2, kUpper);
            return image;
        };
        // This kind makes the preview draw the waybill over the designer's canvas.
        appContext().previewDocumentKind = QStringLiteral("irsaliye");
    }
    void TearDown() override {
        // The preview is deleted before the widget given to it as its parent. It may be null after
        // close(), and deleting null does nothing.
        delete preview;
        mainWindow.reset();
        WaybillScreensTest::TearDown();
    }

    DocumentPreviewWindow* open(QSize pixels = {}) {
        preview = new DocumentPreviewWindow(waybillPrinting(), mainWindow.get());
        preview->show();
        // Without a size, the window keeps its own size. The event pass lets the drawing run
        // before the test looks.
        if (!pixels.isEmpty()) preview->resize(pixels);
        QCoreApplication::processEvents();
        return preview;
    }
    void close() {
        delete preview;
        // Nulled so that TearDown's delete does nothing.
        preview = nullptr;
    }
    QAction* button(const char* name) {
        auto* b = preview->findChild<QAction*>(QLatin1String(name));
        // A missing action reports its name in the failure.
        EXPECT_TRUE(b) << name;
        return b;
    }
    // The colour of the canvas at a proportion of its width and height.
    QColor at(double x, double y) const {
        const QImage& canvas = preview->canvasImage();
        // Maps a proportion to a pixel. For example, 0.5 on a 420-pixel width gives int(0.5 × 419)
        // = 209.
        return canvas.pixelColor(int(x * (canvas.width() - 1)), int(y * (canvas.height() - 1)));
    }

    PrintSettings print;
    std::unique_ptr<QWidget> mainWindow;
    DocumentPreviewWindow* preview = nullptr;
    ScriptedDialogs dialogs;
    // How often the designer's canvas hook has run, to prove a sizing redraws.
    int canvasCopies = 0;
};

}  // namespace

TEST_F(WaybillPreviewTest, ItOpensCentredAtItsOwnSizeWithThePageFittedIn) {
    open();
    EXPECT_EQ(preview->objectName(), "Form77");
    EXPECT_EQ(preview->windowTitle(), "Önizleme");
    EXPECT_TRUE(preview->isWindow());
    EXPECT_FALSE(preview->isMaximized());
    EXPECT_FALSE(mainWindow->isMinimized()) << "the print dialog minimises the main window, not the preview";
    // 9660 x 9645 twips inside: about 17 cm each way.
    EXPECT_NEAR(preview->innerSizeCm().width(), 9660 / 567.0, 0.05);
    EXPECT_NEAR(preview->innerSizeCm().height(), 9645 / 567.0, 0.05);
    EXPECT_NEAR(preview->geometry().center().x(), preview->screen()->availableGeometry().center().x(), 2);
    EXPECT_NEAR(preview->geometry().center().y(), preview->screen()->availableGeometry().center().y(), 2);
    const QRectF expected = fitCanvas(QSizeF(21, 29.7), preview->innerSizeCm());
    EXPECT_NEAR(preview->canvasRectCm().left(), expected.left(), 0.001);
    // The page always starts 1.5 cm down, whatever fitCanvas centres it at.
    EXPECT_NEAR(preview->canvasRectCm().top(), 1.5, 0.001);
    EXPECT_NEAR(preview->canvasRectCm().height(), expected.height(), 0.001);
    // The toolbar: "&Yazdır", a separator, "Kapat".
    EXPECT_EQ(button("Button1")->text(), "&Yazdır");
    EXPECT_TRUE(button("Button2")->isSeparator());
    EXPECT_EQ(button("Button3")->text(), "Kapat");
}

TEST_F(WaybillPreviewTest, TheDesignersCanvasLiesUnderTheWaybillOfThePreviewsKindOnly) {
    placeOnly(3, 4);
    struct Case {
        const char* kind;
        bool drawn, printButton;
    } cases[] = {{"irsaliye", true, true}, {"fatura", false, true}, {"", false, false}};
    for (const Case& c : cases) {
        appContext().previewDocumentKind = QString::fromLatin1(c.kind);
        open();
        // The designer's canvas stretched over the whole page.
        EXPECT_EQ(at(0.5, 0.25), kUpper) << c.kind;
        EXPECT_EQ(at(0.5, 0.75), kLower) << c.kind;
        const QImage& canvas = preview->canvasImage();
        const QRect box = ink(canvas);
        EXPECT_EQ(!box.isEmpty(), c.drawn) << c.kind;
        if (c.drawn) {
            // The placed ink is expected 3 cm in on the 21 cm width.
            EXPECT_NEAR(box.left(), 3 / 21.0 * canvas.width(), 2.5);
            EXPECT_NEAR(box.top(), 4 / 29.7 * canvas.height() + 2, 2.5);
        }
        EXPECT_EQ(button("Button1")->isVisible(), c.printButton) << c.kind;
        EXPECT_EQ(button("Button2")->isVisible(), c.printButton) << c.kind;
        EXPECT_TRUE(button("Button3")->isVisible()) << c.kind;
        close();
    }
    // No kind raises a message.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(WaybillPreviewTest, EachSizingDrawsTheCurrentWaybillAndTheTimeOfThatDrawing) {
    open();
    struct Step {
        QSize window;
        double x, y;
    } steps[] = {{{900, 700}, 3, 4}, {{600, 500}, 10, 8}};
    for (const Step& s : steps) {
        placeOnly(s.x, s.y);
        // The count is taken before the resize, so the check proves the resize itself copied the
        // canvas again.
        const int copies = canvasCopies;
        preview->resize(s.window);
        QCoreApplication::processEvents();
        EXPECT_GT(canvasCopies, copies) << "the designer's canvas copied again";
        const QImage& canvas = preview->canvasImage();
        const QRect box = ink(canvas);
        ASSERT_FALSE(box.isEmpty()) << s.window.width();
        // The ink follows the new placement, so each sizing reads the waybill anew.
        EXPECT_NEAR(box.left(), s.x / 21 * canvas.width(), 2.5) << s.window.width();
        EXPECT_NEAR(box.top(), s.y / 29.7 * canvas.height() + 2, 2.5) << s.window.width();
    }
}

TEST_F(WaybillPreviewTest, ADrawingThatCannotReadItsDataOrSelectItsPaperLeavesTheBackground) {
    placeOnly(3, 4);
    open(QSize(700, 600));
    ASSERT_FALSE(ink(preview->canvasImage()).isEmpty());

    // The working database is gone: the background only, and nothing to say.
    exec("UPDATE AYARLAR SET veritabani = 'YOK.MDB' WHERE id = 1");
    ProgramSettings::instance().unload();
    preview->resize(701, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ink(preview->canvasImage()).isEmpty());
    EXPECT_EQ(at(0.5, 0.75), kLower);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The working database is restored for the printer case.
    exec("UPDATE AYARLAR SET veritabani = 'FATURA.MDB' WHERE id = 1");
    ProgramSettings::instance().unload();

    // The printer has vanished: its message once, however often the window is sized.
    ASSERT_TRUE(cups->addFilePrinter("Gecici"));
    ASSERT_TRUE(selectPrinter("Gecici"));
    ASSERT_TRUE(cups->removePrinter("Gecici"));
    // Two sizings, yet only one message may be shown.
    for (int width : {650, 620}) {
        preview->resize(width, 600);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ink(preview->canvasImage()).isEmpty());
        // The background, the upper half included, is still drawn when the paper cannot be
        // selected.
        EXPECT_EQ(at(0.5, 0.25), kUpper);
    }
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().text, "Unable to retrieve From name");
    EXPECT_EQ(dialogs.messages().first().title, "Operation halted!");
}
