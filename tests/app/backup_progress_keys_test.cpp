// Esc in the backup's progress window, in the main window as the program
// registers its screens, on a real X server under a window manager: the key
// goes through the X server as the keyboard sends it.
#include "invoice/screens/main_window_fixture.h"

#include "db/program_folder.h"
#include "maintenance/backup.h"
#include "platform/database/database.h"
#include "platform/forms/long_run.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

using namespace belgeon;
using namespace belgeon::test;

namespace {

QProgressDialog* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// While alive, the engine writes into files whose path holds `mark` as onto a
// slow USB stick: each write takes `delay`. Everything else goes on as before,
// through the engine's own file layer beneath.
class SlowStick {
public:
    SlowStick(const QByteArray& mark, std::chrono::microseconds delay) {
        base_ = sqlite3_vfs_find(nullptr);
        mark_ = mark;
        delay_ = delay;
        vfs_ = *base_;
        vfs_.zName = "yavas-bellek";
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &open;
        registered_ = sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
    }
    ~SlowStick() {
        if (registered_) sqlite3_vfs_unregister(&vfs_);
    }
    SlowStick(const SlowStick&) = delete;
    SlowStick& operator=(const SlowStick&) = delete;
    bool ok() const { return registered_; }

private:
    struct File {
        sqlite3_file base;
        bool slow;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        file->base.pMethods = nullptr;
        const int rc = base_->xOpen(base_, name, file->real(), flags, outFlags);
        if (rc != SQLITE_OK || !file->real()->pMethods) return rc;
        file->slow = name && std::strstr(name, mark_.constData());
        file->base.pMethods = methods(file->real()->pMethods->iVersion);
        return rc;
    }

    // Every call handed to the file beneath, a write first delayed where it is slow.
    static const sqlite3_io_methods* methods(int version) {
        static sqlite3_io_methods methods_{};
        static std::once_flag made;
        std::call_once(made, [version] { fill(methods_, version); });
        return &methods_;
    }
    static void fill(sqlite3_io_methods& methods_, int version) {
        methods_.iVersion = version;
        methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), b, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
            if (reinterpret_cast<File*>(f)->slow) std::this_thread::sleep_for(delay_);
            return real(f)->pMethods->xWrite(real(f), b, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
        methods_.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); };
        methods_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        methods_.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return real(f)->pMethods->xCheckReservedLock(real(f), r);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return real(f)->pMethods->xFileControl(real(f), op, a);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        if (methods_.iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* f, int i, int n, int e, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), i, n, e, p);
            };
            methods_.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
                return real(f)->pMethods->xShmLock(real(f), o, n, fl);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
        }
        if (methods_.iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
                return real(f)->pMethods->xFetch(real(f), at, n, p);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
        }
    }

    static inline sqlite3_vfs* base_ = nullptr;
    static inline QByteArray mark_;
    static inline std::chrono::microseconds delay_{};
    sqlite3_vfs vfs_{};
    bool registered_ = false;
};

class BackupInMainWindow : public InvoiceInMainWindow {
protected:
    void TearDown() override {
        backupStepHook() = nullptr;
        InvoiceInMainWindow::TearDown();
    }
    // The backup screen opened from the menu, its target typed in; its start button.
    QPushButton* backupScreenTo(const QString& target) {
        window->menuItem(QStringLiteral("yedekleme"))->trigger();
        backupScreen = window->screen(QStringLiteral("Form14"));
        if (!backupScreen) return nullptr;
        settle();
        backupScreen->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(target);
        return backupScreen->findChild<QPushButton*>(QStringLiteral("Command2"));
    }
    QPointer<QWidget> backupScreen;

