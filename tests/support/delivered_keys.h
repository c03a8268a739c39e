#pragma once

// Keys as the X server delivers them: a press goes to the window that has the
// keyboard (a menu or a list that is open takes it there), its release to the
// window that has the keyboard once the press is handled, which a press that
// closes a window or opens one has changed. Shortcuts and the menu bar see
// them as they see the keyboard's own.
//
//   pressKey(Qt::Key_Escape);     // closes the message box in front
//   releaseKey(Qt::Key_Escape);   // let go over the screen behind it

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace belgeon::test {

// Reports the first widget each key press reaches.
class KeyWatch : public QObject {
public:
    explicit KeyWatch(std::function<void(QWidget*)> reached) : reached_(std::move(reached)) {
        QApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            if (auto* w = qobject_cast<QWidget*>(o)) reached_(w);
        }
        return false;
    }

private:
    std::function<void(QWidget*)> reached_;
};

namespace delivered {

// The window that has the keyboard, once the window system has given it to a
// shown one (a window just closed hands it on through the window manager). A
// box just shown takes the keyboard a moment later, as the window manager
// hands it over: a user strikes its key once it has it, and so does this. A
// window manager short of time now and then hands it to none when a message
// box closes; the user then clicks the window typed into before, and so does
// this.
inline QWindow* keyboardWindow() {
    static QPointer<QWindow> typedInto;
    auto shown = [] {
        QWindow* w = QGuiApplication::focusWindow();
        return w && w->isVisible() ? w : nullptr;
    };
    if (const QPointer<QWindow> box = QGuiApplication::modalWindow(); box && box->isVisible())
        (void)QTest::qWaitFor([&] { return !box || !box->isVisible() || QGuiApplication::focusWindow() == box; },
                              5000);
    if (!QTest::qWaitFor([&] { return shown() != nullptr; }, 3000) && typedInto && typedInto->isVisible()) {
        typedInto->requestActivate();
        (void)QTest::qWaitFor([&] { return shown() != nullptr; }, 5000);
    }
    QWindow* w = shown();
    if (w && w->modality() == Qt::NonModal) typedInto = w;
    return w;
}

inline QString textOf(Qt::Key key, const QString& text) {
    if (!text.isEmpty()) return text;
    const char ascii = QTest::keyToAscii(key);
    return ascii ? QString(QChar::fromLatin1(ascii)) : QString();
}

inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Keys pressed and not let go yet.
inline int& keysDown() {
    static int down = 0;
    return down;
}

}  // namespace delivered

// The press alone (with its modifier keys pressed first).
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    ++delivered::keysDown();
    if (QWindow* w = delivered::keyboardWindow())
        QTest::sendKeyEvent(QTest::Press, w, key, delivered::textOf(key, text), modifiers);
    delivered::settle();
}

// The release alone (its modifier keys let go after it).
inline void releaseKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    --delivered::keysDown();
    if (QWindow* w = delivered::keyboardWindow())
        QTest::sendKeyEvent(QTest::Release, w, key, delivered::textOf(key, text), modifiers);
    // A hand strikes a key again a moment after letting it go; a release and a
    // press at the same moment are the X server repeating a held key.
    QTest::qSleep(2);
    delivered::settle();
}

// The presses a key held down repeats (pressed with pressKey before), each to
// the window that has the keyboard then; the window system sends no release
// between them.
inline void repeatKey(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    for (int i = 0; i < times; ++i) {
        if (QWindow* w = delivered::keyboardWindow())
            QTest::simulateEvent(w, true, key, modifiers, delivered::textOf(key, text), true);
        delivered::settle();
    }
}

// The repeats of a held key as the X server often sends them: each a release
// and a press at the same moment, neither marked as a repeat.
inline void repeatKeyAsReleaseAndPress(Qt::Key key, int times, const QString& text = {}) {
    static quint64 moment = quint64(1) << 40;  // far from the moments of other events
    for (int i = 0; i < times; ++i) {
        ++moment;
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QWindow* w = delivered::keyboardWindow();
            if (!w) continue;
            QKeyEvent e(type, key, Qt::NoModifier, delivered::textOf(key, text));
            e.setTimestamp(moment);
            QSpontaneKeyEvent::setSpontaneous(&e);
            QApplication::instance()->notify(w, &e);
        }
        delivered::settle();
    }
}

// Whether every key pressed has been let go.
inline bool noKeyDown() { return delivered::keysDown() <= 0; }

// Pressed and let go.
inline void strikeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    pressKey(key, modifiers, text);
    releaseKey(key, modifiers, text);
}

// Typed as text, one key per character.
inline void typeText(const QString& text) {
    for (const QChar c : text) {
        const char ascii = c.unicode() < 128 ? char(c.unicode()) : 0;
        strikeKey(ascii ? QTest::asciiToKey(ascii) : Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
}

// The widget the first key press of `strike` reaches.
inline QWidget* firstReached(const std::function<void()>& strike) {
    QPointer<QWidget> reached;
    {
        KeyWatch watch([&](QWidget* w) {
            if (!reached) reached = w;
        });
        strike();
    }
    return reached;
}

}  // namespace belgeon::test
