#include "maintenance/backup.h"

#include "db/program_folder.h"
#include "db/stored_values.h"
#include "platform/database/database_lock.h"

#include "file_faults.h"
#include "fixtures.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <system_error>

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
    QList<int> counts;  // the files done, as each question told them
    const BackupResult r = runBackup(request(program.file("FATURA.MDB")), [&](int done, int total) {
        EXPECT_LE(done, total);
        if (counts.isEmpty() || counts.last() != done) counts << done;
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
    EXPECT_EQ(counts, QList<int>({0, 1, 2, 3}));  // the start and one per file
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

// Every entry under `folder`, links not followed.
static QStringList everythingUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A target is judged where it really lies, also when the folder it names does
// not exist yet: links and ".." into the program folder are refused, and
// nothing is written anywhere.
TEST_F(Backup, ATargetInsideTheProgramFolderByAnyNameIsRefused) {
    TempFolder elsewhere;
    const QString links = elsewhere.path();
    ASSERT_EQ(::symlink(QFile::encodeName(program.path()).constData(),
                        QFile::encodeName(links + "/plink").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(program.file("DIZAYNLAR")).constData(),
                        QFile::encodeName(links + "/dlink").constData()), 0);
    const QString programName = QFileInfo(program.path()).fileName();
    const QStringList before = everythingUnder(program.path());
    const QStringList outsideBefore = everythingUnder(links);
    const struct {
        const char* what;
        QString target;
    } cases[] = {
        {"the program folder itself", program.path()},
        {"a folder of it through a link", links + "/plink/DIZAYNLAR"},
        {"a missing folder under a link to it", links + "/plink/yeni klasör"},
        {"missing folders under a link to it", links + "/plink/yeni/alt klasör"},
        {"a missing folder gone back with ..", links + "/plink/yeni/../yedek"},
        {".. out of a linked folder of it", links + "/dlink/../yedek"},
        {".. after a missing folder of a linked one", links + "/dlink/yok/../../yedek"},
        {".. from beside it", program.path() + "/../" + programName + "/yedek"},
        {"a missing folder straight in it", program.file("yeni klasör")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackupRequest req = request(program.file("FATURA.MDB"));
        req.targetFolder = c.target;
        const BackupResult r = runBackup(req);
        EXPECT_EQ(r.status, BackupResult::Failed);
        EXPECT_EQ(r.error, "Yedekleme yeri program klasörünün içinde olamaz.");
        EXPECT_EQ(everythingUnder(program.path()), before);
        EXPECT_EQ(everythingUnder(links), outsideBefore);
    }

    // A missing folder under a link that leads outside it: a backup as any other.
    ASSERT_EQ(::symlink(QFile::encodeName(links).constData(), QFile::encodeName(links + "/olink").constData()), 0);
    BackupRequest outside = request(program.file("FATURA.MDB"));
    outside.targetFolder = links + "/olink/yeni klasör";
    const BackupResult r = runBackup(outside);
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_EQ(everythingUnder(program.path()), before);
    EXPECT_EQ(dump(links + "/yeni klasör/" + QFileInfo(r.backupFolder).fileName() + "/FATURA.MDB"),
              dump(program.file("FATURA.MDB")));
}

// A bind mount of a folder at another place, undone when it goes.
class BindMount {
public:
    BindMount(const QString& folder, const QString& at) : at_(at) {
        QDir().mkpath(at);
        if (::mount(QFile::encodeName(folder).constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND,
                    nullptr) == 0)
            mounted_ = true;
        else
            why_ = QStringLiteral("a bind mount cannot be made here (%1); run the test as root")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~BindMount() {
        if (mounted_) ::umount2(QFile::encodeName(at_).constData(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }

private:
    QString at_;
    bool mounted_ = false;
    QString why_;
};

// The current folder for a while.
class InFolder {
public:
    explicit InFolder(const QString& folder) : former_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(former_); }

private:
    QString former_;
};

// Targets by other names than their real place, around a program folder
// `prog` beside a folder `dis`: a link out of the program folder followed by
// "..", a link to it followed by "..", relative paths, a link to it, and a
// bind mount of it. Each is refused with nothing left anywhere, or backed up
// whole in the one folder the system reads by that name, and nowhere else.
TEST(BackupTarget, IsWhereTheSystemReadsItAndNeverInTheProgramFolder) {
    TempFolder root;
    const QString prog = root.file("prog"), dis = root.file("dis");
    QDir().mkpath(prog);
    QDir().mkpath(dis + "/derin");
    QDir().mkpath(root.file("baglar"));
    setProgramFolder(prog);
    struct Reset {
        ~Reset() { setProgramFolder({}); }
    } reset;
    writeFactoryDatabase(prog + "/FATURA.MDB");
    writeFile(prog + "/DIZAYNLAR/DIZAYN.TXT", "\"Arial\"\r\n");
    auto link = [](const QString& to, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()), 0);
    };
    link(dis + "/derin", prog + "/ortak");        // out of the program folder
    link(prog, root.file("baglar/plink"));         // to the program folder
    const QString finalName = kBackupFolderPrefix + backupTimeStamp(QDateTime(QDate(2012, 5, 30), QTime(14, 25, 36)));
    const QString refused = QStringLiteral("Yedekleme yeri program klasörünün içinde olamaz.");
    const struct {
        const char* what;
        QString typed;
        QString cwd;     // the current folder, for a relative target
        QString lands;   // the folder the system reads; empty: refused
        QString made;    // the outermost folder the run makes there
        bool mount = false;
    } cases[] = {
        {"a link out of the program folder, then ..", prog + "/ortak/../yedek yeri", {}, dis + "/yedek yeri",
         dis + "/yedek yeri"},
        {"a link to the program folder, then ..", root.file("baglar/plink/../disari"), {}, root.file("disari"),
         root.file("disari")},
        {"a link to the program folder, then .. into it", root.file("baglar/plink/../prog/yedek"), {}, {}, {}},
        {"a relative path", "göreli/alt", dis, dis + "/göreli/alt", dis + "/göreli"},
        {"a relative path through a link to the program folder", "plink/yeni", root.file("baglar"), {}, {}},
        {"a relative path from inside the program folder", "yedek", prog, {}, {}},
        {"a second name of the program folder", root.file("baglar/plink/yeni/alt"), {}, {}, {}},
        {"a bind mount of the program folder", root.file("bagli/yedek"), {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<BindMount> mount;
        if (c.mount) {
            mount.emplace(prog, root.file("bagli"));
            // The last row: the others have run.
            if (!mount->mounted()) GTEST_SKIP() << mount->why().toStdString();
        }
        const QStringList before = everythingUnder(root.path());
        std::optional<InFolder> in;
        if (!c.cwd.isEmpty()) in.emplace(c.cwd);
        const BackupResult r = runBackup({c.typed, prog, prog + "/FATURA.MDB",
                                          QDateTime(QDate(2012, 5, 30), QTime(14, 25, 36))});
        in.reset();
        const QStringList after = everythingUnder(root.path());
        if (c.lands.isEmpty()) {
            EXPECT_EQ(r.status, BackupResult::Failed);
            EXPECT_EQ(r.error, refused);
            EXPECT_EQ(after, before);
            continue;
        }
        ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
        EXPECT_EQ(r.backupFolder, c.lands + "/" + finalName);
        EXPECT_EQ(dump(c.lands + "/" + finalName + "/FATURA.MDB"), dump(prog + "/FATURA.MDB"));
        EXPECT_EQ(readFile(c.lands + "/" + finalName + "/DIZAYNLAR/DIZAYN.TXT"), "\"Arial\"\r\n");
        // Nothing anywhere else: every new entry is under what the run made there.
        const QString made = QDir(root.path()).relativeFilePath(c.made);
        for (const QString& entry : after) {
            if (!before.contains(entry))
                EXPECT_TRUE(entry == made || entry.startsWith(made + "/")) << entry.toStdString();
        }
        QDir(c.made).removeRecursively();
        EXPECT_EQ(everythingUnder(root.path()), before);
    }
}

// A run that does not finish, failed or cancelled, removes all it made: the
// unfinished copy and the folders it made for the target. A cancel is heard
// within a large file, not only between files, and says so.
TEST_F(Backup, ARunThatDoesNotFinishLeavesNothingBehind) {
    // Large and sparse: asked within it after every buffer.
    {
        QFile big(program.file("arsiv.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(64) << 20));
    }
    const QString missing = target.file("yeni/alt klasör");
    const struct {
        const char* what;
        QString database;
        std::function<bool(int done, int asked)> goOn;  // `asked`: questions with this `done`
        BackupResult::Status status;
    } cases[] = {
        {"a database outside that is not there", target.file("yok/defter.db"), [](int, int) { return true; },
         BackupResult::Failed},
        {"cancelled at the start", program.file("FATURA.MDB"), [](int, int) { return false; },
         BackupResult::Cancelled},
        {"cancelled after a file", program.file("FATURA.MDB"), [](int done, int) { return done < 1; },
         BackupResult::Cancelled},
        {"cancelled within a large file", program.file("FATURA.MDB"), [](int, int asked) { return asked < 3; },
         BackupResult::Cancelled},
    };
    const QStringList before = everythingUnder(target.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackupRequest req = request(c.database);
        req.targetFolder = missing;
        int lastDone = -1, asked = 0;
        const BackupResult r = runBackup(req, [&](int done, int total) {
            if (total == 0) return c.goOn(0, 1);  // the folder being listed
            asked = done == lastDone ? asked + 1 : 1;
            lastDone = done;
            return c.goOn(done, asked);
        });
        EXPECT_EQ(r.status, c.status) << r.error.toStdString();
        EXPECT_EQ(r.leftBehind, QString());
        EXPECT_EQ(everythingUnder(target.path()), before);
    }
}

// A walk that would never end or would list too much: a link to a system or
// device folder is named and not entered; past the entry limit the folder it
// is met in stops there, named, and the backup holds what came before.
TEST_F(Backup, AWalkIntoASystemFolderOrAHugeTreeIsStoppedAndNamed) {
    struct Limit {
        explicit Limit(int n) : saved(backupEntryLimit()) { backupEntryLimit() = n; }
        ~Limit() { backupEntryLimit() = saved; }
        int saved;
    };
    const struct {
        const char* what;
        std::function<void()> make;
        int limit;
        QString leftOut;
        int copiedAtMost;  // entries in the backup, folders included
    } cases[] = {
        {"a link to /proc", [&] { ASSERT_EQ(::symlink("/proc", QFile::encodeName(program.file("SURECLER")).constData()), 0); },
         kBackupEntryLimit, "SURECLER: sistem klasörü; okunmadı", 10},
        {"a link to /sys", [&] { ASSERT_EQ(::symlink("/sys", QFile::encodeName(program.file("AYGITLAR")).constData()), 0); },
         kBackupEntryLimit, "AYGITLAR: sistem klasörü; okunmadı", 10},
        {"a link to /dev",
         [&] { ASSERT_EQ(::symlink("/dev", QFile::encodeName(program.file("DEV")).constData()), 0); },
         kBackupEntryLimit, "DEV: aygıt klasörü; okunmadı", 10},
        {"a link to /dev/shm",
         [&] { ASSERT_EQ(::symlink("/dev/shm", QFile::encodeName(program.file("ORTAK")).constData()), 0); },
         kBackupEntryLimit, "ORTAK: aygıt klasörü; okunmadı", 10},
        {"a tree past the limit",
         [&] {
             for (int i = 0; i < 300; ++i) writeFile(program.file(QStringLiteral("YIGIN/%1.txt").arg(i, 3, 10, QChar(u'0'))), "a");
         },
         40, "YIGIN: yedeklenecek girdi sayısı 40 sınırına ulaştı; bu klasörün geri kalanı yedeklenmedi",
         40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(program.path()).removeRecursively();
        QDir().mkpath(program.path());
        writeFactoryDatabase(program.file("FATURA.MDB"));
        writeFile(program.file("DIZAYNLAR/DIZAYN.TXT"), "\"Arial\"\r\n");
        c.make();
        const Limit limit(c.limit);
        TempFolder into;
        BackupRequest req = request(program.file("FATURA.MDB"));
        req.targetFolder = into.path();
        const BackupResult r = runBackup(req);
        ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
        EXPECT_EQ(r.leftOut, QStringList{c.leftOut});
        int copied = 0;
        for (QDirIterator it(r.backupFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++copied;
        EXPECT_LE(copied, c.copiedAtMost);
        EXPECT_EQ(readFile(r.backupFolder + "/DIZAYNLAR/DIZAYN.TXT"), "\"Arial\"\r\n");
    }
}

TEST_F(Backup, AFolderOfTheSameNameIsNeverAddedTo) {
    // An unfinished folder an earlier run left, and a final one of the same time.
    const QString finalName = kBackupFolderPrefix + backupTimeStamp(request({}).when);
    const QString earlier = target.file(finalName + kUnfinishedBackupMark + "abc123");
    writeFile(earlier + "/FATURA.MDB", "yarım");
    BackupResult r = runBackup(request(program.file("FATURA.MDB")));
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_EQ(readFile(earlier + "/FATURA.MDB"), QByteArray("yarım"));  // not taken for this run's own
    EXPECT_EQ(dump(r.backupFolder + "/FATURA.MDB"), dump(program.file("FATURA.MDB")));

    writeFile(r.backupFolder + "/kendi.txt", "kullanıcının");
    r = runBackup(request(program.file("FATURA.MDB")));
    EXPECT_EQ(r.status, BackupResult::Failed);
    EXPECT_TRUE(r.error.contains("zaten var")) << r.error.toStdString();
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    EXPECT_EQ(readFile(target.file(finalName + "/kendi.txt")), QByteArray("kullanıcının"));
}

// The folder the backup goes into can be written but not read: the backup is
// renamed to its finished name, then the folder's own entry cannot be written
// to the disk. The backup is done, whole, and the run says so with a warning.
TEST_F(Backup, ABackupRenamedIsDoneWhenItsFolderCannotBeWrittenToTheDiskAfter) {
    const PermissionsApply permissions;
    ASSERT_TRUE(permissions.ok());
    ASSERT_EQ(::chmod(QFile::encodeName(target.path()).constData(), 0300), 0);
    const BackupResult r = runBackup(request(program.file("FATURA.MDB")));
    ::chmod(QFile::encodeName(target.path()).constData(), 0700);

    const QString finalName = kBackupFolderPrefix + backupTimeStamp(request({}).when);
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_EQ(r.error, QString());
    EXPECT_EQ(r.backupFolder, target.file(finalName));
    EXPECT_TRUE(r.warning.contains(QStringLiteral("'%1' açılamadı: okuma izni yok (%2)")
                                       .arg(target.path(), QString::fromStdString(
                                                               std::generic_category().message(EACCES)))))
        << r.warning.toStdString();
    // Nothing removed it: it is the only folder there, and whole.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{finalName});
    EXPECT_EQ(readFile(r.backupFolder + "/DIZAYNLAR/DIZAYN.TXT"), "\"Arial\"\r\n");
    EXPECT_EQ(readFile(r.backupFolder + "/form.jpg"), QByteArray(5000, 'j'));
    EXPECT_EQ(dump(r.backupFolder + "/FATURA.MDB"), dump(program.file("FATURA.MDB")));
}

// A disk of its own with room for all but one file, the biggest, which
// fills it part way through: the run names that file and the cause in
// Turkish, and leaves nothing on the disk.
TEST_F(Backup, ADiskThatFillsDuringTheCopyIsNamedAndLeftEmpty) {
    constexpr qint64 kRoom = 1536 * 1024;
    constexpr int kBig = 3 * 1024 * 1024;
    const QString full = QString::fromStdString(std::generic_category().message(ENOSPC));
    const QString programFolder = QFileInfo(program.path()).canonicalFilePath();
    const struct {
        const char* what;
        std::function<void()> grow;
        std::function<bool(const QString& error, const QString& work)> told;
    } cases[] = {
        {"a picture", [&] { writeFile(program.file("DIZAYNLAR/resim.jpg"), QByteArray(kBig, 'r')); },
         [&](const QString& error, const QString& work) {
             return error == QStringLiteral("'%1/DIZAYNLAR/resim.jpg' yazılamadı: diskte yer kalmadı (%2)").arg(work, full);
         }},
        {"the database",
         [&] {
             Database db = Database::open(program.file("FATURA.MDB"));
             db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                        "INSERT INTO MUSTERI (KODU, ADI_SOYADI) SELECT 'K' || i, hex(randomblob(100)) FROM n",
                        {kBig / 200});
         },
         [&](const QString& error, const QString&) {
             return error == QStringLiteral("'%1/FATURA.MDB' yedeklenemedi: diskte yer kalmadı (%2)")
                                 .arg(programFolder, full);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(program.file("DIZAYNLAR/resim.jpg"));
        QFile::remove(program.file("FATURA.MDB"));
        writeFactoryDatabase(program.file("FATURA.MDB"));
        c.grow();
        const SmallDisk disk(kRoom);
        if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
        BackupRequest req = request(program.file("FATURA.MDB"));
        req.targetFolder = disk.path();
        QString work;  // the unfinished folder, seen as the copy goes
        const BackupResult r = runBackup(req, [&](int, int) {
            const QStringList made = QDir(disk.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (!made.isEmpty()) work = disk.file(made.first());
            return true;
        });
        EXPECT_EQ(r.status, BackupResult::Failed);
        EXPECT_TRUE(work.contains(kUnfinishedBackupMark)) << work.toStdString();
        EXPECT_TRUE(c.told(r.error, work)) << r.error.toStdString();
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
}

// Backups killed at moments spread over the copy of a database large enough
// that the copy goes in many steps: a folder with a final name opens whole,
// with every row and nothing beside its database; every other says it is
// unfinished. The child waits at each progress report, so each kill lands
// inside the copy whatever the machine's speed.
TEST(BackupKilled, AFolderNamedFinishedIsWholeAndAnyOtherSaysItIsNot) {
    TempFolder program, target;
    const QString database = program.file("FATURA.MDB");
    writeFactoryDatabase(database);
    constexpr int kRows = 60000;
    {
        Database db = Database::open(database);
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO MUSTERI (KODU, ADI_SOYADI) SELECT 'K' || i, hex(randomblob(400)) FROM n",
                   {kRows});
    }
    writeFile(program.file("DIZAYNLAR/DIZAYN.TXT"), "\"Arial\"\r\n");

    const qint64 firstSecond = QDateTime(QDate(2026, 12, 13), QTime(11, 20, 0)).toSecsSinceEpoch();
    // Runs a backup stamped N seconds on, answering its progress reports; at
    // report number stopAt (counted from 0) it is killed while it waits.
    // Returns how many reports it made.
    auto run = [&](int n, int stopAt) {
        QProcess child;
        child.start(QStringLiteral(BACKUP_CHILD),
                    {program.path(), target.path(), QString::number(firstSecond + n), "--step"});
        EXPECT_TRUE(child.waitForStarted(10000));
        int reports = 0;
        while (child.state() != QProcess::NotRunning) {
            if (!child.canReadLine() && !child.waitForReadyRead(60000)) break;
            while (child.canReadLine()) {
                child.readLine();
                if (reports++ == stopAt) {
                    child.kill();  // SIGKILL
                    EXPECT_TRUE(child.waitForFinished(10000));
                    return reports;
                }
                child.write("\n");
            }
        }
        child.waitForFinished(60000);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return reports;
    };
    // One whole run, for how many steps a copy takes.
    const int reports = run(0, -1);
    ASSERT_GT(reports, 20) << "the copy should go in many steps";

    constexpr int kKills = 6;
    QList<int> killedAt;
    for (int n = 1; n <= kKills; ++n) {
        // Spread over the run, each a little off its place.
        const double at = (n - 1 + QRandomGenerator::global()->bounded(1.0)) / kKills;
        killedAt << qMin(reports - 1, int(at * reports));
        run(n, killedAt.last());
    }

    int finished = 0, unfinished = 0;
    for (const QString& name : QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString folder = target.file(name);
        if (name.contains(kUnfinishedBackupMark)) {
            EXPECT_TRUE(name.startsWith(kBackupFolderPrefix)) << name.toStdString();
            ++unfinished;
            continue;
        }
        ++finished;
        ASSERT_TRUE(QFileInfo(folder).isDir()) << name.toStdString();
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        EXPECT_EQ(files, QStringList({"DIZAYNLAR/DIZAYN.TXT", "FATURA.MDB"})) << name.toStdString();
        // Opened where it lies, as a restore would.
        Database copy = Database::openOther(folder + "/FATURA.MDB");
        EXPECT_EQ(copy.integrityCheck(), QString()) << name.toStdString();
        EXPECT_EQ(copy.scalar("SELECT COUNT(*) FROM MUSTERI").toInt(), kRows) << name.toStdString();
    }
    QStringList at;
    for (int k : killedAt) at << QString::number(k);
    std::printf("%d progress reports in a whole copy; killed at %s\n", reports, qPrintable(at.join(", ")));
    EXPECT_EQ(finished, 1);  // the whole run
    EXPECT_EQ(unfinished, kKills);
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
