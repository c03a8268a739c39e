// The print dialog and the preview as the program wires them into the main
// window: the layout files, the preview from the dialog, the closing paths,
// and the picture mailed after printing through a real SMTP server on loopback.
#include "invoice_print/screens/invoice_preview_window.h"
#include "document_print/screens/document_print_dialog.h"

#include "app/register_screens.h"
#include "invoice_print/screens/invoice_screens_fixture.h"
#include "shell/screens/print_screens_support.h"
#include "layout/layout_file.h"
#include "platform/mail/smtp_test_server.h"
#include "shell/mail_account_store.h"
#include "shell/screens/main_window.h"
#include "shell/services/live_print_settings.h"
#include "shell/services/mail_sender.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Tests run against a full MainWindow with registerScreens' screens, opening the print dialog
// Form43 and the preview Form7 through it. They work over the AYARLAR settings row, a DIZAYNLAR
// layout folder and the CUPS printer named Fatura.
class PrintDialogTest : public InvoiceScreensTest {
protected:
    void SetUp() override {
        InvoiceScreensTest::SetUp();
        // The stored invoice print settings.
        exec("UPDATE AYARLAR SET yazici = 'Fatura', form_adi = 'Fatura', kopya_adeti = 1, yazitipi = 'Arial', "
             "yaziboyutu = '10', satirarasi = '0,50', eposta_gonder = 0 WHERE id = 1");
        layoutFolder = QDir(folder.path()).filePath(QStringLiteral("DIZAYNLAR"));
        QDir().mkpath(layoutFolder);

        // The current layout file, as the factory folder holds it.
        addLayoutFile("DIZAYN.TXT");

        window = new MainWindow;
        registerScreens(*window);
        InvoicePrintHooks& hooks = invoicePrintHooks();
        hooks.invoiceScreen = [] { return fixtureScreen(); };
        hooks.yenifatura = [this] { ++resets; };
        window->resize(1200, 900);
        window->show();
        window->activateWindow();
        // The focus checks need the dialog to become the active child of an active main window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        delete window;
        // Unloaded after the window goes, so no test starts with the live invoice print settings
        // already loaded.
        LivePrintSettings::invoice().unload();
        setMailAccountLoader(nullptr);
        InvoiceScreensTest::TearDown();
    }

    void addFile(const QString& name, const QByteArray& bytes) { addLayoutFolderFile(layoutFolder, name, bytes); }
    // A layout file of the stored settings and layout, the customer code at (x, y).
    void addLayoutFile(const QString& name, double customerX = 2, double customerY = 1) {
        addLayoutFolderFile(layoutFolder, name, dbPath, LayoutKind::Invoice, customerX, customerY);
    }
    // Where the layout table puts the customer code.
    QPointF customerCodePlace() {
        // The point is built as (dikey, yatay) and compared with the (x, y) given to
        // addLayoutFile; with no MusteriKodu row it is (0, 0).
        const RecordSet rs = Database::open(dbPath).query("SELECT dikey, yatay FROM DIZAYN WHERE alan_adi = 'MusteriKodu'");
        return rs.rowCount() ? QPointF(rs.value(0, 0).toDouble(), rs.value(0, 1).toDouble()) : QPointF();
    }
    QString storedName() { return Database::open(dbPath).scalar("SELECT dizaynadi FROM AYARLAR WHERE id = 1").toString(); }

    DocumentPrintDialog* openDialog() {
        auto* d = qobject_cast<DocumentPrintDialog*>(window->openScreen(QStringLiteral("Form43")));
        QCoreApplication::processEvents();
        return d;
    }
    InvoicePreviewWindow* preview() const {
        // Null when no Form7 is open, which is how the tests see that the preview has ended.
        return qobject_cast<InvoicePreviewWindow*>(window->screen(QStringLiteral("Form7")));
    }
    // Jobs the CUPS suite has completed on the Fatura printer; tests compare the count before and
    // after a click.
    static int completedJobs() { return CupsSuite::completedJobs(QStringLiteral("Fatura")); }
    // Stores a mail account for the loopback server in the database: no SSL, no login, the port
    // the server bound.
    void useMailServer(const SmtpTestServer& server) {
        MailAccountForm account;
        account.server = QStringLiteral("127.0.0.1");
        account.port = QString::number(server.port());
        account.useSsl = false;
        account.timeout = QStringLiteral("20");
        account.authenticate = false;
        account.sender = QStringLiteral("satis@ornek.com.tr");
        writeMailAccount(dbPath, account);
    }

