#include "maintenance/screens/backup_screen.h"
#include "maintenance/screens/folder_chooser.h"
#include "maintenance/screens/repair_screen.h"

#include "maintenance/backup.h"
#include "maintenance/repair.h"
#include "db/program_folder.h"
#include "db/stored_values.h"
#include "platform/files/file_error.h"

#include "file_faults.h"
#include "maintenance/fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class Screens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "maintenance_screens_test";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
    }
    void SetUp() override {
        initDecimalSeparator();
        setProgramFolder(program.path());
        writeFactoryDatabase(program.file("FATURA.MDB"));
    }
    void TearDown() override { setProgramFolder({}); }

    TempFolder program;
    ScriptedDialogs dialogs;
};

// The lines of the progress list as its model holds them.
QStringList items(const QAbstractItemView* list) {
    QStringList out;
    const QAbstractItemModel* m = list->model();
    for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data().toString();
    return out;
}

QAbstractItemView* progressListOf(const RepairScreen& screen) {
    return screen.findChild<QAbstractItemView*>(QStringLiteral("List1"));
}

}  // namespace

TEST_F(Screens, RepairScreenShowsTheRunAndInvalidatesTheSettings) {
    RepairScreen screen;
    EXPECT_EQ(screen.objectName(), "Form20");
    EXPECT_EQ(screen.windowTitle(), "Veritabanı Onarma");
    EXPECT_EQ(screen.size(), QSize(520, 365));
    int invalidations = 0;
    screen.settingsInvalidated = [&] { ++invalidations; };
    screen.currentPrinter = [] { return QString(); };
    screen.installedPrinters = [] { return QStringList(); };
    bool busySeen = false;
    screen.busyChanged = [&](bool busy) { busySeen |= busy; };
    screen.show();

    auto* list = progressListOf(screen);
    auto* start = screen.findChild<QPushButton*>("Command1");
    ASSERT_TRUE(list && start);
    EXPECT_EQ(start->text(), "Başlat");
    EXPECT_TRUE(start->font().bold());
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(items(list).first(), "Fatura tablosuna güncel alanlar ekleniyor...");
    EXPECT_EQ(items(list).last(), "Veritabanı onarımı tamamlandı.");
    EXPECT_EQ(list->currentIndex().row(), list->model()->rowCount() - 1);
    EXPECT_GE(invalidations, 2);
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A second press empties the list first.
    const int count = list->model()->rowCount();
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(list->model()->rowCount(), count);

    // Esc closes the screen whichever control has the focus.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(Screens, RepairScreenReportsADatabaseThatDoesNotOpen) {
    {
        Database db = Database::open(program.file("FATURA.MDB"));
        db.execute("UPDATE AYARLAR SET veritabani='yok.mdb'");
    }
    RepairScreen screen;
    EXPECT_FALSE(screen.startRepair());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Veritabanı açılamadı"));
    EXPECT_EQ(items(progressListOf(screen)).size(), 1);
    EXPECT_FALSE(items(progressListOf(screen)).contains("Veritabanı onarımı tamamlandı."));
}

