#pragma once

// A session bus of the test's own whose Secret Service never answers (as a
// keyring waiting on its unlock prompt): tests/support/silent_keyring.py owns
// the service's name there and reads nothing. Both end with the object.

#include <QFile>
#include <QProcess>
#include <QString>

namespace belgeon::test {

class SilentKeyring {
public:
    // The bus's files go into `folder`.
    explicit SilentKeyring(const QString& folder) {
        QFile conf(folder + QStringLiteral("/bus.conf"));
        if (!conf.open(QIODevice::WriteOnly)) return;
        conf.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                  "</policy></busconfig>\n")
                       .arg(folder)
                       .toUtf8());
        conf.close();
        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + conf.fileName(),
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus_.waitForReadyRead(10000)) return;
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        keyring_.start(QStringLiteral("/usr/bin/python3"),
                       {qEnvironmentVariable("BELGEON_SOURCE_DIR") + QStringLiteral("/tests/support/silent_keyring.py"),
                        address_});
        ready_ = keyring_.waitForReadyRead(10000) && keyring_.readLine().trimmed() == "ready";
    }
    ~SilentKeyring() {
        stopKeyring();
        stop(bus_);
    }
    SilentKeyring(const SilentKeyring&) = delete;
    SilentKeyring& operator=(const SilentKeyring&) = delete;

    bool ready() const { return ready_; }
    // The bus's address (DBUS_SESSION_BUS_ADDRESS).
    QString address() const { return address_; }
    QString errors() { return QString::fromUtf8(bus_.readAllStandardError() + keyring_.readAllStandardError()); }
    // The keyring leaves the bus: what was asked of it is refused now.
    void stopKeyring() {
        keyring_.closeWriteChannel();
        stop(keyring_);
    }

private:
    static void stop(QProcess& p) {
        if (p.state() == QProcess::NotRunning) return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
        }
    }

    QProcess bus_, keyring_;
    QString address_;
    bool ready_ = false;
};

}  // namespace belgeon::test
