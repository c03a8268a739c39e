// The waybill layout designer Form44 with real widgets, a real database, the
// private print scheduler and a loopback SMTP server.
#include "layout_designer/screens/waybill_layout_designer.h"

#include "document_print/screens/document_print_job.h"
#include "platform/forms/field_entry.h"
#include "platform/mail/smtp_test_server.h"
#include "layout_designer/designer_fixture.h"
#include "shell/screens/main_window.h"
#include "shell/screens/paper_form_chooser.h"
#include "waybill/waybill_screen.h"
#include "waybill_print/waybill_print_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// WaybillDesignerTest binds the generic designer fixture to the waybill designer, and its helpers
// fix the layout kind to LayoutKind::Waybill and the settings row to IRSALIYE_AYARLAR id 1, so
// each test reads and writes only the waybill's data.
class WaybillDesignerTest : public DesignerFixture<WaybillLayoutDesigner> {
protected:
    void SetUp() override {
        DesignerFixture::SetUp();
        // The base SetUp may stop with a fatal failure, for example when programDb could not be
        // prepared; returning here keeps the UPDATE from running on a database that is not there.
        if (HasFatalFailure()) return;
        // Storing a printer that differs from the current one lets the opening test show that the
        // stored printer is only displayed in Combo2 while the current printer stays "Diger".
        exec(programDb, QStringLiteral("UPDATE IRSALIYE_AYARLAR SET yazici = 'FaturaYazici' WHERE id = 1"));
    }
    LivePrintSettings& waybill() { return LivePrintSettings::waybill(); }
    QStringList table() { return layoutTable(LayoutKind::Waybill); }
    // The bytes of the stored waybill layout are the reference that the saved file, the mailed
    // attachment and the exported file are each compared with.
    QByteArray stored() { return storedLayoutBytes(LayoutKind::Waybill); }
    void click(const char* button) { QTest::mouseClick(box<QPushButton>(button), Qt::LeftButton); }
    // labelOf turns a field key into the number of its label, and fieldLabel takes that number, so
    // this clicks the label of the key and selects that field for the Command buttons.
    void select(const QString& key) { QTest::mouseClick(designer->fieldLabel(labelOf(key)), Qt::LeftButton); }
    // The column name is placed straight into the query text with arg, so callers pass a bare
    // column name of IRSALIYE_AYARLAR.
    QVariant storedSetting(const char* field) {
        return DesignerFixture::stored(programDb,
                                       QStringLiteral("SELECT %1 FROM IRSALIYE_AYARLAR WHERE id = 1").arg(field));
    }
};

}  // namespace

