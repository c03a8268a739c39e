#include "db/factory.h"
#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::TempFolder;

TEST(Schema, FourteenTablesWithTheirKeyFields) {
    EXPECT_EQ(schemaTables().size(), 14);
    EXPECT_EQ(invoiceLayoutKeys().size(), 41);
    EXPECT_EQ(waybillLayoutKeys().size(), 21);
    EXPECT_EQ(QStringList(invoiceLayoutKeys()).removeDuplicates(), 0);
    for (const QString& k : invoiceLineKeys()) EXPECT_TRUE(invoiceLayoutKeys().contains(k)) << k.toStdString();
    for (const QString& k : waybillLineKeys()) EXPECT_TRUE(waybillLayoutKeys().contains(k)) << k.toStdString();
    // The scratch tables carry the column order the grids rely on.
    QStringList tempNames;
    for (const FieldDef& f : schemaTable("temp").fields) tempNames << f.name;
    EXPECT_EQ(tempNames.mid(0, 13), (QStringList{"ID", "urunkodu", "Ozelkod", "aciklama", "miktar", "birimi",
                                                 "br_fiyat", "iskonto", "VERGI_ORANI", "kdv_tutari", "tutar",
                                                 "Serino", "faturano"}));
}

TEST(Schema, EveryRecordMemberHasAFieldAndBack) {
    // A record member with no field (or a field with no member) would silently stay Null.
    auto check = [](const QString& table, QStringList members) {
        QStringList fields;
        for (const FieldDef& f : schemaTable(table).fields) fields << f.name.toLower();
        for (QString& m : members) m = m.toLower();
        fields.sort();
        members.sort();
        EXPECT_EQ(fields, members) << table.toStdString();
    };
    auto names = [](const auto& list) {
        QStringList out;
        for (const auto& b : list) out << b.name;
        return out;
    };
    check("AYARLAR", names(recordFields<SettingsRecord>()));
    check("IRSALIYE_AYARLAR", names(recordFields<WaybillSettingsRecord>()));
    check("eposta_ayarlar", names(recordFields<MailSettingsRecord>()));
    check("MUSTERI", names(recordFields<CustomerRecord>()));
    check("STOK", names(recordFields<ProductRecord>()));
    check("FATURALAR", names(recordFields<InvoiceLineRecord>()));
    check("temp", names(recordFields<InvoiceDraftLineRecord>()));
    check("FATURA_OZET", names(recordFields<InvoiceSummaryRecord>()));
    check("irsaliyeler", names(recordFields<WaybillLineRecord>()));
    check("temp_irsaliye_cikis", names(recordFields<WaybillDraftLineRecord>()));
    check("DIZAYN", names(recordFields<LayoutFieldRecord>()));
}

TEST(Schema, RecordsRoundTripThroughTheDatabase) {
    TempFolder tmp;
    Database db = Database::create(tmp.file("f.mdb"));
    createSchema(db);
    InvoiceLineRecord line;
    line.serino = "A";
    line.FATURANO = 10;
    line.ADI_SOYADI = "İpek Tekstil";
    line.adresi1 = "Cumhuriyet Cad. 5\r\n";
    line.tevkifatli = true;
    line.ozelvergili = false;
    line.MIKTAR = "1,50";
    line.urunkodu = "0012";
    line.alis_satis = "S";
    db.insert(tables::FATURALAR, recordValues(line));
    InvoiceSummaryRecord sum;
    sum.serino = "A";
    sum.faturano = 10;
    sum.fatura_tarihi2 = QDate(2026, 1, 5);
    db.insert(tables::FATURA_OZET, recordValues(sum));

    auto back = readRecord<InvoiceLineRecord>(db.query("select * from faturalar where serino=? and faturano=?", {"A", 10}), 0);
    EXPECT_EQ(back.ID, 1);
    EXPECT_EQ(back.ADI_SOYADI, line.ADI_SOYADI);
    EXPECT_EQ(back.adresi1, line.adresi1);
    EXPECT_EQ(back.tevkifatli, true);
    EXPECT_EQ(back.ozelvergili, false);
    EXPECT_EQ(back.MIKTAR, "1,50");
    EXPECT_EQ(back.urunkodu, "0012");
    EXPECT_FALSE(back.masraf.has_value());  // Null stays Null
    auto s = readRecord<InvoiceSummaryRecord>(db.query("select * from fatura_ozet"), 0);
    EXPECT_EQ(s.fatura_tarihi2, QDate(2026, 1, 5));
    // Invoice numbers sort as numbers, waybill numbers as text.
    line.FATURANO = 9;
    db.insert(tables::FATURALAR, recordValues(line));
    RecordSet nums = db.query("select distinct faturano from faturalar order by faturano");
    EXPECT_EQ(nums.value(0, 0).toInt(), 9);
    WaybillLineRecord w;
    w.irsaliye_no = "9";
    db.insert(tables::irsaliyeler, recordValues(w));
    w.irsaliye_no = "10";
    db.insert(tables::irsaliyeler, recordValues(w));
    EXPECT_EQ(db.query("select irsaliye_no from irsaliyeler order by irsaliye_no").text(0, "irsaliye_no"), "10");
}

