#pragma once

// A session bus of the test's own (dbus-daemon), its files in a folder of the
// test's; it starts the services of `serviceFolders` when asked for them, no
// other. It ends with the object.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace belgeon::test {

class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const QString& folder, const QStringList& serviceFolders = {}) {
        QString services;
        for (const QString& f : serviceFolders) services += QStringLiteral("<servicedir>%1</servicedir>").arg(f);
        QFile conf(folder + QStringLiteral("/bus.conf"));
        if (!conf.open(QIODevice::WriteOnly)) return;
        conf.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>%2"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                  "</policy></busconfig>\n")
                       .arg(folder, services)
                       .toUtf8());
        conf.close();
        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + conf.fileName(),
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (bus_.waitForReadyRead(10000)) address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    }
    ~PrivateSessionBus() { stop(bus_); }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's address (DBUS_SESSION_BUS_ADDRESS); empty when it did not start.
    QString address() const { return address_; }
    QString errors() { return QString::fromUtf8(bus_.readAllStandardError()); }

    static void stop(QProcess& p) {
        if (p.state() == QProcess::NotRunning) return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
        }
    }

private:
    QProcess bus_;
    QString address_;
};

}  // namespace belgeon::test
