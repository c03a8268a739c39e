#include "maintenance/upgrade.h"

#include "db/program_folder.h"
#include "layout/factory.h"
#include "layout/layout_file.h"
#include "layout/layout_store.h"

#include "fixtures.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class Upgrade : public ::testing::Test {
protected:
    void SetUp() override { setProgramFolder(dir.path()); }
    void TearDown() override { setProgramFolder({}); }

    QStringList run(const QString& path) {
        UpgradeOptions options;
        options.programFolder = dir.path();
        options.currentPrinter = printer;
        options.installedPrinters = {"Başka", "Ofis Yazıcısı"};
        return upgradeDatabase(path, options, recorder.sink());
    }

    TempFolder dir;
    RecordingSink recorder;
    QString printer = QStringLiteral("Ofis Yazıcısı");
};

// (name, type, size) of every field, letter case kept, in order.
QStringList shape(const QList<FieldDef>& fields) {
    QStringList out;
    for (const FieldDef& f : fields) {
        out << QStringLiteral("%1 %2%3%4")
                   .arg(f.name, jetTypeName(f.type),
                        f.type == JetType::Text ? QStringLiteral("(%1)").arg(f.size) : QString(),
                        f.autoIncrement ? QStringLiteral(" auto") : QString());
    }
    return out;
}

// The same of a table of the file, and of the schema's.
QStringList shape(Database& db, const QString& table) { return shape(db.fields(table)); }
QStringList schemaShape(const QString& table) { return shape(schemaTable(table).fields); }

// The settings fields that a repair fills when they are empty: the value it
// writes into an empty field, and a shop's own value that it keeps (none: the
// shop left the field empty, and the repair fills it).
struct SettingsField {
    const char* field;
    QVariant fresh;
    QVariant kept;
};
const SettingsField kSettingsFields[] = {
    {"kurus", 2, 3},
    {"yuvarlama_hanesi", QStringLiteral("1"), QStringLiteral("2")},
    {"miktar_kurus", 0, 1},
    {"tevkifat_pay", QStringLiteral("1"), QStringLiteral("3")},
    {"tevkifat_payda", QStringLiteral("2"), QVariant()},
    {"kopya_adeti", 1.0, 2.0},
    {"dizaynadi", QStringLiteral("DIZAYN.TXT"), QStringLiteral("BENIM.TXT")},
    {"yazici", QStringLiteral("Ofis Yazıcısı"), QStringLiteral("Kendi Yazıcım")},
};

// The value of `field` in the first row of `rows`, read as the type of `like`.
QVariant storedAs(const RecordSet& rows, const char* field, const QVariant& like) {
    QVariant v = rows.value(0, QLatin1String(field));
    v.convert(like.metaType());
    return v;
}

// "name(table: fields)" of every index of the file, in small letters (an older
// file may spell its tables and fields otherwise), sorted.
QStringList indexesOf(Database& db) {
    QStringList out;
    const RecordSet rs = db.query("SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
                                  "ORDER BY name");
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList fields;
        const RecordSet info = db.query(QStringLiteral("PRAGMA index_info(\"%1\")").arg(rs.text(r, "name")));
        for (int i = 0; i < info.rowCount(); ++i) fields << info.text(i, "name");
        out << QStringLiteral("%1(%2: %3)").arg(rs.text(r, "name"), rs.text(r, "tbl_name"), fields.join(", ")).toLower();
    }
    out.sort();
    return out;
}

// The same for the indexes of the schema.
QStringList schemaIndexNames() {
    QStringList out;
    for (const IndexDef& i : schemaIndexes()) {
        QStringList columns = i.terms.isEmpty() ? i.fields : i.terms;
        for (QString& c : columns) {
            if (!i.fields.contains(c)) c.clear();  // an expression: no field name
        }
        out << QStringLiteral("%1(%2: %3)").arg(i.name, i.table, columns.join(", ")).toLower();
    }
    out.sort();
    return out;
}

// Runs the sqlite3 tool on `path` with `sql`; its output.
QString sqliteTool(const QString& path, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path, sql});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return QStringLiteral("<not run>");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed() +
           (p.exitCode() ? QStringLiteral(" <exit %1>").arg(p.exitCode()) : QString());
}

}  // namespace

