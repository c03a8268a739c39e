// The print dialog and the preview of each document as the program wires them
// into the main window with its live print settings: the layout files, the
// preview from the dialog, the closing paths, and the road of a document from
// its save to the next one; then what differs: the invoice's picture mailed
// after printing through a real SMTP server on loopback, the waybill's preview
// over the designer's canvas.
#include "document_print/screens/document_print_dialog.h"

#include "app/register_screens.h"
#include "document_print/screens/document_preview_window.h"
#include "document_print/screens/document_print_suite.h"
#include "document_print/screens/print_screens_support.h"
#include "invoice_print/screens/invoice_preview_window.h"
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

const auto* const scheduler = ::testing::AddGlobalTestEnvironment(new SharedCups(addFaturaQueue));

// What each document's screens are beyond its DocumentPrinting.
template <class Document>
struct OwnScreens;

template <>
struct OwnScreens<InvoicePrintFixture<>> {
    // The preview document kind it draws under, the sales invoice screen, the dialog and the preview.
    static inline const QString kind = QStringLiteral("fatura"), screenForm = QStringLiteral("Form3"),
                                dialogForm = QStringLiteral("Form43"), previewForm = QStringLiteral("Form7");
    static constexpr const char* previewClose = "Button5";  // "Kapat" after "E-Posta"
    static constexpr bool previewMaximised = true;
    // Fills a new invoice on the sales invoice screen as a user does.
    static void fill(QWidget* sales) {
        control<QComboBox>(sales, "Combo2")->setEditText(QStringLiteral("Müşteri"));
        control<QComboBox>(sales, "Combo4")->setEditText(QStringLiteral("Kalem"));
        control<QLineEdit>(sales, "Text21")->setText(QStringLiteral("18"));
        for (const char* box : {"Text9", "Text28"}) {
            auto* e = control<QLineEdit>(sales, box);
            e->setFocus();
            QTest::keyClicks(e, QString::fromLatin1(box == QLatin1String("Text9") ? "2" : "40"));
        }
        control<QPushButton>(sales, "Command2")->click();
    }
    static void save(QWidget* sales) { QTest::keyClick(sales, Qt::Key_F2); }
    static inline const QString savedQuestion = QStringLiteral("Fatura Kaydedildi. Yazdırılsın mı?");
    // The number and an amount of the line.
    static QList<LayoutFieldRecord> numberAndLine() {
        return {layoutRow(1, QStringLiteral("FaturaNo"), 3, 4), layoutRow(2, QStringLiteral("Tutar"), 10, 6)};
    }
    // The number of the invoice the printout reads off the screen.
    static QString printedNumber() { return invoicePrintHooks().invoiceScreen().number; }
};

template <>
struct OwnScreens<WaybillPrintFixture<>> {
    static inline const QString kind = QStringLiteral("irsaliye"), screenForm = QStringLiteral("Form27"),
                                dialogForm = QStringLiteral("Form45"), previewForm = QStringLiteral("Form77");
    static constexpr const char* previewClose = "Button3";
    static constexpr bool previewMaximised = false;
    // Fills a new waybill on the waybill screen as a user does.
    static void fill(QWidget* screen) {
        control<QComboBox>(screen, "Combo2")->setEditText(QStringLiteral("Işık Ltd"));
        control<QComboBox>(screen, "Combo4")->setEditText(QStringLiteral("Kalem"));
        control<QLineEdit>(screen, "Text20")->setText(QStringLiteral("K1"));
        control<QLineEdit>(screen, "Text9")->setText(QStringLiteral("2"));
        control<QPushButton>(screen, "Command2")->click();
    }
    static void save(QWidget* screen) { QTest::keyClick(control<QLineEdit>(screen, "Text1"), Qt::Key_F2); }
    static inline const QString savedQuestion = QStringLiteral("İrsaliye Kaydedildi. Yazdırılsın mı?");
    // The number and the description of the line.
    static QList<LayoutFieldRecord> numberAndLine() {
        return {layoutRow(1, QStringLiteral("IrsaliyeNo"), 3, 4), layoutRow(2, QStringLiteral("UrunAciklamasi"), 10, 6)};
    }
    // The number of the waybill the printout reads off the screen.
    static QString printedNumber() { return currentWaybillScreen().value_or(WaybillScreen{}).number; }
};

