#include "platform/forms/long_run.h"

#include <QApplication>
#include <QEvent>

namespace belgeon::forms {

namespace {

constexpr qint64 kPaintEveryMs = 40;

// Drops the input the window system delivers; events a program sends itself
// (not spontaneous) pass.
class InputHold : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->spontaneous() && isInput(event->type())) return true;
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isInput(QEvent::Type type) {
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
};

int& depth() {
    static int d = 0;
    return d;
}

InputHold*& hold() {
    static InputHold* h = nullptr;
    return h;
}

}  // namespace

LongRun::LongRun() {
    if (depth()++ == 0) {
        hold() = new InputHold;
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(hold());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    sincePaint_.start();
}

LongRun::~LongRun() {
    if (--depth() == 0) {
        // What the window system delivered during the run is dropped now, before
        // the hold ends.
        QCoreApplication::processEvents();
        QApplication::restoreOverrideCursor();
        delete hold();
        hold() = nullptr;
    }
}

void LongRun::keepPainted() {
    if (paintDue()) paintNow();
}

bool LongRun::paintDue() const { return sincePaint_.elapsed() >= kPaintEveryMs; }

void LongRun::paintNow() {
    QCoreApplication::processEvents();
    sincePaint_.restart();
}

bool LongRun::active() { return depth() > 0; }

}  // namespace belgeon::forms