TEST_F(WaybillDesignerTest, OpensOnTheStoredWaybillLayoutAsItsOwnWindow) {
    exec(programDb, QStringLiteral("UPDATE IRSALIYE_AYARLAR SET kopya_adeti = NULL, dipnot1 = 'Teslim alındı' "
                                   "WHERE id = 1"));
    open();
    // On failure the streamed dialog texts show which message came up while the designer opened.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(designer->objectName(), QStringLiteral("Form44"));
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("İrsaliye Dizaynı"));
    EXPECT_FALSE(designer->windowState() & Qt::WindowMaximized);
    // The expected size comes from twips measures, and the viewport position below from
    // centimetres, each converted the same way the window lays itself out.
    EXPECT_EQ(designer->size(), QSize(forms::twips(15240), forms::twips(10785)));
    EXPECT_EQ(designer->viewport()->pos(),
              QPoint(qRound(designer::cmToPixels(6.826)), qRound(designer::cmToPixels(1.058))));
    // No print flags, no captions button, no close button; the paper size and the index stay hidden.
    EXPECT_TRUE(designer->findChildren<QCheckBox*>().isEmpty());
    EXPECT_EQ(designer->findChild<QPushButton*>(QStringLiteral("Command6")), nullptr);
    EXPECT_EQ(toolbarCaptions(), (QStringList{"Kaydet", "Arkaplan Ekle", "Arkaplanı Kaldır", "Dizayn Al",
                                              "Dizaynı Ver", "Orjinal Ayarlar"}));
    EXPECT_FALSE(box("Text15")->isVisible());
    EXPECT_FALSE(box("Text3")->isVisible());

    // The stored settings; the stored printer is shown, not made current.
    EXPECT_EQ(box<QComboBox>("Combo2")->currentText(), QStringLiteral("FaturaYazici"));
    // Opening must not switch the printer: Combo2 shows the stored 'FaturaYazici' while the
    // current printer stays "Diger".
    EXPECT_EQ(currentPrinterName(), QStringLiteral("Diger"));
    EXPECT_TRUE(box("Text19")->text().isEmpty());
    EXPECT_EQ(box("Text11")->text(), QStringLiteral("Teslim alındı"));
    EXPECT_EQ(box("Text14")->text(), QStringLiteral("10,50"));
    EXPECT_EQ(box<QComboBox>("Combo3")->currentText(), QStringLiteral("IRSALIYE_DIZAYN.TXT"));
    EXPECT_EQ(box("Text15")->text(), QStringLiteral("21"));
    // The paper height goes through localeForm because "29,7" is written with the locale's decimal
    // sign, while "21" has no decimals and needs no conversion.
    EXPECT_EQ(box("Text16")->text(), localeForm("29,7"));
    EXPECT_EQ(designer->canvas()->size(), QSize(qRound(designer::cmToPixels(21)), qRound(designer::cmToPixels(29.7))));

    // One label per placed row, in build order; the chooser lists all 21 keys.
    Database db = Database::open(programDb);
    const QList<LayoutFieldRecord> placed = placedFields(db, LayoutKind::Waybill);
    // ASSERT rather than EXPECT, because placed[0] is indexed below and an empty list would read
    // out of range.
    ASSERT_EQ(designer->labels().size(), placed.size());
    // fieldLabel numbers from 1: label 1 carries the name of the first placed row.
    EXPECT_EQ(designer->fieldLabel(1)->text(), str(placed[0].alan_adi));
    EXPECT_EQ(designer->fieldLabel(11)->palette().color(QPalette::Window),
              designer->fieldLabel(1)->palette().color(QPalette::Window));
    // The chooser lists all 21 keys, placed or not, so its count does not follow the number of
    // labels.
    EXPECT_EQ(box<QComboBox>("Combo1")->count(), 21);
    for (const QString& key : waybill().configuration().lineKeys) EXPECT_DOUBLE_EQ(field(key).top, 10.5);

    // A paper form the printer lacks: no message, the size stays; one it has: the canvas follows.
    auto* paper = box("Text9");
    // Return on the paper form box applies "a4"; since the printer lacks that form, no message
    // comes and the height stays at 29,7.
    typeInto(paper, QStringLiteral("a4"));
    QTest::keyClick(paper, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(box("Text16")->text(), localeForm("29,7"));
    // The label number of Dipnot2 is taken before the paper change, while the field sits at 25.5
    // cm.
    const int low = labelOf(QStringLiteral("Dipnot2"));  // at 25.5 cm
    // After A5 the height reads "21", and the expected top of 4.5 equals the old 25.5 cm less the
    // new 21 cm height.
    designer->takePaperForm(QStringLiteral("A5"));
    EXPECT_EQ(box("Text16")->text(), QStringLiteral("21"));
    // labels() is indexed from 0, while labelOf numbers from 1, hence low - 1.
    EXPECT_NEAR(designer->labels()[low - 1].top, 4.5, 1e-9);
}

