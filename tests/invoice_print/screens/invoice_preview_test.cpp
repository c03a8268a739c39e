// The preview window on its own: the page fitted into the window and drawn
// from the current data, and the invoice picture mailed from its panel through
// a real SMTP server on loopback.
#include "invoice_print/screens/invoice_preview_window.h"

#include "invoice_print/screens/invoice_screens_fixture.h"
#include "platform/mail/smtp_test_server.h"
#include "platform/printing/printers.h"
#include "shell/services/mail_sender.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Each test opens an InvoicePreviewWindow on its own, parented to a bare QWidget as its main
// window. Hooks hand the window the fixture invoice and the print settings held in the test.
class PreviewTest : public InvoiceScreensTest {
protected:
    void SetUp() override {
        InvoiceScreensTest::SetUp();
        mainWindow = std::make_unique<QWidget>();
        print = fixturePrint();
        print.yazici = QStringLiteral("Fatura");
        print.form_adi = QStringLiteral("Fatura");
        print.paperWidth = QStringLiteral("21");
        print.paperHeight = localeForm("29,7");
        InvoicePrintHooks& hooks = invoicePrintHooks();
        hooks.invoiceScreen = [] { return fixtureScreen(); };
        // The hook captures this and returns print by value on each call, so a change to print
        // after open reaches the window at its next sizing.
        hooks.printSettings = [this] { return print; };
        hooks.yenifatura = [this] { ++resets; };
        // Only the "fatura" kind draws the page and shows the print buttons; tests that change the
        // kind do so before open.
        appContext().previewDocumentKind = QStringLiteral("fatura");
    }
    void TearDown() override {
        // The preview is a child of mainWindow, so it is deleted first: resetting mainWindow first
        // would delete it too and leave this delete on a freed pointer. Tests that delete it
        // themselves set it back to null, which makes this a no-op.
        delete preview;
        mainWindow.reset();
        setMailAccountLoader(nullptr);
        InvoiceScreensTest::TearDown();
    }

    // The window as the dialog shows it, then at a size of its own in pixels.
    InvoicePreviewWindow* open(QSize pixels = {}) {
        preview = new InvoicePreviewWindow(mainWindow.get());
        preview->show();
        // The window opens maximised, as the sizing test checks, so showNormal comes before the
        // requested pixel size.
        if (!pixels.isEmpty()) {
            preview->showNormal();
            preview->resize(pixels);
        }
        // Delivers the show and resize events so the canvas is fitted and drawn before the caller
        // measures it.
        QCoreApplication::processEvents();
        return preview;
    }
    // Pixels per centimetre from the logical horizontal DPI; at 96 dpi that is 96 / 2.54 ≈ 37.8.
    static double perCm(const QWidget* w) { return w->logicalDpiX() / 2.54; }
    // Points the preview's mailer at the loopback server through appContext, on the port the
    // server bound, with a fixed sender address.
    void useMailServer(const SmtpTestServer& server) {
        AppContext& c = appContext();
        c.smtpServer = QStringLiteral("127.0.0.1");
        c.smtpPort = QString::number(server.port());
        c.smtpTimeout = 20;
        c.smtpFrom = QStringLiteral("satis@ornek.com.tr");
    }
    template <class T>
    T* control(const char* name) {
        T* c = preview->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    void send(const QString& address) {
        // Button3 shows the mail panel, then the address goes into txtemail and Command7 sends, as
        // the panel test shows step by step.
        preview->findChild<QAction*>(QStringLiteral("Button3"))->trigger();
        auto* box = control<QLineEdit>("txtemail");
        box->setText(address);
        control<QPushButton>("Command7")->click();
    }

    PrintSettings print;
    std::unique_ptr<QWidget> mainWindow;
    InvoicePreviewWindow* preview = nullptr;
    ScriptedDialogs dialogs;
    int resets = 0;
};

}  // namespace

TEST_F(PreviewTest, ARealWindowFitsThePageWithinAFiftiethOfACentimetre) {
    // A throwaway widget gives the screen's DPI before the preview exists, so the window can be
    // asked for exactly 30 × 20 cm in pixels.
    const QWidget probe;
    const double px = perCm(&probe);
    open(QSize(qRound(30 * px), qRound(20 * px)));
    EXPECT_NEAR(preview->innerSizeCm().width(), 30, 0.02);
    EXPECT_NEAR(preview->innerSizeCm().height(), 20, 0.02);
    // The expected rectangle is fitCanvas's 21 × 29.7 in 30 × 20 case. The loop checks it twice:
    // once as the window's centimetre figure and once as the Picture1 widget's pixel geometry
    // turned back into centimetres.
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
    // The canvas image is rendered at the pixel size of the widget that shows it.
    EXPECT_EQ(preview->canvasImage().size(), canvas.size());
}