template <class Document>
class PrintDialogTest : public DocumentPrintSuite<Document> {
protected:
    using Suite = DocumentPrintSuite<Document>;
    using Own = OwnScreens<Document>;

    void SetUp() override {
        Suite::SetUp();
        // The stored print settings.
        this->exec(QStringLiteral("UPDATE %1 SET yazici = 'Fatura', form_adi = 'Fatura', kopya_adeti = 1, "
                                  "yazitipi = 'Arial', yaziboyutu = '10', satirarasi = '0,50', dizaynadi = ? WHERE id = 1")
                       .arg(layout().settingsTable),
                   {layout().defaultFileName});
        layoutFolder = QDir(this->folder.path()).filePath(QStringLiteral("DIZAYNLAR"));
        QDir().mkpath(layoutFolder);
        // The current layout file, as the factory folder holds it.
        addLayoutFile(layout().defaultFileName);

        window = new MainWindow;
        registerScreens(*window);
        this->showOnScreen();  // the fixture document on its screen
        window->resize(1200, 900);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        delete window;
        Document::live().unload();
        setMailAccountLoader(nullptr);
        Suite::TearDown();
    }

    static const DocumentPrinting& printing() { return Document::printing(); }
    static const LayoutConfiguration& layout() { return layoutConfiguration(printing().layoutKind()); }
    void addFile(const QString& name, const QByteArray& bytes) { addLayoutFolderFile(layoutFolder, name, bytes); }
    // A layout file of the stored settings and layout, the customer code at (x, y).
    void addLayoutFile(const QString& name, double customerX = 2, double customerY = 1) {
        addLayoutFolderFile(layoutFolder, name, this->dbPath, printing().layoutKind(), customerX, customerY);
    }
    // Where the layout table puts the customer code.
    QPointF customerCodePlace() {
        const RecordSet rs = Database::open(this->dbPath)
                                 .query(QStringLiteral("SELECT dikey, yatay FROM %1 WHERE alan_adi = 'MusteriKodu'")
                                            .arg(layout().layoutTable));
        return rs.rowCount() ? QPointF(rs.value(0, 0).toDouble(), rs.value(0, 1).toDouble()) : QPointF();
    }
    // The current layout file of the document, and of the other one.
    QString storedName(LayoutKind kind) {
        return Database::open(this->dbPath)
            .scalar(QStringLiteral("SELECT dizaynadi FROM %1 WHERE id = 1").arg(layoutConfiguration(kind).settingsTable))
            .toString();
    }
    QString storedName() { return storedName(printing().layoutKind()); }
    static LayoutKind otherKind() {
        return printing().layoutKind() == LayoutKind::Invoice ? LayoutKind::Waybill : LayoutKind::Invoice;
    }

    QWidget* openDialog() {
        QWidget* d = window->openScreen(Own::dialogForm);
        QCoreApplication::processEvents();
        return d;
    }
    DocumentPreviewWindow* preview() const {
        return qobject_cast<DocumentPreviewWindow*>(window->screen(Own::previewForm));
    }
    // The preview as the dialog's "Önizleme" opens it, the customer code alone
    // on the layout and its current file at (3, 4), the preview's document
    // kind the other document's before.
    DocumentPreviewWindow* previewFromTheDialog() {
        this->placeOnly(3, 4);
        addLayoutFile(layout().defaultFileName, 3, 4);
        appContext().previewDocumentKind =
            Own::kind == QLatin1String("fatura") ? QStringLiteral("irsaliye") : QStringLiteral("fatura");
        QPointer<QWidget> dialog = openDialog();
        control<QPushButton>(dialog, "Command1")->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(gone(dialog));
        return preview();
    }
    static int completedJobs() { return Suite::completedJobs(QStringLiteral("Fatura")); }