// A damaged database: the check's box says what happened in Turkish, shows the
// check's first ten lines and counts the rest, so that it fits on the screen
// (SQLite gives up to a hundred lines); the list shows the same, the file stays.
TEST_F(Screens, RepairScreensCheckFailureFitsOnTheScreen) {
    struct Case {
        int rows;         // of a table whose index points at an empty index's pages
        bool linesCounted;  // more than ten lines: the rest counted
    };
    const Case cases[] = {{2, false}, {200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const QString path = program.file("FATURA.MDB");
        QFile::remove(path);
        writeFactoryDatabase(path);
        {
            Database db = Database::open(path);
            db.execute("CREATE TABLE filler(x TEXT)");
            db.execute("CREATE INDEX filler_x ON filler(x)");
            db.execute("CREATE TABLE unused(x TEXT)");
            db.execute("CREATE INDEX unused_x ON unused(x)");
            for (int i = 0; i < c.rows; ++i) db.execute("INSERT INTO filler VALUES (?)", {QString::number(i)});
            const QVariant emptyIndex = db.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'unused_x'");
            db.execute("PRAGMA writable_schema = ON");
            db.execute("UPDATE sqlite_master SET rootpage = ? WHERE name = 'filler_x'", {emptyIndex});
        }
        const QStringList check = Database::open(path).integrityCheck().split(u'\n');
        ASSERT_EQ(check.size() > 10, c.linesCounted) << check.size();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        dialogs.clear();
        RepairScreen screen;
        screen.currentPrinter = [] { return QString(); };
        screen.installedPrinters = [] { return QStringList(); };
        EXPECT_FALSE(screen.startRepair());
        ASSERT_EQ(dialogs.messages().size(), 1);
        const QString box = dialogs.messages()[0].text;
        QStringList expected = {QStringLiteral("Veritabanı bütünlük denetiminden geçemedi, dosyaya dokunulmadı: "
                                               "denetimin bulduğu sorunlar:")};
        expected << check.mid(0, 10);
        if (c.linesCounted) expected << QStringLiteral("… ve %1 satır daha").arg(check.size() - 10);
        EXPECT_EQ(box.split(u'\n'), expected);
        EXPECT_EQ(items(progressListOf(screen)), QStringList{box});
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
}

// An older database with invoices the rebuild warns about: the list shows every
// line of the run, in order, warnings included, and the selection ends on the last.
TEST_F(Screens, RepairScreenListsEveryLineOfTheRunInOrder) {
    const QString path = program.file("FATURA.MDB");
    QFile::remove(path);
    writeOldestDatabase(path);
    {
        Database db = Database::open(path);
        for (int n = 2; n <= 40; ++n) {
            db.insert("FATURALAR", {{"FATURANO", n}, {"musterikodu", "M2"}, {"ADI_SOYADI", "İkinci Müşteri"},
                                    {"fatura_tarihi", "06.03.2012"}, {"TUTAR", n == 7 ? "on iki" : "12,50"},
                                    {"kdv_tutari", "2,25"}, {"alis_satis", "S"}});
        }
        db.insert("FATURALAR", {{"musterikodu", "M2"}, {"TUTAR", "1,00"}, {"alis_satis", "S"}});
    }
    RepairScreen screen;
    screen.currentPrinter = [] { return QString(); };
    screen.installedPrinters = [] { return QStringList(); };
    screen.show();
    QAbstractItemView* list = progressListOf(screen);
    ASSERT_TRUE(list);
    ASSERT_TRUE(screen.startRepair());

    // The lines as the run gave them before the list showed them in batches.
    QStringList expected = {
        "Fatura tablosuna güncel alanlar ekleniyor...",
        "DIZAYN.TXT: ölçüsü boş alanlar #NULL# olarak yazıldı: Unvan, Adres1, Adres2, VergiDairesi, VergiNo, "
        "MusteriKodu, FaturaNo, IrsaliyeNo, IrsaliyeTarihi, FaturaTarihi, FaturaSaati, UrunAciklamasi, Miktar, Birim, "
        "BirimFiyat, Iskonto, Tutar, UrunKodu, KDVOrani(Kalem), AraToplam, IskontoToplam, KDVOrani, KDVTutari, "
        "KDVMatrah, OzelVergiOran, OzelVergiTutar, Tevkifat, Tevkifat_Tahsil, Masraf, TahsilEdilecekTutar, "
        "FaturaMatrah, GenelToplam, Yaziyla, Dipnot1, Dipnot2, GenelNot, FaturaNotlari",
        "Fatura Dizayn tablosuna güncel alanlar ekleniyor...",
        "Fatura Dizayn tablosuna güncel alanlar eklendi.",
        "IRSALIYE_DIZAYN.TXT: ölçüsü boş alanlar #NULL# olarak yazıldı: Unvan, Adres1, Adres2, VergiDairesi, "
        "VergiNo, MusteriKodu, IrsaliyeNo, IrsaliyeTarihi, IrsaliyeSaati, SevkTarihi, FaturaNo, UrunAciklamasi, "
        "Miktar, Birim, UrunKodu, Dipnot1, Dipnot2, GenelNot, IrsaliyeNotlari",
        "İrsaliye tablosuna güncel alanlar ekleniyor...",
        "Fatura tablosuna güncel alanlar eklendi.",
        "İrsaliye tablosuna güncel alanlar eklendi.",
        "Fatura özet tablosu oluşturulmaya başladı...",
    };
    for (int n = 1; n <= 40; ++n) {
        expected << QStringLiteral("İşlenen fatura no: %1").arg(n);
        if (n == 7) expected << "Uyarı:  7 numaralı faturada okunamayan tutar \"on iki\" 0 sayıldı.";
    }
    expected << "Uyarı: seri ya da fatura numarası boş 1 fatura satırı özete alınmadı."
             << "Fatura özet tablosu oluşturuldu." << "Veritabanı onarılmaya başladı..."
             << "Veritabanı onarımı tamamlandı.";
    EXPECT_EQ(items(list), expected);
    EXPECT_EQ(list->currentIndex().row(), list->model()->rowCount() - 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// A large file: while the run checks and compacts it, writing no lines, the
// window is still painted a few times a second (timers run between paints, as
// they do when the list grows), not frozen until the step ends.
TEST_F(Screens, RepairScreenStaysPaintedWhileItChecksAndCompacts) {
    const QString path = program.file("FATURA.MDB");
    {
        Database db = Database::open(path);
        db.execute("CREATE TABLE ek_veri (id INTEGER PRIMARY KEY, metin TEXT)");
        db.execute("CREATE INDEX ek_veri_metin ON ek_veri (metin)");
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80000) "
                   "INSERT INTO ek_veri (metin) SELECT hex(randomblob(400)) FROM n");
    }
    RepairScreen screen;
    screen.currentPrinter = [] { return QString(); };
    screen.installedPrinters = [] { return QStringList(); };
    screen.show();

    // The run's steps come from the thread that runs it.
    QMutex lock;
    QString step;
    QElapsedTimer inStep;
    QMap<QString, qint64> stepMs;
    repairStepHook() = [&](const QString& name) {
        const QMutexLocker locked(&lock);
        if (!step.isEmpty()) stepMs[step] = inStep.elapsed();
        step = name;
        inStep.start();
    };
    // Another connection of this test tells whether the compaction still holds the file.
    sqlite3* probe = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &probe, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    auto compacting = [&] {
        if (sqlite3_exec(probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return true;
        sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    QMap<QString, int> ticks;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QString now = [&] {
            const QMutexLocker locked(&lock);
            return step;
        }();
        if (now == QLatin1String("check") || (now == QLatin1String("compact") && compacting())) ++ticks[now];
    });
    timer.start(10);
    const bool ok = screen.startRepair();
    timer.stop();
    stepMs[step] = inStep.elapsed();
    repairStepHook() = nullptr;
    sqlite3_close(probe);

    ASSERT_TRUE(ok);
    for (const char* name : {"check", "compact"}) {
        SCOPED_TRACE(name);
        const qint64 ms = stepMs.value(QLatin1String(name));
        ASSERT_GT(ms, 300) << "the step was too short to tell";
        // Painted again and again (a loaded machine stretches the gaps), never once at the end only.
        EXPECT_GE(ticks.value(QLatin1String(name)), 2) << ms << " ms";
    }
    EXPECT_EQ(items(progressListOf(screen)).last(), "Veritabanı onarımı tamamlandı.");
}

TEST_F(Screens, BackupScreenChoosesAFolderAndBacksUp) {
    storeBackupRecord(program.file("FATURA.MDB"), {"/onceki/yer", "01.01.2012 10;00;00"});
    BackupScreen screen;
    EXPECT_EQ(screen.objectName(), "Form14");
    EXPECT_EQ(screen.windowTitle(), "Yedekleme");
    auto* text = screen.findChild<QLineEdit*>("Text1");
    auto* label = screen.findChild<QLabel*>("Label2");
    auto* browse = screen.findChild<QPushButton*>("Command1");
    auto* start = screen.findChild<QPushButton*>("Command2");
    ASSERT_TRUE(text && label && browse && start);
    EXPECT_EQ(text->text(), "/onceki/yer");
    EXPECT_EQ(label->text(), "Son Yedekleme: 01.01.2012 10;00;00");
    EXPECT_EQ(text->accessibleName(), "Yedekleme yapılacak yeri seçin:");
    screen.show();

    // A cancelled choice empties the box; starting then asks for a place.
    dialogs.nextFolder.clear();
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(text->text(), "");
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Yedekleme yapılacak yeri seçmelisiniz");
    EXPECT_EQ(dialogs.messages()[0].title, "Yedekleme");
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);

    TempFolder target;
    dialogs.nextFolder = target.path();
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(text->text(), target.path());
    const QDateTime when(QDate(2012, 5, 30), QTime(14, 25, 36));
    screen.now = [&] { return when; };
    bool wasBusy = false;
    screen.busyChanged = [&](bool busy) {
        if (busy) wasBusy = !browse->isEnabled() && !start->isEnabled();
    };
    dialogs.clear();
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Yedekleme başarıyla yapıldı.");
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(wasBusy);
    EXPECT_TRUE(browse->isEnabled() && start->isEnabled());
    const QString stamp = backupTimeStamp(when);
    EXPECT_TRUE(QFileInfo::exists(target.path() + "/" + kBackupFolderPrefix + stamp + "/FATURA.MDB"));
    const BackupRecord record = readBackupRecord(program.file("FATURA.MDB"));
    EXPECT_EQ(record.folder, target.path());
    EXPECT_EQ(record.stamp, stamp);
    EXPECT_EQ(label->text(), "Son Yedekleme: 01.01.2012 10;00;00");  // shown anew at the next opening

    // Esc closes the screen whichever control has the focus.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(Screens, BackupScreenNamesAnOutsideDatabaseAndAFailure) {
    TempFolder elsewhere, target;
    writeFactoryDatabase(elsewhere.file("defter.db"));
    {
        Database db = Database::open(program.file("FATURA.MDB"));
        db.execute("UPDATE AYARLAR SET veritabani=?", {elsewhere.file("defter.db")});
    }
    BackupScreen screen;
    screen.findChild<QLineEdit*>("Text1")->setText(target.path());
    screen.startBackup();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Yedekleme başarıyla yapıldı.\n"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains("defter.db"));
    // The record goes into the database the settings name.
    EXPECT_EQ(readBackupRecord(elsewhere.file("defter.db")).folder, target.path());

    dialogs.clear();
    screen.findChild<QLineEdit*>("Text1")->setText(program.path() + "/DIZAYNLAR");
    screen.startBackup();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Yedekleme yapılamadı.\n"));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
}

// A typed target that leads into the program folder through a link, its last
// folder not made yet: refused, and the setting keeps the last good target.
TEST_F(Screens, BackupScreenRefusesATargetInsideTheProgramFolderAndKeepsTheSetting) {
    storeBackupRecord(program.file("FATURA.MDB"), {"/onceki/yer", "01.01.2012 10;00;00"});
    TempFolder elsewhere;
    ASSERT_EQ(::symlink(QFile::encodeName(program.path()).constData(),
                        QFile::encodeName(elsewhere.file("plink")).constData()), 0);
    BackupScreen screen;
    screen.findChild<QLineEdit*>("Text1")->setText(elsewhere.file("plink/yeni klasör"));
    screen.startBackup();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Yedekleme yapılamadı.\nYedekleme yeri program klasörünün içinde olamaz.");
    EXPECT_FALSE(QFileInfo::exists(program.file("yeni klasör")));
    const BackupRecord record = readBackupRecord(program.file("FATURA.MDB"));
    EXPECT_EQ(record.folder, "/onceki/yer");
    EXPECT_EQ(record.stamp, "01.01.2012 10;00;00");
}

// The backup renamed to its finished name, then the folder it is in cannot be
// written to the disk: the backup is reported done, with a warning beside it,
// and recorded as any finished backup.
TEST_F(Screens, ABackupDoneBeforeAFailureIsReportedAndRecordedAsDone) {
    TempFolder target;
    BackupScreen screen;
    screen.findChild<QLineEdit*>("Text1")->setText(target.path());
    const QDateTime when(QDate(2012, 5, 30), QTime(14, 25, 36));
    screen.now = [&] { return when; };
    const QStringList copied = dump(program.file("FATURA.MDB"));
    {
        const PermissionsApply permissions;
        ASSERT_TRUE(permissions.ok());
        ASSERT_EQ(::chmod(QFile::encodeName(target.path()).constData(), 0300), 0);
        screen.startBackup();
        ::chmod(QFile::encodeName(target.path()).constData(), 0700);
    }
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.startsWith("Yedekleme başarıyla yapıldı.\nUyarı: ")) << text.toStdString();
    EXPECT_TRUE(text.contains(target.path())) << text.toStdString();
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
    const QString finalName = kBackupFolderPrefix + backupTimeStamp(when);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{finalName});
    EXPECT_EQ(dump(target.file(finalName + "/FATURA.MDB")), copied);
    const BackupRecord record = readBackupRecord(program.file("FATURA.MDB"));
    EXPECT_EQ(record.folder, target.path());
    EXPECT_EQ(record.stamp, backupTimeStamp(when));
}

