#pragma once

#include <QString>

namespace belgeon {

// Secrets (passwords) kept in the desktop keyring through the Secret Service.
// Nothing is ever written in clear anywhere else: when no keyring answers, the
// calls report Unavailable and the caller keeps the secret in memory only.
// The calls wait for the keyring's answer (a local event loop).
class SecretStore {
public:
    enum class Status { Ok, NotFound, Unavailable };

    struct Result {
        Status status = Status::Unavailable;
        QString secret;  // with Ok from read()
        QString error;   // the keyring's own words, for Unavailable
    };

    // `service` names the application in the keyring ("Belgeon").
    explicit SecretStore(QString service = QStringLiteral("Belgeon"));

    Result read(const QString& key) const;
    Result write(const QString& key, const QString& secret) const;
    // Removing a key that is not there is Ok.
    Result remove(const QString& key) const;

private:
    QString service_;
};

}  // namespace belgeon
