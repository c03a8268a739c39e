// Boxes of the real dialogs seam asked by screens of a main window (child
// windows of its MDI area, deleted when they close, as the program's are),
// one over another, while screens close and ends are asked in between.
//
// The model checked: an ask returns Unanswered exactly when its screen closed,
// or an end was asked, before it returned (a box asked by a screen that closed
// under an ask is not shown); otherwise the button pressed on it. Every ask
// returns into code whose screen still exists, in the order the asks were
// made, and no screen is deleted while an ask of its own is on the stack;
// once the last one has returned, every closed screen is deleted and every
// other one stands. Generated sequences of asks, closes, answers and ends, and the
// cases once met as named rows.
#include "platform/dialogs/dialogs.h"
#include "platform/forms/long_run.h"

#include "widget_app.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

using namespace belgeon;

namespace {

constexpr int kScreens = 3;

struct Action {
    enum Step { Ask, Close, Answer, End } step = Ask;
    int screen = 0;         // Ask, Close
    bool question = false;  // Ask: a question, else a message
    bool yes = false;       // Answer: "Evet" to a question, else "Hayır"
};

std::string describe(const std::vector<Action>& actions) {
    std::string out;
    for (const Action& a : actions) {
        switch (a.step) {
        case Action::Ask: out += (a.question ? "question by " : "message by ") + std::to_string(a.screen); break;
        case Action::Close: out += "close " + std::to_string(a.screen); break;
        case Action::Answer: out += a.yes ? "answer Evet" : "answer Hayır"; break;
        case Action::End: out += "end"; break;
        }
        out += "; ";
    }
    return out;
}

QString text(Notice n) {
    switch (n) {
    case Notice::Seen: return QStringLiteral("Tamam");
    case Notice::Unanswered: return QStringLiteral("unanswered");
    }
    return {};
}

QString text(Reply r) {
    switch (r) {
    case Reply::Yes: return QStringLiteral("Evet");
    case Reply::No: return QStringLiteral("Hayır");
    case Reply::Unanswered: return QStringLiteral("unanswered");
    }
    return {};
}

// The screens, the asks made, and the moments (a clock of the actions and
// the returns) at which each thing happened.
class World {
public:
    World() : area_(new QMdiArea(&main_)) {
        main_.setCentralWidget(area_);
        main_.resize(800, 600);
        main_.show();
        for (int i = 0; i < kScreens; ++i) {
            auto* screen = new QWidget;
            screen->setObjectName(QStringLiteral("Form%1").arg(i));
            screen->setAttribute(Qt::WA_DeleteOnClose);
            QMdiSubWindow* sub = area_->addSubWindow(screen);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
            screens_.emplace_back(screen);
            subs_.emplace_back(sub);
            closedAt_.push_back(-1);
        }
    }

