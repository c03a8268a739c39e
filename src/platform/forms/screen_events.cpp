#include "platform/forms/screen_events.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>

namespace belgeon::forms {

namespace {

// The last press of each key: the widget it reached and those holding it, up
// to its window. A key held down repeats its press wherever the focus stands
// by then, perhaps behind a box its first press closed; a repeat is no press
// of its own, whether it comes marked as one or, as the X server sends many,
// as a release and a press at the same moment. A release lets the press go;
// once the event loop has delivered that release, no later release is taken
// for it.
class PressTracker : public QObject {
public:
    struct Press {
        enum class State { Down, LettingGo, Gone };
        State state = State::Gone;
        const QEvent* press = nullptr;
        const QEvent* release = nullptr;
        quint64 pressedAt = 0;
        quint64 releasedAt = 0;
        bool repeating = false;  // `press` is a repeat of the press that reached `chain`
        quint64 round = 0;
        QList<QPointer<QWidget>> chain;

        bool holds(const QWidget* w) const {
            for (const QPointer<QWidget>& at : chain)
                if (at == w) return true;
            return false;
        }
        bool inWindowOf(const QWidget* w) const { return !chain.isEmpty() && chain.last() && chain.last() == w->window(); }
    };

    static PressTracker* instance() {
        static QPointer<PressTracker> tracker;
        if (!tracker && qApp) {
            tracker = new PressTracker(qApp);
            qApp->installEventFilter(tracker);
        }
        return tracker;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (const Press* p = repeatOf(k)) {
                // Acts only in the window the key was pressed in.
                return watched->isWidgetType() && !p->inWindowOf(static_cast<QWidget*>(watched));
            }
            if (k->isAutoRepeat()) return watched->isWidgetType();  // of a press never seen
            note(watched, k);
        } else if (event->type() == QEvent::KeyRelease) {
            letGo(static_cast<QKeyEvent*>(event));
        }
        return false;
    }

    void note(QObject* receiver, const QKeyEvent* press) {
        // A window hands its key to a widget next.
        auto* w = qobject_cast<QWidget*>(receiver);
        if (!w || repeatOf(press)) return;
        Press& p = presses_[press->key()];
        // The same press going on from a widget to its parents.
        if (p.state == Press::State::Down && p.press == press && p.pressedAt == press->timestamp() && p.holds(w)) return;
        down(p, press, false);
        p.chain.clear();
        for (QWidget* at = w; at; at = at->parentWidget()) {
            p.chain << at;
            if (at->isWindow()) break;
        }
    }

    // The press that the press `press` repeats, held down again; nullptr when
    // `press` is a press of its own or repeats nothing seen.
    const Press* repeatOf(const QKeyEvent* press) {
        const auto it = presses_.find(press->key());
        if (it == presses_.end() || it->chain.isEmpty()) return nullptr;
        Press& p = *it;
        if (p.state == Press::State::Down) {
            if (p.repeating && p.press == press && p.pressedAt == press->timestamp()) return &p;  // going on
            if (!press->isAutoRepeat()) return nullptr;
        } else {
            const bool sameMoment = press->timestamp() != 0 && press->timestamp() == p.releasedAt;
            if (!sameMoment) return nullptr;
        }
        down(p, press, true);
        return &p;
    }

    // The press the release `release` lets go of, or nullptr when there is none.
    const Press* letGo(const QKeyEvent* release) {
        if (release->isAutoRepeat()) return nullptr;  // the key is still held
        auto it = presses_.find(release->key());
        if (it == presses_.end()) return nullptr;
        Press& p = *it;
        if (p.state == Press::State::LettingGo && p.release == release) return &p;
        if (p.state != Press::State::Down) return nullptr;
        p.state = Press::State::LettingGo;
        p.release = release;
        p.releasedAt = release->timestamp();
        QMetaObject::invokeMethod(
            this,
            [this, key = release->key(), round = p.round] {
                auto done = presses_.find(key);
                if (done != presses_.end() && done->round == round) done->state = Press::State::Gone;
            },
            Qt::QueuedConnection);
        return &p;
    }

private:
    using QObject::QObject;

    // `p` held down by `press`, a new round of it.
    void down(Press& p, const QKeyEvent* press, bool repeating) {
        p.state = Press::State::Down;
        p.press = press;
        p.pressedAt = press->timestamp();
        p.release = nullptr;
        p.repeating = repeating;
        p.round = ++rounds_;
    }

    QHash<int, Press> presses_;
    quint64 rounds_ = 0;
};

// Runs a look-up when the user leaves the field for another control of its
// screen.
class LeaveFilter : public QObject {
public:
    LeaveFilter(QWidget* field, std::function<void()> left) : QObject(field), field_(field), left_(std::move(left)) {
        setObjectName(QLatin1String(kCallsScreen));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            entered_ = field_->isVisible();
        } else if (event->type() == QEvent::FocusOut) {
            if (entered_ && leftForOwnControl(static_cast<QFocusEvent*>(event)->reason())) left_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool leftForOwnControl(Qt::FocusReason reason) const {
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        // The focus already stands where it went when the field hears of it.
        QWidget* to = QApplication::focusWidget();
        return to && to != field_ && !field_->isAncestorOf(to) && screenOf(to) == screenOf(field_);
    }

    QWidget* field_;
    std::function<void()> left_;
    bool entered_ = true;
};

}  // namespace

void followKeyPresses() { PressTracker::instance(); }

void notePress(QObject* receiver, const QKeyEvent* press) {
    if (PressTracker* t = PressTracker::instance(); t && press) t->note(receiver, press);
}

bool pressedIn(const QWidget* where, const QKeyEvent* key) {
    PressTracker* t = PressTracker::instance();
    if (!t || !where || !key) return false;
    const PressTracker::Press* p = key->type() == QEvent::KeyPress ? t->repeatOf(key) : t->letGo(key);
    return p && p->holds(where);
}

bool repeatsHeldKey(const QKeyEvent* press) {
    if (!press || press->type() != QEvent::KeyPress) return false;
    if (press->isAutoRepeat()) return true;
    PressTracker* t = PressTracker::instance();
    return t && t->repeatOf(press);
}

QWidget* screenOf(QWidget* w) {
    for (QWidget* at = w; at; at = at->parentWidget()) {
        if (at->isWindow() || qobject_cast<QMdiSubWindow*>(at->parentWidget())) return at;
    }
    return nullptr;
}

void onChosen(QComboBox* box, std::function<void(const QString& item)> chosen) {
    if (!box) return;
    auto* link = new QObject(box);
    link->setObjectName(QLatin1String(kCallsScreen));
    QObject::connect(box, &QComboBox::textActivated, link, [box, chosen = std::move(chosen)](const QString& item) {
        // The focus stands in the screen when the user chose, or went on to
        // another of its controls.
        QWidget* focus = QApplication::focusWidget();
        if (focus && screenOf(focus) == screenOf(box)) chosen(item);
    });
}

void onLeave(QWidget* field, std::function<void()> left) {
    if (!field) return;
    field->installEventFilter(new LeaveFilter(field, std::move(left)));
}

}  // namespace belgeon::forms
