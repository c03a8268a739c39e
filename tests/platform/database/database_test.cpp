/*
 * Tests the Database wrapper against real files in a temporary folder: Jet-style field types and
 * their write rules, row order across table rebuilds, Turkish collation and JETLIKE matching,
 * open, lock and read-only errors, nested transactions, cursors, compaction and the UTF-8 held on
 * disk. Each test makes its own TempFolder, so no file is shared between tests. The helpers create
 * a database, build one field of each type and read a query's first column back as strings. Some
 * tests close a Database and reopen the same path, so what they check is the state on disk rather
 * than state held in memory.
 */
#include "platform/database/database.h"

#include "test_support.h"

#include <QFile>
#include <QProcess>

#include <functional>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::TempFolder;
using belgeon::test::showsSql;

namespace {

// Creates a fresh database; the default name t.mdb is what several tests later reopen through
// tmp.file("t.mdb"), so the two names must stay the same.
Database newDb(const TempFolder& tmp, const QString& name = QStringLiteral("t.mdb")) {
    return Database::create(tmp.file(name));
}

// One field of each Jet type, in the order the first test expects as ordinals 0 to 10; dizaynadi
// is built with false as its third argument, which the first test reads back as allowZeroLength
// false, and durum carries a default.
QList<FieldDef> sampleFields() {
    FieldDef withDefault = FieldDef::text("durum", 10);
    withDefault.defaultValue = QStringLiteral("yeni");
    return {FieldDef::autoLong("ID"),       FieldDef::text("KODU", 5),        FieldDef::memo("ADI_SOYADI"),
            FieldDef::yesNo("aktif"),       FieldDef::integer("kurus"),       FieldDef::longInt("FATURANO"),
            FieldDef::single("en"),         FieldDef::dbl("dikey"),           FieldDef::date("tarih"),
            FieldDef::text("dizaynadi", 255, false), withDefault};
}

// Returns the first column of every row as text, in result order; a Null cell becomes an empty
// string through QVariant::toString, so Null and "" look alike here.
QStringList column(Database& db, const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    RecordSet rs = db.query(sql, params);
    for (int i = 0; i < rs.rowCount(); ++i) out << rs.value(i, 0).toString();
    return out;
}

// Ordered by rowid so that every reading yields A, B, C, D; the cursor test reads the same text
// once beforehand so the statement for it is already cached.
const QString kStockQuery = QStringLiteral("select stok_kodu from stok order by rowid");

}  // namespace

// Created as KART but listed through "kart": the expectations show that field lookup ignores case,
// and that the size is 0 for every type but Text.
TEST(Database, FieldsAreListedBackWithTheirJetProperties) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("KART", sampleFields());
    const QList<FieldDef> f = db.fields("kart");
    ASSERT_EQ(f.size(), 11);
    struct Expect {
        const char* name;
        JetType type;
        int size;
        bool autoInc;
        bool azl;
    } expected[] = {
        {"ID", JetType::Long, 0, true, true},          {"KODU", JetType::Text, 5, false, true},
        {"ADI_SOYADI", JetType::Memo, 0, false, true}, {"aktif", JetType::YesNo, 0, false, true},
        {"kurus", JetType::Integer, 0, false, true},   {"FATURANO", JetType::Long, 0, false, true},
        {"en", JetType::Single, 0, false, true},       {"dikey", JetType::Double, 0, false, true},
        {"tarih", JetType::Date, 0, false, true},      {"dizaynadi", JetType::Text, 255, false, false},
        {"durum", JetType::Text, 10, false, true},
    };
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(f[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(f[i].type, expected[i].type);
        EXPECT_EQ(f[i].size, expected[i].size);
        EXPECT_EQ(f[i].autoIncrement, expected[i].autoInc);
        EXPECT_EQ(f[i].allowZeroLength, expected[i].azl);
        // Ordinals follow declaration order, 0 for ID through 10 for durum.
        EXPECT_EQ(f[i].ordinal, i);
    }
    // A default comes back as the stored value; a field declared without one reports a Null
    // default.
    EXPECT_EQ(f[10].defaultValue.toString(), "yeni");
    EXPECT_TRUE(f[1].defaultValue.isNull());
}

