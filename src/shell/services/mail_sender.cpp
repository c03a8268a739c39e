#include "shell/services/mail_sender.h"

#include <QLocale>
#include <exception>

#include "platform/context/app_context.h"
#include "platform/database/database.h"
#include "platform/mail/mail.h"

namespace belgeon {

namespace {

std::function<void()> accountLoader;

int portNumber(const QString& text) {
    bool ok = false;
    int port = text.trimmed().toInt(&ok);
    if (!ok) port = static_cast<int>(QLocale().toDouble(text.trimmed(), &ok));
    return ok ? port : 0;  // 0: the usual port of the protection in use
}

MailSecurity security(bool useSsl, int port) {
    // Without "SSL" the password still goes encrypted to a server that offers STARTTLS.
    if (!useSsl) return MailSecurity::StartTlsIfOffered;
    // The submission ports talk plain first and are upgraded; others speak TLS at once.
    return port == 587 || port == 25 ? MailSecurity::StartTls : MailSecurity::Implicit;
}

}  // namespace

void setMailAccountLoader(std::function<void()> loader) { accountLoader = std::move(loader); }

bool eposta_yolla(const QString& recipient, const QString& subject, const QString& htmlBody,
                  const QString& attachmentPath, MessageSink& messages) {
    auto fail = [&messages](const QString& text, const QString& title = QStringLiteral("Belgeon")) {
        messages.tell(text, MsgIcon::None, title);
        return false;
    };
    auto error = [&fail](const QString& description) { return fail(description, QStringLiteral("Hata")); };

    try {
        if (accountLoader) accountLoader();
    } catch (const DbError& e) {
        return error(e.description());
    } catch (const std::exception& e) {
        return error(QString::fromUtf8(e.what()));
    }
    // The program ends (heard while the keyring was asked, say): nothing goes out.
    if (messages.endAsked()) return error(mailStoppedMessage());

    if (recipient.isEmpty()) return fail(QStringLiteral("Alıcı e-posta adresi boş bırakılmamalıdır!"));
    if (!recipient.contains(u'@')) return fail(QStringLiteral("e-posta adresi geçerli değil!"));
    AppContext& account = appContext();
    const QString sender = account.smtpFrom;
    if (sender.isEmpty())
        return fail(
            QStringLiteral("Gönderen e-posta adresi boş bırakılmamalıdır!\n"
                           "Ayarlar menüsü altındaki E-posta seçeneklerinden ayarlayabilirsiniz."));
    if (!sender.contains(u'@')) return fail(QStringLiteral("Gönderen e-posta adresi geçerli değil!"));

    MailServer server;
    server.host = account.smtpServer;
    server.port = portNumber(account.smtpPort);
    server.security = security(account.smtpUseSsl, server.port);
    server.timeoutSeconds = account.smtpTimeout;
    server.authenticate = account.smtpAuthenticate;
    bool askedPassword = false;
    if (account.smtpAuthenticate) {
        server.userName = account.smtpUserName;
        server.password = account.smtpPassword;
        if (server.password.isEmpty()) {
            // A keyring that did not answer is said: the password then lasts this session only.
            QString label = QStringLiteral("%1 hesabının şifresi:").arg(account.smtpUserName);
            if (!account.smtpKeyringSilence.isEmpty())
                label = account.smtpKeyringSilence +
                        QStringLiteral(" Şifre yalnızca bu oturum boyunca bellekte tutulur.\n") + label;
            server.password = messages.askSecret(QStringLiteral("E-posta Şifresi"), label);
            if (server.password.isEmpty())
                return error(QStringLiteral("Şifre girilmediği için e-posta gönderilmedi."));
            askedPassword = true;
        }
    }

    MailSendResult result;
    // An end asked meanwhile gives the send up: the program never waits on the server.
    messages.aside([&] {
        result = sendMail(server, {sender, recipient, subject, htmlBody, attachmentPath},
                          [&messages] { return messages.endAsked(); });
    });
    if (!result.sent) return error(result.error);
    if (askedPassword) account.smtpPassword = server.password;
    return true;
}

}  // namespace belgeon