TEST_F(WaybillDesignerTest, ALineColumnDraggedTakesTheOthersAndTheLineStart) {
    open();
    QLabel* miktar = designer->fieldLabel(labelOf(QStringLiteral("Miktar")));
    // Birim's left is recorded first, to show that dragging a line column moves the other line
    // columns only up or down.
    const double birimLeft = field("Birim").left;
    // Dropped over an empty place of the canvas, 8 cm from the left and 13 cm from the top.
    const QPoint spot(qRound(designer::cmToPixels(8)), qRound(designer::cmToPixels(13)));
    // The drop point must be empty canvas; a label under it would take the release instead of the
    // canvas.
    ASSERT_EQ(designer->canvas()->childAt(spot), nullptr);
    const QPoint grab(6, 4);
    QTest::mousePress(miktar, Qt::LeftButton, {}, grab);
    QTest::mouseMove(miktar, grab + QPoint(40, 40));
    // QTest takes positions in the pressed widget's own coordinates, so the canvas point is mapped
    // into miktar's coordinates.
    QTest::mouseRelease(miktar, Qt::LeftButton, {}, miktar->mapFrom(designer->canvas(), spot));
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // The expected top is rebuilt from the same helpers: the drop y in cm rounded to two places,
    // less the y of the offset derived from the grab point scaled by 15.
    const QPointF offset = designer::grabOffset(QPointF(grab) * 15);
    const double top = designer::round2(designer::pixelsToCm(spot.y())) - offset.y();
    EXPECT_EQ(box("Text14")->text(), cm2(top));
    // Every line key follows the dragged column to the rounded top, while Birim's left stays as it
    // was, as checked next.
    for (const QString& key : waybill().configuration().lineKeys)
        EXPECT_DOUBLE_EQ(field(key).top, designer::round2(top)) << key.toStdString();
    EXPECT_DOUBLE_EQ(field("Birim").left, birimLeft);

    // Over the top edge of the paper: refused in the waybill's words, nothing moves.
    const QPoint edge(qRound(designer::cmToPixels(8)), 3);
    QTest::mousePress(miktar, Qt::LeftButton, {}, grab);
    QTest::mouseRelease(miktar, Qt::LeftButton, {}, miktar->mapFrom(designer->canvas(), edge));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Alan, irsaliye ebatlarının dışına taşmamalı!")});
    // The refused drop leaves Miktar at the top set by the first drag.
    EXPECT_DOUBLE_EQ(field("Miktar").top, designer::round2(top));

    // Saved: the line columns at the line start, every one of them.
    box<QComboBox>("Combo3")->setEditText(QStringLiteral("SURUKLE.TXT"));
    designer->kaydet();
    for (const QString& key : waybill().configuration().lineKeys)
        EXPECT_DOUBLE_EQ(*storedRow(key)->yatay, designer::round2(top)) << key.toStdString();
}