namespace {

namespace fs = std::filesystem;

// Every entry under `folder` by the bytes of its name: "folder", "link -> "
// and what it holds, "fifo", or "file " and its bytes. `follow`: a link to a
// folder is read as the folder it leads to, unless it leads back on the way.
std::map<std::string, std::string> entriesUnder(const fs::path& folder, bool follow,
                                                const std::string& prefix = {},
                                                std::vector<fs::path> way = {}) {
    way.push_back(fs::canonical(folder));
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string name = prefix + e.path().filename().string();
        const fs::file_status own = e.symlink_status();
        std::error_code error;
        const fs::file_status led = e.status(error);
        const bool back = fs::is_directory(led) &&
                          std::find(way.begin(), way.end(), fs::canonical(e.path())) != way.end();
        if (fs::is_symlink(own) && !(follow && fs::is_directory(led) && !back)) {
            out[name] = "link -> " + fs::read_symlink(e.path()).string();
        } else if (fs::is_directory(led)) {
            out[name] = "folder";
            out.merge(entriesUnder(e.path(), follow, name + '/', way));
        } else if (fs::is_fifo(led)) {
            out[name] = "fifo";
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            out[name] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return out;
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// "Yedeklemeyi Başlat" clicked on the backup screen with `target` typed in,
// the clock at 30 May 2012 14:25:36; that time.
QDateTime backUpThroughTheScreen(const QString& target) {
    BackupScreen screen;
    screen.show();
    screen.findChild<QLineEdit*>("Text1")->setText(target);
    const QDateTime when(QDate(2012, 5, 30), QTime(14, 25, 36));
    screen.now = [&] { return when; };
    QTest::mouseClick(screen.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    return when;
}

// The entries of a program folder and of its backup, less the database (a
// snapshot, compared by what it holds) and its lock and journal (never copied).
void leaveOutTheDatabase(std::map<std::string, std::string>& a, std::map<std::string, std::string>& b) {
    for (const char* name : {"FATURA.MDB", "FATURA.MDB.lock", "FATURA.MDB-journal"}) {
        a.erase(name);
        b.erase(name);
    }
}

// The backup made at `when` in `target`: it holds what `expected` does (both
// read as entriesUnder reads them, links as links, the database left out);
// its path.
fs::path expectBackupHolds(const TempFolder& target, const QDateTime& when,
                           std::map<std::string, std::string> expected) {
    const fs::path backup = QFile::encodeName(target.file(kBackupFolderPrefix + backupTimeStamp(when))).toStdString();
    EXPECT_TRUE(fs::is_directory(backup));
    if (!fs::is_directory(backup)) return backup;
    std::map<std::string, std::string> copied = entriesUnder(backup, false);
    leaveOutTheDatabase(expected, copied);
    EXPECT_EQ(copied, expected);
    return backup;
}

// A program folder in `folder` as a shop's begins: the factory database and
// a layout file holding bytes of the Windows code page; its path.
fs::path programFolderIn(const TempFolder& folder) {
    setProgramFolder(folder.path());
    writeFactoryDatabase(folder.file("FATURA.MDB"));
    const fs::path program = QFile::encodeName(folder.path()).toStdString();
    writeBytes(program / "DIZAYNLAR" / "DIZAYN.TXT", "\"Arial\"\r\n\xfe\xfd");
    return program;
}

}  // namespace

// A program folder as a shop's may be: its layouts through a link to a folder
// elsewhere, a workbook named in the Windows Turkish code page, empty folders,
// a link to a stick that is not plugged in, a link back into the program
// folder, a FIFO. Backed up through the screen, the backup reads back byte for
// byte as the program folder reads through its links: every name's bytes, every
// file's bytes, each link that leads nowhere or back as the link it is; only
// the FIFO is missing, never opened, and the message names it.
TEST_F(Screens, TheBackupHoldsTheWholeProgramFolderOrNamesWhatItLeft) {
    TempFolder elsewhere;
    const fs::path outside = QFile::encodeName(elsewhere.path()).toStdString();
    const struct {
        const char* what;
        std::function<void(const fs::path& program)> make;
        const char* leftOut;  // the line naming what was left; empty: nothing
    } cases[] = {
        {"DIZAYNLAR a link to a folder elsewhere",
         [&](const fs::path& program) {
             fs::remove_all(outside / "ortak");
             fs::rename(program / "DIZAYNLAR", outside / "ortak");
             writeBytes(outside / "ortak" / "resim" / "form.jpg", std::string(3000, '\xff'));
             fs::create_directory_symlink(outside / "ortak", program / "DIZAYNLAR");
         },
         ""},
        {"a workbook named in the Windows Turkish code page",
         [](const fs::path& program) {
             writeBytes(program / "M\xdc\xdeTER\xdd L\xddSTES\xdd.xlsx", std::string("PK\x03\x04\x00\x80\xfe", 7));
         },
         ""},
        {"empty folders",
         [](const fs::path& program) {
             fs::create_directories(program / "Eski Faturalar");
             fs::create_directories(program / "DIZAYNLAR" / "bo\xfe");  // "boş" in the code page
         },
         ""},
        {"a link to a stick that is not plugged in",
         [](const fs::path& program) {
             fs::create_directory_symlink("/media/takili-olmayan-bellek/DIZAYNLAR", program / "DIZAYNLAR" / "usb");
         },
         ""},
        {"a link back into the program folder",
         [](const fs::path& program) { fs::create_directory_symlink("..", program / "DIZAYNLAR" / "geri"); }, ""},
        {"a FIFO",
         [](const fs::path& program) {
             ASSERT_EQ(::mkfifo((program / "DIZAYNLAR" / "kanal").c_str(), 0600), 0);
         },
         "DIZAYNLAR/kanal: adlandırılmış boru (FIFO); okunmadı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder, target;
        setProgramFolder(folder.path());
        writeFactoryDatabase(folder.file("FATURA.MDB"));
        const fs::path program = QFile::encodeName(folder.path()).toStdString();
        writeBytes(program / "DIZAYNLAR" / "DIZAYN.TXT", "\"Arial\"\r\n\xfe\xfd");
        c.make(program);

        const QStringList database = dump(folder.file("FATURA.MDB"));  // before the record of this backup
        dialogs.clear();
        const QDateTime when = backUpThroughTheScreen(target.path());

        ASSERT_EQ(dialogs.messages().size(), 1);
        const QString text = dialogs.messages()[0].text;
        EXPECT_FALSE(text.contains(QStringLiteral("başarıyla")) && *c.leftOut) << text.toStdString();
        if (*c.leftOut) {
            EXPECT_EQ(text, QStringLiteral("Yedekleme yapıldı, ancak program klasöründeki şunlar yedeklenmedi:\n") +
                                QString::fromUtf8(c.leftOut));
            EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
        } else {
            EXPECT_EQ(text, "Yedekleme başarıyla yapıldı.");
        }
        const fs::path backup =
            QFile::encodeName(target.file(kBackupFolderPrefix + backupTimeStamp(when))).toStdString();
        if (!fs::is_directory(backup)) {
            ADD_FAILURE() << "no backup: " << text.toStdString();
            continue;
        }
        std::map<std::string, std::string> expected = entriesUnder(program, true);
        std::map<std::string, std::string> copied = entriesUnder(backup, false);
        std::erase_if(expected, [](const auto& e) { return e.second == "fifo"; });
        leaveOutTheDatabase(expected, copied);
        EXPECT_EQ(copied, expected);
        EXPECT_EQ(dump(target.file(kBackupFolderPrefix + backupTimeStamp(when) + "/FATURA.MDB")), database);
    }
}

// A program folder with an earlier backup beside it, and links that lead to
// the backup's target, into it, above the program folder, or round through a
// folder elsewhere back up to it: each such link is kept as the link it is,
// never followed; the backup holds no backup and reads back byte for byte as
// the program folder reads, its links as links, but the link to a folder
// elsewhere, which is followed.
TEST_F(Screens, ABackupNeverFollowsALinkToItsTargetOrToWhatHoldsTheProgramFolder) {
    const std::string earlier = QFile::encodeName(kBackupFolderPrefix + "01.01.2012 10;00;00").toStdString();
    const struct {
        const char* what;
        std::function<void(const fs::path& base, const fs::path& program, const fs::path& target)> make;
        std::map<std::string, std::string> followed;  // what a followed link reads as in the backup
    } cases[] = {
        {"a link to the target",
         [](const fs::path&, const fs::path& p, const fs::path& t) { fs::create_directory_symlink(t, p / "YEDEKLER"); },
         {}},
        {"a link to an earlier backup",
         [&](const fs::path&, const fs::path& p, const fs::path& t) {
             fs::create_directory_symlink(t / earlier, p / "DIZAYNLAR" / "ESKI");
         },
         {}},
        {"a link to the folder above the program folder",
         [](const fs::path&, const fs::path& p, const fs::path&) { fs::create_directory_symlink(p.parent_path(), p / "UST"); },
         {}},
        {"a link to the folder holding the program folder and the target",
         [](const fs::path& b, const fs::path& p, const fs::path&) { fs::create_directory_symlink(b, p / "KOK"); }, {}},
        {"a loop through the parent",
         [](const fs::path& b, const fs::path& p, const fs::path&) {
             writeBytes(b / "ortak" / "not.txt", "ortak\xfe");
             fs::create_directory_symlink(p.parent_path(), b / "ortak" / "geri");
             fs::create_directory_symlink(b / "ortak", p / "ORTAK");
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path base = fs::canonical(QFile::encodeName(folder.path()).toStdString());
        const fs::path program = base / "dukkan" / "program", target = base / "yedek";
        fs::create_directories(program);
        writeBytes(target / earlier / "eski.txt", "eski yedek");
        setProgramFolder(QFile::decodeName(program.c_str()));
        writeFactoryDatabase(QFile::decodeName((program / "FATURA.MDB").c_str()));
        writeBytes(program / "DIZAYNLAR" / "DIZAYN.TXT", "\"Arial\"\r\n\xfe\xfd");
        c.make(base, program, target);
        std::map<std::string, std::string> expected = entriesUnder(program, false);
        if (fs::exists(program / "ORTAK")) {  // the link to a folder elsewhere is followed, the one back up in it kept
            expected["ORTAK"] = "folder";
            expected["ORTAK/not.txt"] = "file ortak\xfe";
            expected["ORTAK/geri"] = "link -> " + program.parent_path().string();
        }

        dialogs.clear();
        const QDateTime when = backUpThroughTheScreen(QFile::decodeName(target.c_str()));

        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].text, "Yedekleme başarıyla yapıldı.");
        const std::string made = QFile::encodeName(kBackupFolderPrefix + backupTimeStamp(when)).toStdString();
        std::set<std::string> inTarget;
        for (const fs::directory_entry& e : fs::directory_iterator(target)) inTarget.insert(e.path().filename().string());
        EXPECT_EQ(inTarget, (std::set<std::string>{earlier, made}));
        if (!fs::is_directory(target / made)) continue;
        std::map<std::string, std::string> copied = entriesUnder(target / made, false);
        leaveOutTheDatabase(expected, copied);
        EXPECT_EQ(copied, expected);
        for (const auto& [name, what] : copied)
            EXPECT_EQ(name.find(QFile::encodeName(kBackupFolderPrefix).toStdString()), std::string::npos) << name;
    }
}

// A target that holds no links (a FAT or exFAT stick refuses each with EPERM):
// a link that leads nowhere and one back up are named as left out, and
// everything else is in the backup, byte for byte.
TEST_F(Screens, ATargetThatHoldsNoLinksTakesEverythingElse) {
    struct NoLinks {
        NoLinks() { backupLinkMaker() = [](const QByteArray&, const QByteArray&) { return EPERM; }; }
        ~NoLinks() { backupLinkMaker() = nullptr; }
    } noLinks;
    TempFolder folder, target;
    const fs::path program = programFolderIn(folder);
    writeBytes(program / "resim" / "logo.jpg", std::string(3000, '\xff'));
    fs::create_symlink("/media/takili-olmayan-bellek/ESKI.TXT", program / "DIZAYNLAR" / "ESKI.TXT");
    fs::create_directory_symlink("..", program / "DIZAYNLAR" / "geri");
    std::map<std::string, std::string> expected = entriesUnder(program, false);
    expected.erase("DIZAYNLAR/ESKI.TXT");
    expected.erase("DIZAYNLAR/geri");

    const QDateTime when = backUpThroughTheScreen(target.path());

    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString cause = fileErrorCause(EPERM, FileUse::Write);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Yedekleme yapıldı, ancak program klasöründeki şunlar yedeklenmedi:\n"
                             "DIZAYNLAR/ESKI.TXT: bağlantı (/media/takili-olmayan-bellek/ESKI.TXT); yedekleme yerinde "
                             "bağlantı oluşturulamadı: %1\n"
                             "DIZAYNLAR/geri: bağlantı (..); yedekleme yerinde bağlantı oluşturulamadı: %1")
                  .arg(cause));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
    expectBackupHolds(target, when, expected);
    // The record of a backup that was made, as of any other.
    EXPECT_EQ(readBackupRecord(folder.file("FATURA.MDB")).stamp, backupTimeStamp(when));
}

// A link sorting first ("ARSIV") to a folder of more entries than a backup
// takes, and a folder after it: the link's folder stops at the limit and so
// does the rest of the program folder, each named, and the backup holds the
// program folder's own files, its layouts and its database byte for byte,
// with the working database in the program folder or outside it (then under
// its own name, said so), the program folder's own never called outside.
TEST_F(Screens, ABackupPastItsEntryLimitHoldsTheLayoutsAndTheDatabase) {
    struct Limit {
        explicit Limit(int n) : saved(backupEntryLimit()) { backupEntryLimit() = n; }
        ~Limit() { backupEntryLimit() = saved; }
        int saved;
    } limit(30);
    for (const bool outsideDatabase : {false, true}) {
        SCOPED_TRACE(outsideDatabase ? "the working database outside" : "the working database in the program folder");
        TempFolder folder, archive, target, elsewhere;
        const fs::path program = programFolderIn(folder);
        writeBytes(program / "DIZAYNLAR" / "IRSALIYE_DIZAYN.TXT", "\"Arial\"\r\n");
        writeBytes(program / "belgeon", std::string(4000, '\x7f'));
        writeBytes(program / "ZRAPOR" / "rapor.txt", "rapor");
        const fs::path big = QFile::encodeName(archive.path()).toStdString();
        for (int i = 0; i < 60; ++i) writeBytes(big / ("eski" + std::to_string(1000 + i) + ".txt"), "eski");
        fs::create_directory_symlink(big, program / "ARSIV");
        QString outside;
        if (outsideDatabase) {
            outside = elsewhere.file("defter.db");
            writeFactoryDatabase(outside);
            Database::open(outside).insert("MUSTERI", {{"KODU", "DIS"}, {"ADI_SOYADI", "Dışarıdaki"}});
            Database::open(folder.file("FATURA.MDB")).execute("UPDATE AYARLAR SET veritabani = ?", {outside});
        }
        Database::open(folder.file("FATURA.MDB")).insert("MUSTERI", {{"KODU", "K1"}, {"ADI_SOYADI", "İçerideki"}});
        // As they were backed up: the record of the backup is written into the working one after.
        const QStringList inside = dump(folder.file("FATURA.MDB"));
        const QStringList outsideHeld = outsideDatabase ? dump(outside) : QStringList();

        dialogs.clear();
        const QDateTime when = backUpThroughTheScreen(target.path());

        ASSERT_EQ(dialogs.messages().size(), 1);
        QString expected = QStringLiteral(
            "Yedekleme yapıldı, ancak program klasöründeki şunlar yedeklenmedi:\n"
            "ARSIV: yedeklenecek girdi sayısı 30 sınırına ulaştı; bu klasörün geri kalanı yedeklenmedi\n"
            "Program klasörü: yedeklenecek girdi sayısı 30 sınırına ulaştı; bu klasörün geri kalanı yedeklenmedi");
        if (outsideDatabase)
            expected += QStringLiteral("\nProgram klasörü dışındaki veritabanı (%1) da yedeklendi: defter.db").arg(outside);
        EXPECT_EQ(dialogs.messages()[0].text, expected);
        const fs::path backup = QFile::encodeName(target.file(kBackupFolderPrefix + backupTimeStamp(when))).toStdString();
        ASSERT_TRUE(fs::is_directory(backup));
        std::map<std::string, std::string> copied = entriesUnder(backup, false);
        EXPECT_EQ(copied["DIZAYNLAR/DIZAYN.TXT"], "file \"Arial\"\r\n\xfe\xfd");
        EXPECT_EQ(copied["DIZAYNLAR/IRSALIYE_DIZAYN.TXT"], "file \"Arial\"\r\n");
        EXPECT_EQ(copied["belgeon"], "file " + std::string(4000, '\x7f'));
        EXPECT_EQ(copied.count("ZRAPOR"), 0u);
        EXPECT_EQ(dump(QFile::decodeName((backup / "FATURA.MDB").c_str())), inside);
        if (outsideDatabase) EXPECT_EQ(dump(QFile::decodeName((backup / "defter.db").c_str())), outsideHeld);
        EXPECT_LE(copied.size(), size_t(30) + (outsideDatabase ? 1 : 0));
    }
}

// A stick of exFAT, which cannot hold every name a Linux folder holds (a
// name in the Windows Turkish code page, a line break, ':', two names apart
// only in case), answering as it does through the test seam: each such name
// is named with why, a folder with what it holds, and everything else is in
// the backup byte for byte.
TEST_F(Screens, NamesTheTargetCannotHoldAreNamedAndTheRestCopied) {
    struct ExFat {
        std::set<QString> made;
        ExFat() {
            backupNameCheck() = [this](const QByteArray& at) {
                const QString path = QFile::decodeName(at);
                const QString name = path.mid(path.lastIndexOf(u'/') + 1);
                if (QString::fromUtf8(at).toUtf8() != at || path.contains(QChar::ReplacementCharacter)) return EINVAL;
                for (const QChar c : name) {
                    if (c.unicode() < 0x20 || QStringLiteral("\"*:<>?\\|").contains(c)) return EINVAL;
                }
                if (!made.insert(path.toCaseFolded()).second) return EEXIST;
                return 0;
            };
        }
        ~ExFat() { backupNameCheck() = nullptr; }
    } exFat;
    TempFolder folder, target;
    const fs::path program = programFolderIn(folder);
    writeBytes(program / "form.jpg", std::string(3000, '\xff'));
    const std::string windowsName = "M\xdc\xdeTER\xdd.xlsx";
    writeBytes(program / windowsName, "PK\x03\x04");
    writeBytes(program / "satir\nsonu.txt", "iki satır");
    writeBytes(program / "TEKLIF.pdf", "büyük");
    writeBytes(program / "teklif.pdf", "küçük");
    writeBytes(program / "rapor 12:30.txt", "saat");
    writeBytes(program / "eski:klasor" / "not.txt", "not");
    const QStringList database = dump(folder.file("FATURA.MDB"));
    std::map<std::string, std::string> expected = entriesUnder(program, false);
    for (const std::string& name : {windowsName, std::string("satir\nsonu.txt"), std::string("teklif.pdf"),
                                    std::string("rapor 12:30.txt"), std::string("eski:klasor"),
                                    std::string("eski:klasor/not.txt")})
        expected.erase(name);

    dialogs.clear();
    const QDateTime when = backUpThroughTheScreen(target.path());

    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString cannot = QStringLiteral("yedekleme yerinin dosya sistemi bu adı tutamıyor");
    const QString character = QStringLiteral("adda bu dosya sisteminde kullanılamayan bir karakter ya da bayt var");
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Yedekleme yapıldı, ancak program klasöründeki şunlar yedeklenmedi:\n"
                             "%1: %2 (%3); yedeklenmedi\n"
                             "rapor 12:30.txt: %2 (%3); yedeklenmedi\n"
                             "satir\\nsonu.txt: %2 (%3); yedeklenmedi\n"
                             "teklif.pdf: %2 (büyük/küçük harf farkı gözetmediğinden \"TEKLIF.pdf\" ile aynı "
                             "sayılıyor); yedeklenmedi\n"
                             "eski:klasor: %2 (%3); klasör, içindekilerle birlikte yedeklenmedi")
                  .arg(QFile::decodeName(windowsName.c_str()), cannot, character));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
    const fs::path backup = expectBackupHolds(target, when, expected);
    EXPECT_EQ(dump(QFile::decodeName((backup / "FATURA.MDB").c_str())), database);
    EXPECT_EQ(readBackupRecord(folder.file("FATURA.MDB")).stamp, backupTimeStamp(when));
}