TEST(FactoryDatabase, HoldsEveryTableFieldSettingsRowAndLayoutKey) {
    TempFolder tmp;
    const QString path = tmp.file("FATURA.MDB");
    writeFactoryDatabase(path);
    EXPECT_THROW(writeFactoryDatabase(path), DbError);  // never overwrites

    Database db = Database::open(path);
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
    ASSERT_EQ(schemaIndexes().size(), 2);
    for (const IndexDef& i : schemaIndexes()) {
        const QString sql =
            db.scalar("SELECT sql FROM sqlite_master WHERE type='index' AND name=?", {i.name}).toString();
        EXPECT_TRUE(sql.contains(i.table)) << i.name.toStdString();
        EXPECT_FALSE(sql.contains("COLLATE", Qt::CaseInsensitive));
    }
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

    auto keys = [&](const QString& table) {
        QStringList out;
        RecordSet rs = db.query("select alan_adi from " + table + " order by id");
        for (int i = 0; i < rs.rowCount(); ++i) out << rs.text(i, "alan_adi");
        return out;
    };
    EXPECT_EQ(keys("DIZAYN_DEFAULT"), invoiceLayoutKeys());
    EXPECT_EQ(keys("DIZAYN"), invoiceLayoutKeys());
    EXPECT_EQ(keys("IRSALIYE_DIZAYN_DEFAULT"), waybillLayoutKeys());
    EXPECT_EQ(keys("IRSALIYE_DIZAYN"), waybillLayoutKeys());
    // Current tables equal the factory ones row for row.
    EXPECT_EQ(db.scalar("select count(*) from (select * from DIZAYN except select * from DIZAYN_DEFAULT)").toInt(), 0);
    // Every placed field lies on an A4 page.
    RecordSet placed = db.query("select * from DIZAYN where dikey<>0");
    EXPECT_GT(placed.rowCount(), 20);
    for (int i = 0; i < placed.rowCount(); ++i) {
        const double x = placed.value(i, "dikey").toDouble(), y = placed.value(i, "yatay").toDouble();
        const double w = placed.value(i, "en").toDouble();
        EXPECT_TRUE(x > 0 && x + w <= 21.0 && y > 0 && y < 29.7) << placed.text(i, "alan_adi").toStdString();
    }

    // The sqlite3 tool reads the same file.
    QProcess p;
    p.start("sqlite3", {path, "select count(*) from sqlite_master where type='table' and name not like 'sqlite%';"
                              "select count(*) from DIZAYN_DEFAULT; select count(*) from IRSALIYE_DIZAYN_DEFAULT;"
                              "select PARA_ADI from AYARLAR where id=1;"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "14\n41\n21\nTürk Lirası");
}

TEST(ProgramFolder, DatabaseNamesMatchWithoutRegardToCase) {
    TempFolder tmp;
    setProgramFolder(tmp.path());
    writeFactoryDatabase(tmp.file("FATURA.MDB"));
    EXPECT_EQ(programDatabasePath(), tmp.file("FATURA.MDB"));
    EXPECT_EQ(resolveDatabasePath("fatura.mdb"), tmp.file("FATURA.MDB"));
    EXPECT_EQ(resolveDatabasePath("  FATURA.MDB "), tmp.file("FATURA.MDB"));
    EXPECT_EQ(resolveDatabasePath(tmp.file("Fatura.Mdb")), tmp.file("FATURA.MDB"));
    EXPECT_EQ(resolveDatabasePath("/yok/baska.mdb"), "/yok/baska.mdb");
    setProgramFolder({});
}

TEST(ProgramFolder, BuildHoldsTheFactoryFolder) {
    const QString folder = qEnvironmentVariable("BELGEON_PROGRAM_DIR");
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("belgeon")));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("FATURA.MDB")));
    EXPECT_TRUE(QDir(QDir(folder).filePath("DIZAYNLAR")).exists());
    Database db = Database::open(QDir(folder).filePath("FATURA.MDB"));
    EXPECT_EQ(db.tableNames().size(), 14);
}
