#include "catalog/catalog_notifier.h"
#include "catalog/picker_handover.h"
#include "waybill/screens/screen_fixture.h"
#include "box_text.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>

using namespace belgeon;
using belgeon::test::StoredLine;
using belgeon::test::localeForm;

namespace {

class WaybillScreenTest : public test::WaybillScreenFixture {
protected:
    // A stored waybill A/7 with a full header and three lines.
    void storeSeven() {
        WaybillLineRecord h = header(QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("O'Neil Ltd"));
        h.musterikodu = QStringLiteral("K'1");
        h.adresi1 = QStringLiteral("Cad. 1\r\nKat 2");
        h.vergidairesi = QStringLiteral("Çankaya");
        h.faturano = QStringLiteral("F9");
        h.sevk_tarihi = QStringLiteral("02.02.2025");
        h.ozelkod = QStringLiteral("ÖZ");
        h.irsaliye_notu = QStringLiteral("Not");
        h.faturalandi = true;
        storeWaybill(h, {{"U1", "Çay", "1", "Kg"}, {"U2", "Un", "2", "Kg"}, {"U3", "Tuz", "3", "Kg"}});
    }
};

}  // namespace

TEST_F(WaybillScreenTest, OpensWithTheSeriesItsNextNumberAndTodaysDates) {
    for (const char* n : {"1", "2", "12"}) storeSimple(QStringLiteral("A"), QLatin1String(n));
    open();
    EXPECT_EQ(screen->objectName(), QStringLiteral("Form27"));
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("İrsaliye"));
    EXPECT_EQ(box("Text5")->text(), QStringLiteral("A"));
    EXPECT_EQ(box("Text12")->text(), QStringLiteral("13"));
    EXPECT_EQ(box("Text13")->text(), todayText());
    EXPECT_EQ(box("Text4")->text(), todayText());
    EXPECT_FALSE(deleteShown());
    EXPECT_TRUE(memo("Text17")->isHidden());
    EXPECT_EQ(screen->lineModel()->lineCount(), 0);
    EXPECT_EQ(screen->lineModel()->rowCount(), 1) << "the empty row for a new line";
    const std::pair<const char*, const char*> named[] = {
        {"Text5", "İrsaliye No:"},  {"Text12", "İrsaliye No:"},   {"Text1", "Fatura No:"},
        {"Text13", "İrsaliyeTarihi:"}, {"Text4", "Sevk Tarihi:"},  {"Combo1", "Müşteri Kodu:"},
        {"Combo2", "Müşteri Ünvanı:"}, {"Text2", "Vergi Dairesi:"}, {"Text18", "Vergi No:"},
        {"Text11", "Adresi 1:"},    {"Text16", "Adresi 2:"},      {"Check1", "Fatura Edildi:"},
        {"Text6", "Özel Kod:"},     {"Combo4", "Ürün Adı:"},      {"Text20", "Ürün Kodu"},
        {"Text9", "Miktar"},        {"Text3", "Birimi"}};
    for (const auto& [name, caption] : named)
        EXPECT_EQ(screen->findChild<QWidget*>(QLatin1String(name))->accessibleName(), QString::fromUtf8(caption)) << name;
    const std::pair<const char*, int> limits[] = {{"Text13", 10}, {"Text4", 10}, {"Text2", 100}, {"Text18", 50},
                                                  {"Text16", 100}, {"Text6", 50},  {"Text20", 50}, {"Text3", 10}};
    for (const auto& [name, limit] : limits) EXPECT_EQ(test::charactersKept(box(name)), limit) << name;
    QStringList captions;
    for (int i : {1, 3, 5, 7, 9}) captions << toolbarItem(i)->text();
    EXPECT_EQ(captions, (QStringList{"Kaydet && Yaz [F2]", "İrsaliye Bul [F5]", "İrsaliye Sil [F3]",
                                     "Yeni İrsaliye [F4]", "Kapat [ESC]"}));
}

