// The preview window of each document on its own: its window, the page fitted
// into it and drawn from the current data over the designer's canvas, what
// each preview document kind draws, drawings that cannot read their data or
// select their paper, and the rows the printout leaves off said beside the
// toolbar; then the invoice's own: the picture mailed from its panel through a
// real SMTP server on loopback, asked about first when it leaves rows off.
#include "document_print/screens/document_preview_window.h"

#include "document_print/screens/document_print_suite.h"
#include "document_print/screens/print_screens_support.h"
#include "invoice_print/screens/invoice_preview_window.h"
#include "layout/factory.h"
#include "layout/preview_canvas.h"
#include "platform/mail/smtp_test_server.h"
#include "platform/printing/printers.h"
#include "shell/services/mail_sender.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTime>
#include <QToolBar>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

const auto* const scheduler = ::testing::AddGlobalTestEnvironment(new SharedCups(addFaturaQueue));

const QColor kUpper(170, 200, 255), kLower(190, 240, 190);

// A product name that wraps onto several lines of its column on the delivered layouts.
const QByteArray kLongName =
    "Paslanmaz çelik levha 2 mm, lazerle kesilmiş, kenarları taşlanmış, yüzeyi fırçalanmış mat";

// Each document's preview window as the program makes it, and what it shows.
template <class Document>
struct OwnPreview;

template <>
struct OwnPreview<InvoicePrintFixture<>> {
    static DocumentPreviewWindow* open(QWidget* mainWindow) { return new InvoicePreviewWindow(mainWindow); }
    // The preview document kind it draws under; the window's name and caption.
    static inline const QString kind = QStringLiteral("fatura"), form = QStringLiteral("Form7"),
                                title = QStringLiteral("Fatura Baskı Önizleme");
    static constexpr bool maximised = true, minimisesMainWindow = true;
    // The toolbar, in order: "&Yazdır", "E-Posta" and "Kapat", each after a separator but the first.
    static inline const QStringList toolbar = {"&Yazdır", "", "E-Posta", "", "Kapat"};
    static QList<LayoutFieldRecord> deliveredLayout() { return factoryInvoiceLayout(); }
    // Rows more than the delivered layout holds above its subtotal once a name takes several lines.
    static constexpr int crowdedRows = 16;
};

template <>
struct OwnPreview<WaybillPrintFixture<>> {
    static DocumentPreviewWindow* open(QWidget* mainWindow) {
        return new DocumentPreviewWindow(waybillPrinting(), mainWindow);
    }
    static inline const QString kind = QStringLiteral("irsaliye"), form = QStringLiteral("Form77"),
                                title = QStringLiteral("Önizleme");
    static constexpr bool maximised = false, minimisesMainWindow = false;
    static inline const QStringList toolbar = {"&Yazdır", "", "Kapat"};
    static QList<LayoutFieldRecord> deliveredLayout() { return factoryWaybillLayout(); }
    // Rows more than the delivered layout holds above its footnotes.
    static constexpr int crowdedRows = 40;
};

template <class Document>
class PreviewTest : public DocumentPrintSuite<Document> {
protected:
    using Suite = DocumentPrintSuite<Document>;
    using Own = OwnPreview<Document>;

    void SetUp() override {
        Suite::SetUp();
        mainWindow = std::make_unique<QWidget>();
        print = Document::fixturePrint();
        print.yazici = QStringLiteral("Fatura");
        print.form_adi = QStringLiteral("Fatura");
        print.paperWidth = QStringLiteral("21");
        print.paperHeight = localeForm("29,7");
        this->showOnScreen();
        DocumentPrintHooks& hooks = Document::hooks();
        hooks.printSettings = [this] { return print; };
        // The designer's canvas: its upper half one colour, its lower half another.
        hooks.designCanvas = [this](double pixelsPerCm) {
            ++canvasCopies;
            QImage image(qRound(21 * pixelsPerCm), qRound(29.7 * pixelsPerCm), QImage::Format_RGB32);
            image.fill(kLower);
            QPainter(&image).fillRect(0, 0, image.width(), image.height() / 2, kUpper);
            return image;
        };
        appContext().previewDocumentKind = Own::kind;
    }
    void TearDown() override {
        delete preview;
        mainWindow.reset();
        Suite::TearDown();
    }

