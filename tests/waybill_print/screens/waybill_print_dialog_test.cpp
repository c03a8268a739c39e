// The waybill print dialog and preview as the program wires them into the
// main window with the live waybill print settings: the layout files, the
// preview from the dialog over the designer's canvas, the closing paths, and
// the road of a waybill from its save to the next one.
#include "app/register_screens.h"
#include "shell/screens/main_window.h"
#include "shell/services/live_print_settings.h"
#include "document_print/screens/document_print_dialog.h"
#include "waybill_print/screens/waybill_screens_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class WaybillPrintDialogTest : public WaybillScreensTest {
protected:
    void SetUp() override {
        WaybillScreensTest::SetUp();
        // The stored waybill print settings.
        exec("UPDATE IRSALIYE_AYARLAR SET yazici = 'Fatura', form_adi = 'Fatura', kopya_adeti = 1, "
             "yazitipi = 'Arial', yaziboyutu = '10', satirarasi = '0,50', dizaynadi = 'IRSALIYE_DIZAYN.TXT' "
             "WHERE id = 1");
        layoutFolder = QDir(folder.path()).filePath(QStringLiteral("DIZAYNLAR"));
        QDir().mkpath(layoutFolder);
        addLayoutFile("IRSALIYE_DIZAYN.TXT");

        window = new MainWindow;
        registerScreens(*window);
        showOnScreen();  // the fixture waybill on the waybill screen
        window->resize(1200, 900);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        delete window;
        LivePrintSettings::waybill().unload();
        WaybillScreensTest::TearDown();
    }

    void addFile(const QString& name, const QByteArray& bytes) { addLayoutFolderFile(layoutFolder, name, bytes); }
    // A layout file of the stored settings and layout, the customer code at (x, y).
    void addLayoutFile(const QString& name, double customerX = 2, double customerY = 1) {
        addLayoutFolderFile(layoutFolder, name, dbPath, LayoutKind::Waybill, customerX, customerY);
    }
    QPointF customerCodePlace() {
        const RecordSet rs =
            Database::open(dbPath).query("SELECT dikey, yatay FROM IRSALIYE_DIZAYN WHERE alan_adi = 'MusteriKodu'");
        return rs.rowCount() ? QPointF(rs.value(0, 0).toDouble(), rs.value(0, 1).toDouble()) : QPointF();
    }
    QString storedName() {
        return Database::open(dbPath).scalar("SELECT dizaynadi FROM IRSALIYE_AYARLAR WHERE id = 1").toString();
    }

    QWidget* openDialog() {
        QWidget* d = window->openScreen(QStringLiteral("Form45"));
        QCoreApplication::processEvents();
        return d;
    }
    DocumentPreviewWindow* preview() const {
        return qobject_cast<DocumentPreviewWindow*>(window->screen(QStringLiteral("Form77")));
    }
    static int completedJobs() { return CupsSuite::completedJobs(QStringLiteral("Fatura")); }

    MainWindow* window = nullptr;
    QString layoutFolder;
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(WaybillPrintDialogTest, EveryFileOfTheLayoutFolderIsListedAndTheStoredWaybillLayoutApplied) {
    addLayoutFile("KABUL.TXT", 5, 6);
    addFile("notlar.pdf", "%PDF");
    addFile(".gizli", "x");
    const QPointF untouched(9, 9);
    struct Case {
        const char* stored;
        const char* selected;
        QPointF place;
    } cases[] = {{"KABUL.TXT", "KABUL.TXT", {5, 6}},
                 {"kabul.txt", "KABUL.TXT", {5, 6}},
                 {"IRSALIYE_DIZAYN.TXT", "IRSALIYE_DIZAYN.TXT", {2, 1}},
                 {"YOK.TXT", "", untouched},
                 {nullptr, "", untouched}};
    for (const Case& c : cases) {
        exec("UPDATE IRSALIYE_AYARLAR SET dizaynadi = ? WHERE id = 1",
             {c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant()});
        exec("UPDATE IRSALIYE_DIZAYN SET dikey = 9, yatay = 9 WHERE alan_adi = 'MusteriKodu'");
        QWidget* dialog = openDialog();
        ASSERT_TRUE(qobject_cast<DocumentPrintDialog*>(dialog));
        EXPECT_EQ(dialog->windowTitle(), "Yazdır");
        auto* list = control<QComboBox>(dialog, "Combo1");
        EXPECT_EQ(entries(list), QStringList({"IRSALIYE_DIZAYN.TXT", "KABUL.TXT", "notlar.pdf"}));
        EXPECT_EQ(list->currentText(), QString::fromLatin1(c.selected)) << c.stored;
        // A stored name that names no file leaves the layout as the designer's load made it.
        if (*c.selected) EXPECT_EQ(customerCodePlace(), c.place) << c.stored;
        if (*c.selected) EXPECT_EQ(storedName(), QString::fromLatin1(c.selected)) << "the file's own name";
        control<QPushButton>(dialog, "Command2")->click();
        EXPECT_FALSE(LivePrintSettings::waybill().isLoaded()) << "every close drops the live print settings";
    }
    EXPECT_EQ(resets, 0);
    // The invoice's current layout file is not the waybill's.
    EXPECT_EQ(Database::open(dbPath).scalar("SELECT dizaynadi FROM AYARLAR WHERE id = 1").toString(), "DIZAYN.TXT");

    // No layout folder at all: an empty list, and the dialog still prints.
    QDir(layoutFolder).removeRecursively();
    dialogs.clear();
    QWidget* dialog = openDialog();
    EXPECT_EQ(control<QComboBox>(dialog, "Combo1")->count(), 0);
    const int before = completedJobs();
    control<QPushButton>(dialog, "Command9")->click();
    EXPECT_EQ(completedJobs(), before + 1);
    EXPECT_EQ(resets, 1);
}

