#include "platform/forms/long_run.h"

#include "widget_app.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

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

}  // namespace