    // The window as the dialog shows it, then at a size of its own in pixels.
    DocumentPreviewWindow* open(QSize pixels = {}) {
        preview = Own::open(mainWindow.get());
        preview->show();
        if (!pixels.isEmpty()) {
            preview->showNormal();
            preview->resize(pixels);
        }
        QCoreApplication::processEvents();
        return preview;
    }
    void close() {
        delete preview;
        preview = nullptr;
    }
    // The delivered layout, printed on the A4 paper of the "Fatura" queue, and
    // `rows` rows of one piece (K1, ...) on the document `series` 1, the first
    // named kLongName, which the screen then shows.
    void showDeliveredRows(const QString& series, int rows) {
        this->setLayout(Own::deliveredLayout());
        print.form_adi = QStringLiteral("A4");
        for (int k = 1; k <= rows; ++k)
            this->storeRow(series, 1, "K" + QByteArray::number(k), k == 1 ? kLongName : "Kalem");
        this->showOnScreen(series, QStringLiteral("1"));
    }
    template <class T>
    T* control(const char* name) {
        T* c = preview->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // The colour of the canvas at a proportion of its width and height.
    QColor at(double x, double y) const {
        const QImage& canvas = preview->canvasImage();
        return canvas.pixelColor(int(x * (canvas.width() - 1)), int(y * (canvas.height() - 1)));
    }
    static double perCm(const QWidget* w) { return w->logicalDpiX() / 2.54; }
    // The printer has vanished: its message once, however often the window is
    // sized at `widths`, and no document over the designer's canvas.
    void expectAVanishedPrinterToldOnce(std::initializer_list<int> widths) {
        ASSERT_TRUE(this->cups->addFilePrinter("Gecici"));
        ASSERT_TRUE(selectPrinter("Gecici"));
        ASSERT_TRUE(this->cups->removePrinter("Gecici"));
        for (int width : widths) {
            preview->resize(width, 600);
            QCoreApplication::processEvents();
            EXPECT_TRUE(ink(preview->canvasImage()).isEmpty());
            EXPECT_EQ(at(0.5, 0.25), kUpper);
        }
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().first().text, "Unable to retrieve From name");
        EXPECT_EQ(dialogs.messages().first().title, "Operation halted!");
    }

    PrintSettings print;
    std::unique_ptr<QWidget> mainWindow;
    DocumentPreviewWindow* preview = nullptr;
    ScriptedDialogs dialogs;
    int canvasCopies = 0;
};

TYPED_TEST_SUITE(PreviewTest, PrintedDocuments);

}  // namespace

TYPED_TEST(PreviewTest, ItOpensAsItsDocumentsWindowWithThePageFittedIn) {
    using Own = typename TestFixture::Own;
    DocumentPreviewWindow* preview = this->open();
    EXPECT_EQ(preview->objectName(), Own::form);
    EXPECT_EQ(preview->windowTitle(), Own::title);
    EXPECT_TRUE(preview->isWindow());
    EXPECT_EQ(preview->isMaximized(), Own::maximised);
    EXPECT_EQ(this->mainWindow->isMinimized(), Own::minimisesMainWindow)
        << "the invoice's preview minimises the main window at its load, the waybill's print dialog does";
    if (!Own::maximised) {
        // 9660 x 9645 twips inside: about 17 cm each way.
        EXPECT_NEAR(preview->innerSizeCm().width(), 9660 / 567.0, 0.05);
        EXPECT_NEAR(preview->innerSizeCm().height(), 9645 / 567.0, 0.05);
        EXPECT_NEAR(preview->geometry().center().x(), preview->screen()->availableGeometry().center().x(), 2);
        EXPECT_NEAR(preview->geometry().center().y(), preview->screen()->availableGeometry().center().y(), 2);
    }
    const QRectF expected = fitCanvas(QSizeF(21, 29.7), preview->innerSizeCm());
    EXPECT_NEAR(preview->canvasRectCm().left(), expected.left(), 0.001);
    EXPECT_NEAR(preview->canvasRectCm().top(), 1.5, 0.001);
    EXPECT_NEAR(preview->canvasRectCm().height(), expected.height(), 0.001);
    // The toolbar, a separator between its buttons.
    for (int i = 0; i < Own::toolbar.size(); ++i) {
        const QString name = QStringLiteral("Button%1").arg(i + 1);
        auto* button = preview->findChild<QAction*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        if (Own::toolbar[i].isEmpty())
            EXPECT_TRUE(button->isSeparator()) << name.toStdString();
        else
            EXPECT_EQ(button->text(), Own::toolbar[i]) << name.toStdString();
    }
}