// Thirty entries left out, deep in the program folder: the message box naming
// them fits the screen, its button within reach, the rest counted.
TEST_F(Screens, AlongListOfWhatWasLeftOutFitsTheScreen) {
    TempFolder folder, target;
    setProgramFolder(folder.path());
    writeFactoryDatabase(folder.file("FATURA.MDB"));
    const fs::path deep = fs::path(QFile::encodeName(folder.path()).toStdString()) / "eski_aktarimlar" /
                          "2025_yili_musteri_aktarim_dosyalari" / "ikinci_yari_yil_kasim_aralik" /
                          "subeler_arasi_aktarim_kanallari";
    fs::create_directories(deep);
    constexpr int kLeftOut = 30;
    for (int i = 1; i <= kLeftOut; ++i)
        ASSERT_EQ(::mkfifo((deep / ("musteri_aktarim_kanali_" + std::to_string(i) + ".fifo")).c_str(), 0600), 0);

    dialogs.clear();
    BackupScreen screen;
    screen.show();
    screen.findChild<QLineEdit*>("Text1")->setText(target.path());
    QTest::mouseClick(screen.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString text = dialogs.messages()[0].text;

    const QStringList lines = text.split(u'\n');
    ASSERT_GE(lines.size(), 3) << text.toStdString();
    EXPECT_EQ(lines.first(), "Yedekleme yapıldı, ancak program klasöründeki şunlar yedeklenmedi:");
    const qsizetype named = lines.size() - 2;
    EXPECT_EQ(lines.last(), QStringLiteral("... ve %1 tane daha.").arg(kLeftOut - named)) << text.toStdString();
    for (qsizetype i = 1; i <= named; ++i) EXPECT_TRUE(lines[i].endsWith("(FIFO); okunmadı")) << lines[i].toStdString();

    // The box as the program shows it, on the screen the backup ran on.
    QMessageBox box(QMessageBox::Warning, "Yedekleme", text, QMessageBox::Ok, &screen);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QRect room = screen.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().height(), room.height()) << text.toStdString();
    EXPECT_TRUE(room.contains(box.button(QMessageBox::Ok)->mapToGlobal(QPoint(0, 0)))) << text.toStdString();
}

TEST_F(Screens, FolderChooserReturnsOnlyFolders) {
    dialogs.nextFolder = program.path();
    EXPECT_EQ(klasor_sec(nullptr, "Başlık"), QDir(program.path()).absolutePath());
    dialogs.nextFolder = program.file("FATURA.MDB");
    EXPECT_EQ(klasor_sec(nullptr, "Başlık"), "");
    dialogs.nextFolder.clear();
    EXPECT_EQ(klasor_sec(nullptr, "Başlık"), "");
}
