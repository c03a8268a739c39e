#include "platform/forms/long_run.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>

namespace belgeon::forms {

namespace {

constexpr qint64 kPaintEveryMs = 40;

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool isModal(const QWindow* w) { return w && w->isVisible() && w->modality() != Qt::NonModal; }

// Shortcuts, menu access keys among them, come as events Qt sends itself
// for a key the window system delivered.
bool fromInput(const QEvent* event) {
    if (event->type() == QEvent::Shortcut) return true;
    return event->spontaneous() && isInput(event->type());
}

// Esc in a run's progress window is its "İptal": the key is taken whole
// (the dialog's own Esc would only hide it) and its release presses the
// cancel button, where the window has one.
bool escapeCancels(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !event->spontaneous()) return false;
    QWidget* top = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(receiver)) top = widget->window();
    else if (auto* window = qobject_cast<QWindow*>(receiver))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) top = w;
    auto* box = qobject_cast<QProgressDialog*>(top);
    if (!box) return false;
    if (event->type() == QEvent::KeyRelease)
        if (auto* cancel = box->findChild<QPushButton*>(); cancel && cancel->isVisible() && cancel->isEnabled())
            cancel->click();
    return true;
}

int& depth() {
    static int d = 0;
    return d;
}

// The steps running aside now.
int& asideDepth() {
    static int d = 0;
    return d;
}

// The runs under way that yield to a close of the program's window.
int& yieldingDepth() {
    static int d = 0;
    return d;
}

QPointer<QWidget>& programWindow() {
    static QPointer<QWidget> w;
    return w;
}

// Drops the input the window system delivers, and what Qt makes of it;
// events a program sends itself (not spontaneous) pass, and so does input to
// a modal window that opened after the hold began. A quit asked meanwhile
// (a logout) waits for the end of the run.
class InputHold : public QObject {
public:
    InputHold() {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (isModal(w)) modalBefore_ << w;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            if (!quitAsked_) LongRun::endProgram([] { QCoreApplication::quit(); });
            quitAsked_ = true;
            return true;
        }
        if (closesProgramWindow(watched, event)) {
            if (!closeAsked_ && yieldingDepth() == depth()) {
                closeAsked_ = true;
                LongRun::whenOver([window = programWindow()] {
                    if (window) window->close();
                });
            }
            return true;
        }
        if (fromInput(event) && !toModalOpenedSince(watched)) return true;
        if (escapeCancels(watched, event)) return true;
        return QObject::eventFilter(watched, event);
    }

private:
    // The window system asks to close the program's window (its close button).
    static bool closesProgramWindow(QObject* receiver, const QEvent* event) {
        if (event->type() != QEvent::Close || !event->spontaneous() || !programWindow()) return false;
        return receiver == programWindow().data() || receiver == programWindow()->windowHandle();
    }

    bool toModalOpenedSince(QObject* receiver) const {
        const QWindow* window = qobject_cast<QWindow*>(receiver);
        if (!window) {
            const QWidget* widget = qobject_cast<QWidget*>(receiver);
            if (!widget) return false;
            window = widget->window()->windowHandle();
        }
        while (window && window->parent()) window = window->parent();
        return isModal(window) && !modalBefore_.contains(const_cast<QWindow*>(window));
    }

    QList<QPointer<QWindow>> modalBefore_;
    bool quitAsked_ = false;
    bool closeAsked_ = false;
};

InputHold*& hold() {
    static InputHold* h = nullptr;
    return h;
}

// The ends asked during the runs under way.
std::vector<std::function<void()>>& endsAsked() {
    static std::vector<std::function<void()>> ends;
    return ends;
}

// The ends that wait: asked during a run, or queued for once it is over.
// Read from any thread.
std::atomic<int>& endsWaiting() {
    static std::atomic<int> n = 0;
    return n;
}

// Set once the program is to end; never cleared.
std::atomic<bool>& programEnds() {
    static std::atomic<bool> ends = false;
    return ends;
}

// What answers each box open now.
std::vector<WhenEndAsked*>& endWatches() {
    static std::vector<WhenEndAsked*> watches;
    return watches;
}

// What each run under way shows before a paint, of every run in the nest.
std::vector<std::pair<const LongRun*, std::function<void()>>>& queuedShows() {
    static std::vector<std::pair<const LongRun*, std::function<void()>>> shows;
    return shows;
}

// Delivers what the window system holds: the round trip takes every event
// sent before it (input made during the run that was not read yet).
void drainWindowSystem() {
    QCoreApplication::processEvents();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::sync();
    QCoreApplication::processEvents();
}

}  // namespace

