/*
 * Tests runRepair and compactDatabase on a real database file in a temporary program folder. They
 * cover the order of the progress lines, the invoice summary rebuild, the compaction, and how each
 * failure leaves the file: a failing step, a full disk, a locked file, a file that is not a
 * database, and a damaged file. The fixture writes the factory database as FATURA.MDB and makes
 * its folder the program folder. run() clears the recorder and runs a repair whose settings are
 * read through a callback. repairStepHook is a shared hook that the run calls with step names such
 * as "check" and "compact"; tests set it to throw or to act at a step. Where a test says
 * "unchanged", it compares dump() output, meaning the same tables, fields and rows.
 */
#include "maintenance/repair.h"

#include "db/program_folder.h"
#include "db/stored_values.h"

#include "file_faults.h"
#include "fixtures.h"
#include "program_copy.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <system_error>

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class Repair : public ::testing::Test {
protected:
    void SetUp() override {
        initDecimalSeparator();
        // The program folder is set before the database is written, so settings reads during the
        // test resolve to this temporary folder.
        setProgramFolder(dir.path());
        path = dir.file("FATURA.MDB");
        writeFactoryDatabase(path);
    }
    void TearDown() override {
        // Both the folder and the hook are reset here as well, so a test that stops on a failed
        // ASSERT while a hook is set cannot pass that hook on to the next test.
        setProgramFolder({});
        repairStepHook() = nullptr;
    }

    bool run() {
        // Clearing the recorder means a test that runs twice sees only the second run's lines,
        // errors and invalidations.
        recorder = {};
        UpgradeOptions options;
        options.programFolder = dir.path();
        // The settings come from readProgramSettings through the callback, so edits a test makes
        // to AYARLAR before calling run() are the ones read.
        return runRepair(options, [] { return readProgramSettings(); }, recorder.sink());
    }

    void invoice(const QString& serino, int number) {
        // Each call opens its own connection, so no connection from the test stays open into the
        // run.
        Database db = Database::open(path);
        db.insert("FATURALAR", {{"serino", serino}, {"FATURANO", number}, {"musterikodu", "K1"},
                                {"TUTAR", "10,00"}, {"kdv_tutari", "1,80"}, {"alis_satis", "S"}});
    }

    TempFolder dir, otherFolder;
    QString path;
    RecordingSink recorder;
};

// These are the upgrade's lines on a factory database, in the order the run gives them. The
// "eklendi" lines interleave with other tables' "ekleniyor" lines, so this order is the run's, not
// one table after another.
const QStringList kUpgradeLines = {"Fatura tablosuna güncel alanlar ekleniyor...",
                                   "Fatura Dizayn tablosuna güncel alanlar ekleniyor...",
                                   "Fatura Dizayn tablosuna güncel alanlar eklendi.",
                                   "İrsaliye tablosuna güncel alanlar ekleniyor...",
                                   "Fatura tablosuna güncel alanlar eklendi.",
                                   "İrsaliye tablosuna güncel alanlar eklendi."};

}  // namespace

TEST_F(Repair, AFullRunWritesEveryLineInOrderAndLeavesTheCompactedFile) {
    // Invoice 3 is inserted before invoice 1, but the expected lines name 1 and then 3.
    invoice("A", 3);
    invoice("A", 1);
    {
        // Room to give back: the compacted file is smaller.
        Database db = Database::open(path);
        // This adds 200 rows of 4000 random bytes (about 800 KB) and drops them, leaving free
        // pages, so the compacted file must end up smaller than sizeBefore.
        db.execute("CREATE TABLE scratch(x)");
        Database::Transaction tx(db);
        for (int i = 0; i < 200; ++i) db.execute("INSERT INTO scratch VALUES (randomblob(4000))");
        tx.commit();
        db.execute("DROP TABLE scratch");
    }
    const qint64 sizeBefore = QFileInfo(path).size();
    EXPECT_TRUE(run());
    QStringList expected = kUpgradeLines;
    expected << "Fatura özet tablosu oluşturulmaya başladı..." << "İşlenen fatura no: 1" << "İşlenen fatura no: 3"
             << "Fatura özet tablosu oluşturuldu." << "Veritabanı onarılmaya başladı..."
             << "Veritabanı onarımı tamamlandı.";
    EXPECT_EQ(recorder.lines, expected);
    // Only the first and last lines of the run are shown as selected.
    EXPECT_EQ(recorder.selected, (QStringList{expected.first(), expected.last()}));
    EXPECT_GE(recorder.invalidations, 2);
    EXPECT_TRUE(recorder.errors.isEmpty());
    // The compaction leaves no copy named fatura01.mdb beside the database.
    EXPECT_FALSE(QFile::exists(dir.file("fatura01.mdb")));
    EXPECT_LT(QFileInfo(path).size(), sizeBefore);
    Database db = Database::open(path);
    EXPECT_EQ(db.integrityCheck(), QString());
    // The summary has one row for each of the two invoices.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM FATURA_OZET").toInt(), 2);
}