TEST_F(Upgrade, OldestDatabaseEndsWithTheCurrentFieldsTypesAndSizes) {
    const QString path = dir.file("FATURA.MDB");
    writeOldestDatabase(path);
    EXPECT_TRUE(run(path).isEmpty()) << recorder.lines.join('\n').toStdString();
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join('\n').toStdString();

    Database db = Database::open(path);
    // Added fields come in the order of their lists, so these tables match the schema exactly.
    for (const char* t : {"AYARLAR", "IRSALIYE_AYARLAR", "FATURALAR", "irsaliyeler", "DIZAYN", "DIZAYN_DEFAULT",
                          "IRSALIYE_DIZAYN", "IRSALIYE_DIZAYN_DEFAULT"}) {
        EXPECT_EQ(shape(db, t), schemaShape(t)) << t;
    }
    // Customer titles became memo, moved last, after the added fields.
    EXPECT_EQ(shape(db, "MUSTERI"),
              (QStringList{"KODU Text(50)", "adresi1 Text(255)", "adresi2 Text(255)", "vergidairesi Text(100)",
                           "vergino Text(50)", "telefonu Text(50)", "ADI_SOYADI Memo", "ID Long auto",
                           "eposta Text(100)", "faks_no Text(15)"}));
    // The scratch tables get their column order; the rest keep theirs after them.
    const QStringList temp = fieldNames(db, "temp");
    EXPECT_EQ(temp.mid(0, 13), (QStringList{"ID", "urunkodu", "Ozelkod", "aciklama", "miktar", "birimi",
                                            "br_fiyat", "iskonto", "VERGI_ORANI", "kdv_tutari", "tutar", "Serino",
                                            "faturano"}));
    EXPECT_TRUE(temp.contains("sahibi"));  // the owner of each draft line
    // The look-up indexes, made after the tables were rebuilt.
    EXPECT_EQ(indexesOf(db), schemaIndexNames());
    EXPECT_EQ(shape(db, "temp_irsaliye_cikis"),
              (QStringList{"ID Long auto", "Serino Text(2)", "irsaliye_no Text(50)", "urunkodu Text(50)",
                           "aciklama Text(255)", "miktar Text(50)", "birimi Text(50)", "Adresi2 Text(255)"}));
    // Text 30 customer code of the summary: memo, moved last before the fields are added.
    EXPECT_EQ(shape(db, "FATURA_OZET").mid(8),
              (QStringList{"MUSTERI_KODU Memo", "fatura_tarihi2 Date", "Serino Text(2)", "ozelvergi Text(20)"}));

    // Properties of the added fields.
    EXPECT_FALSE(db.field("AYARLAR", "dizaynadi")->allowZeroLength);
    EXPECT_TRUE(db.field("AYARLAR", "eposta_gonder").has_value());
    EXPECT_EQ(db.field("irsaliyeler", "ozelkod")->defaultValue, QVariant(QString("")));
    EXPECT_TRUE(db.field("MUSTERI", "ADI_SOYADI")->allowZeroLength);

    // Data kept: titles, waybill lines numbered afresh from 1 in stored order.
    const RecordSet customers = db.query("SELECT ID, KODU, ADI_SOYADI FROM MUSTERI ORDER BY rowid");
    EXPECT_EQ(customers.text(1, "ADI_SOYADI"), "İkinci Müşteri");
    EXPECT_EQ(customers.value(1, "ID").toInt(), 2);
    const RecordSet waybills = db.query("SELECT ID, irsaliye_no, serino, faturalandi FROM irsaliyeler ORDER BY ID");
    ASSERT_EQ(waybills.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(waybills.value(i, "ID").toInt(), i + 1);
        EXPECT_EQ(waybills.text(i, "irsaliye_no"), QString::number(100 + i));
        EXPECT_EQ(waybills.value(i, "faturalandi").toInt(), i == 1 ? 1 : 0);  // the invoiced mark stays
        EXPECT_EQ(waybills.value(i, "serino"), QVariant(QString("")));  // Null series became ""
    }
    EXPECT_EQ(db.scalar("SELECT serino FROM FATURALAR"), QVariant(QString("")));
    // Lines stored before the money rules were kept hold none: they total with the settings,
    // and by the sums of before.
    EXPECT_TRUE(db.scalar("SELECT coalesce(kurus, yuvarla, yuvarlama_hanesi, otvlikdv, tevkifat_pay, tevkifat_payda, "
                          "PARA_SEMBOLU, ONDALIK_PARA_SEMBOLU, kdv_oranda_yuvarla) FROM FATURALAR").isNull());
    // First customer row: Null mail and fax become "", the second row is not touched.
    EXPECT_EQ(customers.rowCount(), 2);
    EXPECT_EQ(db.scalar("SELECT eposta FROM MUSTERI WHERE KODU='M1'"), QVariant(QString("")));
    EXPECT_TRUE(db.scalar("SELECT eposta FROM MUSTERI WHERE KODU='M2'").isNull());

    // Settings defaults, the printer, the layout file names.
    const RecordSet s = db.query("SELECT * FROM AYARLAR WHERE id=1");
    for (const SettingsField& f : kSettingsFields) EXPECT_EQ(storedAs(s, f.field, f.fresh), f.fresh) << f.field;
    EXPECT_EQ(s.value(0, "eposta_gonder").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT dizaynadi FROM IRSALIYE_AYARLAR").toString(), "IRSALIYE_DIZAYN.TXT");

    // Both layout files, listing every placed row; the sizes that did not exist are #NULL#.
    const LayoutFile invoice = readLayoutFile(dir.file("DIZAYNLAR/DIZAYN.TXT"), LayoutKind::Invoice);
    EXPECT_EQ(invoice.fields.size(),
              db.scalar("SELECT count(*) FROM DIZAYN WHERE dikey<>0 AND alan_adi NOT IN ('Ozelkod')").toInt());
    EXPECT_EQ(*invoice.texts[0], "Arial");
    EXPECT_TRUE(QFile::exists(dir.file("DIZAYNLAR/IRSALIYE_DIZAYN.TXT")));
    EXPECT_TRUE(recorder.lines.join('\n').contains("DIZAYN.TXT: ölçüsü boş alanlar #NULL# olarak yazıldı: Unvan, Adres1"));

    // New layout rows: "Ozelkod" at the next id, the others one further, unsized.
    const RecordSet added = db.query("SELECT id, alan_adi, dikey, yatay, en FROM DIZAYN WHERE id>41 OR "
                                     "alan_adi IN ('Ozelkod','NetFiyat') ORDER BY rowid");
    EXPECT_GE(added.rowCount(), 2);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM DIZAYN WHERE alan_adi='Ozelkod'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM IRSALIYE_DIZAYN WHERE alan_adi='FaturaNo'").toInt(), 1);
}

TEST_F(Upgrade, ProgressLinesComeInTheirOrderAndOnlyTheFirstIsSelected) {
    const QString path = dir.file("FATURA.MDB");
    writeOldestDatabase(path);
    run(path);
    QStringList fixed;
    for (const QString& l : recorder.lines) {
        if (!l.contains("#NULL#")) fixed << l;
    }
    EXPECT_EQ(fixed, (QStringList{"Fatura tablosuna güncel alanlar ekleniyor...",
                                  "Fatura Dizayn tablosuna güncel alanlar ekleniyor...",
                                  "Fatura Dizayn tablosuna güncel alanlar eklendi.",
                                  "İrsaliye tablosuna güncel alanlar ekleniyor...",
                                  "Fatura tablosuna güncel alanlar eklendi.",
                                  "İrsaliye tablosuna güncel alanlar eklendi."}));
    EXPECT_EQ(recorder.selected, QStringList{"Fatura tablosuna güncel alanlar ekleniyor..."});
}

TEST_F(Upgrade, ASecondRunChangesNothingButRenumbersTheWaybillIds) {
    for (const bool oldest : {true, false}) {
        const QString path = dir.file(oldest ? "old.mdb" : "factory.mdb");
        if (oldest) writeOldestDatabase(path);
        else writeFactoryDatabase(path);
        run(path);
        {
            // A gap in the waybill ids is closed by the next run: the ids are made afresh.
            Database db = Database::open(path);
            db.execute("DELETE FROM irsaliyeler WHERE irsaliye_no='101'");
        }
        QFile::remove(dir.file("DIZAYNLAR/DIZAYN.TXT"));
        QStringList before = dump(path);
        run(path);
        QStringList after = dump(path);
        if (oldest) {
            ASSERT_EQ(before.size(), after.size());
            int differences = 0;
            for (int i = 0; i < before.size(); ++i) differences += before[i] != after[i];
            EXPECT_EQ(differences, 1);  // the renumbered last waybill line: 3 -> 2
            EXPECT_EQ(Database::open(path).scalar("SELECT max(ID) FROM irsaliyeler").toInt(), 2);
        } else {
            EXPECT_EQ(before, after);
        }
        // dizaynadi is set, so no layout file is written again.
        EXPECT_FALSE(QFile::exists(dir.file("DIZAYNLAR/DIZAYN.TXT")));
    }
}

// The waybill tables get a new ID on every run, numbering their rows afresh in
// stored order; where they are numbered so already (and the counter stands at
// the last one), that is the table as it is, and nothing is copied.
TEST_F(Upgrade, WaybillIdsAreMadeAfreshOnlyWhereTheyWouldChange) {
    const struct {
        const char* what;
        const char* change;  // made after the first run
        bool copied;
    } cases[] = {{"numbered in order", "", false},
                 {"a gap", "DELETE FROM irsaliyeler WHERE ID = 2", true},
                 {"the last line deleted", "DELETE FROM irsaliyeler WHERE ID = (SELECT max(ID) FROM irsaliyeler)", true},
                 {"a draft line deleted", "DELETE FROM temp_irsaliye_cikis WHERE ID = 1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file(QStringLiteral("%1.mdb").arg(QLatin1String(c.what)));
        writeFactoryDatabase(path);
        {
            Database db = Database::open(path);
            for (int n = 1; n <= 3; ++n) {
                db.insert("irsaliyeler", {{"Serino", "A"}, {"irsaliye_no", QString::number(n)}, {"urunkodu", "U1"}});
                db.insert("temp_irsaliye_cikis", {{"Serino", "A"}, {"irsaliye_no", "9"}, {"urunkodu", "U1"}});
            }
        }
        run(path);
        if (*c.change) Database::open(path).execute(QLatin1String(c.change));
        int copies = 0;
        Database::rebuildHook() = [&](const QString& step) { copies += step == QLatin1String("copy"); };
        run(path);
        Database::rebuildHook() = nullptr;
        EXPECT_EQ(copies > 0, c.copied) << copies;
        Database db = Database::open(path);
        for (const char* table : {"irsaliyeler", "temp_irsaliye_cikis"}) {
            const qint64 rows = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(table)).toLongLong(), rows) << table;
            // The next line takes the number after the last.
            db.insert(table, {{"Serino", "A"}, {"irsaliye_no", "10"}, {"urunkodu", "U2"}});
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(ID) FROM %1").arg(table)).toLongLong(), rows + 1) << table;
        }
    }
}

