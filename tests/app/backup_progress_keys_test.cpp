// Esc in the backup's progress window, in the main window as the program
// registers its screens, on a real X server under a window manager: the key
// goes through the X server as the keyboard sends it.
#include "invoice/screens/main_window_fixture.h"

#include "db/program_folder.h"
#include "maintenance/backup.h"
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace belgeon;
using namespace belgeon::test;

namespace {

QProgressDialog* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
    return nullptr;
}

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
};

// The copy waits at its first file until the key has been taken in; Esc,
// struck in the progress window, cancels as "İptal" does, and reaches nothing
// else: the backup screen stays open.
TEST_F(BackupInMainWindow, EscInTheProgressWindowCancelsTheBackup) {
    TempFolder target;
    auto* start = backupScreenTo(target.path());
    ASSERT_TRUE(start);

    std::atomic<bool> goOn{false};
    backupStepHook() = [&](const QString&) {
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

    // The copy of the large file, in the unfinished folder.
    auto partial = [&]() -> QString {
        for (const QString& f : QDir(target.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (f.contains(kUnfinishedBackupMark)) return target.file(f + QStringLiteral("/arsiv.bin"));
        return {};
    };
    bool under = false, sent = false, gone = false;
    qint64 largest = 0;  // the most of it the copy wrote
    QTimer::singleShot(0, [&] {
        under = QTest::qWaitFor([&] {
            QProgressDialog* p = progressWindow();
            const QString copy = partial();
            return p && QGuiApplication::focusWindow() == p->windowHandle() && !copy.isEmpty() &&
                   QFileInfo(copy).size() > 0;
        }, 30000);
        if (under) sent = QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"}) == 0;
        gone = QTest::qWaitFor([&] {
            const QString copy = partial();
            if (!copy.isEmpty()) largest = std::max(largest, QFileInfo(copy).size());
            return copy.isEmpty();
        }, 60000);
    });
    QTest::mouseClick(start, Qt::LeftButton);
    settle();
    QFile::remove(big);

    EXPECT_TRUE(under) << "the progress window did not take the keyboard while the large file was copied";
    EXPECT_TRUE(sent) << "xdotool";
    EXPECT_TRUE(gone) << "the unfinished copy stayed";
    EXPECT_GT(largest, 0);
    EXPECT_LT(largest, kSize) << "the copy went on to the end of the file";
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Yedekleme iptal edildi.\nYarım kalan kopya silindi.")});
    EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ASSERT_TRUE(backupScreen);
    EXPECT_TRUE(start->isEnabled());
}

}  // namespace