    MainWindow* window = nullptr;
    QString layoutFolder;
    int resets = 0;
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(PrintDialogTest, EveryFileOfTheLayoutFolderIsListedByNameAndTheStoredOneApplied) {
    // KABUL.TXT puts the customer code at (5, 6); a PDF, a hidden file and a subfolder sit beside
    // it.
    addLayoutFile("KABUL.TXT", 5, 6);
    addFile("notlar.pdf", "%PDF");
    addFile(".gizli", "x");
    QDir(layoutFolder).mkpath("eski");
    const QPointF untouched(9, 9);
    struct Case {
        const char* stored;
        const char* selected;
        QPointF place;
    } cases[] = {{"KABUL.TXT", "KABUL.TXT", {5, 6}},
                 {"kabul.txt", "KABUL.TXT", {5, 6}},
                 {"DIZAYN.TXT", "DIZAYN.TXT", {2, 1}},
                 {"YOK.TXT", "", untouched},
                 {nullptr, "", untouched}};
    for (const Case& c : cases) {
        exec("UPDATE AYARLAR SET dizaynadi = ? WHERE id = 1", {c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant()});
        // Moves the customer code to (9, 9) before each opening, so a place of (5, 6) or (2, 1)
        // can only come from applying the selected file.
        exec("UPDATE DIZAYN SET dikey = 9, yatay = 9 WHERE alan_adi = 'MusteriKodu'");
        auto* dialog = openDialog();
        ASSERT_TRUE(dialog);
        auto* list = control<QComboBox>(dialog, "Combo1");
        EXPECT_FALSE(list->isEditable());
        // The list holds each plain file, sorted, whatever its kind; the hidden file and the
        // subfolder are left out.
        EXPECT_EQ(entries(list), QStringList({"DIZAYN.TXT", "KABUL.TXT", "notlar.pdf"}));
        EXPECT_EQ(list->currentText(), QString::fromLatin1(c.selected)) << c.stored;
        EXPECT_EQ(customerCodePlace(), c.place) << c.stored;
        if (*c.selected) EXPECT_EQ(storedName(), QString::fromLatin1(c.selected)) << "the file's own name";
        control<QPushButton>(dialog, "Command2")->click();
        EXPECT_FALSE(LivePrintSettings::invoice().isLoaded()) << "every close drops the live print settings";
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'|').toStdString();

    // No layout folder at all: an empty list, and the dialog still prints.
    QDir(layoutFolder).removeRecursively();
    auto* dialog = openDialog();
    EXPECT_EQ(control<QComboBox>(dialog, "Combo1")->count(), 0);
    const int before = completedJobs();
    // Command9 prints, and one more completed job shows that a dialog with an empty list still
    // prints.
    control<QPushButton>(dialog, "Command9")->click();
    EXPECT_EQ(completedJobs(), before + 1);
}

TEST_F(PrintDialogTest, AChoiceIsStoredOnlyOnceApplied) {
    addLayoutFile("KABUL.TXT", 5, 6);
    addFile("notlar.pdf", "%PDF");
    exec("UPDATE AYARLAR SET dizaynadi = 'DIZAYN.TXT' WHERE id = 1");
    QPointer<QWidget> dialog = openDialog();
    auto* list = control<QComboBox>(dialog, "Combo1");
    EXPECT_EQ(customerCodePlace(), QPointF(2, 1));

    // A file that is no layout: told, the former choice back, nothing stored or moved.
    list->activated(list->findText("notlar.pdf"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().text.endsWith("Dizayndaki alanlar değiştirilmedi."))
        << dialogs.messages().first().text.toStdString();
    EXPECT_EQ(list->currentText(), "DIZAYN.TXT");
    EXPECT_EQ(storedName(), "DIZAYN.TXT");
    EXPECT_EQ(customerCodePlace(), QPointF(2, 1));
    EXPECT_EQ(LivePrintSettings::invoice().values().dizaynadi, "DIZAYN.TXT");

    // A layout, then "İptal": the new name and positions stay, the invoice stays on the screen.
    list->activated(list->findText("KABUL.TXT"));
    EXPECT_EQ(storedName(), "KABUL.TXT");
    EXPECT_EQ(customerCodePlace(), QPointF(5, 6));
    // İptal keeps what was applied, starts no new invoice and leaves the main window as it was.
    control<QPushButton>(dialog, "Command2")->click();
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(resets, 0);
    EXPECT_FALSE(LivePrintSettings::invoice().isLoaded()) << "every close drops the live print settings";
    EXPECT_EQ(storedName(), "KABUL.TXT");
    EXPECT_EQ(customerCodePlace(), QPointF(5, 6));
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(PrintDialogTest, ItSitsAboveTheMiddleTakesEnterForPrintAndIgnoresEsc) {
    addLayoutFile("DIZAYN.TXT");
    QPointer<QWidget> dialog = openDialog();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(dialog->size(), QSize(254, 116));
    const QSize main = window->frameGeometry().size(), own = frame->frameGeometry().size();
    EXPECT_NEAR(frame->x(), main.width() / 2 - own.width() / 2, 1);
    // The frame is centred across and sits with its bottom on the main window's middle. With a
    // 900-pixel-high main frame and a 150-pixel frame, y = 450 − 150 = 300.
    EXPECT_NEAR(frame->y(), main.height() / 2 - own.height(), 1);
    auto* printButton = control<QPushButton>(dialog, "Command9");
    EXPECT_EQ(dialog->focusWidget(), printButton);
    // Each time it becomes the active child again.
    auto* list = control<QComboBox>(dialog, "Combo1");
    list->setFocus();
    // Opening Form2 takes activation away, and making the dialog's frame active again must put
    // focus back on the print button, whatever had it before.
    ASSERT_TRUE(window->openScreen(QStringLiteral("Form2")));
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame));
    EXPECT_EQ(dialog->focusWidget(), printButton);

    list->setFocus();
    // Escape on the list leaves the dialog open and visible.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(gone(dialog));
    EXPECT_TRUE(dialog->isVisible());
    const int before = completedJobs();
    // Return from the list prints one job, closes the dialog, starts a new invoice and leaves the
    // main window maximised.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(completedJobs(), before + 1);
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(window->isMaximized());
}

TEST_F(PrintDialogTest, ThePreviewFromTheDialogStandsAloneWithTheMainWindowMinimised) {
    // The current layout file puts only the customer code, at (3, 4).
    placeOnly(3, 4);
    addLayoutFile("DIZAYN.TXT", 3, 4);
    // Set to another kind first, to show that the dialog's preview button switches it to "fatura".
    appContext().previewDocumentKind = QStringLiteral("irsaliye");
    QPointer<QWidget> dialog = openDialog();
    control<QPushButton>(dialog, "Command1")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(appContext().previewDocumentKind, "fatura");
    EXPECT_TRUE(window->isMinimized());
    InvoicePreviewWindow* shown = preview();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isWindow()) << "not a child of the main window";
    EXPECT_TRUE(shown->isMaximized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
    EXPECT_EQ(control<QLineEdit>(shown, "txtemail")->text(), "musteri@ornek.com.tr");
    const QImage& canvas = shown->canvasImage();
    const QRect box = ink(canvas);
    ASSERT_FALSE(box.isEmpty());
    // The Fatura paper of the stored settings' printer: 595 x 425 points.
    EXPECT_NEAR(box.left(), 3 / (595 / kPointsPerCm) * canvas.width(), 2.5);
    EXPECT_EQ(resets, 0) << "the invoice stays until the preview ends";
}

TEST_F(PrintDialogTest, ThePreviewPrintsThePagesOfTheLayoutFileChosenInTheDialog) {
    // The layout file says "Fatura", 10 points, 0,50; the settings row says otherwise.
    exec("UPDATE AYARLAR SET form_adi = 'A4', yaziboyutu = '12', satirarasi = '0,70', dizaynadi = 'DIZAYN.TXT' "
         "WHERE id = 1");
    const QString pdf = cups->pdfOutputPath(QStringLiteral("Fatura"));
    // The helper prints through both the dialog and its preview and returns what the PDF shows;
    // the layout file's Fatura form gives 595 × 425 points.
    EXPECT_EQ(expectThePreviewPrintsAsTheDialog(*window, "Form43", "Form7", &completedJobs, pdf).pageSize,
              "595 x 425 pts");
    EXPECT_FALSE(LivePrintSettings::invoice().isLoaded()) << "dropped when the preview closed";
    // No file chosen: the settings row serves both ways.
    exec("UPDATE AYARLAR SET dizaynadi = NULL WHERE id = 1");
    // With dizaynadi NULL, the row's A4 form is used: 595 × 842 points.
    EXPECT_EQ(expectThePreviewPrintsAsTheDialog(*window, "Form43", "Form7", &completedJobs, pdf).pageSize,
              "595 x 842 pts (A4)");
}

TEST_F(PrintDialogTest, EachWayOfClosingThePreviewStartsANewInvoice) {
    expectEachWayOfClosingThePreview(*window, "Form43", "Form7", "Button5", resets, completedJobs);
}

TEST_F(PrintDialogTest, APrintoutMailsTheInvoicePictureWhenTheSettingsAskForIt) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useMailServer(server);
    // Mailing on and two copies, yet the picture is mailed only once.
    exec("UPDATE AYARLAR SET eposta_gonder = 1, kopya_adeti = 2 WHERE id = 1");