    MainWindow* window = nullptr;
    QString layoutFolder;
    ScriptedDialogs dialogs;
};

TYPED_TEST_SUITE(PrintDialogTest, PrintedDocuments);

}  // namespace

TYPED_TEST(PrintDialogTest, EveryFileOfTheLayoutFolderIsListedByNameAndTheStoredOneApplied) {
    const QString current = this->layout().defaultFileName;
    this->addLayoutFile("KABUL.TXT", 5, 6);
    this->addFile("notlar.pdf", "%PDF");
    this->addFile(".gizli", "x");
    QDir(this->layoutFolder).mkpath("eski");
    const QString otherCurrent = this->storedName(this->otherKind());
    const QPointF untouched(9, 9);
    struct Case {
        QString stored;  // null: Null
        QString selected;
        QPointF place;
    } cases[] = {{"KABUL.TXT", "KABUL.TXT", {5, 6}},
                 {"kabul.txt", "KABUL.TXT", {5, 6}},
                 {current, current, {2, 1}},
                 {"YOK.TXT", "", untouched},
                 {QString(), "", untouched}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        this->exec(QStringLiteral("UPDATE %1 SET dizaynadi = ? WHERE id = 1").arg(this->layout().settingsTable),
                   {c.stored.isNull() ? QVariant() : QVariant(c.stored)});
        this->exec(QStringLiteral("UPDATE %1 SET dikey = 9, yatay = 9 WHERE alan_adi = 'MusteriKodu'")
                       .arg(this->layout().layoutTable));
        QWidget* dialog = this->openDialog();
        ASSERT_TRUE(qobject_cast<DocumentPrintDialog*>(dialog));
        EXPECT_EQ(dialog->windowTitle(), "Yazdır");
        auto* list = control<QComboBox>(dialog, "Combo1");
        EXPECT_FALSE(list->isEditable());
        EXPECT_EQ(entries(list), QStringList({current, "KABUL.TXT", "notlar.pdf"}));
        EXPECT_EQ(list->currentText(), c.selected);
        EXPECT_EQ(this->customerCodePlace(), c.place);
        if (!c.selected.isEmpty()) EXPECT_EQ(this->storedName(), c.selected) << "the file's own name";
        control<QPushButton>(dialog, "Command2")->click();
        EXPECT_FALSE(TypeParam::live().isLoaded()) << "every close drops the live print settings";
    }
    EXPECT_TRUE(this->dialogs.messages().isEmpty()) << this->dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(this->resets, 0);
    EXPECT_EQ(this->storedName(this->otherKind()), otherCurrent) << "the other document's current layout file";

    // No layout folder at all: an empty list, and the dialog still prints.
    QDir(this->layoutFolder).removeRecursively();
    QWidget* dialog = this->openDialog();
    EXPECT_EQ(control<QComboBox>(dialog, "Combo1")->count(), 0);
    const int before = this->completedJobs();
    control<QPushButton>(dialog, "Command9")->click();
    EXPECT_EQ(this->completedJobs(), before + 1);
    EXPECT_EQ(this->resets, 1);
}

