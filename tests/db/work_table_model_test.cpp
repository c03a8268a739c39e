/*
 * These tests run WorkTableModel against a new factory database written to a temporary folder for
 * each test. SetUp adds three temp rows, and source() selects the two with faturano 1 and supplies
 * values for rows begun in the grid. The tests cover display formatting, an edit rule that can
 * rewrite cells or refuse a change, a pending new row that is inserted on its first edit, row
 * deletion, and a source that cannot be read. The stored() helper reads values back through a
 * separate connection, so each check sees what reached the file rather than what the model holds.
 */
#include "layout/factory.h"
#include "db/work_table_model.h"

#include "test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::TempFolder;

namespace {

class WorkTable : public ::testing::Test {
protected:
    void SetUp() override {
        path = tmp.file("FATURA.MDB");
        writeFactoryDatabase(path);
        Database db = Database::open(path);
        // Rows A and C carry faturano 1 and B carries 2, so the filter shows two rows with A
        // first. C's price is kept as the text "1234,5", and B has no br_fiyat.
        db.insert("temp", {{"urunkodu", "A"}, {"miktar", "2"}, {"br_fiyat", "10"}, {"faturano", 1}});
        db.insert("temp", {{"urunkodu", "B"}, {"miktar", "1"}, {"faturano", 2}});
        db.insert("temp", {{"urunkodu", "C"}, {"miktar", "3"}, {"br_fiyat", "1234,5"}, {"faturano", 1}});
    }
    WorkTableSource source() {
        WorkTableSource s;
        s.path = path;
        s.table = "temp";
        s.where = "faturano=?";
        s.params = {1};
        // These values fill every row begun in the grid, which is why a new row shows 18 under
        // KDV% before anything is typed.
        s.newRowValues = {{"faturano", 1}, {"VERGI_ORANI", "18"}, {"iskonto", "0"}};
        return s;
    }
    QVariant stored(const QString& field, qint64 id) {
        Database db = Database::open(path);
        // A fresh connection is opened on each call, and a missing row comes back as a null
        // QVariant, which the removal test relies on.
        return db.scalar(QStringLiteral("SELECT %1 FROM temp WHERE ID=?").arg(field), {id});
    }

    TempFolder tmp;
    QString path;
    // The third argument false marks ID as read-only, and the Amount format applies to br_fiyat
    // and tutar. Column indexes run 0 ID, 1 urunkodu, 2 miktar, 3 br_fiyat, 4 VERGI_ORANI and 5
    // tutar.
    const QList<WorkColumn> columns = {{"ID", "ID", false},
                                       {"urunkodu", "Ürün Kodu"},
                                       {"miktar", "Miktar"},
                                       {"br_fiyat", "Birim Fiyat", true, WorkColumn::Format::Amount},
                                       {"VERGI_ORANI", "KDV%"},
                                       {"tutar", "Tutar", true, WorkColumn::Format::Amount}};
};

}  // namespace

TEST_F(WorkTable, ShowsTheSelectedRowsInKeyOrderWithAmountsInTheirDecimals) {
    WorkTableModel m(columns);
    ASSERT_TRUE(m.setSource(source()));
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.text(0, 1), "A");
    EXPECT_EQ(m.text(1, 1), "C");
    EXPECT_EQ(m.headerData(3, Qt::Horizontal).toString(), "Birim Fiyat");
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    // The display role pads C's price to two decimals with a comma, while EditRole returns the
    // stored text unchanged.
    m.setAmountFormat(2, NumberFormat{u',', u'.'});
    EXPECT_EQ(m.data(m.index(1, 3)).toString(), "1234,50");  // no grouping
    EXPECT_EQ(m.data(m.index(1, 3), Qt::EditRole).toString(), "1234,5");
    EXPECT_EQ(m.data(m.index(1, 5)).toString(), "");  // Null shows empty
}

