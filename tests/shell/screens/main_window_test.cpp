/*
 * Drives the shell's start-up, menu tree, screen registration, exit and database lock through
 * MainWindow, veritabani_onar and startUp. The fixture supplies programDb in a temporary folder,
 * records every message in dialogs, and shares one ProgramSettings instance; tests call unload()
 * on it so that the next use rereads the settings and the database they name. startUp fills a
 * WorkingDatabaseLock that holds the lock file beside the database in use, while DatabaseLock and
 * heldByUs look at the same lock from outside. Probe screens log their closes, menuShape turns
 * menus into text, and saveCaptions makes a real save that moves the lock.
 */
#include "shell/screens/main_window.h"

#include "db/schema.h"
#include "platform/database/database_lock.h"
#include "platform/forms/long_run.h"
#include "file_faults.h"
#include "program_copy.h"
#include "shell/shell_fixture.h"

#include <QAction>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTextBrowser>

using namespace belgeon;
using belgeon::test::ProgramCopy;
using belgeon::test::ShellTest;

namespace {

// A screen that records its closing and may refuse it.
class Probe : public QWidget {
public:
    // Keeps a pointer to the caller's log, which must outlive the probe. refuse_ decides whether
    // closes are ignored.
    Probe(QStringList* log, QString name, bool refuse = false) : log_(log), name_(std::move(name)), refuse_(refuse) {}
    // Public so a test can let a refused close through later.
    bool refuse_;

protected:
    void closeEvent(QCloseEvent* e) override {
        *log_ << QStringLiteral("close ") + name_;
        // Ignoring the event makes QWidget::close() return false, which is how a screen cancels
        // the program's exit.
        if (refuse_) e->ignore();
    }

private:
    QStringList* log_;
    QString name_;
};

// Turns a menu into "objectName=text" lines, with "-" for separators. Each submenu's lines follow
// their item, indented two spaces per level: "toplufat=&Toplu Fatura" is followed by "
// topfat_olustur=Toplu Fatura Oluşturma".
QStringList menuShape(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        QString line = a->objectName() + u'=' + (a->isSeparator() ? QStringLiteral("-") : a->text());
        out << line;
        if (a->menu()) {
            for (const QString& sub : menuShape(a->menu())) out << QStringLiteral("  ") + sub;
        }
    }
    return out;
}

// Saves the total captions screen with `text` as its first caption, as the
// user does: an operation on the working database.
void saveCaptions(MainWindow& w, const QString& text) {
    // Form22 holds the caption in Text1 and saves with Command1; the mouse click takes the same
    // path as a user's.
    QWidget* captions = w.openScreen(QStringLiteral("Form22"));
    ASSERT_NE(captions, nullptr);
    captions->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(text);
    QTest::mouseClick(captions->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    // Closes the screen if the save did not, so each call starts with no Form22 open.
    if (captions->isVisible()) captions->close();
}

// The caption Form22 saves, read back from row 1 to see which database a save reached.
const QString kCaptionField = QStringLiteral("select iskonto_etiket from ayarlar where id=1");

// Whether a lock of this program holds `path` (another holder is refused).
bool heldByUs(const QString& path) { return DatabaseLock(path).state() == DatabaseLock::State::InUse; }

}  // namespace

using StartUp = ShellTest;

// With no redirect in the settings, the working database is programDb itself, and the default
// printer, being installed, is written into its ayarlar.
TEST_F(StartUp, FactoryFolderTakesItsOwnDatabaseAndTheDefaultPrinter) {
    const QString path = veritabani_onar(QStringLiteral("Ofis"), {QStringLiteral("PDF"), QStringLiteral("Ofis")});
    EXPECT_EQ(QFileInfo(path), QFileInfo(programDb));
    EXPECT_EQ(appContext().databasePath, path);
    EXPECT_TRUE(ProgramSettings::instance().isLoaded());
    EXPECT_EQ(stored(programDb, QStringLiteral("select yazici from ayarlar where id=1")).toString(),
              QStringLiteral("Ofis"));
}

TEST_F(StartUp, PrinterSettingIsFilledOnlyWhenEmptyAndOnlyByAnInstalledDefault) {
    struct Case {
        QVariant before;
        QString defaultPrinter;
        QStringList installed;
        QVariant after;
    };
    const QStringList both = {QStringLiteral("PDF"), QStringLiteral("Ofis")};
    // Cases: NULL and "" are filled with the installed default "Ofis"; "Eski" is kept; a default
    // "Yok" that is not installed leaves NULL; no default and no printers leave NULL.
    for (const Case& k : {Case{QVariant(), QStringLiteral("Ofis"), both, QStringLiteral("Ofis")},
                          Case{QStringLiteral(""), QStringLiteral("Ofis"), both, QStringLiteral("Ofis")},
                          Case{QStringLiteral("Eski"), QStringLiteral("Ofis"), both, QStringLiteral("Eski")},
                          Case{QVariant(), QStringLiteral("Yok"), both, QVariant()},
                          Case{QVariant(), QString(), {}, QVariant()}}) {
        exec(programDb, QStringLiteral("update ayarlar set yazici=?"), {k.before});
        // Unloading makes veritabani_onar reread ayarlar instead of using the copy from the
        // previous case.
        ProgramSettings::instance().unload();
        veritabani_onar(k.defaultPrinter, k.installed);
        EXPECT_EQ(stored(programDb, QStringLiteral("select yazici from ayarlar")), k.after)
            << k.before.toString().toStdString();
    }
}