TYPED_TEST(PreviewTest, ARealWindowFitsThePageWithinAFiftiethOfACentimetre) {
    const QWidget probe;
    const double px = this->perCm(&probe);
    DocumentPreviewWindow* preview = this->open(QSize(qRound(30 * px), qRound(20 * px)));
    EXPECT_NEAR(preview->innerSizeCm().width(), 30, 0.02);
    EXPECT_NEAR(preview->innerSizeCm().height(), 20, 0.02);
    const QRectF cm = preview->canvasRectCm();
    const QRect canvas = preview->findChild<QWidget*>(QStringLiteral("Picture1"))->geometry();
    const QRectF expected(8.929, 1.5, 12.141, 18);
    for (const auto& [got, shown, want] : {std::tuple{cm.left(), canvas.left(), expected.left()},
                                          std::tuple{cm.top(), canvas.top(), expected.top()},
                                          std::tuple{cm.width(), canvas.width(), expected.width()},
                                          std::tuple{cm.height(), canvas.height(), expected.height()}}) {
        EXPECT_NEAR(got, want, 0.02);
        EXPECT_NEAR(shown / px, want, 0.02);
    }
    EXPECT_EQ(preview->canvasImage().size(), canvas.size());
}

TYPED_TEST(PreviewTest, AFieldInksTheCanvasInProportionAndEachSizingDrawsTheCurrentDataOverACopyOfTheCanvas) {
    this->placeOnly(3, 4);
    DocumentPreviewWindow* preview = this->open();
    struct Step {
        QSize window;
        double x, y;  // where the field stands when the window takes that size
    } steps[] = {{{900, 700}, 3, 4}, {{600, 500}, 10, 8}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.window.width());
        this->placeOnly(s.x, s.y);
        const int copies = this->canvasCopies;
        preview->showNormal();
        preview->resize(s.window);
        QCoreApplication::processEvents();
        EXPECT_GT(this->canvasCopies, copies) << "the designer's canvas copied again";
        const QImage& canvas = preview->canvasImage();
        const QRect box = ink(canvas);
        ASSERT_FALSE(box.isEmpty());
        // The glyphs begin within a pixel or two of the place; the text stays 8 points high.
        EXPECT_NEAR(box.left(), s.x / 21 * canvas.width(), 2.5);
        EXPECT_NEAR(box.top(), s.y / 29.7 * canvas.height() + 2, 2.5);
        EXPECT_NEAR(box.height(), 8.0 / 72 * preview->logicalDpiY() * 0.72, 2);
    }
}

