#include "layout/factory.h"
#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"

#include "file_faults.h"
#include "former_schema.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <optional>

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

namespace {

// Everything of a file but the tables the start adds fields to: its indexes,
// triggers, views and other tables, as the file states them.
QStringList schemaEntries(Database& db) {
    QStringList out;
    Cursor c = db.cursor(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT IN "
                                        "('FATURALAR', 'irsaliyeler', 'temp') ORDER BY name"));
    while (c.next()) out << c.text(0) + u'|' + c.text(1) + u'|' + c.text(2) + u'|' + c.text(3);
    return out;
}

// Every row of a table with its row id, each value with its stored type.
QStringList storedRows(Database& db, const QString& table, const QStringList& fields) {
    QStringList cols{QStringLiteral("rowid")}, out;
    for (const QString& f : fields) cols << QStringLiteral("quote(\"%1\")").arg(f) << QStringLiteral("typeof(\"%1\")").arg(f);
    Cursor c = db.cursor(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(cols.join(u','), table));
    while (c.next()) {
        QStringList row;
        for (int i = 0; i <= 2 * fields.size(); ++i) row << c.text(i);
        out << row.join(u'|');
    }
    return out;
}

QStringList fieldNames(Database& db, const QString& table) {
    QStringList names;
    for (const FieldDef& f : db.fields(table)) names << f.name;
    return names;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database as the former build left it after a shop's years, with what the
// shop put in it besides: a field of its own holding a number, an index, a
// trigger, a view over the invoice lines, and a text longer than its field.
void writeShopsFormerDatabase(const QString& path) {
    Database db = Database::create(path);
    test::writeFormerSchema(db);
    for (int i = 1; i <= 3; ++i) {
        db.execute(QStringLiteral("INSERT INTO FATURALAR (FATURANO, Serino, TUTAR, kdv_tutari) VALUES (?, 'A', ?, ?)"),
                   {i, QStringLiteral("1.234,5%1").arg(i), QStringLiteral("0,1%1").arg(i)});
        db.execute(QStringLiteral("INSERT INTO irsaliyeler (irsaliye_no, Serino, MIKTAR) VALUES (?, 'A', '2')"),
                   {QString::number(i)});
    }
    db.execute(QStringLiteral("DELETE FROM FATURALAR WHERE FATURANO = 2"));  // a gap in the row ids
    db.execute(QStringLiteral("ALTER TABLE FATURALAR ADD COLUMN dukkan_adet INTEGER"));
    db.execute(QStringLiteral("UPDATE FATURALAR SET dukkan_adet = 5"));
    db.execute(QStringLiteral("CREATE INDEX dukkan_tutar ON FATURALAR (TUTAR)"));
    db.execute(QStringLiteral("CREATE TABLE dukkan_iz (faturano INTEGER)"));
    db.execute(QStringLiteral("CREATE TRIGGER dukkan_kayit AFTER INSERT ON FATURALAR BEGIN "
                              "INSERT INTO dukkan_iz VALUES (new.FATURANO); END"));
    db.execute(QStringLiteral("CREATE VIEW dukkan_satislar AS SELECT FATURANO, TUTAR FROM FATURALAR"));
    db.execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    db.execute(QStringLiteral("UPDATE irsaliyeler SET Serino = 'UZUN' WHERE irsaliye_no = '3'"));
    db.execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
}

}  // namespace

// An older database gets the fields its saves need in place: no table is
// copied, and whatever the shop put in the file stays as it was.
TEST(Schema, AnOlderDatabaseGetsWhatItsSavesNeedInPlaceAndKeepsWhatTheShopPutInIt) {
    TempFolder tmp;
    const QString path = tmp.file("eski.mdb");
    writeShopsFormerDatabase(path);
    QStringList entriesBefore, linesBefore, waybillsBefore, lineFields, waybillFields;
    {
        Database db = Database::open(path);
        entriesBefore = schemaEntries(db);
        lineFields = fieldNames(db, tables::FATURALAR);
        waybillFields = fieldNames(db, tables::irsaliyeler);
        linesBefore = storedRows(db, tables::FATURALAR, lineFields);
        waybillsBefore = storedRows(db, tables::irsaliyeler, waybillFields);
    }
    QStringList rebuilt;
    Database::rebuildHook() = [&](const QString& step) { rebuilt << step; };

    Database db = Database::open(path);
    const UpToDateResult r = bringUpToDate(db);
    Database::rebuildHook() = nullptr;
    EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.added.size(), fieldsNeededAtStart().size());
    EXPECT_TRUE(rebuilt.isEmpty()) << "no table is copied: " << rebuilt.join(u',').toStdString();
    for (const NeededField& n : fieldsNeededAtStart()) {
        const auto f = db.field(n.table, n.field.name);
        ASSERT_TRUE(f) << n.field.name.toStdString();
        EXPECT_EQ(f->type, n.field.type) << n.field.name.toStdString();
        EXPECT_EQ(f->size, n.field.size) << n.field.name.toStdString();
        // What was stored before keeps Null there: it was made without the field.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM \"%2\" WHERE \"%1\" IS NOT NULL")
                                .arg(n.field.name, n.table))
                      .toInt(),
                  0);
    }
    // The shop's fields, values and their types, row ids, indexes, trigger and view, as they were.
    EXPECT_EQ(fieldNames(db, tables::FATURALAR).mid(0, lineFields.size()), lineFields);
    EXPECT_EQ(storedRows(db, tables::FATURALAR, lineFields), linesBefore);
    EXPECT_EQ(storedRows(db, tables::irsaliyeler, waybillFields), waybillsBefore);
    QStringList entriesAfter = schemaEntries(db);
    // The look-up of the waybills an invoice billed is the one entry added.
    const QString added = entriesAfter.filter(QStringLiteral("index|irsaliyeler_faturalayan|")).value(0);
    EXPECT_FALSE(added.isEmpty());
    entriesAfter.removeAll(added);
    EXPECT_EQ(entriesAfter, entriesBefore);
    db.execute(QStringLiteral("INSERT INTO FATURALAR (FATURANO, Serino, kurus) VALUES (9, 'A', '2')"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(faturano) FROM dukkan_iz")).toString(), "9");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM dukkan_satislar")).toInt(), 3);
    // Up to date: nothing more is written, also to a file that takes no write.
    const UpToDateResult again = bringUpToDate(db);
    EXPECT_FALSE(again.changed);
    EXPECT_TRUE(again.failure.isEmpty());
}