TEST(Database, WritesFollowJetFieldRules) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("KART", sampleFields());

    // Text stays text: no number conversion of codes and amounts.
    db.insert("KART", {{"KODU", "0012"}, {"ADI_SOYADI", "1,50"}, {"dizaynadi", "D.TXT"}});
    // Columns are reached by name in any case: "kodu", "KODU" and "adi_soyadi" all resolve.
    RecordSet rs = db.query("select * from kart");
    EXPECT_EQ(rs.value(0, "kodu").typeId(), QMetaType::QString);
    EXPECT_EQ(rs.text(0, "KODU"), "0012");
    EXPECT_EQ(rs.text(0, "adi_soyadi"), "1,50");
    EXPECT_EQ(rs.text(0, "durum"), "yeni");  // default value
    // The first auto-increment value is 1.
    EXPECT_EQ(rs.value(0, "ID").toInt(), 1);

    // error 0 means the insert must succeed; any other value is the DbError number it must throw.
    // "ĞÜŞİÇ" is 5 characters but 10 bytes in UTF-8, and it is accepted for a size of 5, so the
    // limit counts characters.
    struct Case {
        const char* what;
        NamedValues values;
        int error;  // 0: accepted
    } cases[] = {
        {"text at its size", {{"KODU", "12345"}}, 0},
        {"text with Turkish letters at its size", {{"KODU", "ĞÜŞİÇ"}}, 0},
        {"text one longer", {{"KODU", "123456"}}, DbError::FieldTooSmall},
        {"empty text", {{"KODU", ""}}, 0},
        {"Null", {{"KODU", QVariant()}}, 0},
        {"empty text where zero length is refused", {{"dizaynadi", ""}}, DbError::ZeroLength},
        {"Null where zero length is refused", {{"dizaynadi", QVariant()}}, 0},
        {"auto-increment written", {{"ID", 7}}, DbError::NotUpdatable},
        {"auto-increment written in other case", {{"id", 7}}, DbError::NotUpdatable},
        {"unknown field", {{"yok", 1}}, DbError::NoSuchField},
    };
    // If a case meant to fail inserts without an error, EXPECT_EQ(c.error, 0) reports it; each
    // accepted case adds a row, and none of them needs a unique key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            db.insert("KART", c.values);
            EXPECT_EQ(c.error, 0);
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), c.error) << e.description().toStdString();
            // The too-small error names the field, so a user can tell which input was too long.
            if (c.error == DbError::FieldTooSmall) EXPECT_TRUE(e.description().contains("KODU"));
        }
    }
    // An update that is too long is refused the same way and changes nothing.
    EXPECT_THROW(db.update("KART", {{"KODU", "uzun kod"}}, "ID=?", {1}), DbError);
    // The refused update left row 1 holding "0012".
    EXPECT_EQ(db.scalar("select KODU from KART where ID=1").toString(), "0012");
}

TEST(Database, RowsComeBackInTheOrderTheyWereAdded) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("STOK", {FieldDef::text("STOK_KODU", 20), FieldDef::text("STOK_ADI", 100)});
    const QStringList codes = {"Z9", "A1", "M5", "B2"};
    for (const QString& c : codes) db.insert("STOK", {{"STOK_KODU", c}});
    // Removing A1 and then adding A0 puts A0 last: rows keep insertion order, not key order, even
    // with no ORDER BY.
    db.remove("STOK", "STOK_KODU=?", {"A1"});
    db.insert("STOK", {{"STOK_KODU", "A0"}});
    const QStringList expected = {"Z9", "M5", "B2", "A0"};
    EXPECT_EQ(column(db, "select stok_kodu from stok"), expected);
    // ... and after a schema change that rebuilds the table.
    db.changeFieldType("STOK", "stok_kodu", FieldDef::memo("x"));
    EXPECT_EQ(column(db, "select stok_kodu from stok"), expected);
    // field() again looks the name up without regard to case.
    EXPECT_EQ(db.field("STOK", "STOK_KODU")->type, JetType::Memo);
    EXPECT_EQ(db.fields("STOK").first().name, "STOK_KODU");  // kept its place
}