TYPED_TEST(PreviewTest, TheDesignersCanvasLiesUnderTheDocumentOfThePreviewsKindOnly) {
    const QString own = TestFixture::Own::kind;
    const QString other = own == QLatin1String("fatura") ? QStringLiteral("irsaliye") : QStringLiteral("fatura");
    this->placeOnly(3, 4);
    struct Case {
        QString kind;
        bool drawn, printButton;
    } cases[] = {{own, true, true}, {other, false, true}, {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        appContext().previewDocumentKind = c.kind;
        this->open();
        // The designer's canvas stretched over the whole page.
        EXPECT_EQ(this->at(0.5, 0.25), kUpper);
        EXPECT_EQ(this->at(0.5, 0.75), kLower);
        const QImage& canvas = this->preview->canvasImage();
        const QRect box = ink(canvas);
        EXPECT_EQ(!box.isEmpty(), c.drawn);
        if (c.drawn) {
            EXPECT_NEAR(box.left(), 3 / 21.0 * canvas.width(), 2.5);
            EXPECT_NEAR(box.top(), 4 / 29.7 * canvas.height() + 2, 2.5);
        }
        EXPECT_EQ(this->template control<QAction>("Button1")->isVisible(), c.printButton);
        EXPECT_EQ(this->template control<QAction>("Button2")->isVisible(), c.printButton);
        // The buttons after them always show.
        for (int i = 3; i <= TestFixture::Own::toolbar.size(); ++i) {
            if (TestFixture::Own::toolbar[i - 1].isEmpty()) continue;
            EXPECT_TRUE(this->template control<QAction>(QStringLiteral("Button%1").arg(i).toLatin1().constData())->isVisible()) << i;
        }
        this->close();
    }
    EXPECT_TRUE(this->dialogs.messages().isEmpty());
}

TYPED_TEST(PreviewTest, PaperThatDoesNotReadKeepsTheCanvasAndAVanishedPrinterIsToldOnce) {
    this->placeOnly(3, 4);
    DocumentPreviewWindow* preview = this->open(QSize(900, 700));
    const QRectF before = preview->canvasRectCm();
    this->print.paperHeight = QStringLiteral("abc");
    preview->resize(901, 700);
    QCoreApplication::processEvents();
    EXPECT_NEAR(preview->canvasRectCm().width(), before.width(), 0.001);
    EXPECT_NEAR(preview->canvasRectCm().height(), before.height(), 0.001);
    EXPECT_FALSE(ink(preview->canvasImage()).isEmpty()) << "drawn on the last page";
    EXPECT_TRUE(this->dialogs.messages().isEmpty());

    this->expectAVanishedPrinterToldOnce({700, 650});
}

TYPED_TEST(PreviewTest, ADrawingThatCannotReadItsDataOrSelectItsPaperLeavesTheBackground) {
    this->placeOnly(3, 4);
    DocumentPreviewWindow* preview = this->open(QSize(700, 600));
    ASSERT_FALSE(ink(preview->canvasImage()).isEmpty());

    // The working database is gone: the background only, and nothing to say.
    this->exec("UPDATE AYARLAR SET veritabani = 'YOK.MDB' WHERE id = 1");
    ProgramSettings::instance().unload();
    preview->resize(701, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ink(preview->canvasImage()).isEmpty());
    EXPECT_EQ(this->at(0.5, 0.75), kLower);
    EXPECT_TRUE(this->dialogs.messages().isEmpty());
    this->exec("UPDATE AYARLAR SET veritabani = 'FATURA.MDB' WHERE id = 1");
    ProgramSettings::instance().unload();

    this->expectAVanishedPrinterToldOnce({650, 620});
}

// On the delivered layout, with a name that wraps onto several lines of its
// column: the rows the printout leaves off are said beside the toolbar in the
// print question's words and count, and "&Yazdır" asks that very question
// (No prints nothing); a document whose rows all fit shows no notice.
TYPED_TEST(PreviewTest, TheRowsThePrintoutLeavesOffAreSaidBesideTheToolbarAsThePrintQuestionSaysThem) {
    const struct Case {
        const char* series;
        int rows;
        bool leavesOff;
    } cases[] = {{"E", TestFixture::Own::crowdedRows, true}, {"F", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        this->showDeliveredRows(c.series, c.rows);
        DocumentPreviewWindow* preview = this->open();
        auto* notice = this->template control<QLabel>("leftOffNotice");
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->isVisible(), c.leavesOff);
        if (c.leavesOff) {
            EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Bu belgenin %1 satırından ").arg(c.rows)))
                << notice->text().toStdString();
            // Beside the buttons, inside the window.
            auto* toolbar = this->template control<QToolBar>("Toolbar1");
            const QByteArray closeName = "Button" + QByteArray::number(TestFixture::Own::toolbar.size());
            const QRect closeButton = toolbar->actionGeometry(this->template control<QAction>(closeName.constData()));
            EXPECT_GT(notice->geometry().left(), closeButton.right());
            EXPECT_LE(notice->geometry().right(), preview->width());

            this->dialogs.clear();
            this->dialogs.answer(MsgResult::No);
            const int before = this->completedJobs("Fatura");
            this->template control<QAction>("Button1")->trigger();
            ASSERT_EQ(this->dialogs.messages().size(), 1);
            const QString question = this->dialogs.messages().first().text;
            EXPECT_EQ(question, notice->text() + " Yine de yazdırılsın mı?");
            const auto named = rowsNamed(question, "Bu belgenin ", c.rows);
            ASSERT_TRUE(named) << question.toStdString();
            EXPECT_GT(named->left, 0);
            EXPECT_EQ(this->completedJobs("Fatura"), before);
        } else {
            EXPECT_EQ(notice->text(), "");
        }
        this->close();
    }
}

// The notice counts the printout on the current printer with the paper form
// of the print settings, whichever they are at each sizing: on the delivered
// layout, A4 of the "Fatura" queue holds the document, the "Fatura" paper
// (14 cm) and the A4 of a queue that reaches 14 cm down do not.
TYPED_TEST(PreviewTest, TheNoticeFollowsEveryChangeOfThePrinterOrItsPaper) {
    const QString shortQueue = QStringLiteral("KisaA4");
    ASSERT_TRUE(this->cups->addPdfFilePrinter(shortQueue, "18 430 577 824"));
    const auto removed = qScopeGuard([&] { this->cups->removePrinter(shortQueue); });
    this->showDeliveredRows(QStringLiteral("F"), 3);
    DocumentPreviewWindow* preview = this->open(QSize(800, 700));
    auto* notice = this->template control<QLabel>("leftOffNotice");
    ASSERT_TRUE(notice);
    const struct Step {
        const char* printer;
        const char* paper;
        bool leavesOff;
    } steps[] = {{"Fatura", "A4", false},    {"Fatura", "Fatura", true}, {"Fatura", "A4", false},
                 {"KisaA4", "A4", true},     {"Fatura", "A4", false},    {"KisaA4", "Fatura", true},
                 {"KisaA4", "A4", true},     {"Fatura", "A4", false}};
    int width = 800;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.printer) + " " + s.paper);
        ASSERT_TRUE(selectPrinter(QString::fromLatin1(s.printer)));
        this->print.form_adi = QString::fromLatin1(s.paper);
        preview->resize(++width, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(notice->isVisible(), s.leavesOff) << notice->text().toStdString();
        EXPECT_EQ(notice->text().isEmpty(), !s.leavesOff);
    }
    EXPECT_TRUE(this->dialogs.messages().isEmpty());
}

