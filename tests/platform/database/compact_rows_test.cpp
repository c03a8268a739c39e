#include "platform/database/compact_rows.h"
#include "platform/database/database.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::TempFolder;

namespace {

// Every kind of value SQLite hands back, and the edges of their encodings.
const char* const kValues =
    "SELECT NULL, 0, -1, 9223372036854775807, -9223372036854775808, 63, 64, 1.5, -0.25, '', 'İpek Ltd. Şti. ğüşıöç', "
    "X'00ff10', '0012', '1,50' "
    "UNION ALL SELECT 'x', NULL, 300, 1, 2, -64, -65, 1e300, 0.1, NULL, '', X'', 'a', NULL";

}  // namespace

// The rows of a real query read back value for value as the record set of the
// same query holds them: Null apart from "", integers by their type, reals,
// texts, bytes.
TEST(CompactRows, HoldsEveryValueAsTheRecordSetHoldsIt) {
    TempFolder tmp;
    Database db = Database::create(tmp.file(QStringLiteral("t.mdb")));
    const RecordSet whole = db.query(QString::fromLatin1(kValues));
    Cursor c = db.cursor(QString::fromLatin1(kValues));
    CompactRows rows(c.columnCount());
    while (c.next()) rows.appendRow(c);
    ASSERT_EQ(rows.size(), size_t(whole.rowCount()));
    for (int r = 0; r < whole.rowCount(); ++r) {
        for (int col = 0; col < whole.columns().size(); ++col) {
            const QVariant want = whole.value(r, col), got = rows.value(size_t(r), col);
            EXPECT_EQ(got.isNull(), want.isNull()) << r << "," << col;
            EXPECT_EQ(got.typeId(), want.typeId()) << r << "," << col;
            EXPECT_EQ(got, want) << r << "," << col;
            EXPECT_EQ(rows.isNull(size_t(r), col), want.isNull()) << r << "," << col;
            EXPECT_EQ(rows.text(size_t(r), col), want.isNull() ? QString() : want.toString()) << r << "," << col;
        }
    }
    EXPECT_FALSE(rows.value(0, whole.columns().size()).isValid());
    EXPECT_FALSE(rows.value(2, 0).isValid());
}

// Rows go on past a block's end and a row larger than a block is held whole;
// a short row reads Null in its missing columns. The rows count while held,
// and clearing or dropping them gives them back.
TEST(CompactRows, RowsAcrossBlocksAndTheirCount) {
    const qint64 live = CompactRows::liveRows();
    {
        CompactRows rows(3);
        const QString big(3 << 20, u'ş');
        for (int i = 0; i < 20000; ++i) {
            rows.addInteger(i);
            rows.addText(i == 7000 ? big : QStringLiteral("satır %1").arg(i));
            if (i % 2) rows.addReal(i / 4.0);
            rows.endRow();
        }
        EXPECT_EQ(CompactRows::liveRows(), live + 20000);
        for (int i : {0, 1, 6999, 7000, 7001, 19999}) {
            EXPECT_EQ(rows.value(size_t(i), 0).toLongLong(), i);
            EXPECT_EQ(rows.text(size_t(i), 1), i == 7000 ? big : QStringLiteral("satır %1").arg(i));
            EXPECT_EQ(rows.isNull(size_t(i), 2), i % 2 == 0) << i;
            if (i % 2) EXPECT_EQ(rows.value(size_t(i), 2).toDouble(), i / 4.0);
        }
        const CompactRows copy = rows;
        EXPECT_EQ(copy.text(19999, 1), QStringLiteral("satır 19999"));
        EXPECT_EQ(CompactRows::liveRows(), live + 40000);
        rows.clear();
        EXPECT_EQ(rows.size(), 0u);
        EXPECT_EQ(CompactRows::liveRows(), live + 20000);
    }
    EXPECT_EQ(CompactRows::liveRows(), live);
}
