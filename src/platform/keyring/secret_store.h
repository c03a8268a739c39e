#pragma once

#include <QString>

namespace belgeon {

// Secrets (passwords) kept in the desktop keyring through the Secret Service.
// Nothing is ever written in clear anywhere else: when no keyring answers, the
// calls report Unavailable and the caller keeps the secret in memory only.
// The calls wait for the keyring's answer (a local event loop), at most
// `waitSeconds`, and give the wait up at an end of the program (when the
// application leaves its event loops, or giveUpWaits() is called); either is
// Unavailable, with the reason in Turkish.
class SecretStore {
public:
    enum class Status { Ok, NotFound, Unavailable };

    struct Result {
        Status status = Status::Unavailable;
        QString secret;  // with Ok from read()
        QString error;   // the keyring's own words, for Unavailable
        bool unanswered = false;  // Unavailable as the keyring gave no answer in time
    };

    // `service` names the application in the keyring ("Belgeon").
    explicit SecretStore(QString service = QStringLiteral("Belgeon"), int waitSeconds = 15);

    Result read(const QString& key) const;
    Result write(const QString& key, const QString& secret) const;
    // Removing a key that is not there is Ok.
    Result remove(const QString& key) const;

    // Every wait for the keyring under way is given up now: the program ends.
    static void giveUpWaits();

private:
    QString service_;
    int waitSeconds_;
};

}  // namespace belgeon