TEST_F(WaybillDesignerTest, SaveChecksNameFontAndSizeAndStoresWhatTheWindowShows) {
    open();
    // This snapshot of the settings row proves that the three refused saves below write nothing.
    const QStringList row = settingsRow(LayoutKind::Waybill);
    box<QComboBox>("Combo2")->setEditText(QString());  // no printer is asked for
    box("Text7")->setText(QStringLiteral("  "));
    box("Text8")->clear();
    box<QComboBox>("Combo3")->setEditText(QString());
    // Each F2 runs the save, and each attempt fixes one more box, so the messages show the checks
    // come in the order name, font, size, one message per attempt.
    QTest::keyClick(designer, Qt::Key_F2);
    box<QComboBox>("Combo3")->setEditText(QStringLiteral("YENİ.TXT"));
    QTest::keyClick(designer, Qt::Key_F2);
    // Text7 had held two spaces, which counted as empty just as the cleared name did.
    box("Text7")->setText(QStringLiteral("Liberation Sans"));
    QTest::keyClick(designer, Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Dizayn adı boş bırakılamaz!", "Yazı fontunu seçmelisiniz!",
                                            "Yazı boyutunu seçmelisiniz!"}));
    EXPECT_EQ(settingsRow(LayoutKind::Waybill), row);

    // A field taken off, one set at 2.346 cm, one added, copies "2,5".
    dialogs.clear();
    box("Text8")->setText(QStringLiteral("11"));
    box("Text19")->setText(QStringLiteral("2,5"));  // its leading number, "." the decimal point: 2
    select(QStringLiteral("Adres1"));
    click("Command3");
    select(QStringLiteral("Unvan"));
    box("Text1")->setText(localeForm("2,346"));
    // Command1 applies 2.346 to Unvan, which is stored rounded to two places as 2.35.
    click("Command1");
    box<QComboBox>("Combo1")->setCurrentText(QStringLiteral("Ozelkod"));
    box("Text5")->setText(QStringLiteral("12"));
    box("Text6")->setText(localeForm("7,5"));
    // Command2 adds Ozelkod at left 12 and top 7.5, and gives it the default size of 3 by 0.5 cm.
    click("Command2");
    EXPECT_DOUBLE_EQ(field("Ozelkod").width, 3);
    EXPECT_DOUBLE_EQ(field("Ozelkod").height, 0.5);
    // The same key again asks in the waybill's words.
    box<QComboBox>("Combo1")->setCurrentText(QStringLiteral("Ozelkod"));
    box("Text5")->setText(QStringLiteral("1"));
    box("Text6")->setText(QStringLiteral("1"));
    // Answering No to the duplicate question must leave the placed Ozelkod at left 12.
    dialogs.answer(MsgResult::No);
    click("Command2");
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.texts()[1].startsWith(QStringLiteral("Bu alan irsaliye dizaynında zaten var!")));
    EXPECT_DOUBLE_EQ(field("Ozelkod").left, 12);

    dialogs.clear();
    QTest::keyClick(designer, Qt::Key_F2);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Ayarlar başarıyla kaydedildi."));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("İrsaliye Dizaynı"));
    // A successful save closes the designer; the deferred delete must be processed before the
    // QPointer turns null and the live waybill settings count as unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());
    EXPECT_FALSE(waybill().isLoaded());

    EXPECT_EQ(storedSetting("dizaynadi").toString(), QStringLiteral("YENİ.TXT"));
    EXPECT_EQ(storedSetting("yazitipi").toString(), QStringLiteral("Liberation Sans"));
    // An empty printer combo is stored as an empty printer name.
    EXPECT_EQ(storedSetting("yazici").toString(), QString());
    EXPECT_EQ(storedSetting("kopya_adeti").toInt(), 2);
    Database db = Database::open(programDb);
    for (const StoredField& f : storedFields(db, LayoutKind::Waybill)) {
        const LayoutFieldRecord& r = f.record;
        if (*r.alan_adi == QStringLiteral("Adres1")) {  // off the layout, its size kept
            EXPECT_EQ((QList<double>{*r.dikey, *r.yatay, *r.en, *r.boy}), (QList<double>{0, 0, 18, 2}));
        } else if (*r.alan_adi == QStringLiteral("Unvan")) {
            EXPECT_EQ(*r.dikey, 2.35);
        } else if (*r.alan_adi == QStringLiteral("Ozelkod")) {
            // The left value 12 given in Text5 lands in dikey, and the top 7.5 given in Text6
            // lands in yatay.
            EXPECT_EQ((QList<double>{*r.dikey, *r.yatay, *r.en, *r.boy}), (QList<double>{12, 7.5, 3, 0.5}));
        }
    }
    const QByteArray file = bytesOf(layoutPath(QStringLiteral("YENİ.TXT")));
    // The file named after the new design holds exactly the stored layout bytes.
    EXPECT_EQ(file, stored());
    EXPECT_FALSE(file.contains("\"Adres1\""));

    // An empty copies box stores Null (one copy); the next load shows the saved layout.
    open();
    EXPECT_EQ(box<QComboBox>("Combo3")->currentText(), QStringLiteral("YENİ.TXT"));
    // When reopened, the layout comes from YENİ.TXT, and labelOf answers 0 for a key that has no
    // label there.
    EXPECT_EQ(labelOf(QStringLiteral("Adres1")), 0);
    box("Text19")->clear();
    designer->kaydet();
    EXPECT_TRUE(storedSetting("kopya_adeti").isNull());
}

TEST_F(WaybillDesignerTest, ADoubleQuoteIsRefusedAtSaveNamingItsBox) {
    expectQuotesRefusedNamingTheBox(LayoutKind::Waybill);
}

