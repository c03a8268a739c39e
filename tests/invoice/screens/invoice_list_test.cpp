// The invoice list: one row per stored invoice in order; the chosen one handed over.
#include "screen_fixture.h"

#include "catalog/record_table_model.h"
#include "invoice/screens/invoice_list_window.h"
#include "platform/forms/field_entry.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

class InvoiceListTest : public SalesInvoiceFixture {
protected:
    void TearDown() override {
        delete list.data();
        SalesInvoiceFixture::TearDown();
    }
    InvoiceListWindow* openList() {
        list = new InvoiceListWindow([this](const QString& series, const QString& number) {
            chosen << series + u'/' + number;
        });
        list->show();
        list->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(list));
        settle();
        return list;
    }
    QLineEdit* listBox(const char* name) { return list->findChild<QLineEdit*>(QLatin1String(name)); }
    QTableView* listGrid() { return list->findChild<QTableView*>(QStringLiteral("DBGrid1")); }
    bool closed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return list.isNull() || !list->isVisible();
    }

    QPointer<InvoiceListWindow> list;
    QStringList chosen;
};

}  // namespace

TEST_F(InvoiceListTest, RowsComeInSeriesThenNumberOrderAndARowFillsTheBoxes) {
    for (const auto& [series, number] : {std::pair{"B", 10}, {"B", 9}, {"Ç", 1}, {"c", 2}, {"A", 100}, {"D", 1}})
        storeInvoice(QString::fromUtf8(series), number, {"10", "20"}, QStringLiteral(" Ünvan %1 ").arg(number));
    openList();
    EXPECT_EQ(list->windowTitle(), "Fatura Listesi");
    QStringList rows;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        rows << list->model()->index(r, 0).data().toString() + list->model()->index(r, 1).data().toString();
    EXPECT_EQ(rows, (QStringList{"A100", "B9", "B10", "c2", "Ç1", "D1"}));  // one row per invoice
    QStringList headings;
    for (int c = 0; c < 4; ++c) headings << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Seri No", "Fatura No", "Fatura Tarihi", "Ünvan/Ad Soyad"}));
    EXPECT_EQ(list->model()->index(0, 2).data().toString(), "05.03.2012");
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), "Ünvan 100");  // trimmed
    // The first row is current and in the boxes; another row replaces them.
    EXPECT_EQ(listBox("Text2")->text(), "A");
    EXPECT_EQ(listBox("Text1")->text(), "100");
    listGrid()->setCurrentIndex(list->model()->index(2, 3));
    EXPECT_EQ(listBox("Text2")->text(), "B");
    EXPECT_EQ(listBox("Text1")->text(), "10");
    EXPECT_EQ(QApplication::focusWidget(), listBox("Text1"));
    // Both boxes turn yellow on entry and stay so.
    listBox("Text2")->setFocus();
    settle();
    EXPECT_EQ(listBox("Text2")->selectedText(), "B");
    listBox("Text1")->setFocus();
    settle();
    EXPECT_EQ(listBox("Text2")->palette().color(QPalette::Base), forms::kFocusColour);
    // Double click: that row is handed over and the list closes.
    const QRect cell = listGrid()->visualRect(list->model()->index(4, 1));
    QTest::mouseClick(listGrid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(listGrid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(chosen, QStringList{"Ç/1"});
    EXPECT_TRUE(closed());
}

// "Seç" hands over the boxes as typed; an empty number does nothing, a number
// that is no whole number is refused before anything is loaded; Esc closes.
TEST_F(InvoiceListTest, ChooseChecksTheNumberBoxFirst) {
    openList();  // no invoice: an empty list
    auto* choose = list->findChild<QPushButton*>(QStringLiteral("Command1"));
    EXPECT_EQ(list->model()->rowCount(), 0);
    listBox("Text1")->setText("5");
    choose->click();
    EXPECT_TRUE(chosen.isEmpty());  // no current row
    EXPECT_FALSE(closed());
    delete list.data();

    storeInvoice("A", 7);
    openList();
    choose = list->findChild<QPushButton*>(QStringLiteral("Command1"));
    listBox("Text1")->clear();
    choose->click();
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_FALSE(closed());
    for (const char* bad : {"7a", "1e3", "-7"}) {
        dialogs.clear();
        listBox("Text1")->setText(QString::fromUtf8(bad));
        choose->click();
        EXPECT_EQ(dialogs.texts(), QStringList{"Fatura numarası alfabetik karakter içeremez!"}) << bad;
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_FALSE(closed());
    }
    listBox("Text2")->setText("B");
    listBox("Text1")->setText("12");
    choose->click();
    EXPECT_EQ(chosen, QStringList{"B/12"});
    EXPECT_TRUE(closed());

    openList();
    QTest::keyClick(listBox("Text1"), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_EQ(chosen.size(), 1);
}