TYPED_TEST(PrintDialogTest, AChoiceIsStoredOnlyOnceAppliedAndSurvivesACancel) {
    const QString current = this->layout().defaultFileName;
    this->addLayoutFile("KABUL.TXT", 5, 6);
    this->addFile("notlar.pdf", "%PDF");
    QPointer<QWidget> dialog = this->openDialog();
    auto* list = control<QComboBox>(dialog, "Combo1");
    EXPECT_EQ(this->customerCodePlace(), QPointF(2, 1));

    // A file that is no layout: told, the former choice back, nothing stored or moved.
    list->activated(list->findText("notlar.pdf"));
    ASSERT_EQ(this->dialogs.messages().size(), 1);
    EXPECT_TRUE(this->dialogs.messages().first().text.endsWith("Dizayndaki alanlar değiştirilmedi."))
        << this->dialogs.messages().first().text.toStdString();
    EXPECT_EQ(list->currentText(), current);
    EXPECT_EQ(this->storedName(), current);
    EXPECT_EQ(this->customerCodePlace(), QPointF(2, 1));
    EXPECT_EQ(TypeParam::live().values().dizaynadi, current);

    // A layout, then "İptal": the new name and positions stay, the document stays on its screen.
    list->activated(list->findText("KABUL.TXT"));
    EXPECT_EQ(this->storedName(), "KABUL.TXT");
    EXPECT_EQ(this->customerCodePlace(), QPointF(5, 6));
    EXPECT_EQ(TypeParam::live().values().dizaynadi, "KABUL.TXT");
    control<QPushButton>(dialog, "Command2")->click();
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(this->resets, 0);
    EXPECT_FALSE(TypeParam::live().isLoaded()) << "every close drops the live print settings";
    EXPECT_EQ(this->storedName(), "KABUL.TXT");
    EXPECT_EQ(this->customerCodePlace(), QPointF(5, 6));
    EXPECT_FALSE(this->window->isMinimized());

    // The next printout loads the settings afresh from the stored layout file.
    const int before = this->completedJobs();
    QTest::keyClick(control<QComboBox>(this->openDialog(), "Combo1"), Qt::Key_Return);
    EXPECT_EQ(this->completedJobs(), before + 1) << "Enter prints";
    const auto m = findWord(pdfWords(this->cups->pdfOutputPath("Fatura")), "M001");
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->xMin, PrivateCups::kFaturaLeftPt + 5 * kPt, kNear * kPt);
    EXPECT_NEAR(m->yMin, PrivateCups::kFaturaTopPt + 6 * kPt, kNear * kPt);
    EXPECT_EQ(this->resets, 1);
    EXPECT_TRUE(this->window->isMaximized());
}

TYPED_TEST(PrintDialogTest, ItSitsAboveTheMiddleTakesEnterForPrintAndIgnoresEsc) {
    this->addLayoutFile(this->layout().defaultFileName);
    QPointer<QWidget> dialog = this->openDialog();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(dialog->size(), QSize(254, 116));
    const QSize main = this->window->frameGeometry().size(), own = frame->frameGeometry().size();
    EXPECT_NEAR(frame->x(), main.width() / 2 - own.width() / 2, 1);
    EXPECT_NEAR(frame->y(), main.height() / 2 - own.height(), 1);
    auto* printButton = control<QPushButton>(dialog, "Command9");
    EXPECT_EQ(dialog->focusWidget(), printButton);
    // Each time it becomes the active child again.
    auto* list = control<QComboBox>(dialog, "Combo1");
    list->setFocus();
    ASSERT_TRUE(this->window->openScreen(QStringLiteral("Form2")));
    this->window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame));
    EXPECT_EQ(dialog->focusWidget(), printButton);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(gone(dialog));
    EXPECT_TRUE(dialog->isVisible());
    const int before = this->completedJobs();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(this->completedJobs(), before + 1);
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(this->resets, 1);
    EXPECT_TRUE(this->window->isMaximized());
}

TYPED_TEST(PrintDialogTest, ThePreviewFromTheDialogStandsAloneWithTheMainWindowMinimised) {
    DocumentPreviewWindow* shown = this->previewFromTheDialog();
    EXPECT_EQ(appContext().previewDocumentKind, TestFixture::Own::kind);
    EXPECT_TRUE(this->window->isMinimized());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isWindow()) << "not a child of the main window";
    EXPECT_EQ(shown->isMaximized(), TestFixture::Own::previewMaximised);
    EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
    const QImage& canvas = shown->canvasImage();
    // The Fatura paper of the stored settings' printer: 595 x 425 points.
    const double paperWidth = 595 / kPointsPerCm, paperHeight = 425 / kPointsPerCm;
    const QRect box = ink(canvas);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.left(), 3 / paperWidth * canvas.width(), 2.5);
    EXPECT_NEAR(box.top(), 4 / paperHeight * canvas.height() + 2, 2.5);
    EXPECT_EQ(this->resets, 0) << "the document stays until the preview ends";
}