TEST_F(WaybillPrintDialogTest, AChoiceIsStoredOnlyOnceAppliedAndSurvivesACancel) {
    addLayoutFile("KABUL.TXT", 5, 6);
    addFile("notlar.pdf", "%PDF");
    QPointer<QWidget> dialog = openDialog();
    auto* list = control<QComboBox>(dialog, "Combo1");
    EXPECT_EQ(customerCodePlace(), QPointF(2, 1));

    // A file that is no layout: told, the former choice back, nothing stored or moved.
    list->activated(list->findText("notlar.pdf"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().text.endsWith("Dizayndaki alanlar değiştirilmedi."))
        << dialogs.messages().first().text.toStdString();
    EXPECT_EQ(list->currentText(), "IRSALIYE_DIZAYN.TXT");
    EXPECT_EQ(storedName(), "IRSALIYE_DIZAYN.TXT");
    EXPECT_EQ(customerCodePlace(), QPointF(2, 1));

    // A layout, then "İptal": the new name and positions stay; the waybill stays on the screen.
    list->activated(list->findText("KABUL.TXT"));
    EXPECT_EQ(storedName(), "KABUL.TXT");
    EXPECT_EQ(customerCodePlace(), QPointF(5, 6));
    EXPECT_EQ(LivePrintSettings::waybill().values().dizaynadi, "KABUL.TXT");
    control<QPushButton>(dialog, "Command2")->click();
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(resets, 0);
    EXPECT_FALSE(LivePrintSettings::waybill().isLoaded());
    EXPECT_FALSE(window->isMinimized());

    // The next printout loads the settings afresh from the stored layout file.
    const int before = completedJobs();
    QTest::keyClick(control<QComboBox>(openDialog(), "Combo1"), Qt::Key_Return);
    EXPECT_EQ(completedJobs(), before + 1) << "Enter prints";
    const auto m = findWord(pdfWords(cups->pdfOutputPath("Fatura")), "M001");
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->xMin, PrivateCups::kFaturaLeftPt + 5 * kPt, kNear * kPt);
    EXPECT_NEAR(m->yMin, PrivateCups::kFaturaTopPt + 6 * kPt, kNear * kPt);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(window->isMaximized());
}

TEST_F(WaybillPrintDialogTest, ThePreviewStandsAloneOverTheDesignersCanvas) {
    // The scanned form: one colour; the designer puts it 0.75 cm above the page's top.
    const QString picture = folder.file("form.png");
    {
        QImage scan(210, 297, QImage::Format_RGB32);
        scan.fill(QColor(170, 200, 255));
        ASSERT_TRUE(scan.save(picture));
    }
    exec("UPDATE IRSALIYE_AYARLAR SET arkaplan = ? WHERE id = 1", {picture});
    placeOnly(3, 4);
    addLayoutFile("IRSALIYE_DIZAYN.TXT", 3, 4);
    appContext().previewDocumentKind = QStringLiteral("fatura");
    QPointer<QWidget> dialog = openDialog();
    control<QPushButton>(dialog, "Command1")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(appContext().previewDocumentKind, "irsaliye");
    EXPECT_TRUE(window->isMinimized());
    DocumentPreviewWindow* shown = preview();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isWindow()) << "not a child of the main window";
    EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
    const QImage& canvas = shown->canvasImage();
    // The Fatura paper of the current printer: 595 x 425 points.
    const double paperWidth = 595 / kPointsPerCm, paperHeight = 425 / kPointsPerCm;
    const QRect box = ink(canvas);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.left(), 3 / paperWidth * canvas.width(), 2.5);
    EXPECT_NEAR(box.top(), 4 / paperHeight * canvas.height() + 2, 2.5);
    // The picture covers the page but its last 0.75 cm, which stays white.
    const int bottomBand = int((paperHeight - 0.3) / paperHeight * canvas.height());
    EXPECT_EQ(canvas.pixelColor(canvas.width() / 2, canvas.height() / 2), QColor(170, 200, 255));
    EXPECT_EQ(canvas.pixelColor(canvas.width() / 2, bottomBand), QColor(Qt::white));
    EXPECT_EQ(resets, 0) << "the waybill stays until the preview ends";
}