    // From the dialog, no preview: the invoice drawn at paper size, to the stored address.
    control<QPushButton>(openDialog(), "Command9")->click();
    auto got = server.messages();
    ASSERT_EQ(got.size(), 1) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(got.first()["to"].toString(), "musteri@ornek.com.tr");
    EXPECT_EQ(got.first()["subject"].toString(), "Fatura Örneği");
    EXPECT_EQ(got.first()["attachments"].toArray().size(), 1);
    const QImage picture = QImage::fromData(server.firstAttachment(), "JPG");
    // 595 points at 96 dots per inch is 595 / 72 · 96 ≈ 793 pixels, so the dialog's picture is
    // drawn at paper size, not at a window's size.
    EXPECT_NEAR(picture.width(), 595 / 72.0 * 96, 2) << "the Fatura paper at 96 dots to the inch";
    EXPECT_FALSE(ink(picture).isEmpty()) << "not a blank page";
    EXPECT_EQ(dialogs.texts(), QStringList{"E-posta başarıyla gönderildi."});
    // Printing straight from the dialog opens no preview.
    EXPECT_EQ(preview(), nullptr);

    // From the preview: its picture, to the address in its box.
    dialogs.clear();
    control<QPushButton>(openDialog(), "Command1")->click();
    InvoicePreviewWindow* shown = preview();
    ASSERT_TRUE(shown);
    // From the preview, the mail goes to the typed address, not to the customer's stored one.
    control<QLineEdit>(shown, "txtemail")->setText("baska@ornek.com.tr");
    const QSize canvas = shown->canvasImage().size();
    // Button1 prints from the preview and, with mailing on, sends the preview's canvas, saved as
    // e-fatura.jpg at the canvas's size.
    shown->findChild<QAction*>("Button1")->trigger();
    got = server.messages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got.last()["to"].toString(), "baska@ornek.com.tr");
    const QByteArray last = [&] {
        QFile f(folder.file("e-fatura.jpg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(QImage::fromData(last, "JPG").size(), canvas);
    EXPECT_EQ(dialogs.texts(), QStringList{"E-posta başarıyla gönderildi."});
}

// The road of one invoice: saved on the sales invoice screen, Yes opens the
// dialog, the preview draws the saved invoice, and "Kapat" starts the next one.
TEST_F(PrintDialogTest, ASavedInvoiceIsPreviewedAndItsCloseStartsTheNextInvoice) {
    // Calling it again replaces SetUp's fixture invoiceScreen hook, so the preview draws the
    // invoice shown on Form3.
    registerScreens(*window);  // the sales invoice screen's own hooks
    auto* sales = window->openScreen(QStringLiteral("Form3"));
    ASSERT_TRUE(sales);
    auto* number = control<QLineEdit>(sales, "Text12");
    // The number before saving: the preview must show this one, and closing it must move on to the
    // next.
    const QString saved = number->text();
    control<QComboBox>(sales, "Combo2")->setEditText(QStringLiteral("Müşteri"));
    control<QComboBox>(sales, "Combo4")->setEditText(QStringLiteral("Kalem"));
    control<QLineEdit>(sales, "Text21")->setText(QStringLiteral("18"));
    for (const char* box : {"Text9", "Text28"}) {
        auto* e = control<QLineEdit>(sales, box);
        e->setFocus();
        QTest::keyClicks(e, QString::fromLatin1(box == QLatin1String("Text9") ? "2" : "40"));
    }
    control<QPushButton>(sales, "Command2")->click();
    // The answer is queued before F2, so the question the save raises is answered Yes.
    dialogs.answer(MsgResult::Yes);
    QTest::keyClick(sales, Qt::Key_F2);
    ASSERT_EQ(dialogs.texts(), QStringList{"Fatura Kaydedildi. Yazdırılsın mı?"});
    auto* dialog = window->screen(QStringLiteral("Form43"));
    ASSERT_TRUE(dialog) << "Yes opens the print dialog";
    EXPECT_EQ(number->text(), saved) << "the saved invoice stays on the screen";

    // Invoice number at (3, 4) and amount at (10, 6), so the preview's ink starts 3 cm in, as in
    // the preview-from-dialog test.
    setLayout({layoutRow(1, QStringLiteral("FaturaNo"), 3, 4), layoutRow(2, QStringLiteral("Tutar"), 10, 6)});
    addLayoutFile("DIZAYN.TXT");  // the current layout file says the same
    control<QPushButton>(dialog, "Command1")->click();
    InvoicePreviewWindow* shown = preview();
    ASSERT_TRUE(shown);
    EXPECT_EQ(invoicePrintHooks().invoiceScreen().number, saved);
    const QRect box = ink(shown->canvasImage());
    ASSERT_FALSE(box.isEmpty()) << "the saved invoice is drawn";
    EXPECT_NEAR(box.left(), 3 / (595 / kPointsPerCm) * shown->canvasImage().width(), 2.5);

    // Button5 closes the preview. After the events run, Form7 is gone and the sales screen holds
    // the next number, saved + 1, open for editing.
    shown->findChild<QAction*>("Button5")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(number->text(), QString::number(saved.toInt() + 1)) << "a new invoice";
    EXPECT_TRUE(number->isEnabled());
    EXPECT_TRUE(window->isMaximized());
}