TEST_F(Upgrade, FieldNamesAreComparedWithTheirLetterCase) {
    const QString path = dir.file("FATURA.MDB");
    writeFactoryDatabase(path);
    {
        Database db = Database::open(path);
        db.renameField("FATURALAR", "Masraf", "masraf");
        db.renameField("FATURALAR", "Ozelkod", "ozelkod");
        db.renameField("irsaliyeler", "ID", "Id");
        db.renameField("temp", "aciklama", "ACIKLAMA");
        db.addField("temp_irsaliye_cikis", FieldDef::text("Adresi1", 10));
        db.addField("temp_irsaliye_cikis", FieldDef::text("musterino", 10));
        db.insert("DIZAYN", {{"id", 99}, {"alan_adi", "ozelkod"}, {"dikey", 0}, {"yatay", 0}});
        db.execute("DELETE FROM DIZAYN WHERE alan_adi='Ozelkod'");
        db.insert("irsaliyeler", {{"irsaliye_no", "1"}, {"serino", "A"}});
    }
    EXPECT_TRUE(run(path).isEmpty());
    Database db = Database::open(path);
    const QStringList lines = fieldNames(db, "FATURALAR");
    EXPECT_TRUE(lines.contains("masraf") && !lines.contains("Masraf"));
    EXPECT_TRUE(lines.contains("ozelkod") && !lines.contains("Ozelkod"));
    // "Id" is neither deleted nor doubled: the waybill line keeps its number.
    EXPECT_EQ(fieldNames(db, "irsaliyeler").filter(QRegularExpression("^id$", QRegularExpression::CaseInsensitiveOption)), QStringList{"Id"});
    EXPECT_EQ(db.scalar("SELECT Id FROM irsaliyeler").toInt(), 1);
    // "ACIKLAMA" keeps its position among the ordered fields.
    EXPECT_EQ(fieldNames(db, "temp").indexOf("ACIKLAMA"), 3);
    // The old header fields go only under their exact names.
    const QStringList scratch = fieldNames(db, "temp_irsaliye_cikis");
    EXPECT_TRUE(scratch.contains("Adresi1"));
    EXPECT_FALSE(scratch.contains("musterino"));
    // Another letter case does not count as present: a second key row is appended.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM DIZAYN WHERE alan_adi='Ozelkod' AND id=100").toInt(), 1);
}