TYPED_TEST(PrintDialogTest, ThePreviewPrintsThePagesOfTheLayoutFileChosenInTheDialog) {
    const QString settings = this->layout().settingsTable;
    // The layout file says "Fatura", 10 points, 0,50; the settings row says otherwise.
    this->exec(QStringLiteral("UPDATE %1 SET form_adi = 'A4', yaziboyutu = '12', satirarasi = '0,70' WHERE id = 1")
                   .arg(settings));
    const QString pdf = this->cups->pdfOutputPath(QStringLiteral("Fatura"));
    using Own = typename TestFixture::Own;
    EXPECT_EQ(expectThePreviewPrintsAsTheDialog(*this->window, Own::dialogForm, Own::previewForm,
                                                &TestFixture::completedJobs, pdf)
                  .pageSize,
              "595 x 425 pts");
    EXPECT_FALSE(TypeParam::live().isLoaded()) << "dropped when the preview closed";
    // No file chosen: the settings row serves both ways.
    this->exec(QStringLiteral("UPDATE %1 SET dizaynadi = NULL WHERE id = 1").arg(settings));
    EXPECT_EQ(expectThePreviewPrintsAsTheDialog(*this->window, Own::dialogForm, Own::previewForm,
                                                &TestFixture::completedJobs, pdf)
                  .pageSize,
              "595 x 842 pts (A4)");
}

TYPED_TEST(PrintDialogTest, EachWayOfClosingThePreviewStartsANewDocument) {
    using Own = typename TestFixture::Own;
    expectEachWayOfClosingThePreview(*this->window, Own::dialogForm, Own::previewForm,
                                     TestFixture::Own::previewClose, this->resets, &TestFixture::completedJobs);
    EXPECT_TRUE(this->dialogs.messages().isEmpty()) << this->dialogs.texts().join(u'|').toStdString();
}

// The road of one document: saved on its screen, Yes opens the dialog, the
// preview draws the saved document, and "Kapat" starts the next one.
TYPED_TEST(PrintDialogTest, ASavedDocumentIsPreviewedAndItsCloseStartsTheNextOne) {
    using Own = typename TestFixture::Own;
    registerScreens(*this->window);  // the document screen's own access
    QWidget* screen = this->window->openScreen(Own::screenForm);
    ASSERT_TRUE(screen);
    auto* number = control<QLineEdit>(screen, "Text12");
    const QString saved = number->text();
    Own::fill(screen);
    this->dialogs.answer(MsgResult::Yes);
    Own::save(screen);
    ASSERT_EQ(this->dialogs.texts(), QStringList{Own::savedQuestion});
    QWidget* dialog = this->window->screen(Own::dialogForm);
    ASSERT_TRUE(dialog) << "Yes opens the print dialog";
    EXPECT_EQ(number->text(), saved) << "the saved document stays on the screen";

    this->setLayout(Own::numberAndLine());
    this->addLayoutFile(this->layout().defaultFileName);  // the current layout file says the same
    control<QPushButton>(dialog, "Command1")->click();
    DocumentPreviewWindow* shown = this->preview();
    ASSERT_TRUE(shown);
    EXPECT_EQ(Own::printedNumber(), saved);
    const QRect box = ink(shown->canvasImage());
    ASSERT_FALSE(box.isEmpty()) << "the saved document is drawn";
    EXPECT_NEAR(box.left(), 3 / (595 / kPointsPerCm) * shown->canvasImage().width(), 2.5);

    shown->findChild<QAction*>(Own::previewClose)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(this->preview(), nullptr);
    EXPECT_EQ(number->text(), QString::number(saved.toInt() + 1)) << "a new document";
    EXPECT_TRUE(number->isEnabled());
    EXPECT_TRUE(this->window->isMaximized());
}