// A file that cannot take the fields is left as it was, and the result names
// the fields still missing and why.
TEST(Schema, AnOlderDatabaseThatCannotTakeTheFieldsIsLeftAsItWas) {
    const struct {
        const char* name;
        int number;
    } cases[] = {{"read-only", DbError::ReadOnly}, {"full disk", DbError::Io}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SmallDisk disk(2 * 1024 * 1024);
        TempFolder tmp;
        QString path = tmp.file("eski.mdb");
        std::optional<test::PermissionsApply> permissions;
        if (c.number == DbError::Io) {
            if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
            path = disk.file("eski.mdb");
        }
        writeShopsFormerDatabase(path);
        if (c.number == DbError::ReadOnly) {
            permissions.emplace();
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else {
            // The rest of the disk taken, as a shop's full disk is.
            QFile filler(disk.file("dolu"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const QByteArray before = fileBytes(path);
        {
            Database db = Database::open(path);
            const UpToDateResult r = bringUpToDate(db);
            EXPECT_FALSE(r.failure.isEmpty());
            EXPECT_EQ(r.failureNumber, c.number) << r.failure.toStdString();
            EXPECT_TRUE(r.added.isEmpty());
            EXPECT_EQ(r.stillMissing.size(), fieldsNeededAtStart().size());
            EXPECT_FALSE(db.field(tables::FATURALAR, QStringLiteral("kurus")));
        }
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
        permissions.reset();
        QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// A connection that reads the fields an older database lacks as Null, whose
// adding of one is rolled back: it reads and writes as before, the field read
// as Null, a value into it refused with the reason of the refusal.
TEST(Schema, AFieldAddedAndRolledBackIsReadAsNullAgain) {
    TempFolder tmp;
    const QString path = tmp.file("eski.mdb");
    writeShopsFormerDatabase(path);
    Database::FileRefusal refusal{QStringLiteral("Veritabanı bu sürüme güncellenemedi."), false, {}, {}};
    std::optional<FieldDef> kurus;
    for (const NeededField& n : fieldsNeededAtStart()) {
        refusal.missingFields[n.table] << n.field.name;
        if (n.field.name == QLatin1String("kurus")) kurus = n.field;
    }
    ASSERT_TRUE(kurus);
    Database::refuse(path, refusal);
    Database db = Database::open(path);
    {
        Database::Transaction tx(db);
        EXPECT_EQ(addFieldsInPlace(db, tables::FATURALAR, {*kurus}), QStringList{QStringLiteral("FATURALAR.kurus")});
    }
    EXPECT_FALSE(db.field(tables::FATURALAR, QStringLiteral("kurus")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM FATURALAR WHERE kurus IS NULL")).toInt(), 2);
    db.insert(tables::FATURALAR, {{QStringLiteral("FATURANO"), 4}, {QStringLiteral("Serino"), QStringLiteral("A")},
                                  {QStringLiteral("kurus"), QVariant()}});
    EXPECT_EQ(db.update(tables::FATURALAR, {{QStringLiteral("TUTAR"), QStringLiteral("5")}},
                        QStringLiteral("FATURANO = 4 AND kurus IS NULL")),
              1);
    try {
        db.insert(tables::FATURALAR, {{QStringLiteral("FATURANO"), 5}, {QStringLiteral("kurus"), 2}});
        ADD_FAILURE() << "a value into a missing field was written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), refusal.reason);
    }
    EXPECT_EQ(db.remove(tables::FATURALAR, QStringLiteral("kurus IS NULL")), 3);
    Database::allowWrites(path);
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
