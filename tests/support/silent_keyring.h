#pragma once

// A session bus of the test's own whose Secret Service never answers (as a
// keyring waiting on its unlock prompt): tests/support/silent_keyring.py owns
// the service's name there and reads nothing. Both end with the object.

#include "private_session_bus.h"

#include <QProcess>
#include <QString>

namespace belgeon::test {

class SilentKeyring {
public:
    // The bus's files go into `folder`.
    explicit SilentKeyring(const QString& folder) : bus_(folder) {
        if (bus_.address().isEmpty()) return;
        keyring_.start(QStringLiteral("/usr/bin/python3"),
                       {qEnvironmentVariable("BELGEON_SOURCE_DIR") + QStringLiteral("/tests/support/silent_keyring.py"),
                        bus_.address()});
        ready_ = keyring_.waitForReadyRead(10000) && keyring_.readLine().trimmed() == "ready";
    }
    ~SilentKeyring() { stopKeyring(); }
    SilentKeyring(const SilentKeyring&) = delete;
    SilentKeyring& operator=(const SilentKeyring&) = delete;

    bool ready() const { return ready_; }
    // The bus's address (DBUS_SESSION_BUS_ADDRESS).
    QString address() const { return bus_.address(); }
    QString errors() { return bus_.errors() + QString::fromUtf8(keyring_.readAllStandardError()); }
    // The keyring leaves the bus: what was asked of it is refused now.
    void stopKeyring() {
        keyring_.closeWriteChannel();
        PrivateSessionBus::stop(keyring_);
    }

private:
    PrivateSessionBus bus_;
    QProcess keyring_;
    bool ready_ = false;
};

}  // namespace belgeon::test