TEST_F(WorkTable, AnEditRunsTheRuleAndWritesOnlyTheChangedCells) {
    WorkTableModel m(columns);
    ASSERT_TRUE(m.setSource(source()));
    // The rule gets every cell of the row as text, plus the edited column. A non-numeric miktar is
    // refused with a message; otherwise tutar is set to miktar times br_fiyat, so row A becomes 5
    // × 10 = 50.
    m.setEditRule([](QStringList& cells, int column) -> std::optional<QString> {
        bool number = false;
        cells[2].toInt(&number);
        if (column == 2 && !number) return QStringLiteral("Miktar bir sayı olmalıdır");
        if (column == 2) cells[5] = QString::number(cells[2].toInt() * cells[3].toInt());
        return std::nullopt;
    });
    QSignalSpy written(&m, &WorkTableModel::rowWritten);
    QSignalSpy refused(&m, &WorkTableModel::refused);
    const qint64 id = *m.keyAt(0);
    ASSERT_TRUE(m.setData(m.index(0, 2), "5"));
    EXPECT_EQ(stored("miktar", id).toString(), "5");
    EXPECT_EQ(stored("tutar", id).toString(), "50");
    EXPECT_TRUE(stored("VERGI_ORANI", id).isNull());  // untouched Null stays Null
    EXPECT_EQ(written.count(), 1);
    // The same value again writes nothing.
    ASSERT_TRUE(m.setData(m.index(0, 2), "5"));
    EXPECT_EQ(written.count(), 1);
    // A change the rule refuses is said and leaves the row, shown and stored, as it was.
    EXPECT_FALSE(m.setData(m.index(0, 2), "beş"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), "Miktar bir sayı olmalıdır");
    EXPECT_EQ(m.text(0, 2), "5");
    EXPECT_EQ(stored("miktar", id).toString(), "5");
    EXPECT_EQ(written.count(), 1);
    EXPECT_FALSE(m.setData(m.index(0, 0), "99"));  // the key is not editable
}

TEST_F(WorkTable, ARowBegunInTheGridTakesItsValuesAndReachesTheTableWithItsFirstEdit) {
    WorkTableModel m(columns);
    ASSERT_TRUE(m.setSource(source()));
    // The new row goes at the end, index 2 of 2. A second insert is refused while this row is
    // still pending.
    ASSERT_TRUE(m.insertRows(2, 1));
    EXPECT_TRUE(m.hasPendingRow());
    EXPECT_FALSE(m.insertRows(3, 1));  // one at a time
    EXPECT_EQ(m.text(2, 4), "18");
    // A view reverting again while the row goes (its current row moved off it) changes nothing more.
    QObject::connect(&m, &QAbstractItemModel::rowsAboutToBeRemoved, &m, [&m] { m.revertPendingRow(); });
    m.revertPendingRow();
    EXPECT_EQ(m.rowCount(), 2);
    QObject::disconnect(&m, &QAbstractItemModel::rowsAboutToBeRemoved, &m, nullptr);

    ASSERT_TRUE(m.insertRows(2, 1));
    QSignalSpy written(&m, &WorkTableModel::rowWritten);
    // The first edit inserts the pending row. rowWritten carries the new ID, which keyAt must then
    // report, and the newRowValues must be stored alongside the typed cell.
    ASSERT_TRUE(m.setData(m.index(2, 1), "D"));
    ASSERT_EQ(written.count(), 1);
    const qint64 id = written.at(0).at(0).toLongLong();
    EXPECT_EQ(m.keyAt(2), id);
    EXPECT_FALSE(m.hasPendingRow());
    EXPECT_EQ(stored("urunkodu", id).toString(), "D");
    EXPECT_EQ(stored("VERGI_ORANI", id).toString(), "18");
    EXPECT_EQ(stored("iskonto", id).toString(), "0");
    EXPECT_EQ(stored("faturano", id).toInt(), 1);
    // A fresh query finds three rows because the new row was stored with faturano 1.
    ASSERT_TRUE(m.requery());
    EXPECT_EQ(m.rowCount(), 3);
}

TEST_F(WorkTable, RemovingRowsDeletesThemAndAFailedReadSaysWhy) {
    WorkTableModel m(columns);
    ASSERT_TRUE(m.setSource(source()));
    QSignalSpy removed(&m, &WorkTableModel::rowRemoved);
    const qint64 id = *m.keyAt(0);
    ASSERT_TRUE(m.removeRows(0, 1));
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_EQ(removed.count(), 1);
    // A null result from stored() shows the row is gone from the table itself, not only from the
    // model.
    EXPECT_TRUE(stored("ID", id).isNull());

    QSignalSpy failed(&m, &WorkTableModel::failed);
    WorkTableSource broken = source();
    // Pointing at a file that does not exist makes setSource fail, empties the model, and emits
    // failed exactly once.
    broken.path = tmp.file("YOK.MDB");
    EXPECT_FALSE(m.setSource(broken));
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(failed.count(), 1);
}