TEST_F(WaybillDesignerTest, CopiesAreStoredAsTheirLeadingNumberAndReachTheJobCount) {
    int resets = 0;
    waybillScreenAccess().yeni = [&resets] { ++resets; };
    expectCopiesReachTheJobCount(
        LayoutKind::Waybill, [](MessageSink& messages) { return DocumentPrintJob(waybillPrinting(), messages).yazdir(); },
        [&resets] { return resets; });
    waybillScreenAccess() = WaybillScreenAccess{};
}

TEST_F(WaybillDesignerTest, AnImportedWaybillLayoutSavedGivesTheSameBytesBack) {
    const QString file = folder.file(QStringLiteral("gelen.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSmallWaybillLayout);
    }
    // A5.TXT is the small layout with its paper changed to A5, giving the design list a second
    // entry whose paper form differs; it is used at the end of this test.
    writeLayout(QStringLiteral("A5.TXT"), QByteArray(kSmallWaybillLayout).replace("\"A4\"", "\"A5\""));
    open();
    dialogs.nextOpenFile = file;
    toolbar(QStringLiteral("Dizayn Al"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Dizayn başarıyla alındı.")});
    EXPECT_EQ(designer->labels().size(), 3);
    EXPECT_EQ(box("Text11")->text(), QStringLiteral("Teşekkürler, iyi günler"));
    EXPECT_EQ(box("Text13")->text(), QStringLiteral("Genel, not"));
    // Importing replaces the fields and texts but keeps the design name, so the save below writes
    // IRSALIYE_DIZAYN.TXT.
    EXPECT_EQ(box<QComboBox>("Combo3")->currentText(), QStringLiteral("IRSALIYE_DIZAYN.TXT"));
    dialogs.clear();
    designer->kaydet();
    // Saving the imported layout gives back the exact bytes that were imported.
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("IRSALIYE_DIZAYN.TXT"))), kSmallWaybillLayout);

    // An invoice layout is no waybill layout: said so, nothing changed.
    open();
    dialogs.clear();
    const QStringList before = table();
    // DIZAYN.TXT is an invoice layout; the import refuses it, leaving both the table and the three
    // labels as they were.
    dialogs.nextOpenFile = layoutPath(QStringLiteral("DIZAYN.TXT"));
    toolbar(QStringLiteral("Dizayn Al"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("bir irsaliye dizayn dosyası değil")));
    EXPECT_EQ(table(), before);
    EXPECT_EQ(designer->labels().size(), 3);

    // Cancelled: nothing, not a word. The export carries the stored layout, not a move since.
    dialogs.clear();
    // An empty nextOpenFile makes the file dialog cancel, which shows no message at all.
    dialogs.nextOpenFile.clear();
    toolbar(QStringLiteral("Dizayn Al"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The arrow move comes after the save, so an export equal to kSmallWaybillLayout shows that
    // the export reads the stored layout and not the window.
    arrow(3, true);
    // The chosen file has no extension; the export adds ".txt", as the compared path shows.
    dialogs.nextSaveFile = folder.file(QStringLiteral("disari"));
    giveMenu(QStringLiteral("Dosyaya Gönder"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("İrsaliye dizaynı dosyaya kaydedildi.")});
    EXPECT_EQ(bytesOf(folder.file(QStringLiteral("disari.txt"))), kSmallWaybillLayout);

    // Choosing a design in the list applies it at once; the settings row waits for a save.
    const QStringList row = settingsRow(LayoutKind::Waybill);
    auto* designs = box<QComboBox>("Combo3");
    const int a5 = designs->findText(QStringLiteral("A5.TXT"));
    ASSERT_GE(a5, 0);
    // Emitting textActivated stands in for the user picking A5.TXT, which applies its paper and
    // fields at once without writing the settings row.
    emit designs->textActivated(designs->itemText(a5));
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("A5"));
    EXPECT_EQ(box("Text16")->text(), QStringLiteral("21"));
    EXPECT_EQ(designer->labels().size(), 3);
    EXPECT_EQ(settingsRow(LayoutKind::Waybill), row);
}

TEST_F(WaybillDesignerTest, ResetShowsTheFactoryLayoutWhateverDesignIsCurrent) {
    writeLayout(QStringLiteral("BENIM.TXT"), kSmallWaybillLayout);
    // The settings row is pointed at a custom design on A5 with a custom line start and line
    // spacing, so the reset has something to undo in every box it touches.
    exec(programDb, QStringLiteral("UPDATE IRSALIYE_AYARLAR SET dizaynadi = 'BENIM.TXT', form_adi = 'A5', "
                                   "irsaliyehareketleri_ust = '9', satirarasi = '1' WHERE id = 1"));
    open();
    ASSERT_EQ(designer->labels().size(), 3);
    const QStringList row = settingsRow(LayoutKind::Waybill);
    // With No queued, the confirmation declines and the window keeps A5 and its three labels.
    dialogs.answer(MsgResult::No);
    toolbar(QStringLiteral("Orjinal Ayarlar"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("İrsaliye dizaynı standart değerlere alınacak, Emin misiniz ?")});
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("A5"));
    EXPECT_EQ(designer->labels().size(), 3);

    // With no answer queued this time, the reset goes ahead.
    toolbar(QStringLiteral("Orjinal Ayarlar"));
    EXPECT_EQ(box<QComboBox>("Combo3")->currentText(), QStringLiteral("IRSALIYE_DIZAYN.TXT"));
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("A4"));
    EXPECT_EQ(box("Text14")->text(), QStringLiteral("10,50"));
    EXPECT_EQ(box("Text10")->text(), QStringLiteral("0,50"));
    EXPECT_EQ(box("Text16")->text(), localeForm("29,7"));
    // The factory layout has two fields off, MusteriNo and Ozelkod, so two fewer labels are shown.
    EXPECT_EQ(designer->labels().size(), factoryWaybillLayout().size() - 2);  // MusteriNo and Ozelkod are off
    EXPECT_EQ(field("Birim").top, 10.5);
    // The reset rewrites IRSALIYE_DIZAYN.TXT but leaves BENIM.TXT and the settings row alone until
    // a save.
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("IRSALIYE_DIZAYN.TXT"))), stored());
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("BENIM.TXT"))), kSmallWaybillLayout);
    EXPECT_EQ(settingsRow(LayoutKind::Waybill), row);
}