using InvoicePrintDialogTest = PrintDialogTest<InvoicePrintFixture<>>;

TEST_F(InvoicePrintDialogTest, ThePreviewFromTheDialogTakesTheCustomersStoredAddress) {
    exec("INSERT INTO MUSTERI (KODU, ADI_SOYADI, eposta) VALUES ('M001', 'Işık', 'musteri@ornek.com.tr')");
    DocumentPreviewWindow* shown = previewFromTheDialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(control<QLineEdit>(shown, "txtemail")->text(), "musteri@ornek.com.tr");
}

TEST_F(InvoicePrintDialogTest, APrintoutMailsTheInvoicePictureWhenTheSettingsAskForIt) {
    exec("INSERT INTO MUSTERI (KODU, ADI_SOYADI, eposta) VALUES ('M001', 'Işık', 'musteri@ornek.com.tr')");
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    MailAccountForm account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = QString::number(server.port());
    account.useSsl = false;
    account.timeout = QStringLiteral("20");
    account.authenticate = false;
    account.sender = QStringLiteral("satis@ornek.com.tr");
    writeMailAccount(dbPath, account);
    exec("UPDATE AYARLAR SET eposta_gonder = 1, kopya_adeti = 2 WHERE id = 1");

    // From the dialog, no preview: the invoice drawn at paper size, to the stored address.
    control<QPushButton>(openDialog(), "Command9")->click();
    auto got = server.messages();
    ASSERT_EQ(got.size(), 1) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(got.first()["to"].toString(), "musteri@ornek.com.tr");
    EXPECT_EQ(got.first()["subject"].toString(), "Fatura Örneği");
    EXPECT_EQ(got.first()["attachments"].toArray().size(), 1);
    const QImage picture = QImage::fromData(server.firstAttachment(), "JPG");
    EXPECT_NEAR(picture.width(), 595 / 72.0 * 96, 2) << "the Fatura paper at 96 dots to the inch";
    EXPECT_FALSE(ink(picture).isEmpty()) << "not a blank page";
    EXPECT_EQ(dialogs.texts(), QStringList{"E-posta başarıyla gönderildi."});
    EXPECT_EQ(preview(), nullptr);

    // From the preview: its picture, to the address in its box.
    dialogs.clear();
    control<QPushButton>(openDialog(), "Command1")->click();
    auto* shown = qobject_cast<InvoicePreviewWindow*>(preview());
    ASSERT_TRUE(shown);
    control<QLineEdit>(shown, "txtemail")->setText("baska@ornek.com.tr");
    const QSize canvas = shown->canvasImage().size();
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

using WaybillPrintDialogTest = PrintDialogTest<WaybillPrintFixture<>>;

TEST_F(WaybillPrintDialogTest, ThePreviewFromTheDialogLiesOverTheDesignersCanvas) {
    // The scanned form: one colour; the designer puts it 0.75 cm above the page's top.
    const QString picture = folder.file("form.png");
    {
        QImage scan(210, 297, QImage::Format_RGB32);
        scan.fill(QColor(170, 200, 255));
        ASSERT_TRUE(scan.save(picture));
    }
    exec("UPDATE IRSALIYE_AYARLAR SET arkaplan = ? WHERE id = 1", {picture});
    DocumentPreviewWindow* shown = previewFromTheDialog();
    ASSERT_TRUE(shown);
    const QImage& canvas = shown->canvasImage();
    // The picture covers the page but its last 0.75 cm, which stays white.
    const double paperHeight = 425 / kPointsPerCm;
    const int bottomBand = int((paperHeight - 0.3) / paperHeight * canvas.height());
    EXPECT_EQ(canvas.pixelColor(canvas.width() / 2, canvas.height() / 2), QColor(170, 200, 255));
    EXPECT_EQ(canvas.pixelColor(canvas.width() / 2, bottomBand), QColor(Qt::white));
}
