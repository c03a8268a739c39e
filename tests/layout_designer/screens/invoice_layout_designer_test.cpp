// The invoice layout designer Form4 with real widgets, a real database, the
// private print scheduler and a loopback SMTP server.
#include "layout_designer/screens/invoice_layout_designer.h"

#include "catalog/catalog_hooks.h"
#include "catalog/screens/catalog_list_screen.h"
#include "db/records.h"
#include "db/schema.h"
#include "document_print/screens/document_print_job.h"
#include "platform/mail/smtp_test_server.h"
#include "layout_designer/designer_fixture.h"
#include "shell/screens/main_window.h"
#include "shell/screens/paper_form_chooser.h"
#include "invoice_print/invoice_print_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <unistd.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The shared fixture on the invoice designer. check(n) finds the check box named "Check" followed
// by n and returns null when there is none.
class DesignerTest : public DesignerFixture<InvoiceLayoutDesigner> {
protected:
    QCheckBox* check(int n) { return designer->findChild<QCheckBox*>(QStringLiteral("Check%1").arg(n)); }
};

}  // namespace

TEST_F(DesignerTest, OpensOnTheStoredSettingsWithTheFieldsOfTheCurrentDesign) {
    // These values are stored before open() so the boxes must show them. benim.txt differs from
    // kSmallLayout only in its font, so choosing it later can be told apart by Text7.
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET kdvbas = 1, aratoplambas = 0, masrafbas = 1, kopya_adeti = 2, "
                                   "dipnot1 = 'İade yok' WHERE id = 1"));
    writeLayout(QStringLiteral("benim.txt"), QByteArray(kSmallLayout).replace("\"Arial\"", "\"Courier\""));
    open();
    EXPECT_EQ(designer->objectName(), QStringLiteral("Form4"));
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("Fatura Dizaynı"));
    EXPECT_TRUE(designer->windowState() & Qt::WindowMaximized);
    // Opening on valid settings shows no dialog at all.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // The subtotal box shows kdvbas, the VAT box aratoplambas.
    EXPECT_TRUE(check(2)->isChecked());
    EXPECT_FALSE(check(3)->isChecked());
    EXPECT_TRUE(check(7)->isChecked());
    EXPECT_EQ(box<QComboBox>("Combo2")->currentText(), QStringLiteral("FaturaYazici"));
    EXPECT_EQ(box("Text19")->text(), QStringLiteral("2"));
    EXPECT_EQ(box("Text11")->text(), QStringLiteral("İade yok"));
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("A4"));
    EXPECT_EQ(box("Text15")->text(), QStringLiteral("21"));
    EXPECT_EQ(box("Text16")->text(), localeForm("29,7"));
    // The canvas measures the paper in pixels: 21 × 29.7 cm through cmToPixels, each side rounded
    // on its own.
    EXPECT_EQ(designer->canvas()->size(), QSize(qRound(designer::cmToPixels(21)), qRound(designer::cmToPixels(29.7))));
    EXPECT_EQ(designer->viewport()->pos(),
              QPoint(qRound(designer::cmToPixels(6.826)), qRound(designer::cmToPixels(1.058))));
    // Every placed factory row is a label in build order, coloured from the palette.
    Database db = Database::open(programDb);
    // Labels follow the placed rows of the database in order, so label 1 carries the first row's
    // key.
    const QList<LayoutFieldRecord> placed = placedFields(db, LayoutKind::Invoice);
    ASSERT_EQ(designer->labels().size(), placed.size());
    EXPECT_EQ(designer->fieldLabel(1)->text(), str(placed[0].alan_adi));
    EXPECT_EQ(designer->fieldLabel(1)->palette().color(QPalette::Window), QColor(0xFF, 0xC0, 0xC0));
    auto* combo3 = box<QComboBox>("Combo3");
    EXPECT_EQ(combo3->currentText(), QStringLiteral("DIZAYN.TXT"));
    QStringList designs;
    for (int i = 0; i < combo3->count(); ++i) designs << combo3->itemText(i);
    // The design chooser lists the file written above next to the two design files of the layout
    // folder.
    EXPECT_EQ(designs, (QStringList{"benim.txt", "DIZAYN.TXT", "IRSALIYE_DIZAYN.TXT"}));

    // Choosing a design applies it at once: its fields, its settings; the chooser keeps every key once.
    const QStringList row = settingsRow();
    // Emitting textActivated stands in for the user picking the first entry, which applies
    // benim.txt at once.
    emit combo3->textActivated(combo3->itemText(0));
    // kSmallLayout has three field lines, so three labels are left on the canvas.
    EXPECT_EQ(designer->labels().size(), 3);
    EXPECT_EQ(box("Text7")->text(), QStringLiteral("Courier"));
    EXPECT_FALSE(check(5)->isChecked());
    EXPECT_TRUE(check(7)->isChecked());  // not in the file
    auto* chooser = box<QComboBox>("Combo1");
    QStringList keys;
    for (int i = 0; i < chooser->count(); ++i) keys << chooser->itemText(i);
    // 41 entries and 41 distinct values mean no key is listed twice.
    EXPECT_EQ(keys.size(), 41);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 41);
    // Choosing a design changes nothing in the stored settings row.
    EXPECT_EQ(settingsRow(), row);
}