TEST_F(WaybillDesignerTest, TheMailPanelSendsTheStoredWaybillLayout) {
    SmtpTestServer smtp({});
    // The SMTP server runs on loopback; if it could not start, the rest of the test cannot run.
    ASSERT_TRUE(smtp.ok()) << smtp.error().toStdString();
    useMailServer(smtp.port());
    open();
    // This font change is never saved, so the attachment must not contain it; that shows the mail
    // carries the stored layout.
    box("Text7")->setText(QStringLiteral("Kaydedilmedi"));
    auto* panel = box<QWidget>("Picture8");
    // Focus is put on Text1 first, to check that opening the panel does not take the focus.
    box("Text1")->setFocus();
    giveMenu(QStringLiteral("E-Posta ile gönder"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box("Text1"));  // the focus stays where it was
    auto* send = box<QPushButton>("Command7");
    // An address without "@" is refused, and the panel stays open with the send button still
    // enabled.
    QTest::keyClicks(box("txtemail"), QStringLiteral("bayi.ornek.com.tr"));
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("e-posta adresi geçerli değil!")});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(send->isEnabled());

    dialogs.clear();
    box("txtemail")->setText(QStringLiteral("bayi@ornek.com.tr"));
    // With a valid address the mail is sent and the panel closes.
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("E-posta başarıyla gönderildi.")});
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(smtp.messages().size(), 1);
    const QJsonObject mail = smtp.messages()[0];
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("İrsaliye Dizayn Dosyası"));
    EXPECT_EQ(mail.value(QStringLiteral("attachments")).toArray().at(0).toString(), QStringLiteral("irsaliye_dizayn.txt"));
    EXPECT_EQ(smtp.firstAttachment(), stored());
    EXPECT_FALSE(smtp.firstAttachment().contains("Kaydedilmedi"));
    // The attachment is also written into programDir under the same file name.
    EXPECT_EQ(bytesOf(QDir(programDir).filePath(QStringLiteral("irsaliye_dizayn.txt"))), stored());
}