TEST_F(Upgrade, ColumnConverterConvertsOnlyTextOfAnotherSize) {
    const QString path = dir.file("FATURA.MDB");
    writeFactoryDatabase(path);
    {
        Database db = Database::open(path);
        db.changeFieldType("FATURA_OZET", "MUSTERI_KODU", FieldDef::text("MUSTERI_KODU", 30));
        db.insert("FATURA_OZET", {{"faturano", 3}, {"MUSTERI_KODU", "K-30"}});
    }
    const struct {
        int size;
        bool memo;
    } cases[] = {{30, false}, {50, true}, {50, true}};  // the last: a memo is left alone
    for (const auto& c : cases) {
        alan_genislet(path, "fatura_ozet", "musteri_kodu", c.size);
        Database db = Database::open(path);
        const auto f = db.field("FATURA_OZET", "MUSTERI_KODU");
        EXPECT_EQ(f->type == JetType::Memo, c.memo) << c.size;
        EXPECT_EQ(db.scalar("SELECT MUSTERI_KODU FROM FATURA_OZET").toString(), "K-30");
        EXPECT_FALSE(db.field("FATURA_OZET", "temp").has_value());
    }
    EXPECT_THROW(alan_genislet(path, "YOK", "ADI_SOYADI", 500), DbError);
    try {
        alan_genislet(path, "MUSTERI", "YOK", 500);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(columnConverterMessage(e.number(), e.description()).endsWith("\r\nChange Field Size Routine"));
    }
}

TEST_F(Upgrade, AFailedConversionLeavesNoTempColumnAndTheDataWhole) {
    const QString path = dir.file("FATURA.MDB");
    writeOldestDatabase(path);
    Database::rebuildHook() = [](const QString& step) {
        if (step == "drop") throw DbError(DbError::Io, "disk dolu");
    };
    EXPECT_THROW(alan_genislet(path, "MUSTERI", "ADI_SOYADI", 500), DbError);
    Database::rebuildHook() = nullptr;
    Database db = Database::open(path);
    EXPECT_EQ(db.field("MUSTERI", "ADI_SOYADI")->type, JetType::Text);
    EXPECT_FALSE(db.field("MUSTERI", "temp").has_value());
    EXPECT_FALSE(db.hasTable("belgeon_rebuild_MUSTERI"));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM MUSTERI").toInt(), 2);
}

TEST_F(Upgrade, SettingsDefaultsFillOnlyEmptyFieldsAndTheShopsDecimalsStay) {
    const QString path = dir.file("FATURA.MDB");
    writeFactoryDatabase(path);
    {
        Database db = Database::open(path);
        for (const SettingsField& f : kSettingsFields)
            db.execute(QStringLiteral("UPDATE AYARLAR SET %1=?").arg(QLatin1String(f.field)), {f.kept});
        db.execute("UPDATE IRSALIYE_AYARLAR SET kopya_adeti=NULL, yazici=''");
    }
    run(path);
    Database db = Database::open(path);
    const RecordSet s = db.query("SELECT * FROM AYARLAR WHERE id=1");
    for (const SettingsField& f : kSettingsFields) {
        const QVariant expected = f.kept.isNull() ? f.fresh : f.kept;
        EXPECT_EQ(storedAs(s, f.field, expected), expected) << f.field;
    }
    EXPECT_FALSE(QFile::exists(dir.file("DIZAYNLAR/DIZAYN.TXT")));  // another file is named: none written
    EXPECT_EQ(db.scalar("SELECT kopya_adeti FROM IRSALIYE_AYARLAR").toDouble(), 1.0);
    EXPECT_EQ(db.scalar("SELECT yazici FROM IRSALIYE_AYARLAR").toString(), "Ofis Yazıcısı");
}

