#include "layout/factory.h"
#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"

#include "test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::TempFolder;

TEST(Schema, FourteenTablesWithTheirKeyFields) {
    EXPECT_EQ(schemaTables().size(), 14);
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

TEST(Schema, AnOlderDatabaseGetsWhatItsSavesNeedAndNothingElse) {
    TempFolder tmp;
    const QString path = tmp.file("eski.mdb");
    {
        Database db = Database::create(path);
        createSchema(db);
        InvoiceLineRecord line;
        line.serino = "A";
        line.FATURANO = 7;
        line.TUTAR = "100,05";
        db.insert(tables::FATURALAR, recordValues(line));
        for (const NeededField& n : fieldsNeededAtStart()) db.dropField(n.table, n.field.name);
        db.execute(QStringLiteral("DROP INDEX IF EXISTS FATURALAR_musteri"));  // a field dropped may take it along
        db.execute(QStringLiteral("DROP TABLE temp_irsaliye_cikis"));  // an older file may lack a table
    }
    const QString fieldsBefore = [&] {
        Database db = Database::open(path);
        QStringList names;
        for (const FieldDef& f : db.fields(tables::MUSTERI)) names << f.name;
        return names.join(u',');
    }();

    Database db = Database::open(path);
    EXPECT_TRUE(bringUpToDate(db));
    for (const NeededField& n : fieldsNeededAtStart()) {
        ASSERT_TRUE(db.field(n.table, n.field.name)) << n.field.name.toStdString();
        // What was stored before keeps Null there: it was made without the field.
        EXPECT_TRUE(db.scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(n.field.name, n.table)).isNull());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TUTAR FROM FATURALAR WHERE FATURANO = 7")).toString(), "100,05");
    // The look-ups of a delete: the customer's invoices, the waybills an invoice billed.
    for (const char* index : {"FATURALAR_musteri", "irsaliyeler_faturalayan"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {index}).toInt(), 1)
            << index;
    EXPECT_TRUE(db.tableName(tables::temp_irsaliye_cikis).isEmpty());
    QStringList after;
    for (const FieldDef& f : db.fields(tables::MUSTERI)) after << f.name;
    EXPECT_EQ(after.join(u','), fieldsBefore);
    // Up to date: nothing more to add.
    EXPECT_FALSE(bringUpToDate(db));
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
    // No setting: the program's own database, so a message can name it.
    EXPECT_EQ(resolveDatabasePath("  "), tmp.file("FATURA.MDB"));
    setProgramFolder({});
}

// The build's factory tool, as the build runs it on its program folder: a new
// folder gets the factory database and both layout files; on a folder that
// already holds a database it keeps the database and writes only what is missing.
TEST(ProgramFolder, FactoryToolWritesTheFolderOnceAndKeepsAnExistingDatabase) {
    TempFolder tmp;
    const QString folder = tmp.file("program");
    bool ok = false;
    QString out = belgeon::test::runFactoryTool(folder, &ok);
    ASSERT_TRUE(ok) << out.toStdString();
    const QString database = QDir(folder).filePath(kFactoryDatabaseName);
    const QString layouts = QDir(folder).filePath(kLayoutFolderName);
    EXPECT_EQ(QDir(layouts).entryList(QDir::Files), (QStringList{"DIZAYN.TXT", "IRSALIYE_DIZAYN.TXT"}));
    {
        Database db = Database::open(database);
        EXPECT_EQ(db.tableNames().size(), 14);
        db.execute("INSERT INTO MUSTERI (KODU, ADI_SOYADI) VALUES ('M1', 'Kullanıcının Müşterisi')");
    }
    ASSERT_TRUE(QFile::remove(QDir(layouts).filePath("IRSALIYE_DIZAYN.TXT")));
    QFile invoiceLayout(QDir(layouts).filePath("DIZAYN.TXT"));
    ASSERT_TRUE(invoiceLayout.open(QIODevice::WriteOnly | QIODevice::Truncate));
    invoiceLayout.write("kullanıcının dosyası");
    invoiceLayout.close();

    out = belgeon::test::runFactoryTool(folder, &ok);
    ASSERT_TRUE(ok) << out.toStdString();
    EXPECT_TRUE(out.contains("kept existing database")) << out.toStdString();
    Database db = Database::open(database);
    EXPECT_EQ(db.scalar("SELECT ADI_SOYADI FROM MUSTERI WHERE KODU = 'M1'").toString(),
              "Kullanıcının Müşterisi");
    EXPECT_TRUE(QFile::exists(QDir(layouts).filePath("IRSALIYE_DIZAYN.TXT")));
    ASSERT_TRUE(invoiceLayout.open(QIODevice::ReadOnly));
    EXPECT_EQ(invoiceLayout.readAll(), QByteArray("kullanıcının dosyası"));
}