// Three rows stored as C, A, B before the auto-increment field exists.
TEST(Database, AddedAutoIncrementNumbersRowsInStoredOrder) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("MUSTERI", {FieldDef::text("KODU", 50)});
    for (const char* c : {"C", "A", "B"}) db.insert("MUSTERI", {{"KODU", c}});
    // The new ID numbers existing rows in stored order: C=1, A=2, B=3.
    db.addField("MUSTERI", FieldDef::autoLong("ID"));
    RecordSet rs = db.query("select KODU, ID from MUSTERI order by ID");
    ASSERT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.text(0, "KODU"), "C");
    EXPECT_EQ(rs.value(0, "ID").toInt(), 1);
    EXPECT_EQ(rs.text(2, "KODU"), "B");
    // insert returns the new row's ID, and it continues after the highest one: 4.
    EXPECT_EQ(rs.value(2, "ID").toInt(), 3);
    // The next row continues the numbering.
    EXPECT_EQ(db.insert("MUSTERI", {{"KODU", "D"}}), 4);
}

// Adds a text field with a default and a yes/no field to a table that already has a row.
TEST(Database, AddedFieldIsNullInExistingRowsEvenWithADefault) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("AYARLAR", {FieldDef::longInt("id")});
    db.insert("AYARLAR", {{"id", 1}});
    FieldDef f = FieldDef::text("serino", 2);
    f.defaultValue = QStringLiteral("A");
    db.addField("AYARLAR", f);
    db.addField("AYARLAR", FieldDef::yesNo("yuvarla"));
    // Rows present before addField hold Null in the new fields; the default "A" applies only to
    // rows inserted afterwards.
    EXPECT_TRUE(db.scalar("select serino from ayarlar where id=1").isNull());
    EXPECT_TRUE(db.scalar("select yuvarla from ayarlar where id=1").isNull());
    db.insert("AYARLAR", {{"id", 2}});
    EXPECT_EQ(db.scalar("select serino from ayarlar where id=2").toString(), "A");
    // "SERINO" differs from the existing "serino" only in case, so addField refuses it as a
    // duplicate.
    EXPECT_THROW(db.addField("ayarlar", FieldDef::text("SERINO", 2)), DbError);
}

// Four schema operations in a row on a table holding two rows.
TEST(Database, SchemaOperationsKeepDataAndSetOrder) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("temp", {FieldDef::text("aciklama", 100), FieldDef::longInt("faturano"), FieldDef::text("eski", 5),
                            FieldDef::text("urunkodu", 50)});
    db.insert("temp", {{"aciklama", "Kalem"}, {"faturano", 3}, {"eski", "x"}, {"urunkodu", "K1"}});
    db.insert("temp", {{"aciklama", "Silgi"}, {"faturano", 3}, {"eski", "y"}, {"urunkodu", "S1"}});

    db.dropField("temp", "ESKI");
    db.addField("temp", FieldDef::autoLong("ID"));
    // setColumnOrder names only three fields; the one left out, faturano, follows them, as the
    // expected list shows.
    db.setColumnOrder("temp", {"ID", "urunkodu", "aciklama"});
    // A rename that changes only the case still takes effect: the field is listed as FaturaNo.
    db.renameField("temp", "faturano", "FaturaNo");
    QStringList names;
    for (const FieldDef& f : db.fields("temp")) names << f.name;
    EXPECT_EQ(names, (QStringList{"ID", "urunkodu", "aciklama", "FaturaNo"}));
    RecordSet rs = db.query("select * from temp");
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.columns(), names);
    EXPECT_EQ(rs.text(1, "aciklama"), "Silgi");
    // The old lower-case spelling still finds FaturaNo, because lookup ignores case.
    EXPECT_EQ(rs.value(1, "faturano").toInt(), 3);
    // The added ID numbered the two rows in stored order, so Silgi, the second row, is 2.
    EXPECT_EQ(rs.value(1, "id").toInt(), 2);
    // The renamed field keeps its size rule under its new name.
    db.changeFieldType("temp", "urunkodu", FieldDef::text("", 2));
    try {
        db.insert("temp", {{"urunkodu", "uzun"}});
        FAIL() << "a longer text was accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbError::FieldTooSmall);
        EXPECT_TRUE(e.description().contains("urunkodu"));
    }
}

