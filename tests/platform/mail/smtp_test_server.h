#pragma once

// Starts tests/platform/mail/smtp_server.py (a real aiosmtpd server on loopback)
// and reads back what it received.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace belgeon::test {

class SmtpTestServer {
public:
    struct Options {
        // none, implicit, starttls (required), starttls-offered, starttls-refused (offered, answered 454)
        QString tls = QStringLiteral("none");
        QString user, password;                // a login is required when set
        bool silent = false;                   // accept connections, never answer
        QString greet;                         // send this line to each connection and hang up
        int refuseData = 0;                    // refuse each message after its data with this code
        int refuseMail = 0;                    // refuse each MAIL FROM with this code
        // answer nothing from this stage on: "greeting", "after-354", "after-data"
        QString stall;
    };

    explicit SmtpTestServer(const Options& options) {
        QDir(folder_.path()).mkpath(QStringLiteral("mail"));
        QStringList args = {script(), QStringLiteral("--folder"), mailFolder(), QStringLiteral("--tls"),
                            options.tls};
        if (options.tls != QStringLiteral("none")) {
            makeCertificate();
            args << QStringLiteral("--cert") << certificate() << QStringLiteral("--key") << key();
        }
        if (!options.user.isEmpty())
            args << QStringLiteral("--user") << options.user << QStringLiteral("--password")
                 << options.password;
        if (options.silent) args << QStringLiteral("--silent");
        if (!options.greet.isEmpty()) args << QStringLiteral("--greet") << options.greet;
        if (options.refuseData) args << QStringLiteral("--refuse-data") << QString::number(options.refuseData);
        if (options.refuseMail) args << QStringLiteral("--refuse-mail") << QString::number(options.refuseMail);
        if (!options.stall.isEmpty()) args << QStringLiteral("--stall") << options.stall;
        process_.start(QStringLiteral("/usr/bin/python3"), args);
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(30000)) {
            error_ = QString::fromUtf8(process_.readAllStandardError());
            return;
        }
        port_ = QString::fromUtf8(process_.readLine()).trimmed().toInt();
        if (port_ <= 0) error_ = QString::fromUtf8(process_.readAllStandardError());
    }
    ~SmtpTestServer() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    bool ok() const { return port_ > 0; }
    // With a stall: whether a connection got to the stage within `ms`.
    bool stalled(int ms = 30000) {
        QDeadlineTimer until(ms);
        while (true) {
            while (process_.canReadLine())
                if (process_.readLine().trimmed() == "stalled") return true;
            if (until.hasExpired()) return false;
            process_.waitForReadyRead(int(qMax<qint64>(1, until.remainingTime())));
        }
    }
    QString error() const { return error_; }
    int port() const { return port_; }
    // The server's certificate (trust it to talk TLS).
    QString certificate() const { return folder_.path() + QStringLiteral("/cert.pem"); }

    // The messages received so far, each as the server parsed it.
    QList<QJsonObject> messages() const {
        QList<QJsonObject> out;
        const QDir dir(mailFolder());
        for (const QString& f :
             dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Time | QDir::Reversed)) {
            QFile file(dir.filePath(f));
            if (file.open(QIODevice::ReadOnly)) out << QJsonDocument::fromJson(file.readAll()).object();
        }
        return out;
    }
    // Each login tried: "user tls" or "user clear".
    QStringList logins() const {
        QFile f(folder_.path() + QStringLiteral("/mail/logins.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The bytes of the first attachment of the first received message.
    QByteArray firstAttachment() const {
        const QDir dir(mailFolder());
        const QStringList bins = dir.entryList({QStringLiteral("*.0.bin")}, QDir::Files);
        if (bins.isEmpty()) return {};
        QFile f(dir.filePath(bins.first()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString stderrText() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
    static QString script() {
        return qEnvironmentVariable("BELGEON_SOURCE_DIR") +
               QStringLiteral("/tests/platform/mail/smtp_server.py");
    }
    QString mailFolder() const { return folder_.path() + QStringLiteral("/mail"); }
    QString key() const { return folder_.path() + QStringLiteral("/key.pem"); }
    void makeCertificate() {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                       QStringLiteral("-keyout"), key(), QStringLiteral("-out"), certificate()});
        openssl.waitForFinished(60000);
    }

    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    QString error_;
};

}  // namespace belgeon::test