TEST_F(StartUp, SettingsComeFromTheProgramFolderWhileWorkGoesWhereTheyPoint) {
    // The setting names the file in other letter case: found all the same.
    const QString work = pointElsewhere(QStringLiteral("work/Veri.mdb"), folder.file(QStringLiteral("work/VERI.MDB")));
    // Different kdv_orani values in the two files show which file the settings are read from.
    exec(programDb, QStringLiteral("update ayarlar set kdv_orani='8', yazici=NULL"));
    exec(work, QStringLiteral("update ayarlar set kdv_orani='1', yazici=NULL"));
    const QString path = veritabani_onar(QStringLiteral("Ofis"), {QStringLiteral("Ofis")});
    // Canonical paths are compared because the setting and the file differ in letter case.
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(), QFileInfo(work).canonicalFilePath());
    EXPECT_EQ(settings().defaultVatRate, QStringLiteral("8"));
    // The printer goes into the working database, not into the settings file.
    EXPECT_EQ(stored(work, QStringLiteral("select yazici from ayarlar")).toString(), QStringLiteral("Ofis"));
    EXPECT_TRUE(stored(programDb, QStringLiteral("select yazici from ayarlar")).isNull());
}

TEST_F(StartUp, AMissingWorkingDatabaseEndsTheStepSilently) {
    // Points the setting at a path with no file behind it.
    exec(programDb, QStringLiteral("update ayarlar set veritabani='yok/none.mdb'"));
    const QString path = veritabani_onar(QStringLiteral("Ofis"), {QStringLiteral("Ofis")});
    EXPECT_TRUE(path.endsWith(QStringLiteral("none.mdb")));
    EXPECT_FALSE(QFileInfo::exists(path)) << "never created";
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(StartUp, AProblemDatabaseIsNamedOnceAndTheProgramStillOpens) {
    const struct {
        const char* name;
        std::function<QString()> spoil;  // spoils a database, returns its path
        const char* says;
    } cases[] = {
        {"missing program database",
         [&] {
             QFile::remove(programDb);
             return programDatabasePath();
         },
         "Veritabanı dosyası bulunamadı: "},
        {"missing working database",
         [&] {
             exec(programDb, QStringLiteral("update ayarlar set veritabani='yok/none.mdb'"));
             return resolveDatabasePath(QStringLiteral("yok/none.mdb"));
         },
         "Sabit Tanımlar"},
        {"not a database",
         [&] {
             QFile f(programDb);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // Text that is not a database, over the program database's bytes.
             f.write("Bu bir veritabanı değil.\n");
             return programDb;
         },
         "Dosya bir veritabanı değil ya da bozuk."},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh factory program database, written beside the spoiled one
        // and renamed over it.
        writeFactoryDatabase(programDb + QStringLiteral(".new"));
        QFile::remove(programDb);
        QFile::rename(programDb + QStringLiteral(".new"), programDb);
        ProgramSettings::instance().unload();
        dialogs.clear();
        const QString path = c.spoil();
        WorkingDatabaseLock lock;
        // startUp returns true for each problem, so the program still opens, with exactly one
        // message that names the cause and the path.
        EXPECT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")})) << c.name;
        ASSERT_EQ(dialogs.messages().size(), 1) << c.name;
        // In the missing working database case, the expected text is the caption of the
        // sabit_tanimlar menu item, which the message names.
        EXPECT_TRUE(dialogs.texts()[0].contains(QString::fromUtf8(c.says))) << c.name;
        EXPECT_TRUE(dialogs.texts()[0].contains(path)) << c.name << ": " << dialogs.texts()[0].toStdString();
        // appContext().databasePath keeps the problem path rather than any other file.
        EXPECT_EQ(appContext().databasePath, path) << c.name;
    }
}

TEST_F(StartUp, AnOlderWorkingDatabaseIsBroughtUpToDateAtStartAndWhenTheSettingMoves) {
    // Makes a working database at `name` and drops every field that fieldsNeededAtStart() lists,
    // so it looks like an older file.
    auto older = [this](const QString& name) {
        const QString path = pointElsewhere(name);
        Database db = Database::open(path);
        for (const NeededField& n : fieldsNeededAtStart()) db.dropField(n.table, n.field.name);
        return path;
    };
    // True only when every needed field is back.
    auto current = [this](const QString& path) {
        for (const NeededField& n : fieldsNeededAtStart()) {
            if (!Database::open(path).field(n.table, n.field.name)) return false;
        }
        return true;
    };
    const QString first = older(QStringLiteral("work/Eski.mdb"));
    ASSERT_FALSE(current(first));
    WorkingDatabaseLock lock;
    // startUp adds the fields without any message.
    EXPECT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(current(first));

    // Another database named while the program runs is brought before its first use.
    const QString second = older(QStringLiteral("work2/Eski.mdb"));
    // After an unload, useWorkingDatabase() on a newly named file adds its fields before returning
    // its path.
    ProgramSettings::instance().unload();
    EXPECT_EQ(ProgramSettings::instance().useWorkingDatabase(), second);
    EXPECT_TRUE(current(second));
}

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A working database that cannot take the fields its saves need: said once at
// start with its cause and remedy, never tried again, left as it was, and the
// saves that need the fields are refused with the same sentence.
TEST_F(StartUp, AnOlderDatabaseThatCannotBeBroughtUpToDateIsNamedOnceAndNeverTriedAgain) {
    const QString path = pointElsewhere(QStringLiteral("work/Eski.mdb"));
    {
        Database db = Database::open(path);
        // The block closes this connection before the permissions change and the start.
        for (const NeededField& n : fieldsNeededAtStart()) db.dropField(n.table, n.field.name);
    }
    test::PermissionsApply permissions;
    // Read bits only, so the file cannot take the ALTER TABLE or rebuild that would add the
    // fields.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // The bytes before start, compared at the end to show that nothing was written.
    const QByteArray before = fileBytes(path);
    int tries = 0;
    // preparedHook() is a shared hook that sees each prepared statement; it counts only attempts
    // to change the schema.
    Database::preparedHook() = [&tries](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("ALTER TABLE")) || sql.contains(QLatin1String("belgeon_rebuild"))) ++tries;
    };

    WorkingDatabaseLock lock;
    EXPECT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString said = dialogs.texts()[0];
    // The one message must hold each part: the failure sentence with the path, the cause, the
    // lacking field FATURALAR.kurus and the remedy.
    for (const QString& part : {QStringLiteral("Veritabanı bu sürüme güncellenemedi: ") + path,
                                QStringLiteral("salt okunur"), QStringLiteral("FATURALAR.kurus"),
                                QStringLiteral("yazılabilir bir kopyasını kullanın")})
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in " << said.toStdString();
    const int triesAtStart = tries;
    // At least one attempt is made at start; the exact count is not pinned.
    EXPECT_GE(triesAtStart, 1);

    // Every later use goes on without trying again or saying it again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ProgramSettings::instance().useWorkingDatabase(), path);
    veritabani_onar(QStringLiteral("Ofis"), {QStringLiteral("Ofis")});
    ProgramSettings::instance().unload();
    ProgramSettings::instance().useWorkingDatabase();
    EXPECT_EQ(tries, triesAtStart);
    EXPECT_EQ(dialogs.messages().size(), 1);
    // The hook is reset so that later statements are not counted.
    Database::preparedHook() = nullptr;

    // A save into the fields it lacks is refused with the sentence said; the file is read as it is.
    try {
        // kurus is one of the fields the file lacks; the insert must throw a DbError whose
        // description is the start message itself.
        Database::open(path).insert(tables::FATURALAR, {{QStringLiteral("FATURANO"), 1}, {QStringLiteral("kurus"), "2"}});
        ADD_FAILURE() << "the line was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), said);
    }
    EXPECT_TRUE(Database::open(path).scalar(QStringLiteral("SELECT max(kurus) FROM FATURALAR")).isNull());
    EXPECT_EQ(fileBytes(path), before);
}