TEST_F(Upgrade, ALayoutFileThatCannotBeWrittenLeavesTheDesignNameEmpty) {
    const QString path = dir.file("FATURA.MDB");
    writeFactoryDatabase(path);
    {
        Database db = Database::open(path);
        db.execute("UPDATE AYARLAR SET dizaynadi=NULL");
    }
    QFile blocker(dir.file("DIZAYNLAR"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList problems = run(path);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("dizaynadi")) << problems[0].toStdString();
    EXPECT_TRUE(recorder.lines.contains(problems[0]));
    Database db = Database::open(path);
    EXPECT_TRUE(db.scalar("SELECT dizaynadi FROM AYARLAR").isNull());
    // Once the folder can be made, the next run writes the file and names it.
    db = Database::open(path);
    QFile::remove(dir.file("DIZAYNLAR"));
    run(path);
    EXPECT_EQ(Database::open(path).scalar("SELECT dizaynadi FROM AYARLAR").toString(), "DIZAYN.TXT");
    const QByteArray expected = [&] {
        Database d = Database::open(path);
        return layoutFileBytes(layoutFileFromDatabase(d, LayoutKind::Invoice));
    }();
    QFile written(dir.file("DIZAYNLAR/DIZAYN.TXT"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
}

TEST_F(Upgrade, LayoutRowsSizeFillAndAppendedKeys) {
    const QString path = dir.file("FATURA.MDB");
    writeFactoryDatabase(path);
    {
        Database db = Database::open(path);
        db.execute("DELETE FROM DIZAYN");
        db.execute("DELETE FROM IRSALIYE_DIZAYN WHERE alan_adi IN ('SevkTarihi','FaturaNo','Ozelkod')");
        db.execute("UPDATE IRSALIYE_DIZAYN SET id=20 WHERE id=(SELECT max(id) FROM IRSALIYE_DIZAYN)");
        const struct {
            int id;
            const char* key;
            QVariant en;
        } rows[] = {{1, "A", 1.0}, {2, "B", 3.0}, {3, "C", QVariant()}, {4, "Tevkifat", 1.0}, {40, "D", 1.0}};
        for (const auto& r : rows) {
            db.insert("DIZAYN", {{"id", r.id}, {"alan_adi", r.key}, {"dikey", 1}, {"yatay", 1}, {"en", r.en},
                                 {"boy", 1.0}});
        }
    }
    run(path);
    Database db = Database::open(path);
    const RecordSet rs = db.query("SELECT id, alan_adi, dikey, yatay, en, boy FROM DIZAYN ORDER BY rowid");
    ASSERT_EQ(rs.rowCount(), 5 + 7);  // "Tevkifat" was there
    EXPECT_EQ(rs.value(0, "en").toDouble(), 3.0);
    EXPECT_EQ(rs.value(0, "boy").toDouble(), 0.5);
    EXPECT_EQ(rs.value(1, "en").toDouble(), 3.0);
    EXPECT_TRUE(rs.value(2, "en").isNull());
    EXPECT_EQ(rs.value(3, "en").toDouble(), 3.0);  // the "Tevkifat" row itself is filled
    EXPECT_EQ(rs.value(4, "en").toDouble(), 1.0);  // after it: not visited
    // Appended keys, unsized: "Ozelkod" at the next id and (7, 10.5), the
    // others one further and not placed.
    const QStringList appended = {"Ozelkod",        "TahsilEdilecekTutar", "OzelVergiOran", "OzelVergiTutar",
                                  "FaturaMatrah",   "NetFiyat",            "NetTutar"};
    for (int r = 5; r < 12; ++r) {
        SCOPED_TRACE(rs.text(r, "alan_adi").toStdString());
        EXPECT_EQ(rs.text(r, "alan_adi"), appended[r - 5]);
        EXPECT_EQ(rs.value(r, "id").toInt(), r == 5 ? 41 : 42);
        EXPECT_EQ(rs.value(r, "dikey").toDouble(), r == 5 ? 7.0 : 0.0);
        EXPECT_EQ(rs.value(r, "yatay").toDouble(), r == 5 ? 10.5 : 0.0);
        EXPECT_TRUE(rs.value(r, "en").isNull());
    }
    const RecordSet w = db.query("SELECT id, alan_adi, dikey, yatay FROM IRSALIYE_DIZAYN WHERE id=21 ORDER BY rowid");
    ASSERT_EQ(w.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(w.text(r, "alan_adi").toStdString());
        EXPECT_EQ(w.text(r, "alan_adi"), (QStringList{"SevkTarihi", "FaturaNo", "Ozelkod"}[r]));
        EXPECT_EQ(w.value(r, "dikey").toDouble(), r == 1 ? 1.0 : 0.0);
        EXPECT_EQ(w.value(r, "yatay").toDouble(), r == 1 ? 2.0 : 0.0);
    }
    // The factory tables get no rows.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM DIZAYN_DEFAULT").toInt(), layoutConfiguration(LayoutKind::Invoice).keys.size());
}

// A shop's older layout, moved from the delivered places, lacks the keys the
// upgrade appends. After the upgrade the appended rows stand at their fixed
// places (only "Ozelkod" on the invoice and "FaturaNo" on the waybill placed),
// the shop's own rows are as they were, and the layout file that the settings
// name (the shop's own, or the one this run writes) lists every placed row
// where the table has it: applying it before a print moves no row.
TEST_F(Upgrade, AppendedLayoutRowsStandAtTheirPlacesInTheTableAndInTheLayoutFile) {
    struct Appended {
        const char* key;
        double dikey, yatay;
    };
    const struct Kind {
        LayoutKind kind;
        QList<Appended> appended;
    } kinds[] = {
        {LayoutKind::Invoice,
         {{"Ozelkod", 7, 10.5}, {"Tevkifat", 0, 0}, {"TahsilEdilecekTutar", 0, 0}, {"OzelVergiOran", 0, 0},
          {"OzelVergiTutar", 0, 0}, {"FaturaMatrah", 0, 0}, {"NetFiyat", 0, 0}, {"NetTutar", 0, 0}}},
        {LayoutKind::Waybill, {{"SevkTarihi", 0, 0}, {"FaturaNo", 1, 2}, {"Ozelkod", 0, 0}}},
    };
    // key -> "dikey yatay en boy" of every row of a layout table.
    const auto rowsOf = [](Database& db, LayoutKind kind) {
        QMap<QString, QString> rows;
        const RecordSet rs = db.query(QStringLiteral("SELECT alan_adi, dikey, yatay, en, boy FROM %1")
                                          .arg(layoutConfiguration(kind).layoutTable));
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList measures;  // to 12 digits: the file writes 15
            for (const char* m : {"dikey", "yatay", "en", "boy"}) {
                const QVariant v = rs.value(r, m);
                measures << (v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 12));
            }
            rows.insert(rs.text(r, "alan_adi"), measures.join(u' '));
        }
        return rows;
    };
    for (const bool shopsOwnFile : {true, false}) {
        SCOPED_TRACE(shopsOwnFile ? "the shop's own layout file" : "the layout file this run writes");
        TempFolder folder;
        setProgramFolder(folder.path());
        const QString path = folder.file("FATURA.MDB");
        writeFactoryDatabase(path);
        QDir(folder.path()).mkpath("DIZAYNLAR");
        QMap<QString, QString> before[2];
        {
            Database db = Database::open(path);
            for (const Kind& k : kinds) {
                const LayoutConfiguration& shape = layoutConfiguration(k.kind);
                for (const Appended& a : k.appended)
                    db.execute(QStringLiteral("DELETE FROM %1 WHERE alan_adi=?").arg(shape.layoutTable), {a.key});
                // The shop's own places: every placed row 0.3 cm lower and to the right
                // (and no width or height of 1, which the size fill would change).
                db.execute(QStringLiteral("UPDATE %1 SET dikey=dikey+0.3, yatay=yatay+0.3 WHERE dikey<>0")
                               .arg(shape.layoutTable));
                db.execute(QStringLiteral("UPDATE %1 SET en=1.5 WHERE en=1").arg(shape.layoutTable));
                db.execute(QStringLiteral("UPDATE %1 SET boy=1.5 WHERE boy=1").arg(shape.layoutTable));
                if (shopsOwnFile) {
                    writeLayoutFile(folder.file("DIZAYNLAR/BENIM-" + shape.defaultFileName),
                                    layoutFileFromDatabase(db, k.kind));
                    db.execute(QStringLiteral("UPDATE %1 SET dizaynadi=?").arg(shape.settingsTable),
                               {"BENIM-" + shape.defaultFileName});
                } else {
                    db.execute(QStringLiteral("UPDATE %1 SET dizaynadi=NULL").arg(shape.settingsTable));
                }
                before[int(k.kind == LayoutKind::Waybill)] = rowsOf(db, k.kind);
            }
        }
        UpgradeOptions options;
        options.programFolder = folder.path();
        EXPECT_TRUE(upgradeDatabase(path, options, recorder.sink()).isEmpty());
        Database db = Database::open(path);
        for (const Kind& k : kinds) {
            const LayoutConfiguration& shape = layoutConfiguration(k.kind);
            SCOPED_TRACE(shape.layoutTable.toStdString());
            const QMap<QString, QString> after = rowsOf(db, k.kind);
            QMap<QString, QString> expected = before[int(k.kind == LayoutKind::Waybill)];
            for (const Appended& a : k.appended)
                expected.insert(a.key, QStringLiteral("%1 %2  ").arg(a.dikey).arg(a.yatay));
            EXPECT_EQ(after.keys(), expected.keys());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            // The file the settings name lists the placed rows at their places.
            const QString name = db.scalar(QStringLiteral("SELECT dizaynadi FROM %1").arg(shape.settingsTable)).toString();
            EXPECT_EQ(name, shopsOwnFile ? "BENIM-" + shape.defaultFileName : shape.defaultFileName);
            const QString file = folder.file("DIZAYNLAR/" + name);
            QMap<QString, QString> listed, placed;
            for (const LayoutFileField& f : readLayoutFile(file, k.kind).fields)
                listed.insert(f.key, QStringLiteral("%1 %2").arg(*f.x).arg(*f.y));
            for (const LayoutFieldRecord& r : placedFields(db, k.kind))
                placed.insert(str(r.alan_adi), QStringLiteral("%1 %2").arg(*r.dikey).arg(*r.yatay));
            EXPECT_EQ(listed, placed);
            // Applied before a print, it moves no row.
            dosyadan_dizayn_al(db, k.kind, file);
            QMap<QString, QString> applied = rowsOf(db, k.kind);
            for (auto it = applied.begin(); it != applied.end(); ++it)
                it.value() = it.value().section(u' ', 0, 1);
            QMap<QString, QString> places = after;
            for (auto it = places.begin(); it != places.end(); ++it)
                it.value() = it.value().section(u' ', 0, 1);
            EXPECT_EQ(applied, places);
        }
    }
    setProgramFolder(dir.path());
}

TEST_F(Upgrade, MissingTablesArePassedOverAndTheConverterSaysSo) {
    const QString path = dir.file("FATURA.MDB");
    writeFactoryDatabase(path);
    {
        Database db = Database::open(path);
        db.execute("DROP TABLE irsaliyeler");
        db.execute("DROP TABLE temp");
    }
    EXPECT_TRUE(run(path).isEmpty());
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors[0].startsWith(QString::number(DbError::NoSuchTable) + "\r\n"));
    EXPECT_TRUE(recorder.errors[0].endsWith("\r\nChange Field Size Routine"));
    EXPECT_EQ(recorder.lines.last(), "İrsaliye tablosuna güncel alanlar eklendi.");
}