    // Plays the actions, each run from the event loop innermost at its turn,
    // then answers the boxes left open until every ask has returned.
    void play(const std::vector<Action>& actions) {
        todo_.assign(actions.begin(), actions.end());
        QMetaObject::invokeMethod(&main_, [this] { next(); }, Qt::QueuedConnection);
        while (!done_ || !stack_.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The deletions the event loop takes once the asks are over.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // The model, checked against what happened: what differs, or nothing.
    std::optional<std::string> differs() const {
        for (size_t i = 0; i < asks_.size(); ++i) {
            const AskRecord& a = asks_[i];
            const std::string which = "ask #" + std::to_string(i) + ": ";
            if (a.returnedAt <= a.askedAt) return which + "did not return";
            if (!a.screenStoodAtReturn) return which + "returned into a deleted screen";
            if (!a.askersStood) return which + "returned after the screen of an ask below it was deleted";
            bool unanswered = closedAt_[a.screen] != -1 && closedAt_[a.screen] < a.returnedAt;
            for (int end : ends_) unanswered = unanswered || (end > a.askedAt && end < a.returnedAt);
            const QString expected = unanswered ? QStringLiteral("unanswered") : a.pressed.value_or(QStringLiteral("?"));
            if (a.result != expected)
                return which + "returned " + a.result.toStdString() + ", not " + expected.toStdString();
            if (closedAt_[a.screen] != -1 && closedAt_[a.screen] < a.askedAt && a.shown)
                return which + "shown for a screen that had closed under an ask";
            // An ask made over it returns before it.
            for (const AskRecord& b : asks_)
                if (b.askedAt > a.askedAt && b.askedAt < a.returnedAt && b.returnedAt > a.returnedAt)
                    return which + "returned before an ask made over it";
        }
        for (int s = 0; s < kScreens; ++s) {
            if (closedAt_[s] != -1 && !screens_[s].isNull()) return "screen " + std::to_string(s) + " closed and stays";
            if (closedAt_[s] == -1 && screens_[s].isNull()) return "screen " + std::to_string(s) + " went unclosed";
        }
        return std::nullopt;
    }

    // How deep the asks went at most, and how many screens closed under one.
    int deepest() const { return deepest_; }
    int closedUnderAsks() const { return closedUnderAsks_; }

    // Whether the screen of every ask on the stack still exists.
    bool askersStand() const {
        for (int i : stack_)
            if (screens_[asks_[size_t(i)].screen].isNull()) return false;
        return true;
    }

private:
    struct AskRecord {
        int screen = 0;
        bool question = false;
        int askedAt = 0;
        int returnedAt = -1;
        bool shown = false;
        std::optional<QString> pressed;
        QString result;
        bool screenStoodAtReturn = false;
        bool askersStood = true;  // at the return, the screens of the asks still on the stack
    };

    void schedule() {
        QMetaObject::invokeMethod(&main_, [this] { next(); }, Qt::QueuedConnection);
    }

    // The box of an ask, while it shows.
    static QMessageBox* boxOf(int ask) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() && box->text() == QStringLiteral("ask #%1").arg(ask))
                return box;
        return nullptr;
    }

    void next() {
        if (todo_.empty()) {
            // What is left open is answered, the innermost first.
            for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
                if (boxOf(*it)) {
                    answer(*it, false);
                    schedule();
                    return;
                }
            }
            done_ = true;
            return;
        }
        const Action a = todo_.front();
        todo_.pop_front();
        switch (a.step) {
        case Action::Ask: return askAs(a.screen, a.question);
        case Action::Close:
            if (subs_[a.screen] && screens_[a.screen] && screens_[a.screen]->isVisible()) {
                closedAt_[a.screen] = ++clock_;
                closedUnderAsk_[a.screen] = !stack_.empty();
                if (!stack_.empty()) ++closedUnderAsks_;
                subs_[a.screen]->close();
            }
            break;
        case Action::Answer:
            for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
                if (boxOf(*it)) {
                    answer(*it, a.yes);
                    break;
                }
            }
            break;
        case Action::End:
            ends_.push_back(++clock_);
            forms::LongRun::whenOver([] {});
            break;
        }
        schedule();
    }

    void answer(int ask, bool yes) {
        QMessageBox* box = boxOf(ask);
        const QString button = !asks_[size_t(ask)].question ? QStringLiteral("Tamam")
                               : yes                        ? QStringLiteral("Evet")
                                                            : QStringLiteral("Hayır");
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() != button) continue;
            asks_[size_t(ask)].pressed = button;
            ++clock_;
            b->click();
            return;
        }
    }

    // The screen's code asks, and goes on with its screen once the box returns.
    // A screen's code runs on after its close only under an ask (it goes on
    // from its box, or asks from a box of its own).
    void askAs(int screen, bool question) {
        if (screens_[screen].isNull() || (closedAt_[screen] != -1 && !closedUnderAsk_[screen])) return schedule();
        const int i = int(asks_.size());
        asks_.push_back({screen, question, ++clock_});
        stack_.push_back(i);
        deepest_ = std::max(deepest_, int(stack_.size()));
        // The next action runs in the box's own loop, once it shows.
        QMetaObject::invokeMethod(
            &main_,
            [this, i] {
                asks_[size_t(i)].shown = boxOf(i) != nullptr;
                next();
            },
            Qt::QueuedConnection);
        QWidget* asker = screens_[screen];
        const QString asked = QStringLiteral("ask #%1").arg(i);
        const QString result = question ? text(ask(asker, asked)) : text(msgBox(asker, asked));
        stack_.pop_back();
        AskRecord& a = asks_[size_t(i)];
        a.returnedAt = ++clock_;
        a.result = result;
        a.screenStoodAtReturn = !screens_[screen].isNull() && screens_[screen]->objectName() == asker->objectName();
        a.askersStood = askersStand();
    }

    QMainWindow main_;
    QMdiArea* area_;
    std::vector<QPointer<QWidget>> screens_;
    std::vector<QPointer<QMdiSubWindow>> subs_;
    std::vector<int> closedAt_;
    std::vector<bool> closedUnderAsk_ = std::vector<bool>(kScreens, false);
    std::vector<int> ends_;
    std::vector<AskRecord> asks_;
    std::vector<int> stack_;
    std::deque<Action> todo_;
    int clock_ = 0;
    bool done_ = false;
    int deepest_ = 0;
    int closedUnderAsks_ = 0;
};

