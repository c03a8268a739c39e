#pragma once

// A session bus of the test's own that starts the accessibility bus when a
// program asks for it (and no other service), the environment that puts a
// program on it with its accessibility on, and a button of that program
// pressed through it as an assistive technology presses it
// (accessible_press.py).

#include "private_session_bus.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace belgeon::test {

class AccessibilityBus {
public:
    AccessibilityBus() {
        const QString services = folder_.file(QStringLiteral("services"));
        if (!QDir().mkpath(services) ||
            !QFile::copy(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service"),
                         services + QStringLiteral("/org.a11y.Bus.service")))
            return;
        bus_ = std::make_unique<PrivateSessionBus>(folder_.path(), QStringList{services});
    }

    // Empty when the bus did not start.
    QString address() const { return bus_ ? bus_->address() : QString(); }
    QString errors() { return bus_ ? bus_->errors() : QStringLiteral("no accessibility service to copy"); }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address());
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return environment;
    }

    // Presses the button named `button` in the window (or the window inside the
    // main window) named `window` of the program `pid`; empty once the program
    // took the press, else why not.
    QString press(qint64 pid, const QString& window, const QString& button) const {
        const std::unique_ptr<QProcess> press = startPress(pid, window, button);
        return pressed(*press);
    }
    // The same, not waiting: the program takes a press that asks a box once
    // the box is answered. pressed() then waits for it.
    std::unique_ptr<QProcess> startPress(qint64 pid, const QString& window, const QString& button) const {
        auto press = std::make_unique<QProcess>();
        press->start(QStringLiteral("/usr/bin/python3"),
                     {qEnvironmentVariable("BELGEON_SOURCE_DIR") + QStringLiteral("/tests/support/accessible_press.py"),
                      address(), QString::number(pid), window, button});
        return press;
    }
    // Empty once the program took the press started, else why not.
    static QString pressed(QProcess& press) {
        const bool ended = press.waitForFinished(30000);
        if (!ended) press.kill();
        if (ended && press.readAllStandardOutput().trimmed() == "pressed") return {};
        return QStringLiteral("not pressed: ") + QString::fromUtf8(press.readAllStandardError());
    }

private:
    TempFolder folder_;
    std::unique_ptr<PrivateSessionBus> bus_;
};

}  // namespace belgeon::test