    // How a backup to `target` went when Esc was struck in its progress window
    // while the copy of `file` (under the program folder) was under way.
    struct EscDuringACopy {
        bool under = false;  // the copy had begun and the progress window had the keyboard
        bool sent = false;
        bool gone = false;   // the unfinished copy went afterwards
        qint64 largest = 0;  // the most of the file the copy wrote
    };
    EscDuringACopy escDuringTheCopyOf(const QString& file, QPushButton* start, const TempFolder& target) {
        auto partial = [&]() -> QString {
            for (const QString& f : QDir(target.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (f.contains(kUnfinishedBackupMark)) return target.file(f + u'/' + file);
            return {};
        };
        EscDuringACopy seen;
        QTimer::singleShot(0, [&] {
            seen.under = QTest::qWaitFor([&] {
                QProgressDialog* p = progressWindow();
                const QString copy = partial();
                return p && QGuiApplication::focusWindow() == p->windowHandle() && !copy.isEmpty() &&
                       QFileInfo(copy).size() > 0;
            }, 30000);
            if (seen.under) seen.sent = QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"}) == 0;
            seen.gone = QTest::qWaitFor([&] {
                const QString copy = partial();
                if (!copy.isEmpty()) seen.largest = std::max(seen.largest, QFileInfo(copy).size());
                return copy.isEmpty();
            }, 60000);
        });
        QTest::mouseClick(start, Qt::LeftButton);
        settle();
        return seen;
    }
};

// The copy waits at its first file until the key has been taken in; Esc,
// struck in the progress window, cancels as "İptal" does, and reaches nothing
// else: the backup screen stays open.
TEST_F(BackupInMainWindow, EscInTheProgressWindowCancelsTheBackup) {
    TempFolder target;
    auto* start = backupScreenTo(target.path());
    ASSERT_TRUE(start);

    std::atomic<bool> goOn{false};
    backupStepHook() = [&](const QString& step) {
        if (step != QLatin1String("copy")) return;
        for (int i = 0; i < 600 && !goOn; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    bool shown = false, sent = false;
    QTimer::singleShot(0, [&] {
        shown = QTest::qWaitFor([] {
            QProgressDialog* p = progressWindow();
            return p && QGuiApplication::focusWindow() == p->windowHandle();
        }, 20000);
        if (shown) sent = QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"}) == 0;
        QTest::qWait(500);  // the key taken in, and the run's next look at its window
        goOn = true;
    });
    QTest::mouseClick(start, Qt::LeftButton);
    settle();

    EXPECT_TRUE(shown) << "the progress window did not take the keyboard";
    EXPECT_TRUE(sent) << "xdotool";
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Yedekleme iptal edildi.\nYarım kalan kopya silindi.")});
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ASSERT_TRUE(backupScreen);
    EXPECT_TRUE(backupScreen->isVisible());
    EXPECT_TRUE(start->isEnabled());
}

// Esc while the program folder is listed, through a link to a lattice of
// folders whose links lead on twice each (tens of thousands of ways through):
// the listing hears the key at its next folder, no copy is begun, nothing is
// left, and the message says the backup was cancelled.
TEST_F(BackupInMainWindow, EscWhileTheFolderIsListedStopsTheListing) {
    TempFolder lattice;
    constexpr int kDepth = 16;
    for (int level = 0; level < kDepth; ++level) {
        const QString here = lattice.file(QStringLiteral("kat%1").arg(level));
        ASSERT_TRUE(QDir().mkpath(here));
        const QByteArray next = QFile::encodeName(lattice.file(QStringLiteral("kat%1").arg(level + 1)));
        if (level + 1 < kDepth) {
            for (const char* name : {"/sol", "/sag"})
                ASSERT_EQ(::symlink(next.constData(), QFile::encodeName(here + QLatin1String(name)).constData()), 0);
        }
    }
    ASSERT_EQ(::symlink(QFile::encodeName(lattice.file(QStringLiteral("kat0"))).constData(),
                        QFile::encodeName(QDir(programFolder()).filePath(QStringLiteral("ARSIV"))).constData()),
              0);
    TempFolder target;
    auto* start = backupScreenTo(target.path());
    ASSERT_TRUE(start);

    // The listing waits at its 40th folder until the key has been struck.
    std::atomic<bool> struck{false};
    std::atomic<int> listed{0}, listedWhenStruck{-1};
    backupStepHook() = [&](const QString& step) {
        if (step != QLatin1String("list") || ++listed != 40) return;
        for (int i = 0; i < 600 && !struck; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    bool shown = false, sent = false;
    QTimer::singleShot(0, [&] {
        shown = QTest::qWaitFor([&] {
            QProgressDialog* p = progressWindow();
            return listed >= 40 && p && QGuiApplication::focusWindow() == p->windowHandle();
        }, 30000);
        if (shown) sent = QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"}) == 0;
        QTest::qWait(500);  // the key taken in, and the run's next look at its window
        listedWhenStruck = listed.load();
        struck = true;
    });
    QTest::mouseClick(start, Qt::LeftButton);
    settle();
    QFile::remove(QDir(programFolder()).filePath(QStringLiteral("ARSIV")));

    EXPECT_TRUE(shown) << "the progress window did not take the keyboard while the folder was listed";
    EXPECT_TRUE(sent) << "xdotool";
    EXPECT_EQ(listedWhenStruck, 40);
    EXPECT_LE(listed - listedWhenStruck, 1) << "the listing went on after the cancel";
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Yedekleme iptal edildi.\nYarım kalan kopya silindi.")});
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ASSERT_TRUE(backupScreen);
    EXPECT_TRUE(start->isEnabled());
}

// Esc while a large file is being copied: the copy stops inside that file,
// short of its end, the unfinished copy goes, and the message says so.
TEST_F(BackupInMainWindow, EscDuringALargeFileStopsItsCopyAndRemovesIt) {
    constexpr qint64 kSize = qint64(6) << 30;  // sparse: it takes no room here, but its copy would
    const QString big = QDir(programFolder()).filePath(QStringLiteral("arsiv.bin"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kSize));
    }
    TempFolder target;
    auto* start = backupScreenTo(target.path());
    ASSERT_TRUE(start);

    const EscDuringACopy seen = escDuringTheCopyOf(QStringLiteral("arsiv.bin"), start, target);
    QFile::remove(big);

    EXPECT_TRUE(seen.under) << "the progress window did not take the keyboard while the large file was copied";
    EXPECT_TRUE(seen.sent) << "xdotool";
    EXPECT_TRUE(seen.gone) << "the unfinished copy stayed";
    EXPECT_GT(seen.largest, 0);
    EXPECT_LT(seen.largest, kSize) << "the copy went on to the end of the file";
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Yedekleme iptal edildi.\nYarım kalan kopya silindi.")});
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ASSERT_TRUE(backupScreen);
    EXPECT_TRUE(start->isEnabled());
}

// Esc while the database is being copied onto a slow stick: its snapshot
// stops short of its end, the unfinished copy goes, and the message says so.
TEST_F(BackupInMainWindow, EscDuringTheDatabasesSnapshotStopsIt) {
    const QString database = QDir(programFolder()).filePath(QStringLiteral("FATURA.MDB"));
    {
        Database db = Database::open(database);
        db.execute(QStringLiteral("CREATE TABLE ek_veri (id INTEGER PRIMARY KEY, metin TEXT)"));
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24000) "
                                  "INSERT INTO ek_veri (metin) SELECT hex(randomblob(500)) FROM n"));
    }
    const qint64 whole = QFileInfo(database).size();
    TempFolder target;
    auto* start = backupScreenTo(target.path());
    ASSERT_TRUE(start);
    // A page written in 2 ms: the whole copy would take some twelve seconds.
    const SlowStick stick(kUnfinishedBackupMark.toUtf8(), std::chrono::milliseconds(2));
    ASSERT_TRUE(stick.ok());

    const EscDuringACopy seen = escDuringTheCopyOf(QStringLiteral("FATURA.MDB"), start, target);

    EXPECT_TRUE(seen.under) << "the progress window did not take the keyboard while the database was copied";
    EXPECT_TRUE(seen.sent) << "xdotool";
    EXPECT_TRUE(seen.gone) << "the unfinished copy stayed";
    EXPECT_GT(seen.largest, 0);
    EXPECT_LT(seen.largest, whole / 2) << "the snapshot went on after the cancel";
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Yedekleme iptal edildi.\nYarım kalan kopya silindi.")});
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ASSERT_TRUE(backupScreen);
    EXPECT_TRUE(start->isEnabled());
}

}  // namespace