LongRun::LongRun() {
    if (depth()++ == 0 && QCoreApplication::instance()) {
        hold() = new InputHold;
        QCoreApplication::instance()->installEventFilter(hold());
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    sincePaint_.start();
}

LongRun::~LongRun() {
    auto& shows = queuedShows();
    std::erase_if(shows, [this](const auto& s) { return s.first == this; });
    // What the window system delivered during the run is dropped now, before
    // the hold ends; the run lasts until then, so an end read there waits too.
    if (depth() == 1 && hold()) drainWindowSystem();
    if (yields_) --yieldingDepth();
    if (--depth() == 0 && hold()) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
        delete hold();
        hold() = nullptr;
        // The ends asked during the run, now that it is over (or, should
        // another run have begun by then, once that one is).
        for (auto& end : std::exchange(endsAsked(), {})) {
            QMetaObject::invokeMethod(QCoreApplication::instance(),
                                      [end = std::move(end)] {
                                          --endsWaiting();
                                          whenOver(end);
                                      },
                                      Qt::QueuedConnection);
        }
    }
}

bool LongRun::active() { return depth() > 0; }

bool LongRun::stepAside() { return asideDepth() > 0; }

void LongRun::whenOver(std::function<void()> end) {
    // Nobody answers a box now: each one open is answered (a box may open
    // another: go by a copy, and skip what closed meanwhile).
    const auto watches = endWatches();
    for (WhenEndAsked* w : watches)
        if (std::find(endWatches().begin(), endWatches().end(), w) != endWatches().end())
            if (auto answer = std::exchange(w->answer_, {})) answer();
    if (!active() || !hold()) {
        end();
        return;
    }
    endsAsked().push_back(std::move(end));
    ++endsWaiting();
}

void LongRun::setProgramWindow(QWidget* window) { programWindow() = window; }

void LongRun::yieldToClose() {
    if (!yields_) ++yieldingDepth();
    yields_ = true;
}

bool LongRun::endWaiting() { return endsWaiting() > 0 || programEnds(); }

void LongRun::endProgram(std::function<void()> end) {
    programEnds() = true;
    whenOver(std::move(end));
}

WhenEndAsked::WhenEndAsked(std::function<void()> answer) : answer_(std::move(answer)) {
    endWatches().push_back(this);
}

WhenEndAsked::~WhenEndAsked() { std::erase(endWatches(), this); }

void LongRun::keepPainted() {
    if (paintDue()) paintNow();
}

bool LongRun::paintDue() const { return sincePaint_.elapsed() >= kPaintEveryMs; }

void LongRun::paintNow() {
    showQueued();
    QCoreApplication::processEvents();
    sincePaint_.restart();
}

void LongRun::beforePaint(std::function<void()> show) { queuedShows().emplace_back(this, std::move(show)); }

void LongRun::showQueued() {
    // A show may end a nested run's hooks: go by a copy.
    const auto shows = queuedShows();
    for (const auto& s : shows) s.second();
}

void LongRun::aside(const std::function<void()>& work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    std::exception_ptr failed;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
    }));
    // Events are handled until the step has ended, whatever ends the event
    // loops meanwhile (a quit returns from every loop at once): the step may
    // wait on this thread (onWindowsThread) to the last.
    bool ended = false;
    QObject waiting;
    QObject::connect(thread.get(), &QThread::finished, &waiting, [&ended] { ended = true; }, Qt::QueuedConnection);
    QTimer shows;
    QObject::connect(&shows, &QTimer::timeout, &waiting, [this] { showQueued(); });
    shows.start(int(kPaintEveryMs));
    thread->start();
    ++asideDepth();
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --asideDepth();
    thread->wait();
    shows.stop();
    paintNow();
    if (failed) std::rethrow_exception(failed);
}

void LongRun::onWindowsThread(const std::function<void()>& f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}

LongRunWithProgress::LongRunWithProgress(QWidget* screen, const QString& label)
    : box_(new QProgressDialog(label, QString(), 0, 0, screen)) {
    box_->setMinimumDuration(500);
    box_->setAutoClose(false);
    box_->setAutoReset(false);
    paintNow();
}

LongRunWithProgress::~LongRunWithProgress() { delete box_; }

void LongRunWithProgress::step(int done, int total) {
    if (box_->maximum() != total) box_->setMaximum(total);
    box_->setValue(done);
    keepPainted();
}

}  // namespace belgeon::forms
