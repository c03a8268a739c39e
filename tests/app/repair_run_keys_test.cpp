// Keys and a quit while the repair works, in the main window as the program
// registers its screens, on a real X server under a window manager: a menu's
// access key opens nothing, and a quit asked during a step on the run's own
// thread ends the program once the run is over. In a program of its own, as
// the quit ends the event loop of the program that runs it.
#include "invoice/screens/main_window_fixture.h"

#include "delivered_keys.h"
#include "maintenance/repair.h"
#include "platform/forms/long_run.h"
#include "platform/forms/progress_list.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class RepairInMainWindow : public InvoiceInMainWindow {
protected:
    void SetUp() override {
        InvoiceInMainWindow::SetUp();
        storeInvoice("A", 1);
        storeInvoice("A", 2);
        window->menuItem(QStringLiteral("onar"))->trigger();
        repair = window->screen(QStringLiteral("Form20"));
        ASSERT_TRUE(repair);
        settle();
    }
    void TearDown() override {
        repairStepHook() = nullptr;
        InvoiceInMainWindow::TearDown();
    }
    QStringList progressLines() const {
        QStringList lines;
        if (auto* list = repair ? repair->findChild<forms::ProgressList*>(QStringLiteral("List1")) : nullptr)
            for (int i = 0; i < list->count(); ++i) lines << list->line(i);
        return lines;
    }

    QPointer<QWidget> repair;
};

// Alt with a menu's access letter while the repair works opens no menu, then or after.
TEST_F(RepairInMainWindow, AMenuAccessKeyDuringTheRunOpensNothing) {
    QString openDuring;
    repairStepHook() = [&](const QString& step) {
        if (step != QLatin1String("upgrade")) return;
        forms::LongRun::onWindowsThread([&] {
            strikeKey(Qt::Key_Y, Qt::AltModifier, QStringLiteral("y"));  // "&Yardım"
            if (QWidget* popup = QApplication::activePopupWidget()) openDuring = popup->objectName() + u' ' + popup->windowTitle();
            else if (QAction* a = window->menuBar()->activeAction()) openDuring = a->text();
        });
    };
    QTest::mouseClick(repair->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    settle();
    EXPECT_EQ(openDuring, QString());
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_FALSE(window->menuBar()->activeAction());
    EXPECT_EQ(progressLines().value(progressLines().size() - 1), QStringLiteral("Veritabanı onarımı tamamlandı."));
}

// A quit (a logout) asked while a step works on its thread: the step goes on
// to its end, calling on the windows' thread as it needs, the run ends whole,
// and then the program's event loop ends.
TEST_F(RepairInMainWindow, AQuitDuringAStepEndsTheProgramAfterTheRun) {
    QStringList stepsAfterQuit;
    bool quitAsked = false;
    repairStepHook() = [&](const QString& step) {
        forms::LongRun::onWindowsThread([&] {
            if (quitAsked) stepsAfterQuit << step;
        });
        if (step == QLatin1String("upgrade")) {
            forms::LongRun::onWindowsThread([&] {
                quitAsked = true;
                QCoreApplication::quit();
            });
        }
    };
    // A hang is told apart from a slow run.
    std::atomic<bool> ended{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 600 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended) {
            std::fprintf(stderr, "the program did not end within a minute of the quit\n");
            std::_Exit(1);
        }
    });
    // What the run's list holds when the quit closes its screen.
    QStringList linesAtClose;
    bool runUnderWayAtClose = true;
    struct OnClose : QObject {
        std::function<void()> closing;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Close) closing();
            return false;
        }
    } onClose;
    onClose.closing = [&] {
        linesAtClose = progressLines();
        runUnderWayAtClose = forms::LongRun::active();
    };
    repair->installEventFilter(&onClose);
    QPushButton* start = repair->findChild<QPushButton*>(QStringLiteral("Command1"));
    QTimer::singleShot(0, start, [start] { QTest::mouseClick(start, Qt::LeftButton); });
    const int code = QApplication::exec();
    ended = true;
    watchdog.join();
    if (repair) repair->removeEventFilter(&onClose);

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(quitAsked);
    EXPECT_EQ(stepsAfterQuit, QStringList({"rebuild", "compact"}));
    EXPECT_FALSE(runUnderWayAtClose) << "the windows closed during the run";
    EXPECT_EQ(linesAtClose.value(linesAtClose.size() - 1), QStringLiteral("Veritabanı onarımı tamamlandı."));
    EXPECT_FALSE(forms::LongRun::active());
    EXPECT_FALSE(window->isVisible());  // the main window closed with the quit
    EXPECT_EQ(Database::open(db).integrityCheck(), QString());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FATURA_OZET").toInt(), 2);
}

}  // namespace