// The number writing at start: kept in the file once decided from its amounts
// with its decimals setting, and the figures read in it whatever the locale;
// amounts that tell both marks are said once and nothing of the file is used.
TEST_F(StartUp, TheNumberWritingIsDecidedOnceFromTheStoredAmountsAndKept) {
    // decimals is the ayarlar kurus setting, line and another are two TUTAR texts, mark is the
    // decimal mark expected from them (0 when they cannot tell), and value is the first amount as
    // a plain decimal.
    const struct {
        const char* name;
        const char* decimals;
        const char* line;     // TUTAR of a line
        const char* another;  // a second line
        char mark;            // 0: undecidable
        const char* value;    // the line's amount as read
    } cases[] = {
        {"3 decimals under 1.000, Turkish", "3", "12,5", "112,350", ',', "12.5"},
        {"3 decimals under 1.000, English", "3", "12.5", "112.350", '.', "12.5"},
        {"0 decimals, Turkish", "0", "2.550.000", "250", ',', "2550000"},
        {"0 decimals, English", "0", "2,550,000", "250", '.', "2550000"},
        {"both marks", "2", "100,05", "1,234.50", 0, ""},
    };
    // Counts runs so that each gets a working database in its own folder, with no decision kept
    // from an earlier run.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs under both locale marks; the outcome must not depend on the mark already
        // in appContext().
        for (const QChar localeMark : {QChar(u','), QChar(u'.')}) {
            appContext().decimalSeparator = localeMark;
            dialogs.clear();
            const QString path = pointElsewhere(QStringLiteral("work%1/Veri.mdb").arg(++n));
            exec(programDb, QStringLiteral("update ayarlar set kurus=? where id=1"), {QString::fromLatin1(c.decimals)});
            exec(path, QStringLiteral("INSERT INTO FATURALAR (FATURANO, Serino, TUTAR) VALUES (1, 'A', ?), (2, 'A', ?)"),
                 {QString::fromLatin1(c.line), QString::fromLatin1(c.another)});
            ProgramSettings::instance().unload();
            const QByteArray before = fileBytes(path);
            WorkingDatabaseLock lock;
            EXPECT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
            // The "both marks" case: "100,05" uses only a comma while "1,234.50" uses both, so no
            // single mark fits. One message names the file, the locale mark is left in place,
            // opening the file throws, and its bytes stay as they were.
            if (!c.mark) {
                ASSERT_EQ(dialogs.messages().size(), 1);
                EXPECT_TRUE(dialogs.texts()[0].startsWith(
                    QStringLiteral("Veritabanındaki tutarların ondalık işareti anlaşılamadı: ") + path));
                EXPECT_EQ(appContext().decimalSeparator, localeMark);
                EXPECT_THROW(Database::open(path), DbError) << "nothing of it is read";
                // A later use says nothing more.
                ProgramSettings::instance().useWorkingDatabase();
                EXPECT_EQ(dialogs.messages().size(), 1);
                EXPECT_EQ(fileBytes(path), before);
                continue;
            }
            EXPECT_TRUE(dialogs.messages().isEmpty());
            // In the other cases the decided mark replaces the locale's: "2.550.000" with 0
            // decimals gives ',' and reads as 2550000.
            EXPECT_EQ(appContext().decimalSeparator, QChar(QLatin1Char(c.mark)));
            EXPECT_EQ(readAmount(stored(path, QStringLiteral("select TUTAR from FATURALAR where FATURANO=1")).toString()),
                      Decimal::fromPlain(QString::fromLatin1(c.value)));
            // Kept in the file: the amounts are not asked again.
            EXPECT_EQ(stored(path, QStringLiteral("PRAGMA user_version")).toInt(), c.mark);
        }
    }
}

