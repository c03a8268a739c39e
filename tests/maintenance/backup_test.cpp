#include "maintenance/backup.h"

#include "db/program_folder.h"
#include "db/stored_values.h"
#include "platform/database/database_lock.h"

#include "fixtures.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        setProgramFolder(program.path());
        writeFactoryDatabase(program.file("FATURA.MDB"));
        writeFile(program.file("DIZAYNLAR/DIZAYN.TXT"), "\"Arial\"\r\n");
        writeFile(program.file("form.jpg"), QByteArray(5000, 'j'));
    }
    void TearDown() override { setProgramFolder({}); }

    BackupRequest request(const QString& database) {
        return {target.path(), program.path(), database, QDateTime(QDate(2012, 5, 30), QTime(14, 25, 36))};
    }

    TempFolder program, target;
};

}  // namespace

TEST(BackupStamp, GeneralDateWithDotsAndSemicolons) {
    const QDate day(2012, 5, 30);
    const QString date = formatTypedDate(day).replace(u'/', u'.');
    EXPECT_EQ(backupTimeStamp(QDateTime(day, QTime(14, 25, 36))), date + " 14;25;36");
    EXPECT_EQ(backupTimeStamp(QDateTime(day, QTime(0, 0))), date);  // midnight: the date alone
    EXPECT_FALSE(backupTimeStamp(QDateTime(day, QTime(9, 5, 1))).contains(u'/'));
    if (dateSeparator() == u'.') EXPECT_EQ(date, "30.05.2012");
}

TEST_F(Backup, CopiesTheProgramFolderWithASnapshotOfTheDatabase) {
    {
        Database db = Database::open(program.file("FATURA.MDB"));
        db.insert("MUSTERI", {{"KODU", "K1"}, {"ADI_SOYADI", "Yedeklenen"}});
    }
    const DatabaseLock running(program.file("FATURA.MDB"));  // the program that runs the backup
    ASSERT_EQ(running.state(), DatabaseLock::State::Held);
    int calls = 0;
    const BackupResult r = runBackup(request(program.file("FATURA.MDB")), [&](int done, int total) {
        EXPECT_LE(done, total);
        ++calls;
        return true;
    });
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.backupFolder).fileName(), kBackupFolderPrefix + backupTimeStamp(request({}).when));
    EXPECT_EQ(r.stamp, backupTimeStamp(request({}).when));
    EXPECT_TRUE(r.externalDatabaseCopy.isEmpty());
    EXPECT_EQ(readFile(r.backupFolder + "/DIZAYNLAR/DIZAYN.TXT"), "\"Arial\"\r\n");
    EXPECT_EQ(readFile(r.backupFolder + "/form.jpg"), QByteArray(5000, 'j'));
    EXPECT_EQ(dump(r.backupFolder + "/FATURA.MDB"), dump(program.file("FATURA.MDB")));
    EXPECT_FALSE(QFileInfo::exists(r.backupFolder + "/FATURA.MDB.lock"));
    EXPECT_EQ(calls, 4);  // the start and one per file
}

TEST_F(Backup, ADatabaseOutsideTheProgramFolderIsCopiedUnderItsOwnName) {
    TempFolder elsewhere;
    for (const char* name : {"defter.db", "FATURA.MDB"}) {
        const QString outside = elsewhere.file(name);
        writeFactoryDatabase(outside);
        {
            Database db = Database::open(outside);
            db.insert("MUSTERI", {{"KODU", "DIS"}, {"ADI_SOYADI", name}});
        }
        BackupRequest req = request(outside);
        req.when = req.when.addSecs(QString(name).size());
        const BackupResult r = runBackup(req);
        ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
        // The same name as the program folder's own database: it must not replace that copy.
        const QString expected = QString(name) == "FATURA.MDB" ? "harici-FATURA.MDB" : name;
        EXPECT_EQ(r.externalDatabaseCopy, expected);
        EXPECT_EQ(dump(r.backupFolder + "/" + expected), dump(outside));
        EXPECT_EQ(dump(r.backupFolder + "/FATURA.MDB"), dump(program.file("FATURA.MDB")));
    }
}

TEST_F(Backup, FailuresSayWhyAndLeaveNoHalfBackup) {
    // A target inside the program folder.
    BackupRequest inside = request(program.file("FATURA.MDB"));
    inside.targetFolder = program.file("DIZAYNLAR");
    BackupResult r = runBackup(inside);
    EXPECT_EQ(r.status, BackupResult::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(r.backupFolder));

    // A target that cannot be made (a file stands where the folder should be).
    writeFile(target.file("dosya"), "x");
    BackupRequest blocked = request(program.file("FATURA.MDB"));
    blocked.targetFolder = target.file("dosya");
    r = runBackup(blocked);
    EXPECT_EQ(r.status, BackupResult::Failed);
    EXPECT_TRUE(r.error.contains("oluşturulamadı")) << r.error.toStdString();

    // A database outside that is not there: the copy fails and what was copied goes.
    r = runBackup(request(target.file("yok/defter.db")));
    EXPECT_EQ(r.status, BackupResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(r.backupFolder));
}

TEST_F(Backup, CancellingStopsTheCopy) {
    const BackupResult r = runBackup(request(program.file("FATURA.MDB")), [](int done, int) { return done < 1; });
    EXPECT_EQ(r.status, BackupResult::Cancelled);
}

TEST_F(Backup, RecordIsStoredInTheSettingsRow) {
    const QString db = program.file("FATURA.MDB");
    storeBackupRecord(db, {"/yedek/yeri", "30.05.2012 14;25;36"});
    const BackupRecord r = readBackupRecord(db);
    EXPECT_EQ(r.folder, "/yedek/yeri");
    EXPECT_EQ(r.stamp, "30.05.2012 14;25;36");
    {
        Database d = Database::open(db);
        d.execute("DELETE FROM AYARLAR");
    }
    EXPECT_THROW(storeBackupRecord(db, {"x", "y"}), DbError);
}