TEST_F(Repair, EmptyInvoiceTableGivesNoInvoiceLines) {
    EXPECT_TRUE(run());
    // mid skips the upgrade lines; with no invoices, the summary phase writes only its start and
    // end lines.
    EXPECT_EQ(recorder.lines.mid(kUpgradeLines.size()),
              (QStringList{"Fatura özet tablosu oluşturulmaya başladı...", "Fatura özet tablosu oluşturuldu.",
                           "Veritabanı onarılmaya başladı...", "Veritabanı onarımı tamamlandı."}));
}

TEST_F(Repair, ACheckOrCompactionThatFailsLeavesTheDatabaseWhole) {
    invoice("A", 1);
    // Because the first run has already upgraded the file and built the summary, a second run has
    // nothing left to change before the check and compaction.
    ASSERT_TRUE(run());  // upgrade and summary done, so the failing run changes nothing before compaction
    const struct {
        const char* failing;
        QString told;  // the line that says why
        QString last;
    } cases[] = {
        // The check comes before any change: the run stops there.
        {"check", "Veritabanı açılamadı, onarım yapılmadı: Diskte yer kalmadı.",
         "Veritabanı açılamadı, onarım yapılmadı: Diskte yer kalmadı."},
        {"compact", "Veritabanı onarılamadı: Diskte yer kalmadı.", "Veritabanı dosyası olduğu gibi bırakıldı."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        const QStringList before = dump(path);
        // The hook throws a disk-full DbError only at the named step and lets every other step
        // pass.
        repairStepHook() = [&](const QString& step) {
            if (step == QLatin1String(c.failing)) throw DbError(DbError::Io, "Diskte yer kalmadı.");
        };
        EXPECT_FALSE(run());
        // The hook is cleared before the checks below, so the dumps and integrity check run
        // without it.
        repairStepHook() = nullptr;
        EXPECT_FALSE(recorder.lines.contains("Veritabanı onarımı tamamlandı."));
        EXPECT_EQ(recorder.lines.last(), c.last);
        // filter matches by substring; the reason must appear in exactly one line.
        EXPECT_EQ(recorder.lines.filter(c.told).size(), 1);
        EXPECT_FALSE(QFile::exists(dir.file("fatura01.mdb")));
        // The dump is taken again for each case, so each case is compared with the state just
        // before its own run.
        EXPECT_EQ(dump(path), before);
        EXPECT_EQ(Database::open(path).integrityCheck(), QString());
    }
}

// A database on a disk of its own with no room for the compaction's journal:
// the run names the file and says in Turkish why, and the file stays whole.
TEST_F(Repair, ADiskWithoutRoomToCompactIsNamedAndTheFileStaysWhole) {
    {
        Database db = Database::open(path);
        // This adds 4000 customers, each with a 200-character hex name, making the file far larger
        // than the 16 KiB of spare room the small disk gets.
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                   "INSERT INTO MUSTERI (KODU, ADI_SOYADI) SELECT 'K' || i, hex(randomblob(100)) FROM n");
    }
    const SmallDisk disk(QFileInfo(path).size() + 16 * 1024);
    // Where the small disk cannot be mounted, the test is skipped with the reason SmallDisk gives.
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    const QString database = disk.file("FATURA.MDB");
    ASSERT_TRUE(QFile::copy(path, database));
    const QStringList before = dump(database);
    try {
        // compactDatabase must throw RepairError here; if it returns, the test fails.
        compactDatabase(database);
        ADD_FAILURE() << "the compaction did not fail";
    } catch (const RepairError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'%1' sıkıştırılamadı: diskte yer kalmadı (%2)")
                                   .arg(database, QString::fromStdString(std::generic_category().message(ENOSPC))));
    }
    EXPECT_EQ(dump(database), before);
    EXPECT_EQ(Database::open(database).integrityCheck(), QString());
}