// What differs from the model when `actions` are played, or nothing;
// `world` then tells how the case went.
std::optional<std::string> played(const std::vector<Action>& actions, const std::function<void(const World&)>& how = {}) {
    test::widgetApp();
    setDialogBackend(nullptr);
    World world;
    world.play(actions);
    if (how) how(world);
    return world.differs();
}

rc::Gen<Action> anAction() {
    return rc::gen::apply(
        [](int step, int screen, bool flag) {
            Action a;
            a.step = step < 4 ? Action::Ask : step < 6 ? Action::Close : step < 8 ? Action::Answer : Action::End;
            a.screen = screen;
            a.question = flag;
            a.yes = flag;
            return a;
        },
        rc::gen::inRange(0, 9), rc::gen::inRange(0, kScreens), rc::gen::arbitrary<bool>());
}

using A = Action;

struct Row {
    const char* name;
    std::vector<Action> actions;
};

// The cases once met, as rows of their own.
const Row kRows[] = {
    // Two screens' boxes, the outer one's screen closed first, then the inner
    // box answered: the outer ask returned into its deleted screen.
    {"two boxes, the outer screen closed first",
     {{A::Ask, 0}, {A::Ask, 1}, {A::Close, 0}, {A::Answer}}},
    {"two boxes, the inner screen closed first",
     {{A::Ask, 0}, {A::Ask, 1}, {A::Close, 1}, {A::Answer}}},
    {"two questions, both screens closed, the outer first",
     {{A::Ask, 0, true}, {A::Ask, 1, true}, {A::Close, 0}, {A::Close, 1}}},
    {"a question whose screen closes", {{A::Ask, 0, true}, {A::Close, 0}}},
    {"a screen closed under a box asks again", {{A::Ask, 0}, {A::Ask, 1}, {A::Close, 0}, {A::Ask, 0, true}}},
    {"two boxes of one screen, the screen closed", {{A::Ask, 0, true}, {A::Ask, 0, true}, {A::Close, 0}}},
    {"an end under two questions", {{A::Ask, 0, true}, {A::Ask, 1, true}, {A::End}}},
    {"answered, then the screen closed", {{A::Ask, 0, true}, {A::Answer, 0, false, true}, {A::Close, 0}}},
    {"a screen closed under its box, then boxes of another", {{A::Ask, 0}, {A::Close, 0}, {A::Ask, 1}, {A::Ask, 1}}},
};

TEST(AsksOfClosingScreens, NamedRows) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const auto differs = played(row.actions);
        EXPECT_FALSE(differs) << *differs << "\n" << describe(row.actions);
    }
}

RC_GTEST_PROP(AsksOfClosingScreens, HoldTheModel, ()) {
    // Up to 14 actions, each drawn from the whole of its range.
    const int count = *rc::gen::inRange(0, 15);
    const auto actions = *rc::gen::container<std::vector<Action>>(size_t(count), rc::gen::resize(100, anAction()));
    const auto differs = played(actions, [](const World& w) {
        RC_CLASSIFY(w.deepest() >= 2, "boxes over boxes");
        RC_CLASSIFY(w.closedUnderAsks() > 0, "screens closed under asks");
    });
    RC_LOG() << describe(actions) << '\n' << differs.value_or("") << '\n';
    RC_ASSERT(!differs);
}

}  // namespace
