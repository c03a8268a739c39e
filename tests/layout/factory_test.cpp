/*
 * Checks the factory layout setup: each layout kind's configuration must report fixed key, header
 * and line-key counts, and writeFactoryDatabase must create a new database file whose tables,
 * fields, indexes, settings rows and layout rows match the schema and configuration. The database
 * test writes the file once in a temporary folder and reopens it through Database. It then
 * compares the file with schemaTables and schemaIndexes, and finally reads the same file with the
 * external sqlite3 program to confirm that another reader sees the same content.
 */
#include "layout/factory.h"
#include "layout/layout_records.h"
#include "db/records.h"
#include "db/schema.h"

#include "test_support.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::TempFolder;

// The invoice header must be 14 values and the waybill header 8, and every line key must also
// appear among its kind's keys, so lineKeys is a subset of keys.
TEST(LayoutConfiguration, KeysAndHeaderOfBothKinds) {
    const LayoutConfiguration& invoice = layoutConfiguration(LayoutKind::Invoice);
    const LayoutConfiguration& waybill = layoutConfiguration(LayoutKind::Waybill);
    EXPECT_EQ(invoice.keys.size(), 41);
    EXPECT_EQ(waybill.keys.size(), 21);
    EXPECT_EQ(invoice.headerCount(), 14);
    EXPECT_EQ(waybill.headerCount(), 8);
    for (const LayoutConfiguration* c : {&invoice, &waybill}) {
        // removeDuplicates works on this temporary copy and returns how many entries it dropped,
        // so zero means no key is listed twice.
        EXPECT_EQ(QStringList(c->keys).removeDuplicates(), 0);
        for (const QString& k : c->lineKeys) EXPECT_TRUE(c->keys.contains(k)) << k.toStdString();
    }
    EXPECT_EQ(invoice.lineKeys.size(), 11);
    EXPECT_EQ(waybill.lineKeys.size(), 4);
}