// A database of an older build, without the look-up indexes: the upgrade adds
// each once, inside its run, and changes no row; a second run adds nothing.
TEST_F(Upgrade, AnOlderBuildsDatabaseGetsTheIndexesOnceAndKeepsEveryRow) {
    const QString path = dir.file("FATURA.MDB");
    writeFactoryDatabase(path);
    run(path);  // the data steps have settled: the next runs change no row of their own
    {
        Database db = Database::open(path);
        for (const auto& [series, number, kind] : {std::tuple{"i", 1, "S"}, {"İ", 2, "S"}, {"I", 3, "A"}}) {
            db.execute("INSERT INTO FATURALAR (Serino, FATURANO, alis_satis, TUTAR) VALUES (?, ?, ?, '1,00')",
                       {QString::fromUtf8(series), number, QString::fromUtf8(kind)});
            db.execute("INSERT INTO FATURA_OZET (serino, faturano, fatura_tarihi2) VALUES (?, ?, '2024-03-05')",
                       {QString::fromUtf8(series), number});
            db.execute("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, giris_cikis) VALUES (?, ?, 'M1', 'C')",
                       {QString::fromUtf8(series), QString::number(number)});
        }
        for (const IndexDef& i : schemaIndexes()) db.execute(QStringLiteral("DROP INDEX \"%1\"").arg(i.name));
        ASSERT_TRUE(indexesOf(db).isEmpty());
    }
    const QStringList rows = dump(path);

    EXPECT_TRUE(run(path).isEmpty()) << recorder.lines.join('\n').toStdString();
    {
        Database db = Database::open(path);
        EXPECT_EQ(indexesOf(db), schemaIndexNames());
        EXPECT_EQ(db.integrityCheck(), "");
    }
    EXPECT_EQ(dump(path), rows);
    run(path);
    {
        Database db = Database::open(path);
        EXPECT_EQ(indexesOf(db), schemaIndexNames());
    }
    EXPECT_EQ(dump(path), rows);
}