TEST_F(WaybillPrintDialogTest, ThePreviewPrintsThePagesOfTheLayoutFileChosenInTheDialog) {
    // The layout file says "Fatura", 10 points, 0,50; the settings row says otherwise.
    exec("UPDATE IRSALIYE_AYARLAR SET form_adi = 'A4', yaziboyutu = '12', satirarasi = '0,70' WHERE id = 1");
    const QString pdf = cups->pdfOutputPath(QStringLiteral("Fatura"));
    EXPECT_EQ(expectThePreviewPrintsAsTheDialog(*window, "Form45", "Form77", &completedJobs, pdf).pageSize,
              "595 x 425 pts");
    EXPECT_FALSE(LivePrintSettings::waybill().isLoaded()) << "dropped when the preview closed";
    // No file chosen: the settings row serves both ways.
    exec("UPDATE IRSALIYE_AYARLAR SET dizaynadi = NULL WHERE id = 1");
    EXPECT_EQ(expectThePreviewPrintsAsTheDialog(*window, "Form45", "Form77", &completedJobs, pdf).pageSize,
              "595 x 842 pts (A4)");
}

TEST_F(WaybillPrintDialogTest, EachWayOfClosingThePreviewStartsANewWaybill) {
    expectEachWayOfClosingThePreview(*window, "Form45", "Form77", "Button3", resets, completedJobs);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// The road of one waybill: saved on the waybill screen, Yes opens the dialog,
// the preview draws the saved waybill, and "Kapat" starts the next one.
TEST_F(WaybillPrintDialogTest, ASavedWaybillIsPreviewedAndItsCloseStartsTheNextWaybill) {
    registerScreens(*window);  // the waybill screen's own access
    QWidget* screen = window->openScreen(QStringLiteral("Form27"));
    ASSERT_TRUE(screen);
    auto* number = control<QLineEdit>(screen, "Text12");
    const QString saved = number->text();
    control<QComboBox>(screen, "Combo2")->setEditText(QStringLiteral("Işık Ltd"));
    control<QComboBox>(screen, "Combo4")->setEditText(QStringLiteral("Kalem"));
    control<QLineEdit>(screen, "Text20")->setText(QStringLiteral("K1"));
    control<QLineEdit>(screen, "Text9")->setText(QStringLiteral("2"));
    control<QPushButton>(screen, "Command2")->click();
    dialogs.answer(MsgResult::Yes);
    QTest::keyClick(control<QLineEdit>(screen, "Text1"), Qt::Key_F2);
    ASSERT_EQ(dialogs.texts(), QStringList{"İrsaliye Kaydedildi. Yazdırılsın mı?"});
    QWidget* dialog = window->screen(QStringLiteral("Form45"));
    ASSERT_TRUE(dialog) << "Yes opens the print dialog";
    EXPECT_EQ(number->text(), saved) << "the saved waybill stays on the screen";

    setLayout({layoutRow(1, QStringLiteral("IrsaliyeNo"), 3, 4), layoutRow(2, QStringLiteral("UrunAciklamasi"), 10, 6)});
    control<QPushButton>(dialog, "Command1")->click();
    DocumentPreviewWindow* shown = preview();
    ASSERT_TRUE(shown);
    const QRect box = ink(shown->canvasImage());
    ASSERT_FALSE(box.isEmpty()) << "the saved waybill is drawn";
    EXPECT_NEAR(box.left(), 3 / (595 / kPointsPerCm) * shown->canvasImage().width(), 2.5);

    shown->findChild<QAction*>("Button3")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(number->text(), QString::number(saved.toInt() + 1)) << "a new waybill";
    EXPECT_TRUE(window->isMaximized());
}