TEST_F(PreviewTest, AFieldInksTheCanvasInProportionAndEachSizingDrawsTheCurrentData) {
    placeOnly(3, 4);
    open();
    // Opened with no size, the preview takes over the screen: the main window minimises and the
    // preview maximises.
    EXPECT_TRUE(mainWindow->isMinimized()) << "the preview's load minimises the main window";
    EXPECT_TRUE(preview->isMaximized());
    struct Step {
        QSize window;
        double x, y;  // where the field stands when the window takes that size
    } steps[] = {{{900, 700}, 3, 4}, {{600, 500}, 10, 8}};
    for (const Step& s : steps) {
        // The field moves before each sizing, so the ink found can only come from the data read at
        // that sizing, not from an earlier picture.
        placeOnly(s.x, s.y);
        preview->showNormal();
        preview->resize(s.window);
        QCoreApplication::processEvents();
        const QImage& canvas = preview->canvasImage();
        const QRect box = ink(canvas);
        ASSERT_FALSE(box.isEmpty()) << s.window.width();
        // The glyphs begin within a pixel or two of the place; the text stays 8 points high.
        EXPECT_NEAR(box.left(), s.x / 21 * canvas.width(), 2.5) << s.window.width();
        EXPECT_NEAR(box.top(), s.y / 29.7 * canvas.height() + 2, 2.5) << s.window.width();
        // At 96 dpi the expected height is 8 / 72 · 96 · 0.72 ≈ 7.7 pixels, the same at both
        // window sizes.
        EXPECT_NEAR(box.height(), 8.0 / 72 * preview->logicalDpiY() * 0.72, 2) << s.window.width();
    }
}

TEST_F(PreviewTest, OnlyAnInvoicePreviewDrawsAndPrints) {
    placeOnly(3, 4);
    struct Case {
        const char* kind;
        bool drawn, printButton;
    } cases[] = {{"fatura", true, true}, {"irsaliye", false, true}, {"", false, false}};
    for (const Case& c : cases) {
        appContext().previewDocumentKind = QString::fromLatin1(c.kind);
        open();
        EXPECT_EQ(!ink(preview->canvasImage()).isEmpty(), c.drawn) << c.kind;
        EXPECT_EQ(control<QAction>("Button1")->isVisible(), c.printButton) << c.kind;
        EXPECT_EQ(control<QAction>("Button2")->isVisible(), c.printButton) << c.kind;
        EXPECT_TRUE(control<QAction>("Button3")->isVisible()) << c.kind;
        EXPECT_TRUE(control<QAction>("Button5")->isVisible()) << c.kind;
        // Deleted and nulled each round, so the next open starts a fresh window and TearDown does
        // not delete this one again.
        delete preview;
        preview = nullptr;
    }
}

TEST_F(PreviewTest, PaperThatDoesNotReadKeepsTheCanvasAndAVanishedPrinterIsToldOnce) {
    placeOnly(3, 4);
    open(QSize(900, 700));
    const QRectF before = preview->canvasRectCm();
    // The new height reaches the window through the printSettings hook at the next resize. An
    // unreadable height leaves the canvas at its former size, still drawn, with no message.
    print.paperHeight = QStringLiteral("abc");
    preview->resize(901, 700);
    QCoreApplication::processEvents();
    EXPECT_NEAR(preview->canvasRectCm().width(), before.width(), 0.001);
    EXPECT_NEAR(preview->canvasRectCm().height(), before.height(), 0.001);
    EXPECT_FALSE(ink(preview->canvasImage()).isEmpty()) << "drawn on the last page";
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A printer that is selected and then removed from CUPS makes each sizing draw nothing. Two
    // sizings show the message comes once, not once per redraw.
    ASSERT_TRUE(cups->addFilePrinter("Gecici"));
    ASSERT_TRUE(selectPrinter("Gecici"));
    ASSERT_TRUE(cups->removePrinter("Gecici"));
    for (int width : {700, 650}) {
        preview->resize(width, 600);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ink(preview->canvasImage()).isEmpty());
    }
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().text, "Unable to retrieve From name");
}