// Beside a print server listing twelve queues, sizing the window draws the
// page without a question to the server; choosing another paper form or
// printer asks it again, once.
TYPED_TEST(PreviewTest, ItsDrawsAskThePrintServerNothingUntilThePrinterOrItsPaperChanges) {
    QStringList queues;
    for (int k = 1; k <= 11; ++k) {
        queues << QStringLiteral("Kuyruk%1").arg(k);
        ASSERT_TRUE(this->cups->addFilePrinter(queues.last()));
    }
    const auto removed = qScopeGuard([&] {
        for (const QString& q : queues) this->cups->removePrinter(q);
    });
    ASSERT_EQ(installedPrinterNames().size(), 12);
    ASSERT_TRUE(selectPrinter(QStringLiteral("Fatura")));
    this->showDeliveredRows(QStringLiteral("F"), 3);
    DocumentPreviewWindow* preview = this->open(QSize(800, 700));
    ASSERT_FALSE(ink(preview->canvasImage()).isEmpty());
    auto drawnAt = [&](int width) {
        preview->resize(width, 700);
        QCoreApplication::processEvents();
        EXPECT_FALSE(ink(preview->canvasImage()).isEmpty()) << width;
    };
    const QStringList before = this->cups->answeredRequests();
    for (int width = 801; width <= 812; ++width) drawnAt(width);
    const QStringList afterDraws = this->cups->answeredRequests();
    EXPECT_EQ(afterDraws.size(), before.size()) << afterDraws.mid(before.size(), 6).join(u'\n').toStdString();

    this->print.form_adi = QStringLiteral("Fatura");
    drawnAt(820);
    const QStringList afterPaper = this->cups->answeredRequests();
    EXPECT_GT(afterPaper.size(), afterDraws.size()) << "a new paper form is asked for";
    drawnAt(821);
    EXPECT_EQ(this->cups->answeredRequests().size(), afterPaper.size());

    ASSERT_TRUE(selectPrinter(QStringLiteral("Kuyruk1")));
    const QStringList chosen = this->cups->answeredRequests();
    drawnAt(830);
    EXPECT_GT(this->cups->answeredRequests().size(), chosen.size()) << "another printer is asked about";
    EXPECT_TRUE(this->dialogs.messages().isEmpty());
}

