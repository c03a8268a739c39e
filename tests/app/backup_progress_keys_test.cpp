// Esc in the backup's progress window, in the main window as the program
// registers its screens, on a real X server under a window manager: the key
// goes through the X server as the keyboard sends it.
#include "invoice/screens/main_window_fixture.h"

#include "maintenance/backup.h"
#include "platform/forms/long_run.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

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
};

// The copy waits at its first file until the key has been taken in; Esc,
// struck in the progress window, cancels as "İptal" does, and reaches nothing
// else: the backup screen stays open.
TEST_F(BackupInMainWindow, EscInTheProgressWindowCancelsTheBackup) {
    TempFolder target;
    window->menuItem(QStringLiteral("yedekleme"))->trigger();
    QPointer<QWidget> screen = window->screen(QStringLiteral("Form14"));
    ASSERT_TRUE(screen);
    settle();
    screen->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(target.path());
    auto* start = screen->findChild<QPushButton*>(QStringLiteral("Command2"));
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
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Yedekleme iptal edildi.")});
    const QStringList folders = QDir(target.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders.first().contains(kUnfinishedBackupMark)) << folders.first().toStdString();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(start->isEnabled());
}

}  // namespace
