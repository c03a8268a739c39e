#include "platform/forms/long_run.h"

#include "widget_app.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace belgeon;

namespace {

struct AppFirst {
    AppFirst() { test::widgetApp(); }
};

struct Window : AppFirst {
    Window() {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(button);
        l->addWidget(edit);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QWidget w;
    QPushButton* button = new QPushButton(QStringLiteral("Başka iş"), &w);
    QLineEdit* edit = new QLineEdit(&w);
};

// While a run lasts, what the user does is dropped, not kept for after it;
// what the program does itself goes on.
TEST(LongRun, NoWindowTakesInputWhileARunLasts) {
    Window win;
    QSignalSpy clicks(win.button, &QPushButton::clicked);
    {
        forms::LongRun run;
        EXPECT_TRUE(forms::LongRun::active());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        {
            forms::LongRun inner;  // a run inside a run
        }
        EXPECT_TRUE(forms::LongRun::active());
        QTest::mouseClick(win.button, Qt::LeftButton);
        win.edit->setFocus();
        QTest::keyClicks(win.edit, QStringLiteral("abc"));
        run.paintNow();
        EXPECT_EQ(clicks.count(), 0);
        EXPECT_EQ(win.edit->text(), QString());

        QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(win.edit, &typed);
        EXPECT_EQ(win.edit->text(), QStringLiteral("x"));
    }
    EXPECT_FALSE(forms::LongRun::active());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(clicks.count(), 0);  // nothing delivered late
    QTest::mouseClick(win.button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// A step that cannot call back runs on a thread of its own: this thread
// keeps answering (its timers run, what the run queued shows) until the step
// ends, and what the step threw comes back.
TEST(LongRun, AStepAsideLeavesThisThreadAnsweringAndItsFailureComesBack) {
    Window win;
    forms::LongRun run;
    int shown = 0;
    run.beforePaint([&] { ++shown; });
    std::promise<void> answered;
    QTimer::singleShot(0, [&] { answered.set_value(); });
    QThread* stepThread = nullptr;
    bool heardBack = false;
    run.aside([&] {
        stepThread = QThread::currentThread();
        // Ends only once this thread has run its timer.
        heardBack = answered.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    });
    EXPECT_TRUE(heardBack);
    EXPECT_NE(stepThread, nullptr);
    EXPECT_NE(stepThread, QThread::currentThread());
    EXPECT_GE(shown, 1);
    EXPECT_THROW(run.aside([] { throw std::runtime_error("disk full"); }), std::runtime_error);
}

// A window that opens during the run and waits for the user (a message box
// the run asks, its progress window's cancel button) takes input.
TEST(LongRun, AModalWindowOpenedDuringTheRunTakesInput) {
    Window win;
    forms::LongRun run;
    QDialog box;
    auto* answer = new QPushButton(QStringLiteral("Tamam"), &box);
    QSignalSpy answered(answer, &QPushButton::clicked);
    box.setModal(true);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(answer, Qt::LeftButton);
    run.paintNow();
    EXPECT_EQ(answered.count(), 1);
}

}  // namespace