// Makes a table rebuild throw at each of its named steps in turn, then reopens the file to check
// that the table, its type and its data are as they were before the change.
TEST(Database, SchemaChangeFailingHalfwayLeavesTheTableWhole) {
    for (const char* failAt : {"create", "copy", "drop", "rename", "commit"}) {
        SCOPED_TRACE(failAt);
        TempFolder tmp;
        {
            Database db = newDb(tmp);
            db.createTable("MUSTERI", {FieldDef::text("KODU", 50), FieldDef::text("ADI_SOYADI", 100)});
            db.insert("MUSTERI", {{"KODU", "1"}, {"ADI_SOYADI", "Ahmet"}});
            db.insert("MUSTERI", {{"KODU", "2"}, {"ADI_SOYADI", "Ayşe"}});
            // rebuildHook() is a static accessor, so the hook outlives db and captures failAt by
            // reference; it is cleared right after the call so the next iteration and later tests
            // run without it.
            Database::rebuildHook() = [&](const QString& step) {
                if (step == QLatin1String(failAt)) throw std::runtime_error("disk gone");
            };
            // The hook's std::runtime_error reaches the caller as it is, not wrapped in a DbError.
            EXPECT_THROW(db.changeFieldType("MUSTERI", "ADI_SOYADI", FieldDef::memo("ADI_SOYADI")), std::runtime_error);
            Database::rebuildHook() = nullptr;
        }
        Database db = Database::open(tmp.file("t.mdb"));
        EXPECT_EQ(db.tableNames(), QStringList{"MUSTERI"});
        EXPECT_EQ(db.field("MUSTERI", "ADI_SOYADI")->type, JetType::Text);
        EXPECT_EQ(column(db, "select ADI_SOYADI from MUSTERI"), (QStringList{"Ahmet", "Ayşe"}));
        // An empty result from integrityCheck means the check found no problem.
        EXPECT_TRUE(db.integrityCheck().isEmpty());
    }
}

// The titles hold quotes, %, _, * and the dotted and dotless I, so each probe tests that bound
// text is matched as written.
TEST(Database, TurkishEqualityAndLikeWithBoundUserText) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("MUSTERI", {FieldDef::text("KODU", 50), FieldDef::memo("ADI_SOYADI")});
    const QStringList titles = {"IŞIK YAPI", "ışık yapı", "İNCİ GIDA", "O'Brien & Co", "%50 İndirim", "50 adet",
                                "Çağ_Ltd", "Cag Ltd", "a*b"};
    for (int i = 0; i < titles.size(); ++i) db.insert("MUSTERI", {{"KODU", QString::number(i)}, {"ADI_SOYADI", titles[i]}});

    auto eq = [&](const QString& v) {
        return column(db, "select ADI_SOYADI from MUSTERI where ADI_SOYADI = ? COLLATE TURKCE", {v});
    };
    // JETLIKE takes * as its wildcard; the probes below show that % and _ match only themselves.
    auto like = [&](const QString& p) {
        return column(db, "select ADI_SOYADI from MUSTERI where JETLIKE(ADI_SOYADI, ?)", {p});
    };
    EXPECT_EQ(eq("Işık yapı"), (QStringList{"IŞIK YAPI", "ışık yapı"}));
    EXPECT_EQ(eq("inci gıda"), QStringList{"İNCİ GIDA"});
    EXPECT_EQ(eq("O'Brien & Co"), QStringList{"O'Brien & Co"});
    // Text shaped like SQL is only a value here and matches no title.
    EXPECT_EQ(eq("' or 1=1 --"), QStringList{});
    EXPECT_EQ(like("*ışık*"), (QStringList{"IŞIK YAPI", "ışık yapı"}));
    // "%50*" finds only the title that starts with a literal %, not "50 adet".
    EXPECT_EQ(like("%50*"), QStringList{"%50 İndirim"});
    EXPECT_EQ(like("*50*"), (QStringList{"%50 İndirim", "50 adet"}));
    // The _ matches only itself, so "Cag Ltd" is left out; ç against Ç shows that the match
    // ignores case.
    EXPECT_EQ(like("çağ_*"), QStringList{"Çağ_Ltd"});
    EXPECT_EQ(like("*'brien*"), QStringList{"O'Brien & Co"});
    EXPECT_EQ(like("a*b"), (QStringList{"a*b"}));
    // [*] matches a literal star.
    EXPECT_EQ(like("a[*]b"), QStringList{"a*b"});
    // A lone * matches every title, and they come back in insertion order.
    EXPECT_EQ(like("*"), titles);
    // Sorting by the Turkish collation.
    EXPECT_EQ(column(db, "select ADI_SOYADI from MUSTERI where KODU in ('6','7') order by ADI_SOYADI COLLATE TURKCE"),
              (QStringList{"Cag Ltd", "Çağ_Ltd"}));
}