TEST(FactoryDatabase, HoldsEveryTableFieldSettingsRowAndLayoutKey) {
    TempFolder tmp;
    const QString path = tmp.file("FATURA.MDB");
    writeFactoryDatabase(path);
    // A second call on a path that already exists must throw DbError rather than replace the file
    // written just above.
    EXPECT_THROW(writeFactoryDatabase(path), DbError);  // never overwrites

    Database db = Database::open(path);
    // Fields are compared position by position, so the column order in the file must follow the
    // schema definition, not merely hold the same names.
    for (const TableDef& t : schemaTables()) {
        SCOPED_TRACE(t.name.toStdString());
        ASSERT_TRUE(db.hasTable(t.name));
        const QList<FieldDef> f = db.fields(t.name);
        ASSERT_EQ(f.size(), t.fields.size());
        for (int i = 0; i < f.size(); ++i) {
            EXPECT_EQ(f[i].name, t.fields[i].name);
            EXPECT_EQ(f[i].type, t.fields[i].type);
            EXPECT_EQ(f[i].size, t.fields[i].size);
            EXPECT_EQ(f[i].autoIncrement, t.fields[i].autoIncrement);
        }
    }
    // The look-up indexes are plain, so the file stays readable by any tool.
    ASSERT_FALSE(schemaIndexes().isEmpty());
    // sqlite_master keeps each index's CREATE statement as text, which must name its table and
    // carry no COLLATE clause.
    for (const IndexDef& i : schemaIndexes()) {
        const QString sql =
            db.scalar("SELECT sql FROM sqlite_master WHERE type='index' AND name=?", {i.name}).toString();
        EXPECT_TRUE(sql.contains(i.table)) << i.name.toStdString();
        EXPECT_FALSE(sql.contains("COLLATE", Qt::CaseInsensitive));
    }
    // readRecord takes row 0 of the result; values such as "0,50" and "10,50" are stored as text
    // with a decimal comma, not as numbers.
    auto settings = readRecord<SettingsRecord>(db.query("select * from ayarlar where id=1"), 0);
    EXPECT_EQ(settings.kurus, 2);
    EXPECT_EQ(settings.yuvarlama_hanesi, "1");
    EXPECT_EQ(settings.miktar_kurus, false);
    EXPECT_EQ(settings.tevkifat_pay, "1");
    EXPECT_EQ(settings.tevkifat_payda, "2");
    EXPECT_EQ(settings.kopya_adeti, 1.0);
    EXPECT_EQ(settings.dizaynadi, "DIZAYN.TXT");
    EXPECT_EQ(settings.eposta_gonder, false);
    EXPECT_EQ(settings.satirarasi, "0,50");
    EXPECT_EQ(settings.faturahareketleri_ust, "10,50");
    EXPECT_EQ(settings.kdv_orani, "18");
    EXPECT_EQ(db.query("select * from ayarlar").rowCount(), 1);
    auto wsettings = readRecord<WaybillSettingsRecord>(db.query("select * from IRSALIYE_AYARLAR where id=1"), 0);
    EXPECT_EQ(wsettings.dizaynadi, "IRSALIYE_DIZAYN.TXT");
    EXPECT_EQ(wsettings.kopya_adeti, 1.0);

    const LayoutConfiguration& invoice = layoutConfiguration(LayoutKind::Invoice);
    const LayoutConfiguration& waybill = layoutConfiguration(LayoutKind::Waybill);
    // Collects alan_adi in ascending id order, so the factory tables and the current tables must
    // hold their keys in the configuration's order to compare equal.
    auto keys = [&](const QString& table) {
        QStringList out;
        RecordSet rs = db.query("select alan_adi from " + table + " order by id");
        for (int i = 0; i < rs.rowCount(); ++i) out << rs.text(i, "alan_adi");
        return out;
    };
    EXPECT_EQ(keys("DIZAYN_DEFAULT"), invoice.keys);
    EXPECT_EQ(keys("DIZAYN"), invoice.keys);
    EXPECT_EQ(keys("IRSALIYE_DIZAYN_DEFAULT"), waybill.keys);
    EXPECT_EQ(keys("IRSALIYE_DIZAYN"), waybill.keys);
    // Current tables equal the factory ones row for row.
    EXPECT_EQ(db.scalar("select count(*) from (select * from DIZAYN except select * from DIZAYN_DEFAULT)").toInt(), 0);
    // Every placed field lies on an A4 page.
    RecordSet placed = db.query("select * from DIZAYN where dikey<>0");
    // More than 20 rows must have a nonzero dikey; dikey is checked as the horizontal position
    // (with en as the width) against 21 cm, and yatay as the vertical one against 29.7 cm.
    EXPECT_GT(placed.rowCount(), 20);
    for (int i = 0; i < placed.rowCount(); ++i) {
        const double x = placed.value(i, "dikey").toDouble(), y = placed.value(i, "yatay").toDouble();
        const double w = placed.value(i, "en").toDouble();
        EXPECT_TRUE(x > 0 && x + w <= 21.0 && y > 0 && y < 29.7) << placed.text(i, "alan_adi").toStdString();
    }

    // The sqlite3 tool reads the same file.
    QProcess p;
    // The script prints one result per line: the count of tables other than sqlite's own, the row
    // counts of the two factory layout tables, then the currency name; SQLite matches the name
    // AYARLAR to the ayarlar table regardless of case.
    p.start("sqlite3", {path, "select count(*) from sqlite_master where type='table' and name not like 'sqlite%';"
                              "select count(*) from DIZAYN_DEFAULT; select count(*) from IRSALIYE_DIZAYN_DEFAULT;"
                              "select PARA_ADI from AYARLAR where id=1;"});
    // If sqlite3 cannot start or runs longer than 10 seconds, waitForFinished returns false and
    // the test stops here.
    ASSERT_TRUE(p.waitForFinished(10000));
    // The 41 and 21 rows must match the key counts the configuration check requires, so the
    // external reader and Database agree on the file.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "14\n41\n21\nTürk Lirası");
}