// The fields a database of the build before lacks are added in place, as the
// start adds them: no table is copied and every row keeps its place and its
// values; so also after a start has added the fields it needs.
TEST_F(Upgrade, AnOlderBuildsFieldsAreAddedInPlaceAsTheStartAddsThem) {
    const QString made = dir.file("FATURA.MDB");
    writeFactoryDatabase(made);
    run(made);  // settled: the next runs rebuild nothing for their own steps
    {
        Database db = Database::open(made);
        for (int n = 1; n <= 3; ++n) {
            db.execute("INSERT INTO FATURALAR (Serino, FATURANO, alis_satis, TUTAR) VALUES ('A', ?, 'S', '1,00')", {n});
            db.execute("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, giris_cikis) VALUES ('A', ?, 'M1', 'C')",
                       {QString::number(n)});
            db.execute("INSERT INTO temp (Serino, faturano, tutar) VALUES ('A', ?, '1')", {n});
        }
    }
    for (const bool startedFirst : {false, true}) {
        SCOPED_TRACE(startedFirst ? "after a start" : "at once");
        const QString path = dir.file(startedFirst ? "started.mdb" : "older.mdb");
        ASSERT_TRUE(QFile::copy(made, path));
        {
            Database db = Database::open(path);
            for (const NeededField& n : fieldsNeededAtStart()) db.dropField(n.table, n.field.name);
            if (startedFirst) ASSERT_EQ(bringUpToDate(db).failure, QString());
        }
        const QStringList tables = {"FATURALAR", "irsaliyeler", "temp"};
        QList<RecordSet> before;
        for (const QString& t : tables)
            before << Database::open(path).query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(t));
        QStringList copied;
        Database::preparedHook() = [&](const QString& sql, const QVariantList&) {
            static const QRegularExpression rebuild(QStringLiteral("INSERT INTO \"belgeon_rebuild_([^\"]+)\""));
            const QRegularExpressionMatch m = rebuild.match(sql);
            if (m.hasMatch()) copied << m.captured(1);
        };
        EXPECT_TRUE(run(path).isEmpty()) << recorder.lines.join('\n').toStdString();
        Database::preparedHook() = nullptr;
        EXPECT_EQ(copied, QStringList());
        Database db = Database::open(path);
        for (const NeededField& n : fieldsNeededAtStart())
            EXPECT_TRUE(db.field(n.table, n.field.name)) << n.table.toStdString() << "." << n.field.name.toStdString();
        // Every row in its place with its values; the added fields empty.
        for (int i = 0; i < tables.size(); ++i) {
            QStringList kept = before[i].columns();
            for (QString& c : kept) c = u'"' + c + u'"';
            EXPECT_EQ(db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(kept.join(u','), tables[i])),
                      before[i])
                << tables[i].toStdString();
            EXPECT_EQ(before[i].rowCount(), 3);
        }
        for (const NeededField& n : fieldsNeededAtStart()) {
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"%2\" IS NOT NULL").arg(n.table, n.field.name))
                          .toInt(),
                      0);
        }
    }
}

