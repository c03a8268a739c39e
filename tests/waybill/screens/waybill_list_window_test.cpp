/*
 * Tests the waybill list window that F5 opens from the waybill screen. The fixture stores four
 * waybills, opens the list and brings it to the front. The tests then check the list's rows, how a
 * chosen row or typed keys are handed back to the screen, how Esc closes the list, and that an
 * empty list changes nothing. Closing is checked through a guarded pointer after deferred deletes
 * are run.
 */
#include "catalog/record_table_model.h"
#include "waybill/screens/screen_fixture.h"

#include <QLabel>

using namespace belgeon;

namespace {

class WaybillListTest : public test::WaybillScreenFixture {
protected:
    void SetUp() override {
        WaybillScreenFixture::SetUp();
        for (const char* n : {"9", "10"}) storeSimple(QStringLiteral("A"), QLatin1String(n), 2);
        // The customer name is stored with surrounding spaces, but the first test expects it
        // trimmed to "Çınar" in the list.
        storeWaybill(header(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("  Çınar  ")), {{"U1", "Çay", "1", "Kg"}});
        // The first test expects exactly three rows, and this waybill, stored with the extra "G"
        // argument, is not among them.
        storeSimple(QStringLiteral("A"), QStringLiteral("3"), 1, QStringLiteral("G"));
    }
    // Waits until the list is the active window, so the focus checks and typed keys in the tests
    // reach the list rather than the waybill screen.
    WaybillListWindow* openList() {
        open();
        key(Qt::Key_F5);
        WaybillListWindow* list = screen->listWindow();
        EXPECT_TRUE(list && list->isVisible());
        if (list) {
            list->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(list));
        }
        return list;
    }
    QLineEdit* listBox(WaybillListWindow* l, const char* name) { return l->findChild<QLineEdit*>(QLatin1String(name)); }
    QTableView* listGrid(WaybillListWindow* l) { return l->findChild<QTableView*>(QStringLiteral("DBGrid1")); }
    // Runs pending deferred deletes first, so a window closed with deleteLater is already
    // destroyed and the guarded pointer reads null; a window that was only hidden also counts as
    // gone.
    static bool gone(QPointer<WaybillListWindow>& l) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return l.isNull() || !l->isVisible();
    }
};

}  // namespace

TEST_F(WaybillListTest, ListsEachWaybillOnceAndCopiesTheCurrentRow) {
    QPointer<WaybillListWindow> list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->objectName(), QStringLiteral("Form28"));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("İrsaliye Listesi"));
    // The expected size comes from the form's twip dimensions, converted the same way the window
    // converts them.
    EXPECT_EQ(list->size(), QSize(forms::twips(7065), forms::twips(3930)));
    RecordTableModel* m = list->model();
    ASSERT_EQ(m->rowCount(), 3);
    QStringList heads, rows;
    for (int c = 0; c < 4; ++c) heads << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, (QStringList{"Seri No", "İrsaliye No", "İrsaliye Tarihi", "Ünvan"}));
    for (int r = 0; r < 3; ++r) rows << m->text(r, "serino") + u'/' + m->text(r, "irsaliye_no") + u'/' + m->text(r, "ADI_SOYADI");
    // The expected order puts "10" before "9", as happens when numbers are compared as text.
    EXPECT_EQ(rows, (QStringList{"A/10/Işık Ltd", "A/9/Işık Ltd", "B/1/Çınar"}));
    EXPECT_TRUE(listBox(list, "Text1")->hasFocus());
    // Making row 2 current copies its series into Text2 and its number into Text1.
    listGrid(list)->setCurrentIndex(m->index(2, 1));
    EXPECT_EQ(listBox(list, "Text2")->text(), QStringLiteral("B"));
    EXPECT_EQ(listBox(list, "Text1")->text(), QStringLiteral("1"));
    // Asked again while open, the same list comes forward.
    key(Qt::Key_F5);
    EXPECT_EQ(screen->listWindow(), list.data());
}

// A double click loads its row, whatever the boxes hold; "Seç" (and Enter)
// hands over what the boxes hold.
TEST_F(WaybillListTest, DoubleClickLoadsTheRowSecLoadsTheBoxes) {
    QPointer<WaybillListWindow> list = openList();
    ASSERT_TRUE(list);
    listBox(list, "Text2")->setText(QStringLiteral("A"));
    listBox(list, "Text1")->setText(QStringLiteral("9"));
    QTableView* g = listGrid(list);
    const QRect cell = g->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    // The row change has just overwritten the boxes, so this puts "9" back. The double click must
    // still load B/1 from the row.
    listBox(list, "Text1")->setText(QStringLiteral("9"));  // typed over after the move
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(gone(list));
    EXPECT_EQ(screen->snapshot().key(), (WaybillKey{"B", "1"}));
    EXPECT_EQ(gridCodes(), QStringList{"U1"});

    // The first pass hands over A/9 with the "Seç" button, and the second hands over A/10 with
    // Enter in the number box.
    for (bool enter : {false, true}) {
        list = nullptr;
        key(Qt::Key_F5);
        list = screen->listWindow();
        ASSERT_TRUE(list);
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        listBox(list, "Text2")->setText(QStringLiteral("A"));
        listBox(list, "Text1")->setText(enter ? QStringLiteral("10") : QStringLiteral("9"));
        if (enter) QTest::keyClick(listBox(list, "Text1"), Qt::Key_Return);
        else list->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_TRUE(gone(list));
        EXPECT_EQ(screen->snapshot().key(), (WaybillKey{"A", enter ? "10" : "9"}));
    }
}

TEST_F(WaybillListTest, EscClosesAnEmptyListDoesNothingBoxesStayYellow) {
    QPointer<WaybillListWindow> list = openList();
    ASSERT_TRUE(list);
    QLineEdit* series = listBox(list, "Text2");
    series->setFocus();
    QCoreApplication::processEvents();
    listBox(list, "Text1")->setFocus();
    QCoreApplication::processEvents();
    // The series box keeps the yellow base colour after focus moves from it to the number box.
    EXPECT_EQ(series->palette().color(QPalette::Base), QColor(255, 255, 192));
    QTest::keyPress(listGrid(list), Qt::Key_Escape);
    // A press alone must not close the list.
    EXPECT_FALSE(gone(list)) << "the list closes when Esc is let go";
    QTest::keyRelease(listGrid(list), Qt::Key_Escape);
    EXPECT_TRUE(gone(list));
    EXPECT_TRUE(screen->isVisible()) << "the waybill screen stays";

    db().execute(QStringLiteral("DELETE FROM irsaliyeler"));
    const WaybillScreen before = screen->snapshot();
    key(Qt::Key_F5);
    list = screen->listWindow();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 0);
    listBox(list, "Text2")->setText(QStringLiteral("A"));
    listBox(list, "Text1")->setText(QStringLiteral("9"));
    // With no rows in the list, "Seç" leaves the list open and the screen's state the same as
    // before.
    list->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(screen->snapshot(), before);
}