// Every key released in the series box proposes the number of the series it then holds.
TEST_F(WaybillScreenTest, SeriesBoxProposesTheNumberOnEveryKey) {
    for (const char* n : {"1", "2", "3"}) storeSimple(QStringLiteral("A"), QLatin1String(n));
    storeSimple(QStringLiteral("AB"), QStringLiteral("41"));
    open();
    QLineEdit* series = box("Text5");
    QLineEdit* number = box("Text12");
    series->clear();
    focus(series);
    QTest::keyClicks(series, QStringLiteral("A"));
    EXPECT_EQ(number->text(), QStringLiteral("4"));
    QTest::keyClicks(series, QStringLiteral("B"));
    EXPECT_EQ(number->text(), QStringLiteral("42"));
    number->setText(QStringLiteral("77"));
    QTest::keyClick(series, Qt::Key_Left);
    EXPECT_EQ(number->text(), QStringLiteral("42"));
    number->setText(QStringLiteral("77"));
    QTest::keyClick(series, Qt::Key_Tab);
    EXPECT_EQ(number->text(), QStringLiteral("42"));
    // Enter goes on to the number box.
    focus(series);
    QTest::keyClick(series, Qt::Key_Return);
    EXPECT_TRUE(number->hasFocus());
}

// Leaving the number box on a stored number loads it; on a free number the
// lines move to it. Either way the focus ends in the invoice number box.
TEST_F(WaybillScreenTest, LeavingTheNumberLoadsOrRekeys) {
    storeSeven();
    open();
    combo("Combo2")->setEditText(QStringLiteral("Yeni Müşteri"));
    addLine(QStringLiteral("X1"));
    addLine(QStringLiteral("X2"));
    ASSERT_EQ(gridCodes(), (QStringList{"X1", "X2"}));
    // A free number: the header stays as typed and the lines follow.
    typeInto(box("Text12"), QStringLiteral("50"));
    focus(combo("Combo1"));
    EXPECT_TRUE(box("Text1")->hasFocus());
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("Yeni Müşteri"));
    EXPECT_EQ(gridCodes(), (QStringList{"X1", "X2"}));
    for (const auto& l : workLines()) EXPECT_EQ(str(l.irsaliye_no), QStringLiteral("50"));
    EXPECT_FALSE(deleteShown());

    // A stored number, left by Enter: the unsaved lines are not dropped without
    // asking; No keeps them under their number.
    dialogs.answer(MsgResult::No);
    typeInto(box("Text12"), QStringLiteral("7"));
    QTest::keyClick(box("Text12"), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(box("Text12")->text(), QStringLiteral("50"));
    EXPECT_EQ(gridCodes(), (QStringList{"X1", "X2"}));
    EXPECT_TRUE(box("Text1")->hasFocus());

    // Yes loads the stored waybill.
    dialogs.answer(MsgResult::Yes);
    typeInto(box("Text12"), QStringLiteral("7"));
    focus(combo("Combo1"));
    EXPECT_TRUE(box("Text1")->hasFocus());
    EXPECT_EQ(gridCodes(), (QStringList{"U1", "U2", "U3"}));
    EXPECT_EQ(workLines().size(), 3);
    EXPECT_EQ(combo("Combo1")->currentText(), QStringLiteral("K'1"));
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("O'Neil Ltd"));
    EXPECT_EQ(memo("Text11")->toPlainText(), QStringLiteral("Cad. 1\nKat 2"));
    EXPECT_EQ(box("Text2")->text(), QStringLiteral("Çankaya"));
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("F9"));
    EXPECT_EQ(box("Text4")->text(), QStringLiteral("02.02.2025"));
    EXPECT_EQ(box("Text6")->text(), QStringLiteral("ÖZ"));
    EXPECT_EQ(memo("Text17")->toPlainText(), QStringLiteral("Not"));
    EXPECT_TRUE(invoiced()->isChecked());
    EXPECT_FALSE(box("Text5")->isEnabled());
    EXPECT_FALSE(box("Text12")->isEnabled());
    EXPECT_TRUE(deleteShown());
    EXPECT_TRUE(screen->storedWaybillLoaded());
}

// Null header fields of a loaded waybill empty their boxes: nothing of the
// waybill shown before remains.
TEST_F(WaybillScreenTest, NullHeaderFieldsAreShownEmpty) {
    storeSeven();
    WaybillLineRecord bare;
    bare.serino = QStringLiteral("A");
    bare.irsaliye_no = QStringLiteral("8");
    storeWaybill(bare, {{"U9", "Şeker", "1", "Kg"}});
    open();
    screen->irsaliyebul(QStringLiteral("A"), QStringLiteral("7"));
    ASSERT_EQ(box("Text1")->text(), QStringLiteral("F9"));
    screen->irsaliyebul(QStringLiteral("A"), QStringLiteral("8"));
    WaybillScreen expected;
    expected.series = QStringLiteral("A");
    expected.number = QStringLiteral("8");
    EXPECT_EQ(screen->snapshot(), expected);
    EXPECT_EQ(gridCodes(), QStringList{"U9"});
}