TEST_F(WaybillDesignerTest, TheBackgroundStandsThreeQuartersOfACentimetreUp) {
    const QString picture = folder.file(QStringLiteral("irsaliye.jpg"));
    // A plain grey JPEG is enough for a background; only its place and the stored path are
    // checked.
    QImage image(200, 280, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(picture, "JPG"));
    open();
    // With no nextOpenFile queued, the dialog cancels and this cancel message is shown, and no
    // background is loaded.
    designer->resimekle();  // cancelled
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("The User pressed the Cancel Button")});
    EXPECT_FALSE(designer->backgroundLoaded());

    dialogs.clear();
    dialogs.nextOpenFile = picture;
    designer->resimekle();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(designer->canvas()->backgroundPainted());
    // The background spans the full 21 by 29.7 cm page but starts 0.75 cm above its top edge.
    EXPECT_EQ(designer->canvas()->backgroundPlaceCm(), QRectF(0, -0.75, 21, 29.7));
    // The chosen path goes into the live settings first and reaches the arkaplan column only when
    // saved.
    EXPECT_EQ(waybill().values().arkaplan, picture);
    box<QComboBox>("Combo3")->setEditText(QStringLiteral("RESIMLI.TXT"));
    designer->kaydet();
    EXPECT_EQ(storedSetting("arkaplan").toString(), picture);

    // Painted again at the next load, and taken away by "Arkaplanı Kaldır".
    open();
    EXPECT_TRUE(designer->canvas()->backgroundPainted());
    // Removing the background clears both the painting and the path in the live settings.
    toolbar(QStringLiteral("Arkaplanı Kaldır"));
    EXPECT_FALSE(designer->canvas()->backgroundPainted());
    EXPECT_TRUE(waybill().values().arkaplan.isEmpty());
}

TEST_F(WaybillDesignerTest, TheMenuItemShowsItAndTheChooserHandsItsPaperOver) {
    MainWindow main;
    // The waybill designer screens must be registered before the menu item can open Form44.
    registerWaybillLayoutScreens(main);
    main.show();
    main.menuItem(QStringLiteral("irsaliye_dizayni"))->trigger();
    // The main window keeps the opened screen under its object name, which is how the test reaches
    // the designer.
    designer = qobject_cast<WaybillLayoutDesigner*>(main.screen(QStringLiteral("Form44")));
    ASSERT_FALSE(designer.isNull());
    EXPECT_TRUE(designer->isVisible());
    EXPECT_TRUE(designer->isWindow());
    EXPECT_FALSE(designer->windowState() & Qt::WindowMaximized);

    // The chooser's "irsaliye" receiver is the waybill designer, so choosing A5 updates Text9 and
    // the waybill's live settings only.
    choosePaperForm(QStringLiteral("irsaliye"), QStringLiteral("A5"));
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("A5"));
    EXPECT_EQ(waybill().values().form_adi, QStringLiteral("A5"));
    EXPECT_TRUE(LivePrintSettings::invoice().values().form_adi.isEmpty());  // the invoice's is not touched

    // Esc closes without saving; the main window shows again.
    main.hide();
    QTest::keyClick(designer, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());
    EXPECT_EQ(main.screen(QStringLiteral("Form44")), nullptr);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(waybill().isLoaded());
    // Esc closes without saving: the stored paper form is still A4 although the window showed A5.
    EXPECT_EQ(storedSetting("form_adi").toString(), QStringLiteral("A4"));
    // The receiver is cleared so the chooser is left holding nothing from this test once the
    // designer has been destroyed.
    setPaperFormReceiver(QStringLiteral("irsaliye"), nullptr);
}