TEST_F(PreviewTest, TheCustomersAddressIsLookedUpByItsCodeAsItStands) {
    // The doubled quote stores the code M'1 with a quote in it, and M2 has no address.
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
        delete preview;
        preview = nullptr;
    }
}

TEST_F(PreviewTest, ThePanelMailsTheCanvasAsAJpegOfItsSize) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
    placeOnly(3, 4);
    open(QSize(800, 600));
    auto* panel = control<QWidget>("Picture8");
    // The mail panel Picture8 stays hidden until Button3 shows it, and the address box is filled
    // from the customer's stored address.
    EXPECT_FALSE(panel->isVisible());
    preview->findChild<QAction*>(QStringLiteral("Button3"))->trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(control<QLineEdit>("txtemail")->text(), "musteri@ornek.com.tr");
    control<QPushButton>("Command7")->click();

    EXPECT_EQ(dialogs.texts(), QStringList{"E-posta başarıyla gönderildi."});
    EXPECT_FALSE(panel->isVisible());
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first()["to"].toString(), "musteri@ornek.com.tr");
    EXPECT_EQ(got.first()["subject"].toString(), "Fatura Örneği");
    EXPECT_EQ(got.first()["html"].toString().trimmed(), "Fatura örneğiniz ektedir.");
    const QJsonArray attachments = got.first()["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments.first().toString(), "e-fatura.jpg");
    const QByteArray bytes = server.firstAttachment();
    // Every JPEG file opens with FF D8 FF, so the attachment is a JPEG by content, not only by
    // name.
    EXPECT_TRUE(bytes.startsWith("\xff\xd8\xff"));
    const QImage picture = QImage::fromData(bytes, "JPG");
    EXPECT_EQ(picture.size(), preview->canvasImage().size());
    EXPECT_FALSE(ink(picture).isEmpty());
    EXPECT_TRUE(QFile::exists(folder.file("e-fatura.jpg")));
    // Only e-fatura.jpg is written into the test folder, and no BMP form of it remains.
    EXPECT_FALSE(QFile::exists(folder.file("e-fatura.BMP")) || QFile::exists(folder.file("e-fatura.bmp")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).filter("e-fatura").size(), 1) << "no file left beside it";
}

TEST_F(PreviewTest, AnAddressThatCannotBeUsedOrARefusalKeepsThePanelOpen) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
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
    // The address is checked before the picture is written, so a rejected address writes no file.
    EXPECT_FALSE(QFile::exists(folder.file("e-fatura.jpg"))) << "nothing written for an address that cannot be used";

    // The server refuses: the sender says why; the button is back for another try.
    dialogs.clear();
    QString captionWhileSending;
    bool enabledWhileSending = true;
    // The message callback runs while the sender is still in its sending state. It records the
    // button as the refusal is shown: captioned "Gönderiliyor..." and disabled.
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

TEST_F(PreviewTest, APictureThatCannotBeWrittenSendsNothingNotEvenTheEarlierOne) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
    {
        // A picture left from an earlier send, which must neither go out nor be overwritten.
        QFile earlier(folder.file("e-fatura.jpg"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("another customer's invoice");
    }
    placeOnly(3, 4);
    open(QSize(800, 600));
    // A folder that cannot be written; root writes anyway, so the file size
    // limit stops it as a full disk would.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Only the soft limit is lowered and the hard limit is kept, so the limit can be raised back
    // afterwards.
    rlimit former{};
    getrlimit(RLIMIT_FSIZE, &former);
    rlimit none = former;
    none.rlim_cur = 0;
    // With the file size limit at 0, a write that grows a file raises SIGXFSZ, whose default
    // action ends the process. With the signal ignored, the write fails with an error instead.
    const auto formerSignal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &none);
    send(QStringLiteral("musteri@ornek.com.tr"));
    // The limit, the signal and the permissions are restored right after the send and before any
    // ASSERT. An ASSERT would return early and leave the process unable to write.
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
    // After the failure the send button is back and the panel stays open for another try.
    EXPECT_EQ(control<QPushButton>("Command7")->text(), "Gönder");
    EXPECT_TRUE(control<QPushButton>("Command7")->isEnabled());
    EXPECT_TRUE(control<QWidget>("Picture8")->isVisible());
}