// A redraw that changes nothing the page depends on paints the plans the
// window keeps: no page is planned again, and the canvas and the notice stay
// as they were. A change plans again only what depends on it: the canvas's
// size, the canvas; the print font or the paper form, the printout's count;
// the document, both.
TYPED_TEST(PreviewTest, ARedrawWithNothingChangedPlansNothingAndAChangePlansWhatDependsOnIt) {
    this->showDeliveredRows(QStringLiteral("F"), 3);
    // A page that prints the time of drawing is planned again when the minute
    // turns: a step during which the clock's minute changed (since just before
    // the redraw the kept plans were made in) is not judged by its plans.
    auto minute = [] { return QTime::currentTime().toString(QStringLiteral("hh:mm")); };
    QString keptSince = minute();
    // A page fitted to the window's height: widening the window leaves the canvas's size as it is.
    DocumentPreviewWindow* preview = this->open(QSize(800, 700));
    auto* notice = this->template control<QLabel>("leftOffNotice");
    ASSERT_TRUE(notice);
    ASSERT_FALSE(ink(preview->canvasImage()).isEmpty());
    int width = 800, height = 700;
    const struct Step {
        const char* change;
        std::function<void()> make;
        int planned;          // pages planned by the redraw
        bool canvasChanged;   // the canvas's picture differs from before
        bool noticeShown;
    } steps[] = {
        {"nothing", [] {}, 0, false, false},
        {"nothing again", [] {}, 0, false, false},
        {"the print font", [this] { this->print.yaziboyutu = QStringLiteral("11"); }, 1, false, false},
        {"the paper form", [this] { this->print.form_adi = QStringLiteral("Fatura"); }, 1, false, true},
        {"nothing after a change", [] {}, 0, false, true},
        {"the paper form back", [this] { this->print.form_adi = QStringLiteral("A4"); }, 1, false, false},
        {"a row more on the document", [this] { this->storeRow(QStringLiteral("F"), 1, "K9", "Yeni kalem"); }, 2, true, false},
        {"the window lower", [&] { height -= 60; }, 1, true, false},
        {"nothing at the end", [] {}, 0, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.change);
        const QImage before = preview->canvasImage().copy();
        const LinesOnPaper linesBefore = preview->canvasLines();
        s.make();
        const int planned = pagesPlanned();
        // Every step sizes the window, which redraws it.
        const QString redrawnSince = minute();
        preview->resize(++width, height);
        QCoreApplication::processEvents();
        const bool sameMinute = keptSince == minute();
        keptSince = redrawnSince;
        const QImage& after = preview->canvasImage();
        ASSERT_FALSE(ink(after).isEmpty());
        EXPECT_EQ(notice->isVisible(), s.noticeShown) << notice->text().toStdString();
        if (!sameMinute) continue;
        EXPECT_EQ(pagesPlanned() - planned, s.planned);
        EXPECT_EQ(after != before, s.canvasChanged);
        if (!s.canvasChanged) EXPECT_EQ(preview->canvasLines().lines, linesBefore.lines);
    }
    // A drawing asked for with nothing changed plans nothing either.
    const int planned = pagesPlanned();
    for (int k = 0; k < 5; ++k) preview->onizleme_yazdir();
    if (keptSince == minute()) EXPECT_EQ(pagesPlanned(), planned);
    EXPECT_TRUE(this->dialogs.messages().isEmpty());
}

namespace {

// The invoice's preview as the program wires it, with no designer's canvas
// under it, for customer M001 with an e-mail address.
class InvoicePreviewTest : public PreviewTest<InvoicePrintFixture<>> {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        invoicePrintHooks().designCanvas = nullptr;
        exec("INSERT INTO MUSTERI (KODU, ADI_SOYADI, eposta) VALUES ('M001', 'Işık', 'musteri@ornek.com.tr')");
    }
    void TearDown() override {
        setMailAccountLoader(nullptr);
        PreviewTest::TearDown();
    }

    void useMailServer(const SmtpTestServer& server) {
        AppContext& c = appContext();
        c.smtpServer = QStringLiteral("127.0.0.1");
        c.smtpPort = QString::number(server.port());
        c.smtpTimeout = 20;
        c.smtpFrom = QStringLiteral("satis@ornek.com.tr");
    }
    void send(const QString& address) {
        preview->findChild<QAction*>(QStringLiteral("Button3"))->trigger();
        auto* box = control<QLineEdit>("txtemail");
        box->setText(address);
        control<QPushButton>("Command7")->click();
    }
};

}  // namespace

TEST_F(InvoicePreviewTest, TheCustomersAddressIsLookedUpByItsCodeAsItStands) {
    exec("INSERT INTO MUSTERI (KODU, eposta) VALUES ('M''1', 'tirnak@ornek.com.tr')");
    exec("INSERT INTO MUSTERI (KODU, eposta) VALUES ('M2', NULL)");
    struct Case {
        const char* code;
        const char* address;
    } cases[] = {{"M001", "musteri@ornek.com.tr"}, {"M'1", "tirnak@ornek.com.tr"}, {"M2", ""}, {"YOK", ""},
                 {"' OR '1'='1", ""}};
    for (const Case& c : cases) {
        invoicePrintHooks().invoiceScreen = [&c] {
            InvoiceScreen s = fixtureScreen();
            s.customerCode = QString::fromUtf8(c.code);
            return s;
        };
        open();
        EXPECT_EQ(control<QLineEdit>("txtemail")->text(), QString::fromUtf8(c.address)) << c.code;
        close();
    }
}