// A database that could not take its fields at start (a full disk) is read
// with them empty; once there is room, the repair adds them, rebuilding a
// table where it must, and they read and take values on every connection after.
TEST_F(Upgrade, TheRepairBringsUpToDateADatabaseReadWithItsMissingFieldsEmpty) {
    const QString path = dir.file("FATURA.MDB");
    writeFactoryDatabase(path);
    run(path);
    Database::FileRefusal refusal{QStringLiteral("Veritabanı bu sürüme güncellenemedi."), false, {}, {}};
    {
        Database db = Database::open(path);
        db.execute("INSERT INTO FATURALAR (Serino, FATURANO, alis_satis, TUTAR) VALUES ('A', 1, 'S', '1,00')");
        // Waybill ids with a gap: the repair numbers them afresh, rebuilding the table.
        for (int n = 1; n <= 3; ++n)
            db.execute("INSERT INTO irsaliyeler (Serino, irsaliye_no, musterikodu, giris_cikis) VALUES ('A', ?, 'M1', 'C')",
                       {QString::number(n)});
        db.execute("DELETE FROM irsaliyeler WHERE irsaliye_no = '2'");
        for (const NeededField& n : fieldsNeededAtStart()) {
            db.dropField(n.table, n.field.name);
            refusal.missingFields[n.table] << n.field.name;
        }
    }
    Database::refuse(path, refusal);
    {
        Database db = Database::open(path);
        EXPECT_TRUE(db.scalar("SELECT max(kurus) FROM FATURALAR").isNull());
        EXPECT_EQ(db.scalar("SELECT count(*) FROM irsaliyeler WHERE faturalayan_no IS NULL").toInt(), 2);
        EXPECT_THROW(db.update(tables::FATURALAR, {{QStringLiteral("kurus"), "2"}}, QStringLiteral("FATURANO = 1")),
                     DbError);
    }
    EXPECT_TRUE(run(path).isEmpty()) << recorder.lines.join('\n').toStdString();
    {
        Database db = Database::open(path);
        for (const NeededField& n : fieldsNeededAtStart())
            EXPECT_TRUE(db.field(n.table, n.field.name)) << n.table.toStdString() << "." << n.field.name.toStdString();
        EXPECT_EQ(db.update(tables::FATURALAR, {{QStringLiteral("kurus"), "2"}}, QStringLiteral("FATURANO = 1")), 1);
        EXPECT_EQ(db.scalar("SELECT kurus FROM FATURALAR").toString(), "2");
        EXPECT_EQ(db.scalar("SELECT group_concat(ID) FROM irsaliyeler").toString(), "1,2");
        EXPECT_EQ(db.integrityCheck(), "");
    }
    Database::allowWrites(path);
}

// Files made by the schema code and by the upgrade stay writable and checkable
// by the sqlite3 tool: the schema names no collation or function of ours.
TEST_F(Upgrade, TheSqliteToolWritesAndChecksTheFilesOfTheSchemaAndTheUpgrade) {
    const QString made = dir.file("made.mdb");
    writeFactoryDatabase(made);
    const QString upgraded = dir.file("old.mdb");
    writeOldestDatabase(upgraded);
    run(upgraded);
    for (const QString& path : {made, upgraded}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(sqliteTool(path, "INSERT INTO FATURALAR (Serino, FATURANO, alis_satis) VALUES ('İ', 41, 'S');"
                                   "INSERT INTO FATURA_OZET (serino, faturano, fatura_tarihi2) VALUES ('İ', 41, '2024-01-31');"
                                   "INSERT INTO irsaliyeler (Serino, irsaliye_no, giris_cikis) VALUES ('İ', '41', 'C');"
                                   "PRAGMA integrity_check;"),
                  "ok");
        Database db = Database::open(path);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM FATURALAR WHERE FATURANO = 41").toInt(), 1);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM FATURA_OZET WHERE fatura_tarihi2 >= '2024-01-31'").toInt(), 1);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM irsaliyeler WHERE irsaliye_no = '41'").toInt(), 1);
        for (const IndexDef& i : schemaIndexes()) {
            EXPECT_FALSE(db.scalar("SELECT sql FROM sqlite_master WHERE name = ?", {i.name})
                             .toString()
                             .contains("COLLATE", Qt::CaseInsensitive))
                << i.name.toStdString();
        }
    }
}