TEST_F(StartUp, ALockedDatabaseIsNamedAndLaterScreensNameItToo) {
    const QString work = pointElsewhere();
    Database holder = Database::open(work);
    // An exclusive transaction on another connection keeps the file locked through the start.
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    WorkingDatabaseLock lock;
    // The start still succeeds, with one message that begins with the path and a newline and
    // carries the sentence about a lock by another program.
    EXPECT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Veritabanı dosyası açılamadı: ") + work + u'\n'));
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("başka bir program tarafından kilitlenmiş")));

    // A screen that uses the database later names the file in its own message.
    MainWindow w;
    dialogs.clear();
    // A Form22 save made later names the same file in its own single message.
    QWidget* captions = w.openScreen(QStringLiteral("Form22"));
    ASSERT_NE(captions, nullptr);
    QTest::mouseClick(captions->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(work)) << dialogs.texts()[0].toStdString();
    // Ends the exclusive transaction so the file is free again.
    holder.execute(QStringLiteral("ROLLBACK"));
}

TEST_F(StartUp, ASecondCopyOnTheSameDatabaseIsRefusedAndAStaleLockTakenOver) {
    // The lock file sits beside the database, with ".lock" appended to its name.
    const QString lockFile = programDb + QStringLiteral(".lock");
    auto first = std::make_unique<WorkingDatabaseLock>();
    // Empty printer arguments, since only the lock is under test here.
    ASSERT_TRUE(startUp(*first, QString(), {}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_NE(first->held(), nullptr);
    EXPECT_EQ(first->held()->state(), DatabaseLock::State::Held);
    EXPECT_TRUE(QFileInfo::exists(lockFile));

    // The second start says which file is in use and writes nothing into it.
    exec(programDb, QStringLiteral("update ayarlar set yazici=NULL"));
    ProgramSettings::instance().unload();
    {
        WorkingDatabaseLock second;  // ends with the refused program
        // The second start returns false and holds nothing. It shows one critical message naming
        // the database, then a newline, and the lock file.
        EXPECT_FALSE(startUp(second, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
        EXPECT_EQ(second.held(), nullptr);
    }
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Veritabanı dosyası kullanımda: ") + programDb + u'\n'));
    EXPECT_TRUE(dialogs.texts()[0].contains(lockFile));
    EXPECT_TRUE(stored(programDb, QStringLiteral("select yazici from ayarlar")).isNull());

    // The first copy ends: its lock goes with it.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(lockFile));

    // A lock file naming no live holder is taken over: one left by a process
    // that no longer runs, one cut short by a power cut, one that is no lock
    // file at all, one naming a live process of another program.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // A live process of another program, running for the whole loop.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    // Contents to take over: a lock of an ended pid, an empty file, a pid cut to two digits, bytes
    // that are no lock text, and a lock naming the live sleep process. The full locks are written
    // as the pid, the program name and this host, one per line.
    const std::pair<const char*, QByteArray> leftBehind[] = {
        {"a process that ended", QByteArray::number(deadPid) + "\nbelgeon\n" + here + "\n"},
        {"empty", QByteArray()},
        {"cut short", QByteArray::number(deadPid).left(2)},
        {"unreadable", QByteArray("\xff\xfe\x00\x01 kilit", 10)},
        {"a running process that holds nothing", QByteArray::number(other.processId()) + "\nbelgeon\n" + here + "\n"},
    };
    for (const auto& [name, content] : leftBehind) {
        SCOPED_TRACE(name);
        {
            QFile f(lockFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        exec(programDb, QStringLiteral("update ayarlar set yazici=NULL"));
        ProgramSettings::instance().unload();
        dialogs.clear();
        {
            WorkingDatabaseLock third;
            // Each start takes the lock silently, writes its own pid as the file's first line, and
            // fills the printer.
            EXPECT_TRUE(startUp(third, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
            ASSERT_NE(third.held(), nullptr);
            EXPECT_EQ(third.held()->state(), DatabaseLock::State::Held);
            EXPECT_TRUE(heldByUs(programDb));
            QFile f(lockFile);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
            EXPECT_EQ(stored(programDb, QStringLiteral("select yazici from ayarlar")).toString(), QStringLiteral("Ofis"));
        }
        // The lock file goes when third leaves its scope.
        EXPECT_FALSE(QFileInfo::exists(lockFile));
    }
    other.kill();
    other.waitForFinished();
}

using Menus = ShellTest;

TEST_F(Menus, TreeCaptionsNamesAndSeparators) {
    MainWindow w;
    EXPECT_EQ(w.objectName(), QStringLiteral("MDIForm1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Belgeon"));
    // The main window cannot be made smaller than 886 by 633.
    EXPECT_EQ(w.minimumSize(), QSize(886, 633));
    QStringList tops;
    QStringList shape;
    for (QAction* a : w.menuBar()->actions()) {
        tops << a->objectName() + u'=' + a->text();
        shape << menuShape(a->menu());
    }
    // The top menus in order, with their object names; the & marks each menu's accelerator letter.
    EXPECT_EQ(tops, (QStringList{QStringLiteral("faturalama=&İşlemler"), QStringLiteral("raporlar=&Raporlar"),
                                 QStringLiteral("ayarlar=&Ayarlar"), QStringLiteral("yardim=&Yardım")}));
    // The items of all four menus in one list: submenus indented, and each separator under its own
    // object name.
    const QStringList expected = {
        QStringLiteral("musteri=&Müşteri Kartı"), QStringLiteral("sp1=-"), QStringLiteral("stok=&Ürün Kartı"),
        QStringLiteral("sp2=-"), QStringLiteral("satfat=&Satış Faturası"), QStringLiteral("sp3=-"),
        QStringLiteral("toplufat=&Toplu Fatura"), QStringLiteral("  topfat_olustur=Toplu Fatura Oluşturma"),
        QStringLiteral("  sp30=-"), QStringLiteral("  topfat_yazdir=Toplu Fatura Yazdırma"), QStringLiteral("sp29=-"),
        QStringLiteral("irsaliye=&İrsaliye"),
        QStringLiteral("fatura_raporlari=Fatura Raporları"), QStringLiteral("sp4=-"),
        QStringLiteral("musteri_listesi=Müşteri Listesi"), QStringLiteral("sp5=-"),
        QStringLiteral("urunlistesi=Ürün Listesi"),
        QStringLiteral("fatdizayn=Fatura Dizaynı"), QStringLiteral("sp6=-"),
        QStringLiteral("irsaliye_dizayni=İrsaliye Dizaynı"), QStringLiteral("sp7=-"),
        QStringLiteral("sabit_tanimlar=Sabit Tanımlar"), QStringLiteral("ayar_sp3=-"),
        QStringLiteral("eposta_ayar=E-posta Ayarları"),
        QStringLiteral("yedekleme=Yedekleme"), QStringLiteral("sp28=-"),
        QStringLiteral("sihirbaz=Duvaze Raviz Sihirbazı"), QStringLiteral("sp8=-"),
        QStringLiteral("exceldenmusteri=EXCEL' den Müşteri Listesi Al"), QStringLiteral("yardim3=-"),
        QStringLiteral("exceldenurun=EXCEL' den Ürün Listesi Al"), QStringLiteral("yardim4=-"),
        QStringLiteral("excel2fatura=EXCEL'den Fatura Listesi Al"), QStringLiteral("yardim5=-"),
        QStringLiteral("onar=Veritabanını Onar"), QStringLiteral("sp9=-"),
        QStringLiteral("hakkinda=Program Hakkında"),
    };
    EXPECT_EQ(shape, expected);
    // No action in the window has a keyboard shortcut.
    for (QAction* a : w.findChildren<QAction*>()) EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
}

TEST_F(Menus, ItemsOfUnregisteredScreensAreDisabledUntilRegistered) {
    MainWindow w;
    // The shell's own screens are there from the start.
    for (const char* own : {"sabit_tanimlar", "eposta_ayar", "hakkinda", "fatdizayn"})
        EXPECT_TRUE(w.menuItem(QString::fromLatin1(own))->isEnabled()) << own;
    for (const char* other : {"musteri", "stok", "onar", "yedekleme", "irsaliye_dizayni", "topfat_olustur"})
        EXPECT_FALSE(w.menuItem(QString::fromLatin1(other))->isEnabled()) << other;
    // An unregistered screen cannot be opened: openScreen returns nullptr.
    EXPECT_EQ(w.openScreen(QStringLiteral("Form20")), nullptr);

    int made = 0;
    // The factory counts the screens it builds. Registering Form20 enables the onar item, which
    // opens it.
    w.registerScreen(QStringLiteral("Form20"), [&] {
        ++made;
        return new QWidget;
    });
    QAction* onar = w.menuItem(QStringLiteral("onar"));
    ASSERT_TRUE(onar->isEnabled());
    onar->trigger();
    QWidget* first = w.screen(QStringLiteral("Form20"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("Form20"));
    // The window is not shown in this test, so the screen has to be visible only when the window
    // is.
    EXPECT_TRUE(first->isVisible() || !w.isVisible());
    onar->trigger();
    EXPECT_EQ(made, 1) << "a second choice brings up the same screen";
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    // The active MDI subwindow is the frame around the screen, which is its parent widget.
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), first->parentWidget());

    // Closing unloads it; the next choice makes a new one.
    ASSERT_TRUE(w.unloadScreen(QStringLiteral("Form20")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.screen(QStringLiteral("Form20")), nullptr);
    onar->trigger();
    EXPECT_EQ(made, 2);
}

TEST_F(Menus, LoadKeepsHiddenAndWindowsStandApart) {
    MainWindow w;
    w.show();
    // A MaximisedChild screen opens maximised in the MDI area; a Window screen is top-level, with
    // no parent.
    w.registerScreen(QStringLiteral("Form3"), [] { return new QWidget; }, ScreenKind::MaximisedChild);
    w.registerScreen(QStringLiteral("Form44"), [] { return new QWidget; }, ScreenKind::Window, false);
    // loadScreen builds the screen without showing it, and a second load returns the same object.
    QWidget* invoice = w.loadScreen(QStringLiteral("Form3"));
    ASSERT_NE(invoice, nullptr);
    EXPECT_FALSE(invoice->isVisible());
    EXPECT_EQ(w.loadScreen(QStringLiteral("Form3")), invoice);
    w.openScreen(QStringLiteral("Form3"));
    EXPECT_TRUE(invoice->isVisible());
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(invoice->parentWidget())->isMaximized());
    QWidget* designer = w.openScreen(QStringLiteral("Form44"));
    EXPECT_TRUE(designer->isWindow());
    EXPECT_EQ(designer->parentWidget(), nullptr);
    EXPECT_TRUE(designer->isVisible());

    EXPECT_TRUE(w.operationsMenuEnabled());
    // Disabling the operations menu turns off the faturalama menu's own action.
    w.setOperationsMenuEnabled(false);
    EXPECT_FALSE(w.menu(QStringLiteral("faturalama"))->menuAction()->isEnabled());
    w.setOperationsMenuEnabled(true);
    EXPECT_TRUE(w.operationsMenuEnabled());
    // outerSizeTwips is the frame size times 15: a 900 by 700 frame gives 13500 by 10500.
    EXPECT_EQ(w.outerSizeTwips(), QSize(w.frameGeometry().width() * 15, w.frameGeometry().height() * 15));
}

// While an end of the program waits (asked during a run), no window opens,
// a child or a separate one; once the end has run, they open again.
TEST_F(Menus, NoWindowOpensWhileAnEndWaits) {
    MainWindow w;
    w.show();
    w.registerScreen(QStringLiteral("Form3"), [] { return new QWidget; }, ScreenKind::MaximisedChild);
    w.registerScreen(QStringLiteral("Form44"), [] { return new QWidget; }, ScreenKind::Window, false);
    int ends = 0;
    {
        forms::LongRun run;
        // whenOver registers an end that is to run after the LongRun.
        forms::LongRun::whenOver([&ends] { ++ends; });
        EXPECT_EQ(w.openScreen(QStringLiteral("Form3")), nullptr) << "during the run";
    }
    // Even after the run's scope, the end has not run yet, so no window opens.
    EXPECT_EQ(w.openScreen(QStringLiteral("Form44")), nullptr) << "after the run, before the end";
    EXPECT_EQ(w.screen(QStringLiteral("Form3")), nullptr);
    EXPECT_EQ(w.screen(QStringLiteral("Form44")), nullptr);
    // The end runs from the event loop, exactly once; only then do screens open again.
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
    QWidget* invoice = w.openScreen(QStringLiteral("Form3"));
    ASSERT_NE(invoice, nullptr);
    EXPECT_TRUE(invoice->isVisible());
}

using Exit = ShellTest;

TEST_F(Exit, ChildrenCloseBeforeTheQuestionNoKeepsRunningYesEnds) {
    QStringList log;
    MainWindow w;
    // Form2 is a child screen and Form4 a separate window; both log their closes.
    w.registerScreen(QStringLiteral("Form2"), [&] { return new Probe(&log, QStringLiteral("Form2")); });
    w.registerScreen(QStringLiteral("Form4"), [&] { return new Probe(&log, QStringLiteral("Form4")); },
                     ScreenKind::Window);
    w.show();
    w.openScreen(QStringLiteral("Form2"));
    w.openScreen(QStringLiteral("Form4"));
    settings();  // the store is loaded
    // Each question is logged, and by the time it is asked the settings store must already be
    // unloaded.
    dialogs.onMessage = [&](const MessageRequest& r) {
        log << QStringLiteral("ask ") + r.title;
        EXPECT_FALSE(ProgramSettings::instance().isLoaded()) << "the store closed with the children";
    };

    int ending = 0;
    QObject::connect(&w, &MainWindow::programEnding, [&] { ++ending; });
    dialogs.answer(MsgResult::No);
    // close returns false on No. The child screens were closed first and the question came after;
    // programEnding was not emitted.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(ending, 0);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& q = dialogs.messages().first();
    EXPECT_EQ(q.text, QStringLiteral("Programdan çıkmak istediğinizden emin misiniz?"));
    EXPECT_EQ(q.title, QStringLiteral("Çıkış"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::None);
    // The order matters: Form2 closes before the question, and Form4 does not close at all on No.
    EXPECT_EQ(log, (QStringList{QStringLiteral("close Form2"), QStringLiteral("ask Çıkış")}));
    EXPECT_TRUE(w.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.screen(QStringLiteral("Form2")), nullptr) << "No leaves the children closed";
    ASSERT_NE(w.screen(QStringLiteral("Form4")), nullptr) << "separate windows stay";

    // A later exit asks again; Yes closes the designer and the main window.
    log.clear();
    dialogs.answer(MsgResult::Yes);
    EXPECT_TRUE(w.close());
    // On Yes the question comes first, then the separate window closes; programEnding fires once.
    EXPECT_EQ(log, (QStringList{QStringLiteral("ask Çıkış"), QStringLiteral("close Form4")}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.screen(QStringLiteral("Form4")), nullptr);
    EXPECT_EQ(ending, 1);
}

TEST_F(Exit, AChildThatRefusesCancelsTheExitWithoutTheQuestion) {
    QStringList log;
    MainWindow w;
    Probe* doc = nullptr;
    w.registerScreen(QStringLiteral("Form3"), [&] { return doc = new Probe(&log, QStringLiteral("Form3"), true); });
    w.show();
    w.openScreen(QStringLiteral("Form3"));
    // A refusing child stops the close before the exit question, and the same Probe stays
    // registered.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.screen(QStringLiteral("Form3")), doc);
    doc->refuse_ = false;
    // Once the probe accepts its close, the window closes.
    EXPECT_TRUE(w.close());
}

using IntroAndAbout = ShellTest;

TEST_F(IntroAndAbout, ClosingTheIntroInAnyWayOpensTheOneDesigner) {
    MainWindow w;
    w.show();
    // Without the designer the button is there but disabled, and closing opens nothing.
    QWidget* intro = w.openScreen(QStringLiteral("Form6"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->windowTitle(), QStringLiteral("Fatura Dizaynı - Bilgi"));
    auto* next = intro->findChild<QPushButton*>(QStringLiteral("Command1"));
    EXPECT_EQ(next->text(), QStringLiteral("Devam >>"));
    // Without a registered Form4, the Devam button exists but is disabled.
    EXPECT_FALSE(next->isEnabled());
    // Closing the intro then opens nothing.
    EXPECT_TRUE(intro->close());

    int made = 0;
    w.registerScreen(QStringLiteral("Form4"), [&] {
        ++made;
        return new QWidget;
    }, ScreenKind::Window, false);
    // Flushes the closed intro so openScreen builds it again, now with Form4 registered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    intro = w.openScreen(QStringLiteral("Form6"));
    // Closing the intro through its close box already opens Form4, visible.
    intro->close();  // the close box
    ASSERT_NE(w.screen(QStringLiteral("Form4")), nullptr);
    EXPECT_TRUE(w.screen(QStringLiteral("Form4"))->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    intro = w.openScreen(QStringLiteral("Form6"));
    next = intro->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_TRUE(next->isEnabled());
    // Command1 also closes the intro and reuses the open Form4, so the factory has run only once.
    next->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.screen(QStringLiteral("Form6")), nullptr);
    EXPECT_EQ(made, 1) << "one designer window";
}

TEST_F(IntroAndAbout, AboutIsOneLocalWindow) {
    MainWindow w;
    w.show();
    // Triggering hakkinda twice gives one Form1 in one MDI subwindow.
    w.menuItem(QStringLiteral("hakkinda"))->trigger();
    w.menuItem(QStringLiteral("hakkinda"))->trigger();
    QWidget* about = w.screen(QStringLiteral("Form1"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Hakkında"));
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    auto* pane = about->findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->toPlainText().contains(QStringLiteral("Belgeon")));
    // The version text is built from the PROJECT_MAJOR and PROJECT_MINOR build values.
    EXPECT_TRUE(pane->toPlainText().contains(QStringLiteral("Sürüm %1.%2").arg(PROJECT_MAJOR).arg(PROJECT_MINOR)));
}

// The lock follows the database that the settings name at the moment of use:
// the first operation on a new file locks it and lets the old one go; a file
// another program holds stops the operation, named and in use, and nothing is
// written; a missing or non-database path moves no lock.
TEST_F(StartUp, TheLockFollowsTheDatabaseInUse) {
    // Two factory databases in the work folder: one the settings move to, and one that another
    // holder takes.
    const QString work = folder.file(QStringLiteral("work/Veri.mdb"));
    const QString held = folder.file(QStringLiteral("work/Diger.mdb"));
    QDir().mkpath(QFileInfo(work).absolutePath());
    writeFactoryDatabase(work);
    writeFactoryDatabase(held);
    WorkingDatabaseLock lock;
    // The start locks programDb, the database in use before any move.
    ASSERT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
    EXPECT_TRUE(heldByUs(programDb));

    MainWindow w;
    // What another program reads from the file (no lock of ours in the way).
    auto captionIn = [this](const QString& db) {
        const WorkingDatabaseLock outside;
        return stored(db, kCaptionField);
    };

    // The path typed on the settings screen counts at once: the next operation moves the lock.
    ProgramSettings::instance().edit().databaseLocation = work;
    dialogs.clear();
    // The save succeeds with no message and writes into work, and the lock moves from programDb to
    // work.
    saveCaptions(w, QStringLiteral("İndirim"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(captionIn(work).toString(), QStringLiteral("İndirim"));
    EXPECT_TRUE(heldByUs(work));
    EXPECT_FALSE(heldByUs(programDb));

    // Another program holds the next file: the operation stops there and says which file is in use.
    {
        // Taking held's lock here gives it the state Held, so the program's own lock finds the
        // file in use.
        const DatabaseLock otherProgram(held);
        ASSERT_EQ(otherProgram.state(), DatabaseLock::State::Held);
        // The caption before the attempt, to show that nothing was written.
        const QVariant before = captionIn(held);
        ProgramSettings::instance().edit().databaseLocation = held;
        dialogs.clear();
        // The save stops with one message naming held as in use, and work keeps its lock.
        saveCaptions(w, QStringLiteral("Başka"));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Veritabanı dosyası kullanımda: ") + held))
            << dialogs.texts()[0].toStdString();
        EXPECT_EQ(captionIn(held), before);
        EXPECT_TRUE(heldByUs(work));  // the old lock stays

        // A missing file and a file that is no database: as before, and the lock stays.
        const QString notDb = folder.file(QStringLiteral("work/metin.mdb"));
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Bu bir veritabanı değil.\n");
        f.close();
        // For a missing file and for a file that is no database, the save gives one message with
        // the cause. work stays locked, and no lock file is made for the bad path.
        for (const auto& [path, says] : {std::pair{folder.file(QStringLiteral("work/yok.mdb")), "bulunamadı"},
                                         std::pair{notDb, "Dosya bir veritabanı değil ya da bozuk."}}) {
            ProgramSettings::instance().edit().databaseLocation = path;
            dialogs.clear();
            saveCaptions(w, QStringLiteral("Yok"));
            ASSERT_EQ(dialogs.messages().size(), 1) << says;
            EXPECT_TRUE(dialogs.texts()[0].contains(QString::fromUtf8(says))) << dialogs.texts()[0].toStdString();
            EXPECT_TRUE(heldByUs(work)) << says;
            EXPECT_FALSE(QFileInfo::exists(databaseLockPath(path))) << says;
        }
        // Points back at held before the scope ends, so the next save tries it once the other
        // holder is gone.
        ProgramSettings::instance().edit().databaseLocation = held;
    }
    // The other program has ended: the next operation takes the file.
    dialogs.clear();
    // With held free, the save writes "Son" and the lock moves from work to held.
    saveCaptions(w, QStringLiteral("Son"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(captionIn(held).toString(), QStringLiteral("Son"));
    EXPECT_TRUE(heldByUs(held));
    EXPECT_FALSE(heldByUs(work));
}

// A second copy of the program, a real process, holds its own database: this
// copy pointed at that file stops there and names the file and the holder,
// writing nothing; once the other copy has ended, its lock is taken over.
TEST_F(StartUp, AnotherRunningCopyKeepsItsDatabaseUntilItEnds) {
    // ProgramCopy runs the built program in its own folder, starting from programDb; database() is
    // the file that copy holds.
    ProgramCopy copy(QStringLiteral(BELGEON_PROGRAM), folder.file(QStringLiteral("other")), programDb);
    ASSERT_TRUE(copy.start()) << copy.errors();
    const QString otherDb = copy.database();

    WorkingDatabaseLock lock;
    ASSERT_TRUE(startUp(lock, QStringLiteral("Ofis"), {QStringLiteral("Ofis")}));
    MainWindow w;
    ProgramSettings::instance().edit().databaseLocation = otherDb;
    dialogs.clear();
    // The save is refused with one message naming the file and the other copy's process id, and
    // this copy keeps programDb.
    saveCaptions(w, QStringLiteral("Başka"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Veritabanı dosyası kullanımda: ") + otherDb))
        << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("işlem %1").arg(copy.processId())))
        << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(heldByUs(programDb));  // this copy keeps its own
    {
        const WorkingDatabaseLock outside;
        EXPECT_NE(stored(otherDb, kCaptionField).toString(), QStringLiteral("Başka"));
    }

    // Once the copy ends, its lock is taken over: the same save succeeds and the lock moves to
    // otherDb.
    copy.end();
    dialogs.clear();
    saveCaptions(w, QStringLiteral("Başka"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(heldByUs(otherDb));
    EXPECT_FALSE(heldByUs(programDb));
    const WorkingDatabaseLock outside;
    EXPECT_EQ(stored(otherDb, kCaptionField).toString(), QStringLiteral("Başka"));
}