// F3 asks, also while the delete button is hidden; Yes deletes the outgoing
// rows and starts a new waybill.
TEST_F(WaybillScreenTest, DeleteAsksThenDeletesAndStartsANewWaybill) {
    storeSeven();
    open();
    const QString before = everything();
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F3);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("İrsaliye kalıcı olarak silinecek, onaylıyor musunuz?"));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Dikkat!"));
    EXPECT_EQ(everything(), before);
    key(Qt::Key_F3);  // Yes on a new waybill: nothing stored to delete, a new waybill
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("1"));

    screen->irsaliyebul(QStringLiteral("A"), QStringLiteral("7"));
    ASSERT_TRUE(deleteShown());
    toolbarItem(5)->trigger();
    EXPECT_TRUE(rowsOf(QStringLiteral("A"), QStringLiteral("7")).isEmpty());
    EXPECT_TRUE(workLines().isEmpty());
    EXPECT_TRUE(box("Text5")->isEnabled());
    EXPECT_TRUE(box("Text12")->isEnabled());
    EXPECT_FALSE(deleteShown());
    EXPECT_EQ(box("Text12")->text(), QStringLiteral("1"));
}

// Deleting a waybill that an invoice billed says so in the question; the
// answer deletes it as any other.
TEST_F(WaybillScreenTest, DeletingAnInvoicedWaybillSaysSoFirst) {
    const QString question = QStringLiteral("İrsaliye kalıcı olarak silinecek, onaylıyor musunuz?");
    const struct {
        bool invoiced;
        MsgResult answer;
        QString asked;
        bool kept;
    } cases[] = {
        {false, MsgResult::Yes, question, false},
        {true, MsgResult::No, QStringLiteral("Bu irsaliye faturalanmış; silinirse faturası olduğu gibi kalır.\n") + question,
         true},
        {true, MsgResult::Yes, QStringLiteral("Bu irsaliye faturalanmış; silinirse faturası olduğu gibi kalır.\n") + question,
         false},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoiced);
        WaybillLineRecord h = header(QStringLiteral("A"), QStringLiteral("9"));
        h.faturalandi = c.invoiced;
        storeWaybill(h, {{"U1", "Çay", "1", "Kg"}});
        screen->irsaliyebul(QStringLiteral("A"), QStringLiteral("9"));
        dialogs.clear();
        dialogs.answer(c.answer);
        key(Qt::Key_F3);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].text, c.asked);
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Dikkat!"));
        EXPECT_EQ(rowsOf(QStringLiteral("A"), QStringLiteral("9")).isEmpty(), !c.kept);
        db().execute(QStringLiteral("DELETE FROM irsaliyeler"));
        screen->yeni();
    }
}

// F4 runs the load sequence only; the toolbar's "Yeni İrsaliye [F4]" also
// empties the work table and the line boxes and enables the key boxes.
TEST_F(WaybillScreenTest, F4ResetsTheBoxesToolbarSevenStartsANewWaybill) {
    storeSeven();
    storeSimple(QStringLiteral("A"), QStringLiteral("9"));
    open();
    screen->irsaliyebul(QStringLiteral("A"), QStringLiteral("7"));
    box("Text20")->setText(QStringLiteral("KOD"));
    box("Text9")->setText(QStringLiteral("5"));
    key(Qt::Key_F4);
    EXPECT_EQ(box("Text12")->text(), QStringLiteral("10"));
    EXPECT_TRUE(combo("Combo2")->currentText().isEmpty());
    EXPECT_TRUE(box("Text1")->text().isEmpty());
    EXPECT_EQ(box("Text4")->text(), todayText());
    EXPECT_FALSE(deleteShown());
    EXPECT_FALSE(box("Text12")->isEnabled()) << "the key boxes stay as they were";
    EXPECT_EQ(workLines().size(), 3) << "the loaded lines stay in the work table";
    EXPECT_TRUE(gridCodes().isEmpty());
    EXPECT_EQ(box("Text20")->text(), QStringLiteral("KOD"));
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("5"));
    EXPECT_TRUE(invoiced()->isChecked());

    toolbarItem(7)->trigger();
    EXPECT_TRUE(workLines().isEmpty());
    EXPECT_TRUE(box("Text12")->isEnabled());
    EXPECT_TRUE(box("Text5")->isEnabled());
    EXPECT_TRUE(box("Text20")->text().isEmpty());
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("1"));
    EXPECT_FALSE(invoiced()->isChecked());
    EXPECT_EQ(box("Text12")->text(), QStringLiteral("10"));
}