TEST_F(DesignerTest, ThePaperFormIsLookedUpOnTheCurrentPrinter) {
    open();
    auto* paper = box("Text9");
    // Only the exact name: "a4" is not "A4".
    paper->setFocus();
    paper->selectAll();
    // keyClicks types without Return, so no lookup may run yet; the lookup runs on Return.
    QTest::keyClicks(paper, QStringLiteral("a4"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "nothing is looked up while the name is typed";
    QTest::keyClick(paper, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("\"a4\" adlı özel form tanımı bulunamadı.\nLütfen bu ad ile yeni bir özel form oluşturun."));
    EXPECT_EQ(box("Text15")->text(), QStringLiteral("21"));
    // The typed name goes into the live settings even though no form was found, while the width
    // box keeps 21.
    EXPECT_EQ(LivePrintSettings::invoice().values().form_adi, QStringLiteral("a4"));

    // The custom paper of the printer, handed over by the chooser.
    dialogs.clear();
    designer->takePaperForm(QStringLiteral("Fatura"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const QSizeF fatura = LivePrintSettings::invoice().paperSizeCm();
    // 425 / 72 * 2.54 is about 14.99 cm, allowed within 0.01.
    EXPECT_NEAR(fatura.height(), 425 / 72.0 * 2.54, 0.01);
    EXPECT_EQ(paper->text(), QStringLiteral("Fatura"));
    EXPECT_EQ(designer->canvas()->height(), qRound(designer::cmToPixels(fatura.height())));
    // The paper's size boxes show a size whole: nothing scrolled out at their left edge.
    for (const char* name : {"Text15", "Text16"}) {
        // Each size box gets the current height text and "29,700", with the cursor at the end.
        // grab() paints it so its scroll offset is settled; a point at the left edge maps to
        // position 0 only when nothing is scrolled out.
        for (const QString& size : {box("Text16")->text(), localeForm("29,700")}) {
            QLineEdit* sizeBox = box(name);
            sizeBox->setText(size);
            sizeBox->setCursorPosition(int(size.size()));
            sizeBox->grab();
            EXPECT_EQ(sizeBox->cursorPositionAt(QPoint(0, sizeBox->height() / 2)), 0) << name << " " << size.toStdString();
        }
    }
    // Taking Fatura again puts back the size texts overwritten by the loop.
    designer->takePaperForm(QStringLiteral("Fatura"));

    // From A4 to A5 (21 cm high): a field at 25 cm goes up to 4 cm, one at 20 cm stays.
    designer->takePaperForm(QStringLiteral("A4"));
    const int low = labelOf(QStringLiteral("GenelToplam")), high = labelOf(QStringLiteral("Unvan"));
    // Each field is selected by a click, its top typed into Text2 and applied with Command1.
    for (const auto& [index, top] : {std::pair{low, "25"}, std::pair{high, "20"}}) {
        QTest::mouseClick(designer->fieldLabel(index), Qt::LeftButton);
        box("Text2")->setText(QString::fromLatin1(top));
        QTest::mouseClick(box<QPushButton>("Command1"), Qt::LeftButton);
    }
    designer->takePaperForm(QStringLiteral("A5"));
    // After the change to A5 the field at 25 cm sits at 4 cm, the field at 20 cm keeps its top,
    // and the height box shows 21.
    EXPECT_DOUBLE_EQ(designer->labels()[low - 1].top, 4);
    EXPECT_DOUBLE_EQ(designer->labels()[high - 1].top, 20);
    EXPECT_EQ(box("Text16")->text(), QStringLiteral("21"));
}

TEST_F(DesignerTest, OpeningOverSettingsAPrintoutLoadedShowsThemAndTheirUnloadClosesIt) {
    // The settings are loaded and edited before open(), so the designer must show the unsaved live
    // font and not read the database again.
    ASSERT_TRUE(LivePrintSettings::invoice().load(printers, boxes));
    LivePrintSettings::invoice().edit().yazitipi = QStringLiteral("Kaydedilmemiş");
    open();
    EXPECT_EQ(box("Text7")->text(), QStringLiteral("Kaydedilmemiş"));  // not loaded again
    // A cancelled font dialog changes nothing.
    QTest::mouseClick(box<QToolButton>("Command4"), Qt::LeftButton);
    EXPECT_EQ(box("Text7")->text(), QStringLiteral("Kaydedilmemiş"));
    EXPECT_EQ(box("Text8")->text(), QStringLiteral("10"));
    // A print dialog closing drops the settings, and the designer with them.
    LivePrintSettings::invoice().unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());
}

TEST_F(DesignerTest, AVanishedPrinterLeavesTheCurrentOne) {
    // A printer name the test printers do not have.
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET yazici = 'Kaldirildi' WHERE id = 1"));
    open();
    EXPECT_EQ(box<QComboBox>("Combo2")->currentText(), QStringLiteral("Kaldirildi"));
    // The current printer stays "Diger", and the paper sizes below come from it.
    EXPECT_EQ(currentPrinterName(), QStringLiteral("Diger"));
    EXPECT_EQ(box("Text15")->text(), QStringLiteral("21"));  // A4 on the current printer
}

TEST_F(DesignerTest, LabelsAreDraggedWithTheMouse) {
    open();
    const int unvan = labelOf(QStringLiteral("Unvan"));
    QLabel* label = designer->fieldLabel(unvan);
    // Dropped over an empty place of the canvas, 8 cm from the left and 15.2 cm from the top.
    const QPoint spot(qRound(designer::cmToPixels(8)), qRound(designer::cmToPixels(15.2)));
    // Nothing may lie at that spot, so the drop lands on the empty canvas.
    ASSERT_EQ(designer->canvas()->childAt(spot), nullptr);
    // Mouse events go to the label, so the drop point is mapped from canvas into label
    // coordinates.
    const QPoint grab(10, 6), drop = label->mapFrom(designer->canvas(), spot);
    QTest::mousePress(label, Qt::LeftButton, {}, grab);
    QTest::mouseMove(label, grab + QPoint(30, 20));
    QTest::mouseRelease(label, Qt::LeftButton, {}, drop);
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    const double px = designer::round2(designer::pixelsToCm(spot.x()));
    const double py = designer::round2(designer::pixelsToCm(spot.y()));
    // The expected left and top are the drop point in cm, rounded to two places, less the offset
    // of the grab point. The grab point is scaled by 15 first, the factor the short-move check
    // multiplies by kCmPerTwip.
    const QPointF offset = designer::grabOffset(QPointF(grab) * 15);
    EXPECT_NEAR(field("Unvan").left, px - offset.x(), 1e-9);
    EXPECT_NEAR(field("Unvan").top, py - offset.y(), 1e-9);
    EXPECT_EQ(box("Text1")->text(), cm2(px));
    EXPECT_EQ(box("Text2")->text(), cm2(py));
    // The tooltip is the two positions joined by a comma.
    EXPECT_EQ(label->toolTip(), cm2(px) + u',' + cm2(py));

    // A line column takes every line column along, and the line start with it.
    const int line = labelOf(QStringLiteral("Miktar"));
    const double xOfOther = field("Tutar").left;
    QTest::mousePress(designer->fieldLabel(line), Qt::LeftButton, {}, QPoint(2, 2));
    // The line column Miktar is pressed and released 80 px lower on itself.
    QTest::mouseRelease(designer->fieldLabel(line), Qt::LeftButton, {}, QPoint(2, 2 + 80));
    const double top = field("Miktar").top;
    // 10.5 cm, the factory line start, plus 80 px in cm.
    EXPECT_NEAR(top, 10.5 + designer::pixelsToCm(80), 0.01);
    EXPECT_EQ(box("Text14")->text(), cm2(top));
    // Every line key on the canvas takes the same rounded top, while Tutar keeps its left: only
    // the vertical place is shared.
    for (const QString& key : LivePrintSettings::invoice().configuration().lineKeys) {
        if (labelOf(key)) EXPECT_DOUBLE_EQ(field(key).top, designer::round2(top)) << key.toStdString();
    }
    EXPECT_DOUBLE_EQ(field("Tutar").left, xOfOther);

    // Over the top edge of the paper: refused, nothing moves.
    const designer::FieldLabel before = field("Unvan");
    // A point 3 px below the canvas top at 5 cm in, so the grabbed label would reach above the
    // paper.
    const QPoint topEdge = label->mapFrom(designer->canvas(), QPoint(qRound(designer::cmToPixels(5)), 3));
    QTest::mousePress(label, Qt::LeftButton, {}, grab);
    QTest::mouseRelease(label, Qt::LeftButton, {}, topEdge);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Alan, fatura ebatlarının dışına taşmamalı!")});
    EXPECT_DOUBLE_EQ(field("Unvan").top, before.top);

    // A short move over itself: moved by the pointer's way, selected, bordered.
    dialogs.clear();
    QTest::mousePress(label, Qt::LeftButton, {}, grab);
    // A release 8 and 4 px from the press, still on the label, counts as a move over itself.
    QTest::mouseRelease(label, Qt::LeftButton, {}, grab + QPoint(8, 4));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The left grows by 8 px × 15 × kCmPerTwip, within 0.006 for the two-place rounding.
    EXPECT_NEAR(field("Unvan").left, before.left + 8 * 15 * designer::kCmPerTwip, 0.006);
    EXPECT_EQ(designer->selection(), unvan);
    EXPECT_EQ(box("Text4")->text(), QStringLiteral("Unvan"));
    // Text1 still shows the left the field had before this move.
    EXPECT_EQ(box("Text1")->text(), cm2(before.left));  // the target as it stood
    EXPECT_EQ(label->frameStyle() & QFrame::Shape_Mask, QFrame::Box);
    // Only the selected label gets a box frame; the earlier line column has none.
    EXPECT_EQ(designer->fieldLabel(line)->frameStyle() & QFrame::Shape_Mask, QFrame::NoFrame);
}

TEST_F(DesignerTest, PanelButtonsSetAddAndRemoveFields) {
    open();
    const int unvan = labelOf(QStringLiteral("Unvan"));
    QTest::mouseClick(designer->fieldLabel(unvan), Qt::LeftButton);
    // Text3 shows the 1-based index of the selected label, Text17 its width.
    EXPECT_EQ(box("Text3")->text(), QString::number(unvan));
    EXPECT_EQ(box("Text17")->text(), cm2(field("Unvan").width));
    // "Ayarla" with a box that is no number: refused, nothing moves.
    const designer::FieldLabel before = field("Unvan");
    // Text that is no number makes Command1 refuse with one message.
    box("Text1")->setText(QStringLiteral("sol"));
    QTest::mouseClick(box<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_DOUBLE_EQ(field("Unvan").left, before.left);
    // With valid numbers, Text1 sets the left and Text18 the height.
    box("Text1")->setText(localeForm("3,25"));
    box("Text18")->setText(QStringLiteral("1"));
    QTest::mouseClick(box<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(field("Unvan").left, 3.25);
    EXPECT_DOUBLE_EQ(field("Unvan").height, 1);

    // Removing it: hidden, its key gone from the canvas.
    dialogs.clear();
    // Removing asks first; with the dialog's answer it goes ahead.
    QTest::mouseClick(box<QPushButton>("Command3"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Seçili alan, form dizaynından kaldırılacak, emin misiniz?")});
    EXPECT_FALSE(designer->fieldLabel(unvan)->isVisible());
    // The removed label stays in labels(), hidden, but labelOf no longer finds its key.
    EXPECT_EQ(labelOf(QStringLiteral("Unvan")), 0);

    // "Ekle": without a position it says so; then a new light grey label 2 x 0.5 cm.
    dialogs.clear();
    auto* chooser = box<QComboBox>("Combo1");
    chooser->setCurrentText(QStringLiteral("Unvan"));
    // With Text5 and Text6 empty the add is refused.
    QTest::mouseClick(box<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Eklenecek alan adını ve pozisyonunu belirtmelisiniz!")});
    box("Text5")->setText(QStringLiteral("4"));
    box("Text6")->setText(localeForm("5,5"));
    QTest::mouseClick(box<QPushButton>("Command2"), Qt::LeftButton);
    const int added = labelOf(QStringLiteral("Unvan"));
    // The new label is appended last, and labelOf finds it since the removed one no longer counts.
    EXPECT_EQ(added, designer->labels().size());
    EXPECT_EQ(field("Unvan").rgb, 0xC0C0C0u);
    EXPECT_DOUBLE_EQ(field("Unvan").width, 2);
    EXPECT_DOUBLE_EQ(field("Unvan").top, 5.5);
    // After an add the position box and the key chooser are cleared.
    EXPECT_TRUE(box("Text5")->text().isEmpty());
    EXPECT_EQ(chooser->currentIndex(), -1);
    // The same key again: No leaves it, Yes moves it.
    dialogs.clear();
    chooser->setCurrentText(QStringLiteral("Unvan"));
    box("Text5")->setText(QStringLiteral("9"));
    box("Text6")->setText(QStringLiteral("9"));
    // The queued No answers the first click's duplicate question; the second click's question is
    // answered Yes, as the move to 9 shows, and no label is added.
    dialogs.answer(MsgResult::No);
    QTest::mouseClick(box<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(field("Unvan").left, 4);
    QTest::mouseClick(box<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(field("Unvan").left, 9);
    EXPECT_EQ(designer->labels().size(), added);
    EXPECT_EQ(dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Bu alan fatura dizaynında zaten var!")));

    // A removed field is stored off the layout and leaves the file.
    const int adres = labelOf(QStringLiteral("Adres1"));
    QTest::mouseClick(designer->fieldLabel(adres), Qt::LeftButton);
    QTest::mouseClick(box<QPushButton>("Command3"), Qt::LeftButton);
    // kaydet saves without going through F2.
    designer->kaydet();
    const auto row = storedRow(QStringLiteral("Adres1"));
    // The removed field is stored with all four sizes at 0 and left out of the file; the moved
    // Unvan is stored at 9.
    EXPECT_EQ(*row->dikey, 0);
    EXPECT_EQ(*row->yatay, 0);
    EXPECT_EQ(*row->en, 0);
    EXPECT_EQ(*row->boy, 0);
    EXPECT_FALSE(bytesOf(layoutPath(QStringLiteral("DIZAYN.TXT"))).contains("\"Adres1\""));
    EXPECT_EQ(*storedRow(QStringLiteral("Unvan"))->dikey, 9);
}

TEST_F(DesignerTest, ArrowsStepTheBoxesAndMoveTheFields) {
    open();
    ASSERT_EQ(box("Text14")->text(), QStringLiteral("10,50"));  // as the factory row holds it
    const designer::Labels before = designer->labels();
    // Arrow 4 Down moves the line start from 10,50 to 10,6 and every label's top by 0.1.
    arrow(4, false);
    EXPECT_EQ(box("Text14")->text(), localeForm("10,6"));
    for (int i = 0; i < before.size(); ++i)
        EXPECT_NEAR(designer->labels()[i].top, before[i].top + 0.1, 1e-9) << before[i].key.toStdString();

    box("Text10")->setText(localeForm("1,5"));
    // From 1,5, Down gives 0,5 and two Ups give 2,5, a step of 1.
    arrow(1, false);
    EXPECT_EQ(box("Text10")->text(), localeForm("0,5"));
    arrow(1, true);
    arrow(1, true);
    EXPECT_EQ(box("Text10")->text(), localeForm("2,5"));
    // Arrow 2 Down takes the line start from 10,6 to 10,1.
    arrow(2, false);
    EXPECT_EQ(box("Text14")->text(), localeForm("10,1"));

    // Without a selection the two arrows of the selected field do nothing.
    const designer::Labels now = designer->labels();
    arrow(5, true);
    arrow(6, true);
    for (int i = 0; i < now.size(); ++i) {
        EXPECT_DOUBLE_EQ(designer->labels()[i].top, now[i].top);
        EXPECT_DOUBLE_EQ(designer->labels()[i].left, now[i].left);
    }
    // A selected line column moves with all line columns through the line start.
    QTest::mouseClick(designer->fieldLabel(labelOf(QStringLiteral("Birim"))), Qt::LeftButton);
    // With Birim selected, arrow 5 Down moves the line start from 10,1 to 10,2 and Miktar with it;
    // arrow 6 Up moves Birim 0.1 to the right.
    arrow(5, false);
    EXPECT_EQ(box("Text14")->text(), localeForm("10,2"));
    EXPECT_NEAR(field("Miktar").top, 10.2, 1e-9);
    arrow(6, true);
    EXPECT_NEAR(field("Birim").left, now[labelOf(QStringLiteral("Birim")) - 1].left + 0.1, 1e-9);
}

TEST_F(DesignerTest, F2SavesAndClosesEscClosesWithoutSaving) {
    open();
    const QStringList row = settingsRow();
    box("Text7")->setText(QStringLiteral("Değişti"));
    // Esc closes the window, unloads the live settings and leaves the stored row as it was.
    QTest::keyClick(designer, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());
    EXPECT_FALSE(LivePrintSettings::invoice().isLoaded());
    EXPECT_EQ(settingsRow(), row);

    open();
    EXPECT_EQ(box("Text7")->text(), QStringLiteral("Arial"));
    // An empty design name refuses the save and keeps the window open; focus may rest on the
    // editable combo or on its line edit.
    box<QComboBox>("Combo3")->setEditText(QString());
    QTest::keyClick(designer, Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Dizayn adı boş bırakılamaz!")});
    EXPECT_FALSE(designer.isNull());
    QWidget* focus = designer->focusWidget();
    EXPECT_TRUE(focus == box<QComboBox>("Combo3") || focus == box<QComboBox>("Combo3")->lineEdit());

    dialogs.clear();
    box<QComboBox>("Combo3")->setEditText(QStringLiteral("YENI.TXT"));
    box("Text7")->setText(QStringLiteral("Liberation Sans"));
    // A save under YENI.TXT writes that file with the stored layout's bytes, shows one message
    // under the window's title and closes the designer.
    QTest::keyClick(designer, Qt::Key_F2);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Fatura Dizaynı"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());
    EXPECT_EQ(stored(programDb, QStringLiteral("SELECT yazitipi FROM AYARLAR WHERE id = 1")).toString(),
              QStringLiteral("Liberation Sans"));
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("YENI.TXT"))), storedLayoutBytes());
}

// DIZAYN.TXT a link to a design file shared by more than one program folder:
// F2 saves into the shared file and the link stays a link.
TEST_F(DesignerTest, F2SavesIntoTheFileALinkedDesignLeadsTo) {
    // The design is copied into a separate folder and its place in the layout folder taken by a
    // symbolic link to the copy.
    TempFolder shared;
    const QString sharedFile = shared.file(QStringLiteral("ORTAK.TXT"));
    const QString design = layoutPath(QStringLiteral("DIZAYN.TXT"));
    ASSERT_TRUE(QFile::copy(design, sharedFile));
    ASSERT_TRUE(QFile::remove(design));
    ASSERT_EQ(::symlink(QFile::encodeName(sharedFile).constData(), QFile::encodeName(design).constData()), 0);
    // Hidden entries are listed too, so a temporary or backup file left beside the link would
    // show.
    const QStringList layoutFiles = QDir(layoutDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    open();
    box<QComboBox>("Combo3")->setEditText(QStringLiteral("DIZAYN.TXT"));
    box("Text7")->setText(QStringLiteral("Liberation Sans"));
    QTest::keyClick(designer, Qt::Key_F2);
    ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());

    // After the save the link is still a link to the same file, and that file starts with the new
    // font line.
    EXPECT_TRUE(QFileInfo(design).isSymLink());
    EXPECT_EQ(QFileInfo(design).symLinkTarget(), sharedFile);
    EXPECT_TRUE(bytesOf(sharedFile).startsWith("\"Liberation Sans\"\r\n")) << bytesOf(sharedFile).left(40).toStdString();
    EXPECT_EQ(bytesOf(sharedFile), storedLayoutBytes());
    // Neither folder gains or loses a file.
    EXPECT_EQ(QDir(layoutDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), layoutFiles);
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ORTAK.TXT")});
}

// The line spacing is a number above 0. Typed and left, any other text is
// refused naming the box and the spacing it held comes back; a settings row
// or a layout file that holds one shows the delivered spacing.
TEST_F(DesignerTest, TheLineSpacingBoxRefusesWhatIsNoNumberAboveZero) {
    // An empty stored spacing, shown as the delivered 0,50.
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET satirarasi = '' WHERE id = 1"));
    open();
    QLineEdit* spacing = box("Text10");
    EXPECT_EQ(spacing->text(), QStringLiteral("0,50"));
    // Clears the box, types, then moves focus to Text11; leaving the box runs the check.
    const auto typeAndLeave = [&](const QString& typed) {
        dialogs.clear();
        spacing->setFocus();
        spacing->selectAll();
        QTest::keyClick(spacing, Qt::Key_Delete);
        QTest::keyClicks(spacing, typed);
        box("Text11")->setFocus();
    };
    typeAndLeave(localeForm("0,75"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(live().values().satirarasi, localeForm("0,75"));
    // Each refused text gives one message naming the box and the typed text, and both box and live
    // value return to 0,75.
    for (const QString& typed : {QString(), QStringLiteral("0"), localeForm("0,00"), QStringLiteral("-1"),
                                 localeForm("-0,5"), QStringLiteral("abc"), QStringLiteral("1.2.3")}) {
        SCOPED_TRACE(typed.toStdString());
        typeAndLeave(typed);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.texts()[0],
                  QStringLiteral("Satırlar Arası Boşluk (cm) sıfırdan büyük bir sayı olmalıdır: \"%1\"").arg(typed));
        EXPECT_EQ(spacing->text(), localeForm("0,75"));
        EXPECT_EQ(live().values().satirarasi, localeForm("0,75"));
    }
    // Either decimal mark, as the box reads stored spacings.
    typeAndLeave(QStringLiteral("1.25"));
    typeAndLeave(QStringLiteral("1,25"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // The arrow stops above 0.
    spacing->setText(localeForm("0,75"));
    // 0,75 less the step of 1 would fall to 0 or below, so the box stays.
    arrow(1, false);
    EXPECT_EQ(spacing->text(), localeForm("0,75"));

    // Saved while still in the box: refused at the save, naming the box.
    spacing->setFocus();
    spacing->clear();
    dialogs.clear();
    QTest::keyClick(designer, Qt::Key_F2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(designer.isNull());
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Satırlar Arası Boşluk (cm) sıfırdan büyük bir sayı olmalıdır: \"\"")});
    EXPECT_EQ(stored(programDb, QStringLiteral("SELECT satirarasi FROM AYARLAR WHERE id = 1")).toString(), QString());

    // A layout file taken in with a spacing of 0.
    spacing->setText(localeForm("0,75"));
    // A layout file with a spacing of "0" is taken in with "Dizayn Al" and shows the delivered
    // 0,50.
    const QString file = folder.file(QStringLiteral("sifir.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(kSmallLayout).replace("\"0,50\"", "\"0\""));
    }
    dialogs.clear();
    dialogs.nextOpenFile = file;
    toolbar(QStringLiteral("Dizayn Al"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Dizayn başarıyla alındı.")});
    EXPECT_EQ(spacing->text(), QStringLiteral("0,50"));
    EXPECT_EQ(live().values().satirarasi, QStringLiteral("0,50"));
}

TEST_F(DesignerTest, ADoubleQuoteIsRefusedAtSaveNamingItsBox) { expectQuotesRefusedNamingTheBox(LayoutKind::Invoice); }

TEST_F(DesignerTest, CopiesAreStoredAsTheirLeadingNumberAndReachTheJobCount) {
    int resets = 0;
    // The hook counts new-document resets for the shared check; the hooks are reset afterwards so
    // later tests get the defaults.
    invoicePrintHooks().yenifatura = [&resets] { ++resets; };
    expectCopiesReachTheJobCount(
        LayoutKind::Invoice, [](MessageSink& messages) { return DocumentPrintJob(invoicePrinting(), messages).yazdir(); },
        [&resets] { return resets; });
    invoicePrintHooks() = InvoicePrintHooks{};
}

TEST_F(DesignerTest, AnImportedLayoutSavedGivesTheSameBytesBack) {
    const QString file = folder.file(QStringLiteral("gelen.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSmallLayout);
    }
    // The design is taken in; the chooser stays on DIZAYN.TXT, so kaydet writes there and the
    // bytes must equal the imported file.
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET masrafbas = 0 WHERE id = 1"));
    open();
    dialogs.nextOpenFile = file;
    toolbar(QStringLiteral("Dizayn Al"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Dizayn başarıyla alındı.")});
    EXPECT_EQ(designer->labels().size(), 3);
    EXPECT_FALSE(check(5)->isChecked());
    EXPECT_EQ(box<QComboBox>("Combo3")->currentText(), QStringLiteral("DIZAYN.TXT"));
    dialogs.clear();
    designer->kaydet();
    EXPECT_EQ(bytesOf(layoutPath(QStringLiteral("DIZAYN.TXT"))), kSmallLayout);

    // A waybill layout is no invoice layout: said so, nothing changed.
    open();
    dialogs.clear();
    const QStringList table = layoutTable();
    const QString waybill = layoutPath(QStringLiteral("IRSALIYE_DIZAYN.TXT"));
    dialogs.nextOpenFile = waybill;
    toolbar(QStringLiteral("Dizayn Al"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("bir fatura dizayn dosyası değil")));
    EXPECT_EQ(layoutTable(), table);
    EXPECT_EQ(designer->labels().size(), 3);
    // An export adds the extension when none is typed.
    dialogs.clear();
    // A save name without an extension is written as disari.txt.
    dialogs.nextSaveFile = folder.file(QStringLiteral("disari"));
    giveMenu(QStringLiteral("Dosyaya Gönder"));
    EXPECT_EQ(bytesOf(folder.file(QStringLiteral("disari.txt"))), kSmallLayout);
}

TEST_F(DesignerTest, ResetAsksAndShowsTheFactoryValues) {
    // Non-factory values are stored first. The first reset is answered No and keeps them; the
    // second shows the factory values, puts Miktar at 10.5 and still leaves the stored form_adi as
    // A5.
    exec(programDb, QStringLiteral("UPDATE AYARLAR SET form_adi = 'A5', faturahareketleri_ust = '9', satirarasi = '1' "
                                   "WHERE id = 1"));
    open();
    dialogs.answer(MsgResult::No);
    toolbar(QStringLiteral("Orjinal Ayarlar"));
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("A5"));
    EXPECT_EQ(box("Text14")->text(), QStringLiteral("9"));
    toolbar(QStringLiteral("Orjinal Ayarlar"));
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("A4"));
    EXPECT_EQ(box("Text14")->text(), QStringLiteral("10,50"));
    EXPECT_EQ(box("Text10")->text(), QStringLiteral("0,50"));
    EXPECT_EQ(box("Text16")->text(), localeForm("29,7"));
    EXPECT_EQ(field("Miktar").top, 10.5);  // the line columns at the new line start
    EXPECT_EQ(stored(programDb, QStringLiteral("SELECT form_adi FROM AYARLAR WHERE id = 1")).toString(),
              QStringLiteral("A5"));
}

TEST_F(DesignerTest, TheMailPanelSendsTheStoredLayout) {
    // A loopback SMTP server whose port goes into the mail settings.
    SmtpTestServer smtp({});
    ASSERT_TRUE(smtp.ok()) << smtp.error().toStdString();
    useMailServer(smtp.port());
    open();
    auto* panel = box<QWidget>("Picture8");
    // The mail panel stays hidden until its menu entry is used.
    EXPECT_FALSE(panel->isVisible());
    giveMenu(QStringLiteral("E-Posta ile gönder"));
    EXPECT_TRUE(panel->isVisible());
    auto* send = box<QPushButton>("Command7");
    QTest::mouseClick(send, Qt::LeftButton);
    // An empty recipient is refused; the panel stays open and Send stays enabled.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Alıcı e-posta adresi boş bırakılmamalıdır!")});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(send->isEnabled());

    dialogs.clear();
    QTest::keyClicks(box("txtemail"), QStringLiteral("bayi@ornek.com.tr"));
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("E-posta başarıyla gönderildi.")});
    EXPECT_FALSE(panel->isVisible());
    // The attachment carries the stored layout's bytes.
    EXPECT_EQ(smtp.firstAttachment(), storedLayoutBytes());
}

TEST_F(DesignerTest, ABackgroundThatIsNoPictureIsRefused) {
    // A text file under a picture name, next to a real 200 × 280 grey JPEG.
    const QString text = folder.file(QStringLiteral("not.jpg"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("resim değil");
    }
    const QString picture = folder.file(QStringLiteral("form.jpg"));
    QImage image(200, 280, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(picture, "JPG"));
    open();
    dialogs.nextOpenFile = text;
    // The text file gives one error message, nothing is loaded and arkaplan stays empty.
    designer->resimekle();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Hata oluştu:\n")));
    EXPECT_FALSE(designer->backgroundLoaded());
    EXPECT_TRUE(LivePrintSettings::invoice().values().arkaplan.isEmpty());

    dialogs.nextOpenFile = picture;
    designer->resimekle();
    EXPECT_TRUE(designer->canvas()->backgroundPainted());
    EXPECT_EQ(LivePrintSettings::invoice().values().arkaplan, picture);
    // Removing the background stops the painting and clears the stored path.
    toolbar(QStringLiteral("Arkaplanı Kaldır"));
    EXPECT_FALSE(designer->canvas()->backgroundPainted());
    EXPECT_TRUE(LivePrintSettings::invoice().values().arkaplan.isEmpty());
    // DoesExist is false for a folder and for an empty path, true for the picture file.
    EXPECT_FALSE(InvoiceLayoutDesigner::DoesExist(folder.path()));
    EXPECT_FALSE(InvoiceLayoutDesigner::DoesExist(QString()));
    EXPECT_TRUE(InvoiceLayoutDesigner::DoesExist(picture));
}

TEST_F(DesignerTest, AListPrintoutUsesThePrinterTheDesignerHoldsUnsaved) {
    // The catalog reads programDb, and one product is inserted so the list has a row to print.
    catalogHooks().databaseLocation = [this] { return programDb; };
    exec(programDb, QStringLiteral("INSERT INTO STOK (STOK_KODU, STOK_ADI) VALUES ('U1', 'Çay')"));
    open();
    auto* printer = box<QComboBox>("Combo2");
    printer->setFocus();
    printer->lineEdit()->selectAll();
    // A printer typed into the designer but not saved.
    QTest::keyClicks(printer->lineEdit(), QStringLiteral("Diger"));
    // Old outputs are removed, so an output found afterwards comes from this printout.
    QFile::remove(cups->outputPath(QStringLiteral("Diger")));
    QFile::remove(cups->outputPath(QStringLiteral("FaturaYazici")));
    CatalogListScreen list(ListKind::Products);
    list.yazdir();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(currentPrinterName(), QStringLiteral("Diger"));
    ASSERT_TRUE(cups->waitUntilIdle(QStringLiteral("Diger")));
    EXPECT_TRUE(QFileInfo::exists(cups->outputPath(QStringLiteral("Diger"))));
    EXPECT_FALSE(QFileInfo::exists(cups->outputPath(QStringLiteral("FaturaYazici"))));
    // The stored printer stays FaturaYazici, since nothing was saved.
    EXPECT_EQ(stored(programDb, QStringLiteral("SELECT yazici FROM AYARLAR WHERE id = 1")).toString(),
              QStringLiteral("FaturaYazici"));
    catalogHooks() = CatalogHooks{};
}

TEST_F(DesignerTest, TheMainWindowOpensItFromTheIntroAndShowsItselfWhenItCloses) {
    MainWindow main;
    registerInvoiceLayoutScreens(main);
    main.show();
    // Command1 of the intro screen Form6 opens the designer Form4.
    QWidget* intro = main.openScreen(QStringLiteral("Form6"));
    auto* next = intro->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_TRUE(next->isEnabled());
    next->click();
    // The designer is held in the fixture's QPointer so TearDown deletes it if the test stops
    // early.
    designer = qobject_cast<InvoiceLayoutDesigner*>(main.screen(QStringLiteral("Form4")));
    ASSERT_FALSE(designer.isNull());
    EXPECT_TRUE(designer->isVisible());
    EXPECT_TRUE(designer->isWindow());
    EXPECT_TRUE(designer->windowState() & Qt::WindowMaximized);

    // The paper-form chooser hands its choice to the designer's paper box.
    choosePaperForm(QStringLiteral("fatura"), QStringLiteral("A5"));
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("A5"));

    // "Etiketler" opens the total captions.
    QTest::mouseClick(box<QPushButton>("Command6"), Qt::LeftButton);
    ASSERT_NE(main.screen(QStringLiteral("Form22")), nullptr);
    EXPECT_TRUE(main.screen(QStringLiteral("Form22"))->isVisible());

    // The main window is hidden, so being visible after Kapat shows that closing the designer
    // brought it back.
    main.hide();
    toolbar(QStringLiteral("Kapat"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());
    EXPECT_EQ(main.screen(QStringLiteral("Form4")), nullptr);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(LivePrintSettings::invoice().isLoaded());
    // Clears the receiver registered under "fatura".
    setPaperFormReceiver(QStringLiteral("fatura"), nullptr);
}
