#pragma once

#include <QString>

#include <functional>

namespace belgeon {

// How the connection to the SMTP server is protected.
enum class MailSecurity {
    // Upgraded with STARTTLS whenever the server offers it (the login then
    // goes encrypted, and a certificate that is not trusted ends the send);
    // plain SMTP with a server that does not offer it. A server that offers
    // it and then refuses it gets no login: a send that would log in ends
    // there, unsent; one without a login goes on in plain SMTP.
    StartTlsIfOffered,
    Implicit,  // TLS from the first byte (SMTPS, usually port 465)
    StartTls,  // plain connection upgraded with STARTTLS, required (usually port 587)
};

struct MailServer {
    QString host;
    int port = 25;
    MailSecurity security = MailSecurity::StartTlsIfOffered;
    // Log in only when true; user name and password are sent only then.
    bool authenticate = false;
    QString userName;
    QString password;
    // Seconds allowed to connect; the whole send may take three times as long.
    // 0 or less: 60.
    int timeoutSeconds = 60;
};

// One message with an HTML body and one attached file.
struct MailMessage {
    QString from;
    QString to;
    QString subject;
    QString htmlBody;        // sent in windows-1254 when every character fits, else in UTF-8
    QString attachmentPath;  // must name a readable file
};

struct MailSendResult {
    bool sent = false;  // true only after the server accepted the message
    // What went wrong, for the user: in Turkish, what to change (naming the
    // boxes of the e-mail account screen), then the library's text in brackets.
    QString error;
};

// Sends the message; blocks until the server answers, the time runs out or
// `stop` says so (asked before anything goes out and about once a second
// after, from the thread that sends: the transfer is given up, the connection
// cut without waiting for the server's farewell, and the result says the mail
// was not sent). A screen sends it as a long run,
// on a thread of its own. Uses no window and no object of the program but its
// arguments.
MailSendResult sendMail(const MailServer& server, const MailMessage& message,
                        const std::function<bool()>& stop = {});

// What a send given up at a stop says: the mail was not sent.
QString mailStoppedMessage();

// A PEM file of certificate authorities to trust instead of the system's (a
// private authority, or a test's own certificate); empty: the system's.
void setMailTrustedCertificates(const QString& pemFile);

}  // namespace belgeon