// Another program on the same file (a second copy, the sqlite3 tool) keeps
// its connection: what it commits during the run and after it stays in the file.
TEST_F(Repair, AConnectionOpenedBeforeTheRunKeepsWritingToTheSameFile) {
    invoice("A", 1);
    // This connection is opened before the run and stays open through it.
    Database other = Database::open(path);
    repairStepHook() = [&](const QString& step) {
        // At the compact step, the older connection commits a row while the run is still going.
        if (step == QLatin1String("compact")) other.insert("MUSTERI", {{"KODU", "SIRADA"}});
    };
    EXPECT_TRUE(run());
    repairStepHook() = nullptr;
    // A second row is written after the run, through the same old connection.
    other.insert("MUSTERI", {{"KODU", "SONRA"}});
    Database db = Database::open(path);
    // A fresh connection finds both rows in order, so what the old connection wrote reached the
    // file at path, both during compaction and after it.
    const RecordSet rs = db.query("SELECT KODU FROM MUSTERI WHERE KODU IN ('SIRADA', 'SONRA') ORDER BY rowid");
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.text(0, "KODU"), "SIRADA");
    EXPECT_EQ(rs.text(1, "KODU"), "SONRA");
    EXPECT_EQ(db.integrityCheck(), QString());
}

// A connection that holds the file makes the run wait a little, then stop
// before any change with one line that says why.
TEST_F(Repair, AnotherConnectionHoldingTheDatabaseStopsTheRunBeforeAnyChange) {
    // Here dump(path) differs from before if the run wrote anything at all.
    invoice("A", 1);  // no summary row yet: a run that went on would write one
    const QStringList before = dump(path);
    const QString inUse = "Veritabanı dosyası başka bir program tarafından kullanılıyor (" + path + ").";
    const struct {
        const char* what;
        const char* hold;
        QString line;
    } cases[] = {{"write transaction", "BEGIN IMMEDIATE; INSERT INTO MUSTERI (KODU) VALUES ('YAZAN');", inUse},
                 {"reader", "BEGIN; SELECT count(*) FROM FATURALAR;", inUse},
                 // Here even the settings, kept in the same file, cannot be read.
                 {"exclusive lock", "BEGIN EXCLUSIVE;",
                  "Ayarlar okunamadı: Veritabanı dosyası başka bir işlem tarafından kilitlenmiş."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sqlite3* holder = nullptr;
        // The lock is held through the raw SQLite API, as a program outside the database layer
        // would hold it.
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, c.hold, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(run());
        // The transaction is rolled back and the connection closed before the checks, so the dump
        // below can read the file.
        EXPECT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(holder);

        // The single line is also the single error reported.
        ASSERT_EQ(recorder.lines.size(), 1);
        // startsWith allows extra detail after the expected text.
        EXPECT_TRUE(recorder.lines[0].startsWith(c.line)) << recorder.lines[0].toStdString();
        EXPECT_EQ(recorder.errors, recorder.lines);
        EXPECT_EQ(dump(path), before);
    }
    // Once the file is free, the run goes through.
    EXPECT_TRUE(run());
    EXPECT_EQ(recorder.lines.last(), "Veritabanı onarımı tamamlandı.");
}

// The compaction writes no file beside the database: whatever has the name an
// earlier version's compacted copy had is the user's, and stays as it is:
// a file kept there, or another copy's working database while it runs on it.
TEST_F(Repair, AFileNamedLikeAnOldCompactedCopyIsLeftAsItIs) {
    auto bytes = [](const QString& file) {
        QFile f(file);
        // bytes() returns an empty array if the file cannot be opened; the non-empty assert below
        // keeps a missing file from passing as unchanged.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    invoice("A", 1);
    const struct {
        const char* name;
        bool heldByAnotherCopy;
    } cases[] = {{"FATURA01.MDB", false}, {"fatura01.mdb", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.file(c.name);
        std::unique_ptr<ProgramCopy> other;
        if (c.heldByAnotherCopy) {
            // The other copy works on a real database that contains the customer DIGER; its own
            // settings database, made in a separate folder, points veritabani at that file.
            writeFactoryDatabase(file);
            Database::openOther(file).insert("MUSTERI", {{"KODU", "DIGER"}});
            TempFolder factory;
            writeFactoryDatabase(factory.file("fabrika.mdb"));
            Database::openOther(factory.file("fabrika.mdb")).execute("UPDATE AYARLAR SET veritabani=?", {file});
            other = std::make_unique<ProgramCopy>(QStringLiteral(BELGEON_PROGRAM), otherFolder.file(c.name),
                                                  factory.file("fabrika.mdb"));
            // The assert prints the other copy's errors if it fails to start.
            ASSERT_TRUE(other->start(file)) << other->errors();
        } else {
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
            kept.write("a copy the shop keeps, not a database");
        }
        const QByteArray before = bytes(file);
        ASSERT_FALSE(before.isEmpty());

        EXPECT_TRUE(run());
        EXPECT_EQ(recorder.lines.last(), "Veritabanı onarımı tamamlandı.");
        EXPECT_EQ(bytes(file), before);
        if (other) {
            // The lock file still exists, so the run did not take over the database the other copy
            // is using.
            EXPECT_TRUE(QFileInfo::exists(databaseLockPath(file)));  // the other copy still holds it
            other->end();
        }
        // The file and its lock are removed so that the next case starts with neither in place.
        QFile::remove(file);
        QFile::remove(databaseLockPath(file));
    }
    // The repaired database at path still holds its single invoice.
    EXPECT_EQ(Database::open(path).scalar("SELECT count(*) FROM FATURALAR").toInt(), 1);
}

TEST_F(Repair, ADatabaseOutsideTheProgramFolderIsCompactedInItsOwnFolder) {
    TempFolder elsewhere;
    const QString outside = elsewhere.file("defter.db");
    writeFactoryDatabase(outside);
    {
        Database db = Database::open(path);
        // The settings point the run at a database in another folder, by absolute path.
        db.execute("UPDATE AYARLAR SET veritabani=?", {outside});
    }
    EXPECT_TRUE(run());
    EXPECT_FALSE(QFile::exists(elsewhere.file("fatura01.mdb")));
    EXPECT_FALSE(QFile::exists(dir.file("fatura01.mdb")));
    // A settings value read from the outside file after the run shows that it still opens as a
    // database.
    EXPECT_EQ(Database::open(outside).scalar("SELECT dizaynadi FROM AYARLAR").toString(), "DIZAYN.TXT");
}

TEST_F(Repair, APathThatIsNotADatabaseStopsBeforeAnyChange) {
    const struct {
        const char* setting;
        QByteArray content;
    } cases[] = {{"notes.txt", "just some text, longer than a header would be............................"},
                 {"missing.mdb", QByteArray()}};
    for (const auto& c : cases) {
        if (!c.content.isEmpty()) {
            QFile f(dir.file(c.setting));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        {
            Database db = Database::open(path);
            // The setting is a bare file name, and these files are created in the program folder,
            // so the name is taken relative to that folder.
            db.execute("UPDATE AYARLAR SET veritabani=?", {QString::fromLatin1(c.setting)});
        }
        EXPECT_FALSE(run());
        ASSERT_EQ(recorder.lines.size(), 1) << c.setting;
        EXPECT_TRUE(recorder.lines[0].startsWith("Veritabanı açılamadı, onarım yapılmadı: ")) << c.setting;
        ASSERT_EQ(recorder.errors.size(), 1);
        if (!c.content.isEmpty()) {
            QFile f(dir.file(c.setting));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content);
        } else {
            // The run never creates the missing file.
            EXPECT_FALSE(QFile::exists(dir.file(c.setting)));
        }
    }
}

TEST_F(Repair, ADamagedDatabaseIsLeftAlone) {
    {
        Database db = Database::open(path);
        db.execute("CREATE TABLE filler(x TEXT)");
        db.execute("CREATE INDEX filler_x ON filler(x)");
        Database::Transaction tx(db);
        // 2000 rows with values i * 7919 give the index more than one page.
        for (int i = 0; i < 2000; ++i) db.execute("INSERT INTO filler VALUES (?)", {QString::number(i * 7919)});
        tx.commit();
    }
    // Scramble one page of the index: the file opens, the check finds the damage.
    Database probe = Database::open(path);
    // The root page and page size are read first, and then the connection is closed by moving it
    // into a scope that ends at once, so nothing holds the file while QFile writes to it.
    const qint64 root = probe.scalar("SELECT rootpage FROM sqlite_master WHERE name='filler_x'").toLongLong();
    const qint64 pageSize = probe.scalar("PRAGMA page_size").toLongLong();
    { Database closing = std::move(probe); }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Page n starts at (n - 1) * pageSize; for example, root 5 with 4096-byte pages starts at
    // 16384, and +8 leaves the page's first 8 bytes alone while the remaining 4088 are overwritten
    // with 0x7f.
    f.seek((root - 1) * pageSize + 8);
    f.write(QByteArray(int(pageSize) - 8, '\x7f'));
    f.close();
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The whole damaged file is kept as bytes, so the check after the run is a byte-for-byte
    // comparison.
    const QByteArray bytes = copy.readAll();
    copy.close();

    EXPECT_FALSE(run());
    ASSERT_EQ(recorder.lines.size(), 1);
    // Either refusal is accepted, because the damage may be found when the file is opened or by
    // the check.
    EXPECT_TRUE(recorder.lines[0].startsWith("Veritabanı bütünlük denetiminden geçemedi, dosyaya dokunulmadı") ||
                recorder.lines[0].startsWith("Veritabanı açılamadı, onarım yapılmadı"))
        << recorder.lines[0].toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// The shop's decimals, rounding digits and quantity switch survive a repair;
// a field the row lacks (an older file) or one the program cannot read takes
// the default. The summary of an invoice that holds no money rules of its own
// (lines imported from a workbook) is rebuilt with the settings as the shop
// keeps them: 97,55 at VAT 18 is 115,11, rounded to whole lira 115 (without
// decimals the boxes show 98 and 18: 116).
TEST_F(Repair, TheShopsDecimalsRoundingAndQuantitySwitchSurvive) {
    struct Case {
        const char* name;
        // This is the SQL assignment applied to the settings row, or nullptr when the three
        // columns are to be dropped.
        const char* assignment;  // of the settings row before the repair; nullptr: the row lacks the three fields
        int decimals;
        const char* roundingDigits;
        bool decimalQuantities;
        const char* grandTotal;  // the rebuilt summary row's, Turkish form
    };
    // Every case whose values are empty, unreadable, negative or out of range expects the
    // defaults: 2 decimals, rounding digits "1", quantity switch off (except where miktar_kurus =
    // 1 is readable), and a grand total of 115,10.
    const Case cases[] = {
        {"a shop's own", "kurus = 3, yuvarlama_hanesi = '0', miktar_kurus = 1", 3, "0", true, "115,000"},
        {"no decimals, nine digits", "kurus = 0, yuvarlama_hanesi = '9', miktar_kurus = 0", 0, "9", false, "116"},
        {"empty", "kurus = NULL, yuvarlama_hanesi = '', miktar_kurus = NULL", 2, "1", false, "115,10"},
        {"unreadable", "kurus = 25, yuvarlama_hanesi = 'x', miktar_kurus = ''", 2, "1", false, "115,10"},
        {"negative", "kurus = -1, yuvarlama_hanesi = '-', miktar_kurus = 1", 2, "1", true, "115,10"},
        {"more decimals than the settings take", "kurus = 16, yuvarlama_hanesi = '1', miktar_kurus = 0", 2, "1", false,
         "115,10"},
        {"a fraction of decimals", "kurus = '2,5', yuvarlama_hanesi = '1', miktar_kurus = 0", 2, "1", false, "115,10"},
        {"lacking the fields", nullptr, 2, "1", false, "115,10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh factory database, so one case's changes never reach the
        // next.
        QFile::remove(path);
        writeFactoryDatabase(path);
        {
            Database db = Database::open(path);
            db.execute("DELETE FROM FATURALAR");
            // The amount is stored in the form localeForm gives, and the expected total at the end
            // is compared in the same form.
            db.insert("FATURALAR", {{"serino", "A"}, {"FATURANO", 1}, {"musterikodu", "K1"}, {"TUTAR", localeForm("97,55")},
                                    {"vergi_orani", "18"}, {"alis_satis", "S"}});
            // Rounding is switched on in every case, so the rounding digits affect the rebuilt
            // total.
            db.execute("UPDATE AYARLAR SET yuvarla = 1");
            if (c.assignment) {
                db.execute(QStringLiteral("UPDATE AYARLAR SET %1").arg(QLatin1String(c.assignment)));
            } else {
                // Dropping the three columns gives a settings row like an older file's, which
                // lacks the fields entirely.
                for (const char* f : {"kurus", "yuvarlama_hanesi", "miktar_kurus"})
                    db.execute(QStringLiteral("ALTER TABLE AYARLAR DROP COLUMN %1").arg(QLatin1String(f)));
            }
        }
        // On failure, all of the run's lines are printed.
        EXPECT_TRUE(run()) << recorder.lines.join('\n').toStdString();
        Database db = Database::open(path);
        const RecordSet s = db.query("SELECT kurus, yuvarlama_hanesi, miktar_kurus FROM AYARLAR WHERE id=1");
        ASSERT_EQ(s.rowCount(), 1);
        EXPECT_EQ(s.value(0, "kurus").toInt(), c.decimals);
        EXPECT_EQ(s.text(0, "yuvarlama_hanesi"), c.roundingDigits);
        EXPECT_EQ(s.value(0, "miktar_kurus").toBool(), c.decimalQuantities);
        EXPECT_EQ(db.scalar("SELECT geneltoplam FROM FATURA_OZET").toString(), localeForm(c.grandTotal));
    }
}