// Opening a missing file reports NotFound and does not create the file; opening a file that is not
// a database reports NotADatabase and leaves its bytes unchanged.
TEST(Database, OpenReportsBadFilesAndChangesNothing) {
    TempFolder tmp;
    try {
        Database::open(tmp.file("yok.mdb"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbError::NotFound);
    }
    {
        QFile f(tmp.file("metin.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    try {
        Database::open(tmp.file("metin.mdb"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbError::NotADatabase);
    }
    QFile f(tmp.file("metin.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x'));
    EXPECT_FALSE(QFile::exists(tmp.file("yok.mdb")));
}

// A raw sqlite3 connection holding BEGIN EXCLUSIVE locks the file; open is inside the try, so the
// test passes whether open or insert throws, as long as the number is Locked.
TEST(Database, ReadOnlyAndLockedFilesRefuseWritesWithAClearError) {
    TempFolder tmp;
    {
        Database db = newDb(tmp);
        db.createTable("STOK", {FieldDef::text("STOK_KODU", 20)});
        db.insert("STOK", {{"STOK_KODU", "A"}});
    }
    // Locked: another connection holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(tmp.file("t.mdb").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        Database db = Database::open(tmp.file("t.mdb"));
        db.insert("STOK", {{"STOK_KODU", "B"}});
        FAIL() << "write went through a lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbError::Locked);
    }
    // Releases the exclusive lock so the read-only part can open the file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A process running as root writes despite the permission bits, so the read-only check is
    // skipped for it.
    if (geteuid() != 0) {  // root writes anyway
        QFile::setPermissions(tmp.file("t.mdb"), QFileDevice::ReadOwner);
        Database db = Database::open(tmp.file("t.mdb"));
        // A read-only file still opens and can be read; only the write fails, with ReadOnly.
        EXPECT_EQ(db.query("select * from stok").rowCount(), 1);
        try {
            db.insert("STOK", {{"STOK_KODU", "B"}});
            FAIL();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), DbError::ReadOnly);
        }
    }
    // After the lock and the read-only attempt the file still holds the single row.
    Database db = Database::open(tmp.file("t.mdb"));
    EXPECT_EQ(db.query("select * from stok").rowCount(), 1);
}

// Transaction rolls back when destroyed without commit().
TEST(Database, TransactionsRollBackUnlessCommitted) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("STOK", {FieldDef::text("STOK_KODU", 20)});
    {
        Database::Transaction tx(db);
        db.insert("STOK", {{"STOK_KODU", "A"}});
        {
            Database::Transaction inner(db);
            db.insert("STOK", {{"STOK_KODU", "B"}});
        }  // inner rolled back
        tx.commit();
    }
    {
        Database::Transaction tx(db);
        db.insert("STOK", {{"STOK_KODU", "C"}});
        // 30 characters is over the size of 20; the failure does not commit anything, and the
        // uncommitted transaction takes C with it.
        EXPECT_THROW(db.insert("STOK", {{"STOK_KODU", QString(30, 'x')}}), DbError);
    }  // whole work rolled back
    EXPECT_EQ(column(db, "select stok_kodu from stok"), QStringList{"A"});
}

// A cursor steps on through whatever its connection does between two rows:
// the statement it steps is its own.
TEST(Database, AnOpenCursorSurvivesRollbacksAndSchemaChanges) {
    // Each case runs between the cursor's first and second rows; for every case the cursor must
    // still deliver all four codes.
    const struct {
        const char* what;
        std::function<void(Database&)> meanwhile;
    } cases[] = {
        {"nested transaction rolled back",
         [](Database& db) {
             Database::Transaction outer(db);
             db.insert("LOG", {{"x", "kept"}});
             {
                 Database::Transaction inner(db);
                 db.insert("LOG", {{"x", "undone"}});
             }
             outer.commit();
         }},
        {"schema changes through execute",
         [](Database& db) {
             db.createTable("OTHER", {FieldDef::memo("y")});
             db.execute("ALTER TABLE LOG ADD COLUMN z TEXT");
             db.execute("CREATE INDEX log_x ON LOG(x)");
         }},
        {"same query read whole", [](Database& db) { EXPECT_EQ(column(db, kStockQuery).size(), 4); }},
        {"connection moved away", [](Database& db) { Database elsewhere = std::move(db); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        Database db = newDb(tmp);
        db.createTable("STOK", {FieldDef::text("STOK_KODU", 20)});
        db.createTable("LOG", {FieldDef::text("x", 20)});
        for (const char* k : {"A", "B", "C", "D"}) db.insert("STOK", {{"STOK_KODU", k}});
        // Read once so that the query's statement is the cached one.
        ASSERT_EQ(column(db, kStockQuery).size(), 4);

        QStringList seen;
        Cursor cursor = db.cursor(kStockQuery);
        ASSERT_TRUE(cursor.next());
        seen << cursor.text(0);
        // Runs after one row has been read, so the cursor is in the middle of its result.
        c.meanwhile(db);
        while (cursor.next()) seen << cursor.text(0);
        EXPECT_EQ(seen, (QStringList{"A", "B", "C", "D"}));
    }
    // A rollback that undoes a schema change makes the engine stop every
    // pending read: the cursor says so, with a database error.
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("STOK", {FieldDef::text("STOK_KODU", 20)});
    for (const char* k : {"A", "B"}) db.insert("STOK", {{"STOK_KODU", k}});
    Cursor cursor = db.cursor(kStockQuery);
    ASSERT_TRUE(cursor.next());
    {
        Database::Transaction outer(db);
        Database::Transaction inner(db);
        db.execute("CREATE TABLE scratch(y)");
    }
    EXPECT_THROW(cursor.next(), DbError);
    EXPECT_EQ(column(db, kStockQuery), (QStringList{"A", "B"}));
}

// 200 rows of 500 'ş' (1000 bytes of UTF-8 each) and then 190 deleted leave free space, so the
// compacted copy must be smaller than the source.
TEST(Database, IntegrityCheckAndCompactionIntoAnotherFile) {
    TempFolder tmp;
    {
        Database db = newDb(tmp);
        db.createTable("FATURALAR", {FieldDef::autoLong("ID"), FieldDef::memo("ACIKLAMA")});
        for (int i = 0; i < 200; ++i) db.insert("FATURALAR", {{"ACIKLAMA", QString(500, u'ş')}});
        db.remove("FATURALAR", "ID>10");
        EXPECT_TRUE(db.integrityCheck().isEmpty());
        db.compactInto(tmp.file("fatura01.mdb"));
        // The target already exists after the first call, so the second must fail.
        EXPECT_THROW(db.compactInto(tmp.file("fatura01.mdb")), DbError);  // never overwrites
    }
    EXPECT_LT(QFileInfo(tmp.file("fatura01.mdb")).size(), QFileInfo(tmp.file("t.mdb")).size());
    Database copy = Database::open(tmp.file("fatura01.mdb"));
    EXPECT_EQ(copy.scalar("select count(*) from faturalar").toInt(), 10);
    // The sqlite3 tool reads the file: nothing in the schema needs our functions.
    QProcess p;
    // Needs the sqlite3 command-line tool on PATH; its output must be "ok" from the integrity
    // check and then 10 from the count.
    p.start("sqlite3", {tmp.file("fatura01.mdb"), "PRAGMA integrity_check; select count(*) from FATURALAR; VACUUM;"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "ok\n10");
}

// Compacting while another Database has the same file open, though not reading, succeeds; that
// connection then writes and db sees the row.
TEST(Database, CompactionInPlaceKeepsOtherConnectionsOnTheFile) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("FATURALAR", {FieldDef::autoLong("ID"), FieldDef::memo("ACIKLAMA")});
    {
        Database::Transaction tx(db);
        for (int i = 0; i < 200; ++i) db.insert("FATURALAR", {{"ACIKLAMA", QString(500, u'ş')}});
        tx.commit();
    }
    db.remove("FATURALAR", "ID>10");
    Database other = Database::open(tmp.file("t.mdb"));
    EXPECT_EQ(other.scalar("select count(*) from faturalar").toInt(), 10);
    const qint64 sizeBefore = QFileInfo(tmp.file("t.mdb")).size();
    db.compact();
    EXPECT_LT(QFileInfo(tmp.file("t.mdb")).size(), sizeBefore);
    other.insert("FATURALAR", {{"ACIKLAMA", "sonra"}});
    EXPECT_EQ(db.scalar("select count(*) from faturalar").toInt(), 11);

    // A reader on another connection: after the wait, a clear error and no change.
    db.setBusyTimeout(50);
    // A cursor stopped on a row keeps a read open on its connection.
    Cursor reading = other.cursor("select ID from faturalar");
    ASSERT_TRUE(reading.next());
    QFile file(tmp.file("t.mdb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Snapshot of the file, so the test can show that the refused compaction wrote nothing.
    const QByteArray bytes = file.readAll();
    try {
        db.compact();
        FAIL() << "compacted under a reader";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), DbError::Locked);
    }
    file.seek(0);
    EXPECT_EQ(file.readAll(), bytes);
    // Still refused while the reader is open; moving the cursor into a scoped local destroys it
    // and ends the read, after which the wait succeeds.
    EXPECT_THROW(db.waitForExclusiveAccess(), DbError);
    { Cursor done = std::move(reading); }
    db.waitForExclusiveAccess();
    // Inside a transaction the file is never compacted.
    Database::Transaction tx(db);
    // An open transaction makes compact throw.
    EXPECT_THROW(db.compact(), DbError);
}

TEST(Database, TextValuesRoundTripUnchanged) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("T", {FieldDef::memo("m")});
    // Covers the empty string, CRLF line ends, Turkish letters, 5000 characters and a tab; every
    // one must come back exactly as it went in.
    const QStringList values = {"", "satır 1\r\nsatır 2\r\n", "ĞÜŞİÖÇğüşıöç", QString(5000, u'x'), "tab\there"};
    for (const QString& v : values) db.insert("T", {{"m", v}});
    EXPECT_EQ(column(db, "select m from T"), values);
    // The empty string, the first row, reads back as an empty text, not as Null.
    EXPECT_FALSE(db.query("select m from T").value(0, 0).isNull());  // empty text is not Null
}

// Whatever text is bound, the file holds valid UTF-8: half of a surrogate pair,
// no character on its own, is stored as U+FFFD; whole characters as they are.
TEST(Database, StoredTextsAreValidUtf8) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("T", {FieldDef::memo("m")});
    // The two halves of one surrogate pair, used alone or doubled below.
    const QChar high(0xD83D), low(0xDE00);
    const struct {
        QString bound;
        QByteArray stored;
    } cases[] = {
        {QStringLiteral("a😀b"), "a\xF0\x9F\x98\x80" "b"},
        {QStringLiteral("e\u0301"), "e\xCC\x81"},
        {QStringLiteral("son") + high, "son\xEF\xBF\xBD"},
        {low + QStringLiteral("son"), "\xEF\xBF\xBDson"},
        {QStringLiteral("a") + high + high + QStringLiteral("b"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
    };
    for (const auto& c : cases) {
        db.execute("delete from T");
        db.insert("T", {{"m", c.bound}});
        // Casting to a blob returns the bytes as stored, with no text conversion on the way back.
        EXPECT_EQ(db.scalar("select cast(m as blob) from T").toByteArray(), c.stored) << c.stored.toHex().toStdString();
    }
}

// The Turkish equality through an index on the plain column finds exactly the
// rows of the bare collated comparison, with one index search per spelling.
TEST(Database, TurkishEqualityUsesAPlainIndexAndFindsTheCollatedRows) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.execute("CREATE TABLE t (s TEXT(50), n INTEGER)");
    db.execute("CREATE INDEX t_s ON t (s)");
    const QStringList stored = {"i", "İ", "I", "ı", "î", "ab", "AB", "Ab", "âb", "abc", "12", "", "aaaaaaaaa",
                                "AAAAAAAAA", "aaaaaaaaA"};
    for (const QString& v : stored) db.execute("INSERT INTO t (s) VALUES (?)", {v});
    db.execute("INSERT INTO t (s) VALUES (NULL)");
    auto rows = [&db](const QString& sql, const QVariantList& params) {
        QStringList out;
        const RecordSet rs = db.query(sql, params);
        for (int r = 0; r < rs.rowCount(); ++r) out << rs.text(r, "s");
        return out;
    };
    for (const QString& probe : {"i", "İ", "I", "ı", "aB", "âB", "12", "", "x", "AaAaAaAaA"}) {
        SCOPED_TRACE(probe.toStdString());
        QVariantList params;
        // turkishEquality returns a WHERE fragment for column s and appends its bound values to
        // params; the test checks it against the plain collated comparison, row for row and in
        // rowid order.
        const QString where = turkishEquality("s", probe, params);
        EXPECT_EQ(rows("SELECT s FROM t WHERE " + where + " ORDER BY rowid", params),
                  rows("SELECT s FROM t WHERE s = ? COLLATE TURKCE ORDER BY rowid", {probe}));
        const QString plan = db.query("EXPLAIN QUERY PLAN SELECT s FROM t WHERE " + where, params).text(0, "detail");
        // The index search is checked only for probes shorter than 9 characters; the 9-character
        // probe is checked for its rows alone.
        if (probe.size() < 9) EXPECT_TRUE(plan.startsWith("SEARCH t USING COVERING INDEX t_s")) << plan.toStdString();
    }
}

// What the database refuses is told by its own reason, never by the statement:
// the user sees that text, and SQL means nothing to them.
TEST(Database, AFailureSaysWhyWithoutTheStatement) {
    TempFolder tmp;
    Database db = newDb(tmp);
    db.createTable("musteri", {FieldDef::autoLong("ID"), FieldDef::text("KODU", 5)});
    // The trigger aborts an insert of KODU 'RED' with its own message, which must reach the error
    // description.
    db.execute("CREATE TRIGGER dolu BEFORE INSERT ON musteri WHEN NEW.KODU = 'RED' "
               "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* reason;
    } cases[] = {
        {"refused insert", [&] { db.insert("musteri", {{"KODU", "RED"}}); }, "disk dolu"},
        {"missing table", [&] { db.execute("UPDATE yok SET KODU = ?", {"A"}); }, "yok"},
        {"values that do not match", [&] { db.query("SELECT KODU FROM musteri WHERE KODU = ?", {}); }, "değer"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.reason))) << c.what << ": "
                                                                              << e.description().toStdString();
            // showsSql checks that the description holds no SQL statement text.
            EXPECT_FALSE(showsSql(e.description())) << c.what << ": " << e.description().toStdString();
        }
    }
}