// Shift+F2 saves like F2; the stored waybill of three lines, one deleted in
// the grid, becomes two rows with the current header. Yes to printing acts as
// No while there is no print dialog.
TEST_F(WaybillScreenTest, SaveAfterAGridDeleteStoresWhatTheGridShows) {
    storeSeven();
    open();
    screen->irsaliyebul(QStringLiteral("A"), QStringLiteral("7"));
    box("Text2")->setText(QStringLiteral("Kavaklıdere"));
    invoiced()->setChecked(false);
    grid()->setCurrentIndex(screen->lineModel()->index(1, 3));
    focus(grid());
    QTest::keyClick(grid(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(gridCodes(), (QStringList{"U1", "U3"}));
    key(Qt::Key_F2, Qt::ShiftModifier);
    ASSERT_EQ(dialogs.texts(), QStringList{"İrsaliye Kaydedildi. Yazdırılsın mı?"});
    const auto rows = rowsOf(QStringLiteral("A"), QStringLiteral("7"));
    ASSERT_EQ(rows.size(), 2);
    for (const auto& r : rows) {
        EXPECT_EQ(str(r.vergidairesi), QStringLiteral("Kavaklıdere"));
        EXPECT_EQ(str(r.adresi1), QStringLiteral("Cad. 1\r\nKat 2"));
        EXPECT_EQ(r.faturalandi, false);
    }
    EXPECT_EQ(str(rows[1].urunkodu), QStringLiteral("U3"));
    // A new waybill: next number, empty work table.
    EXPECT_EQ(box("Text12")->text(), QStringLiteral("8"));
    EXPECT_TRUE(workLines().isEmpty());
    EXPECT_TRUE(box("Text12")->isEnabled());
}

// With a print dialog, Yes opens it and leaves the saved waybill on the
// screen with its lines, so that a later save stores what the grid shows.
TEST_F(WaybillScreenTest, SaveAnsweredYesKeepsTheSavedWaybillWithItsLines) {
    open();
    int dialogsOpened = 0;
    screen->printDialogAvailable = [] { return true; };
    screen->openPrintDialog = [&] { ++dialogsOpened; };
    combo("Combo2")->setEditText(QStringLiteral("Işık"));
    box("Text6")->setText(QStringLiteral("ÖZEL"));
    addLine(QStringLiteral("X1"));
    addLine(QStringLiteral("X2"));
    key(Qt::Key_F2);
    EXPECT_EQ(dialogsOpened, 1);
    EXPECT_EQ(screen->snapshot().number, QStringLiteral("1"));
    EXPECT_EQ(screen->snapshot().specialCode, QStringLiteral("ÖZEL"));
    EXPECT_EQ(gridCodes(), (QStringList{"X1", "X2"}));
    EXPECT_TRUE(screen->saved());
    // Closing asks nothing and leaves the work table alone.
    dialogs.clear();
    EXPECT_TRUE(screen->close());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(workLines().size(), 2);
}

// After a save answered Yes the waybill stays on screen: a line added or
// deleted then is asked about on closing, and No keeps the screen with its lines.
TEST_F(WaybillScreenTest, ALineChangedAfterPrintingIsAskedAboutOnClosing) {
    for (const bool add : {true, false}) {
        SCOPED_TRACE(add ? "added" : "deleted");
        open();
        screen->printDialogAvailable = [] { return true; };
        screen->openPrintDialog = [] {};
        combo("Combo2")->setEditText(QStringLiteral("Işık"));
        addLine(QStringLiteral("X1"));
        addLine(QStringLiteral("X2"));
        dialogs.clear();
        key(Qt::Key_F2);
        ASSERT_EQ(dialogs.texts(), QStringList{"İrsaliye Kaydedildi. Yazdırılsın mı?"});
        ASSERT_TRUE(screen->saved());
        if (add) {
            addLine(QStringLiteral("X3"));
        } else {
            grid()->setCurrentIndex(screen->lineModel()->index(0, 3));
            focus(grid());
            QTest::keyClick(grid(), Qt::Key_Delete);
            QCoreApplication::processEvents();
        }
        const QStringList lines = gridCodes();
        ASSERT_EQ(lines.size(), add ? 3 : 1);
        dialogs.clear();
        dialogs.answer(MsgResult::No);
        EXPECT_FALSE(screen->close());
        EXPECT_EQ(dialogs.texts(), QStringList{"İrsaliye değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"});
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(gridCodes(), lines);
        closeScreen();
        db().execute(QStringLiteral("DELETE FROM temp_irsaliye_cikis"));
    }
}

// The close question: asked only with lines in the grid that were not saved.
TEST_F(WaybillScreenTest, CloseAsksOnlyForUnsavedLines) {
    const struct {
        bool lines;
        MsgResult answer;
        bool asked, closed, emptied;
    } cases[] = {
        {false, MsgResult::Yes, false, true, false},
        {true, MsgResult::No, true, false, false},
        {true, MsgResult::Yes, true, true, true},
    };
    for (const auto& c : cases) {
        addWorkLine(QStringLiteral("Z"), QStringLiteral("1"));  // a line of another key
        open();
        if (c.lines) {
            combo("Combo2")->setEditText(QStringLiteral("Işık"));
            addLine(QStringLiteral("X1"));
        }
        dialogs.clear();
        if (c.asked) dialogs.answer(c.answer);
        key(Qt::Key_Escape);
        EXPECT_EQ(dialogs.texts(), c.asked ? QStringList{"İrsaliye değişiklikleri kaydedilmedi, Çıkmak istiyor musunuz"}
                                           : QStringList{});
        EXPECT_EQ(screen && screen->isVisible(), !c.closed);
        EXPECT_EQ(workLines().isEmpty(), c.emptied);
        closeScreen();
        db().execute(QStringLiteral("DELETE FROM temp_irsaliye_cikis"));
    }
}

// The line add: checks in order through the screen; after an add the line
// boxes are empty and the focus is in the product name box.
TEST_F(WaybillScreenTest, LineAddChecksAndClearsTheStrip) {
    ProgramSettings::instance().edit().decimalQuantities = true;
    open();
    box("Text12")->clear();
    addLine(QStringLiteral("X1"));
    combo("Combo1")->setEditText(QStringLiteral("K1"));  // a code without a title
    box("Text12")->setText(QStringLiteral("5"));
    addLine(QStringLiteral("X1"));
    EXPECT_EQ(dialogs.texts(), (QStringList{"İrsaliye No giriniz!", "Müşteri adı giriniz!"}));
    EXPECT_EQ(box("Text20")->text(), QStringLiteral("X1")) << "a refused line keeps its boxes";
    EXPECT_TRUE(workLines().isEmpty());
    dialogs.clear();
    combo("Combo1")->setEditText(QString());
    combo("Combo2")->setEditText(QStringLiteral("Işık"));  // a title without a code
    // A quantity that is no number is refused; the strip keeps it.
    addLine(QStringLiteral("X1"), QStringLiteral("abc"));
    EXPECT_EQ(dialogs.texts(), QStringList{"Miktar bir sayı olmalıdır: \"abc\""});
    EXPECT_EQ(box("Text9")->text(), QStringLiteral("abc"));
    EXPECT_TRUE(workLines().isEmpty());
    dialogs.clear();
    addLine(QStringLiteral("X1"), localeForm("1.234,5"));
    addLine(QStringLiteral("X1"), localeForm("2.5"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(gridCodes(), (QStringList{"X1", "X1"}));
    const auto lines = workLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(str(lines[0].miktar), localeForm("1.234,50"));
    EXPECT_EQ(str(lines[1].miktar), localeForm("2,50"));
    for (const char* name : {"Text20", "Text9", "Text3"}) EXPECT_TRUE(box(name)->text().isEmpty()) << name;
    EXPECT_TRUE(combo("Combo4")->currentText().isEmpty());
    EXPECT_TRUE(combo("Combo4")->hasFocus());
    // A three-letter series: refused by its box, nothing written.
    box("Text5")->setText(QStringLiteral("ABC"));
    addLine(QStringLiteral("X2"));
    EXPECT_EQ(dialogs.texts(), QStringList{"İrsaliye Seri No en fazla 2 karakter olabilir."});
    EXPECT_EQ(workLines().size(), 2);
}

// A quantity that does not read is refused where it was typed, in the strip on
// Enter at "EKLE" and in its grid cell on Enter: the message names the box,
// the box keeps what was typed, the cell what it held, and neither the lines
// on screen nor the stored waybill change.
TEST_F(WaybillScreenTest, AQuantityThatIsNoNumberIsRefusedWhereItWasTyped) {
    storeSeven();
    open();
    screen->irsaliyebul(QStringLiteral("A"), QStringLiteral("7"));
    QCoreApplication::processEvents();
    auto quantities = [this] {
        QStringList out;
        for (const auto& l : workLines()) out << str(l.miktar);
        for (const auto& r : rowsOf(QStringLiteral("A"), QStringLiteral("7"))) out << str(r.MIKTAR);
        return out;
    };
    const QStringList before = quantities();
    ASSERT_EQ(before.size(), 6);
    for (const char* typed : {"1.2.3", "2 kg", "abc"}) {
        SCOPED_TRACE(typed);
        const QString message = QStringLiteral("Miktar bir sayı olmalıdır: \"%1\"").arg(QLatin1String(typed));
        // The strip.
        dialogs.clear();
        combo("Combo4")->setEditText(QStringLiteral("Şeker"));
        typeInto(box("Text9"), QString::fromLatin1(typed));
        auto* add = screen->findChild<QPushButton*>(QStringLiteral("Command2"));
        focus(add, Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.texts(), QStringList{message});
        EXPECT_EQ(box("Text9")->text(), QString::fromLatin1(typed));
        EXPECT_EQ(quantities(), before);
        // The grid's quantity cell.
        dialogs.clear();
        const QModelIndex cell = screen->lineModel()->index(0, 5);
        focus(grid());
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        QCoreApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the commit, then the message
        EXPECT_EQ(dialogs.texts(), QStringList{message});
        EXPECT_EQ(cell.data(Qt::EditRole).toString(), QStringLiteral("1"));
        EXPECT_EQ(quantities(), before);
    }
    // A quantity that reads is kept as the locale writes it.
    const QModelIndex cell = screen->lineModel()->index(0, 5);
    ASSERT_TRUE(screen->lineModel()->setData(cell, localeForm("2.5")));
    EXPECT_EQ(str(workLines()[0].miktar), localeForm("2,5"));
}

// A row begun in the grid's empty last row: the warning, then the row is written
// and takes the screen's key.
TEST_F(WaybillScreenTest, ARowBegunInTheGridWarnsAndIsKept) {
    storeSeven();
    open();
    box("Text12")->clear();
    WaybillLineModel* m = screen->lineModel();
    const QModelIndex fresh = m->index(m->rowCount() - 1, 3);
    grid()->setCurrentIndex(fresh);
    focus(grid());
    QTest::keyClicks(grid()->viewport(), QStringLiteral("Y"));
    EXPECT_EQ(dialogs.texts(), QStringList{"İrsaliye No giriniz!"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(workLines().size(), 1);
    EXPECT_EQ(str(workLines()[0].urunkodu), QStringLiteral("Y"));
    // Once a stored waybill was loaded, an empty title no longer warns.
    screen->irsaliyebul(QStringLiteral("A"), QStringLiteral("7"));
    key(Qt::Key_F4);
    dialogs.clear();
    m->setData(m->index(m->rowCount() - 1, 4), QStringLiteral("Simit"));
    grid()->edit(m->index(m->rowCount() - 1, 3));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    QCoreApplication::processEvents();
    const WaybillKey key = screen->snapshot().key();
    EXPECT_EQ(WaybillLineStore(path).count(key), 1) << "the new line carries the screen's key";
}

// The look-ups fill the boxes; a card save refills the lists and keeps what the boxes show.
TEST_F(WaybillScreenTest, LookUpsAndRefills) {
    CustomerRecord k;
    k.KODU = QStringLiteral("K01");
    k.ADI_SOYADI = QStringLiteral("O'Neil Ltd");
    k.adresi1 = QString(120, u'a');
    k.vergidairesi = QStringLiteral("Çankaya");
    addCustomer(k);
    CustomerRecord bare;
    bare.KODU = QStringLiteral("K02");
    bare.ADI_SOYADI = QStringLiteral("Boş");
    addCustomer(bare);
    addProduct(QStringLiteral("U?1"), QStringLiteral("BOYA"), QStringLiteral("Kilogramlık"));
    open();
    typeInto(combo("Combo1"), QStringLiteral("k01"));
    focus(combo("Combo2"));
    EXPECT_EQ(combo("Combo1")->currentText(), QStringLiteral("K01"));
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("O'Neil Ltd"));
    EXPECT_EQ(memo("Text11")->toPlainText(), QString(100, u'a'));
    EXPECT_EQ(box("Text2")->text(), QStringLiteral("Çankaya"));
    // By the title, through the picker's hand-over: Null fields empty their boxes.
    appContext().customerPickerCaller = callerword::waybillCustomer;
    EXPECT_TRUE(PickerHandover::handOver(PickerKind::Customer, QStringLiteral("K02")));
    EXPECT_TRUE(memo("Text11")->toPlainText().isEmpty());
    EXPECT_TRUE(box("Text2")->text().isEmpty());
    // Products: a pattern by name on leaving, a code from the picker.
    box("Text9")->setText(QStringLiteral("3"));
    typeInto(combo("Combo4"), QStringLiteral("BOY*"));
    focus(box("Text20"));
    EXPECT_EQ(box("Text20")->text(), QStringLiteral("U?1"));
    EXPECT_EQ(combo("Combo4")->currentText(), QStringLiteral("BOYA"));
    EXPECT_EQ(box("Text3")->text(), QStringLiteral("Kilogramlı"));
    EXPECT_TRUE(box("Text9")->text().isEmpty());
    box("Text20")->clear();
    appContext().productPickerCaller = callerword::waybillProduct;
    EXPECT_TRUE(PickerHandover::handOver(PickerKind::Product, QStringLiteral("U?1")));
    EXPECT_EQ(box("Text20")->text(), QStringLiteral("U?1"));

    // A card saved meanwhile: the lists take the new entries, the boxes keep their texts.
    addProduct(QStringLiteral("C1"), QStringLiteral("Çivi"));
    CustomerRecord added;
    added.KODU = QStringLiteral("A0");
    added.ADI_SOYADI = QStringLiteral("Ada");
    addCustomer(added);
    combo("Combo1")->setEditText(QStringLiteral("yazılan kod"));
    box("Text13")->setText(QStringLiteral("01.01.2020"));
    emit catalogNotifier().customersSaved();
    emit catalogNotifier().productsSaved();
    EXPECT_EQ(combo("Combo1")->currentText(), QStringLiteral("yazılan kod"));
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("Boş"));
    EXPECT_EQ(combo("Combo4")->currentText(), QStringLiteral("BOYA"));
    EXPECT_EQ(box("Text13")->text(), QStringLiteral("01.01.2020"));
    EXPECT_EQ(combo("Combo1")->itemText(0), QStringLiteral("A0"));
    EXPECT_EQ(combo("Combo4")->count(), 2);
}

// Focus colours, the Enter chain and the notes box.
TEST_F(WaybillScreenTest, FieldEntryConventions) {
    open();
    QLineEdit* invoice = box("Text1");
    focus(invoice);
    EXPECT_EQ(invoice->palette().color(QPalette::Base), QColor(255, 255, 192));
    QTest::keyClick(invoice, Qt::Key_Return);
    EXPECT_TRUE(box("Text13")->hasFocus());
    EXPECT_EQ(invoice->palette().color(QPalette::Base), invoice->palette().color(QPalette::Light));
    focus(combo("Combo1"));
    focus(box("Text2"));
    EXPECT_EQ(combo("Combo1")->palette().color(QPalette::Base), QPalette().color(QPalette::Base));
    // Enter in address 1 is a line break.
    focus(memo("Text11"));
    QTest::keyClicks(memo("Text11"), QStringLiteral("a"));
    QTest::keyClick(memo("Text11"), Qt::Key_Return);
    QTest::keyClicks(memo("Text11"), QStringLiteral("b"));
    EXPECT_EQ(memo("Text11")->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_TRUE(memo("Text11")->hasFocus());
    // Enter in address 2 opens the notes box and goes there; the button toggles it.
    focus(box("Text16"));
    QTest::keyClick(box("Text16"), Qt::Key_Return);
    EXPECT_TRUE(memo("Text17")->isVisible());
    EXPECT_TRUE(memo("Text17")->hasFocus());
    screen->findChild<QPushButton*>(QStringLiteral("Command5"))->click();
    EXPECT_TRUE(memo("Text17")->isHidden());
    // Enter on "EKLE" adds the line.
    combo("Combo2")->setEditText(QStringLiteral("Işık"));
    box("Text9")->setText(QStringLiteral("2"));
    focus(box("Text3"));
    QTest::keyClick(box("Text3"), Qt::Key_Return);
    QPushButton* add = screen->findChild<QPushButton*>(QStringLiteral("Command2"));
    EXPECT_TRUE(add->hasFocus());
    QTest::keyClick(add, Qt::Key_Return);
    EXPECT_EQ(workLines().size(), 1);
}

// Bad input: quotes go through, the database that cannot be opened is said, the
// screen keeps what it shows.
TEST_F(WaybillScreenTest, BadInputIsSaidAndNothingIsLost) {
    open();
    box("Text5")->setText(QStringLiteral("A'"));
    box("Text12")->setText(QStringLiteral("5'"));
    combo("Combo2")->setEditText(QStringLiteral("O'Neil"));
    memo("Text11")->setPlainText(QStringLiteral("x'\ny"));
    addLine(QStringLiteral("'1"));
    box("Text1")->setText(QStringLiteral("12345678901"));
    key(Qt::Key_F2);
    EXPECT_EQ(dialogs.texts(), QStringList{"Fatura No en fazla 10 karakter olabilir."});
    EXPECT_TRUE(storedRows().isEmpty());
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("12345678901"));
    box("Text1")->setText(QStringLiteral("F1"));
    dialogs.clear();
    dialogs.answer(MsgResult::No);
    key(Qt::Key_F2);
    ASSERT_EQ(rowsOf(QStringLiteral("A'"), QStringLiteral("5'")).size(), 1);
    box("Text5")->setText(QStringLiteral("A'"));
    screen->irsaliyebul(QStringLiteral("A'"), QStringLiteral("5'"));
    EXPECT_EQ(combo("Combo2")->currentText(), QStringLiteral("O'Neil"));
    EXPECT_EQ(memo("Text11")->toPlainText(), QStringLiteral("x'\ny"));
    EXPECT_EQ(gridCodes(), QStringList{"'1"});

    // The database goes away: the save says so and the screen keeps its content.
    ProgramSettings::instance().edit().databaseLocation = tmp.file(QStringLiteral("yok.mdb"));
    dialogs.clear();
    const WaybillScreen before = screen->snapshot();
    key(Qt::Key_F2);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("İrsaliye kaydedilemedi")));
    EXPECT_EQ(screen->snapshot(), before);
}

TEST_F(WaybillScreenTest, ResizeRule) {
    open();
    screen->resize(forms::twips(15000), forms::twips(10000));
    QCoreApplication::processEvents();
    const int w = forms::toTwips(screen->frameGeometry().width());
    const int h = forms::toTwips(screen->frameGeometry().height());
    EXPECT_NEAR(forms::toTwips(grid()->width()), w - 250, 15);
    EXPECT_NEAR(forms::toTwips(grid()->height()), h - 6525, 15);
    EXPECT_NEAR(forms::toTwips(grid()->horizontalHeader()->sectionSize(4)), w - 5550, 15);
    EXPECT_LE(grid()->horizontalHeader()->sectionSize(0), 1);
    auto* notesButton = screen->findChild<QPushButton*>(QStringLiteral("Command5"));
    EXPECT_NEAR(notesButton->y(), grid()->geometry().bottom() + 1 + forms::twips(45), 1);
    EXPECT_NEAR(memo("Text17")->y(), notesButton->y() + forms::twips(400), 1);
}