TEST_F(InvoicePreviewTest, ThePanelMailsTheCanvasAsAJpegOfItsSize) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
    placeOnly(3, 4);
    open(QSize(800, 600));
    auto* panel = control<QWidget>("Picture8");
    EXPECT_FALSE(panel->isVisible());
    preview->findChild<QAction*>(QStringLiteral("Button3"))->trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(control<QLineEdit>("txtemail")->text(), "musteri@ornek.com.tr");
    const int planned = pagesPlanned();
    control<QPushButton>("Command7")->click();

    EXPECT_EQ(dialogs.texts(), QStringList{"E-posta başarıyla gönderildi."});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(pagesPlanned(), planned) << "the picture and its count are the canvas's kept plan";
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first()["to"].toString(), "musteri@ornek.com.tr");
    EXPECT_EQ(got.first()["subject"].toString(), "Fatura Örneği");
    EXPECT_EQ(got.first()["html"].toString().trimmed(), "Fatura örneğiniz ektedir.");
    const QJsonArray attachments = got.first()["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments.first().toString(), "e-fatura.jpg");
    const QByteArray bytes = server.firstAttachment();
    EXPECT_TRUE(bytes.startsWith("\xff\xd8\xff"));
    const QImage picture = QImage::fromData(bytes, "JPG");
    EXPECT_EQ(picture.size(), preview->canvasImage().size());
    EXPECT_FALSE(ink(picture).isEmpty());
    EXPECT_TRUE(QFile::exists(folder.file("e-fatura.jpg")));
    EXPECT_FALSE(QFile::exists(folder.file("e-fatura.BMP")) || QFile::exists(folder.file("e-fatura.bmp")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).filter("e-fatura").size(), 1) << "no file left beside it";
}

