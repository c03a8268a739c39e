#include "platform/forms/screen_events.h"

#include "platform/forms/field_entry.h"
#include "widget_app.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace belgeon;
using namespace belgeon::forms;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

struct AppFirst {
    AppFirst() {
        test::widgetApp();
        followKeyPresses();
    }
};

// A shown, active window with two line edits and a combo box with a list.
struct Window : AppFirst {
    QWidget w;
    QLineEdit* a;
    QLineEdit* b;
    QComboBox* combo;
    Window() {
        a = new QLineEdit(&w);
        b = new QLineEdit(&w);
        combo = new QComboBox(&w);
        combo->addItems({QStringLiteral("bir"), QStringLiteral("iki")});
        auto* l = new QVBoxLayout(&w);
        l->addWidget(a);
        l->addWidget(b);
        l->addWidget(combo);
        w.show();
        activate();
    }
    void activate() {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

// Calls `seen` with each key release `w` receives.
class ReleaseWatch : public QObject {
public:
    ReleaseWatch(QWidget* w, std::function<void(QKeyEvent*)> seen) : w_(w), seen_(std::move(seen)) {
        w->installEventFilter(this);
    }
    ~ReleaseWatch() override { w_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease) seen_(static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    QWidget* w_;
    std::function<void(QKeyEvent*)> seen_;
};

}  // namespace

// Where the press of a released key went, as each widget asks while the
// release reaches it: the window, a box, another window, a list's popup.
TEST(ScreenEvents, AReleaseBelongsWhereItsKeyWasPressed) {
    Window win;
    Window other;
    win.activate();
    QWidget* list = win.combo->view();  // in the combo box's popup, a window of its own
    struct Case {
        const char* what;
        QWidget* pressOn;  // nullptr: no press
        QWidget* releaseOn;
        bool inWindow, inA;
    };
    const Case cases[] = {
        {"pressed and let go in a box", win.a, win.a, true, true},
        {"let go in another box of the window", win.a, win.b, true, true},
        {"pressed in another window", other.a, win.a, false, false},
        {"pressed in a list's popup", list, win.combo, false, false},
        {"let go with no press", nullptr, win.a, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pressOn) QTest::keyPress(c.pressOn, Qt::Key_Escape);
        QList<bool> answers;
        {
            // Two screens asking about one release hear the same.
            ReleaseWatch watch(c.releaseOn, [&](QKeyEvent* k) {
                answers << pressedIn(&win.w, k) << pressedIn(win.a, k) << pressedIn(&win.w, k);
            });
            QTest::keyRelease(c.releaseOn, Qt::Key_Escape);
        }
        settle();
        EXPECT_EQ(answers, (QList<bool>{c.inWindow, c.inA, c.inWindow}));
    }
    // A second release of one press is not the press's.
    QTest::keyPress(win.a, Qt::Key_F2);
    QList<bool> answers;
    ReleaseWatch watch(win.a, [&](QKeyEvent* k) { answers << pressedIn(&win.w, k); });
    QTest::keyRelease(win.a, Qt::Key_F2);
    settle();
    QTest::keyRelease(win.a, Qt::Key_F2);
    EXPECT_EQ(answers, (QList<bool>{true, false}));
}

// A screen's keys on release act for keys pressed in it, not for a key
// pressed in another window whose release reaches the screen.
TEST(ScreenEvents, ScreenKeysOnReleaseActForKeysPressedInTheScreen) {
    Window win;
    Window box;
    win.activate();
    int closes = 0;
    bindKeys(&win.w, {{Qt::Key_Escape, [&] { ++closes; }}}, KeyPhase::Release);
    QTest::keyPress(box.a, Qt::Key_Escape);
    QTest::keyRelease(win.a, Qt::Key_Escape);
    settle();
    EXPECT_EQ(closes, 0);
    QTest::keyClick(win.a, Qt::Key_Escape);
    settle();
    EXPECT_EQ(closes, 1);
}

// A box is left when the user goes to another control of its screen; not when
// another window, a list or another child window of the main window takes
// the focus, nor when the focus goes nowhere.
TEST(ScreenEvents, ABoxIsLeftForAnotherControlOfItsScreenOnly) {
    test::widgetApp();
    QWidget main;
    auto* area = new QMdiArea(&main);
    auto* layout = new QVBoxLayout(&main);
    layout->addWidget(area);
    auto screen = [&](QLineEdit*& first, QLineEdit*& second, QComboBox*& combo) {
        auto* s = new QWidget;
        first = new QLineEdit(s);
        second = new QLineEdit(s);
        combo = new QComboBox(s);
        combo->addItems({QStringLiteral("bir"), QStringLiteral("iki")});
        auto* l = new QVBoxLayout(s);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(combo);
        return area->addSubWindow(s);
    };
    QLineEdit *box, *next, *otherBox, *otherNext;
    QComboBox *combo, *otherCombo;
    QMdiSubWindow* own = screen(box, next, combo);
    QMdiSubWindow* another = screen(otherBox, otherNext, otherCombo);
    main.resize(600, 600);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    Window dialog;

    int left = 0;
    onLeave(box, [&] { ++left; });
    struct Case {
        const char* what;
        std::function<void()> away;
        int left;
    };
    const Case cases[] = {
        {"another box of the screen", [&] { next->setFocus(Qt::TabFocusReason); }, 1},
        {"a list of the screen opening", [&] { combo->showPopup(); }, 0},
        {"another child window", [&] { area->setActiveSubWindow(another); otherBox->setFocus(Qt::MouseFocusReason); }, 0},
        {"another window", [&] { dialog.activate(); dialog.a->setFocus(Qt::OtherFocusReason); }, 0},
        {"nowhere", [&] { box->clearFocus(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        area->setActiveSubWindow(own);
        box->setFocus(Qt::MouseFocusReason);
        settle();
        ASSERT_TRUE(box->hasFocus());
        left = 0;
        c.away();
        settle();
        EXPECT_EQ(left, c.left);
        combo->hidePopup();
        settle();
    }
}