TEST_F(InvoicePreviewTest, AnAddressThatCannotBeUsedOrARefusalKeepsThePanelOpen) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
    placeOnly(3, 4);  // a picture that leaves nothing off: no question before the send
    open(QSize(800, 600));
    auto* button = control<QPushButton>("Command7");
    struct Case {
        const char* address;
        QString message;
    } cases[] = {{"", "e-posta adresi boş bırakılmamalıdır!"},
                 {"abc", "e-posta adresi geçerli değil!"},
                 {" ", "e-posta adresi geçerli değil!"}};
    for (const Case& c : cases) {
        dialogs.clear();
        send(QString::fromUtf8(c.address));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.address;
        EXPECT_EQ(dialogs.messages().first().title, "Belgeon");
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(control<QWidget>("Picture8")->isVisible());
    }
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file("e-fatura.jpg"))) << "nothing written for an address that cannot be used";

    // The server refuses: the sender says why; the button is back for another try.
    dialogs.clear();
    QString captionWhileSending;
    bool enabledWhileSending = true;
    dialogs.onMessage = [&](const MessageRequest&) {
        captionWhileSending = button->text();
        enabledWhileSending = button->isEnabled();
    };
    send(QStringLiteral("refuse@ornek.com.tr"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().title, "Hata");
    EXPECT_EQ(captionWhileSending, "Gönderiliyor...");
    EXPECT_FALSE(enabledWhileSending);
    EXPECT_EQ(button->text(), "Gönder");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(control<QWidget>("Picture8")->isVisible());
    EXPECT_EQ(control<QLineEdit>("txtemail")->text(), "refuse@ornek.com.tr");
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(InvoicePreviewTest, APictureThatCannotBeWrittenSendsNothingNotEvenTheEarlierOne) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
    {
        QFile earlier(folder.file("e-fatura.jpg"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("another customer's invoice");
    }
    placeOnly(3, 4);
    open(QSize(800, 600));
    // A folder that cannot be written; root writes anyway, so the file size
    // limit stops it as a full disk would.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    rlimit former{};
    getrlimit(RLIMIT_FSIZE, &former);
    rlimit none = former;
    none.rlim_cur = 0;
    const auto formerSignal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &none);
    send(QStringLiteral("musteri@ornek.com.tr"));
    setrlimit(RLIMIT_FSIZE, &former);
    std::signal(SIGXFSZ, formerSignal);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().text.startsWith("Fatura resmi yazılamadı"))
        << dialogs.messages().first().text.toStdString();
    EXPECT_TRUE(dialogs.messages().first().text.endsWith("E-posta gönderilmedi."));
    EXPECT_TRUE(server.messages().isEmpty());
    QFile earlier(folder.file("e-fatura.jpg"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "another customer's invoice");
    EXPECT_EQ(control<QPushButton>("Command7")->text(), "Gönder");
    EXPECT_TRUE(control<QPushButton>("Command7")->isEnabled());
    EXPECT_TRUE(control<QWidget>("Picture8")->isVisible());
}

// "Gönder" with a picture that leaves rows off (on the delivered layout, a
// name over several lines): the question comes before anything is written or
// reaches the server; No sends nothing and claims no success, Yes sends it and
// says so. A picture that holds every row goes without a question.
TEST_F(InvoicePreviewTest, APictureThatLeavesRowsOffIsAskedAboutBeforeAnythingIsSent) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
    const QString success = QStringLiteral("E-posta başarıyla gönderildi.");
    const struct Case {
        const char* series;
        int rows;
        std::optional<MsgResult> answer;  // the question's answer; none: no question
    } cases[] = {{"E", 16, MsgResult::No},
                 {"H", 16, MsgResult::Unanswered},  // the program ends under it: as No
                 {"G", 16, MsgResult::Yes},
                 {"F", 3, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        showDeliveredRows(c.series, c.rows);
        open(QSize(900, 1000));
        dialogs.clear();
        const qsizetype before = server.messages().size();
        qsizetype reachedWhenAsked = -1;
        bool writtenWhenAsked = true;
        dialogs.onMessage = [&](const MessageRequest& r) {
            if (r.buttons != MsgButtons::YesNo) return;
            reachedWhenAsked = server.messages().size();
            writtenWhenAsked = QFile::exists(folder.file("e-fatura.jpg"));
        };
        if (c.answer) dialogs.answer(*c.answer);
        send(QStringLiteral("musteri@ornek.com.tr"));
        const bool sent = !c.answer || *c.answer == MsgResult::Yes;
        EXPECT_EQ(server.messages().size(), before + (sent ? 1 : 0));
        EXPECT_EQ(control<QWidget>("Picture8")->isVisible(), !sent);
        EXPECT_EQ(control<QPushButton>("Command7")->text(), "Gönder");
        EXPECT_TRUE(control<QPushButton>("Command7")->isEnabled());
        if (!c.answer) {
            EXPECT_EQ(dialogs.texts(), QStringList{success});
            close();
            continue;
        }
        ASSERT_GE(dialogs.messages().size(), 1);
        const MessageRequest asked = dialogs.messages().first();
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_TRUE(asked.noByDefault);
        const QRegularExpressionMatch counted =
            QRegularExpression(QStringLiteral("^Fatura resmi eksik gidecek: bu belgenin 16 satırından (\\d+) tanesi "
                                              "kağıda sığıyor; kalan (\\d+) satır .*Yine de gönderilsin mi\\?$"))
                .match(asked.text);
        ASSERT_TRUE(counted.hasMatch()) << asked.text.toStdString();
        EXPECT_GT(counted.captured(2).toInt(), 0);
        EXPECT_EQ(reachedWhenAsked, before) << "nothing reaches the server before the answer";
        EXPECT_FALSE(writtenWhenAsked) << "nor is the picture written";
        if (c.answer != MsgResult::Yes) {
            EXPECT_EQ(dialogs.texts(), QStringList{asked.text}) << "no word of success";
            EXPECT_FALSE(QFile::exists(folder.file("e-fatura.jpg")));
        } else {
            EXPECT_EQ(dialogs.texts(), (QStringList{asked.text, success}));
        }
        close();
    }
}

// The picture a printout mails at its end with no preview shown, drawn at the
// paper's size: one that leaves rows off is asked about alike, and No sends nothing.
TEST_F(InvoicePreviewTest, APictureMailedAfterPrintingWithoutAPreviewIsAskedAboutAlike) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
    showDeliveredRows(QStringLiteral("E"), 16);
    InvoiceScreen screen = fixtureScreen();
    screen.series = QStringLiteral("E");
    screen.number = QStringLiteral("1");
    DialogMessageSink boxes;
    dialogs.answer(MsgResult::No);
    mailPictureAfterPrinting(read(screen, print), boxes, nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.messages().first().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(dialogs.messages().first().text.startsWith("Fatura resmi eksik gidecek: bu belgenin 16 satırından "))
        << dialogs.messages().first().text.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file("e-fatura.jpg")));
}
