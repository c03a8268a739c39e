#include "platform/mail/mail.h"

#include <curl/curl.h>
#include <iconv.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>
#include <memory>

namespace belgeon {

namespace {

QString trustedCertificates;

// The text in windows-1254, or nothing when a character does not fit.
std::optional<QByteArray> toWindows1254(const QString& text) {
    iconv_t cd = iconv_open("WINDOWS-1254", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() + 1, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    out.truncate(out.size() - static_cast<int>(outLeft));
    return out;
}

bool plainAscii(const QString& s) {
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    }
    return true;
}

// A header value as encoded words when it is not plain ASCII (folded, UTF-8).
QByteArray headerText(const QString& text) {
    if (plainAscii(text)) return text.toLatin1();
    QByteArray out;
    QString chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\r' || c == u'\n') c = u' ';
        chunk += c;
        // keep surrogate pairs together; about 45 bytes per encoded word
        if (chunk.toUtf8().size() >= 42 && !c.isHighSurrogate()) flush();
    }
    flush();
    return out;
}

bool hasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0)); }

// The bare address of "Name <a@b>" or "a@b".
QByteArray envelopeAddress(const QString& address) {
    const int open = address.lastIndexOf(u'<');
    const int close = address.lastIndexOf(u'>');
    const QString bare = open >= 0 && close > open ? address.mid(open + 1, close - open - 1) : address;
    return "<" + bare.trimmed().toUtf8() + ">";
}

QByteArray addressHeader(const QString& address) {
    const int open = address.lastIndexOf(u'<');
    if (open > 0) return headerText(address.left(open).trimmed()) + " " + envelopeAddress(address);
    return address.trimmed().toUtf8();
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

MailSendResult failure(const QString& text) { return {false, text}; }

}  // namespace

void setMailTrustedCertificates(const QString& pemFile) { trustedCertificates = pemFile; }

MailSendResult sendMail(const MailServer& server, const MailMessage& message) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) return failure(QStringLiteral("E-posta kitaplığı başlatılamadı."));

    if (server.host.trimmed().isEmpty()) return failure(QStringLiteral("SMTP sunucusu belirtilmemiş."));
    if (hasLineBreak(message.from) || hasLineBreak(message.to) || hasLineBreak(server.host))
        return failure(QStringLiteral("Geçersiz e-posta adresi."));

    QFile attachment(message.attachmentPath);
    if (message.attachmentPath.isEmpty() || !QFileInfo(message.attachmentPath).isFile() ||
        !attachment.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Eklenecek dosya bulunamadı: %1").arg(message.attachmentPath));
    const QByteArray attachmentBytes = attachment.readAll();
    QString fileName = QFileInfo(message.attachmentPath).fileName();
    fileName.remove(u'"');

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return failure(QStringLiteral("E-posta bağlantısı hazırlanamadı."));
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    const bool implicitTls = server.security == MailSecurity::Implicit;
    const int port = server.port > 0 && server.port < 65536 ? server.port : (implicitTls ? 465 : 25);
    const QByteArray url = (implicitTls ? "smtps://" : "smtp://") + server.host.trimmed().toUtf8() + ":" +
                           QByteArray::number(port);
    const int timeout = server.timeoutSeconds > 0 ? server.timeoutSeconds : 60;

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeout) * 3);
    if (!implicitTls) {
        const long level = server.security == MailSecurity::StartTls ? CURLUSESSL_ALL : CURLUSESSL_TRY;
        curl_easy_setopt(c, CURLOPT_USE_SSL, level);
    }
    const QByteArray caFile = trustedCertificates.toLocal8Bit();
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    const QByteArray user = server.userName.toUtf8();
    const QByteArray password = server.password.toUtf8();
    if (server.authenticate) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = envelopeAddress(message.from);
    const QByteArray to = envelopeAddress(message.to);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, to.constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    QByteArray domain = from.mid(from.indexOf('@') + 1);
    domain.chop(1);
    const QList<QByteArray> headerLines = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: " + addressHeader(message.from),
        "To: " + addressHeader(message.to),
        "Subject: " + headerText(message.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
            (domain.isEmpty() ? QByteArray("belgeon") : domain) + ">",
    };
    curl_slist* headers = nullptr;
    for (const QByteArray& h : headerLines) headers = curl_slist_append(headers, h.constData());
    std::unique_ptr<curl_slist, ListDeleter> headerList(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* body = curl_mime_addpart(mime.get());
    const std::optional<QByteArray> turkish = toWindows1254(message.htmlBody);
    const QByteArray bodyBytes = turkish ? *turkish : message.htmlBody.toUtf8();
    curl_mime_data(body, bodyBytes.constData(), bodyBytes.size());
    curl_mime_type(body, turkish ? "text/html; charset=windows-1254" : "text/html; charset=utf-8");
    curl_mime_encoder(body, "quoted-printable");
    curl_mimepart* file = curl_mime_addpart(mime.get());
    curl_mime_data(file, attachmentBytes.constData(), attachmentBytes.size());
    curl_mime_filename(file, fileName.toUtf8().constData());
    // The type its name gives (a picture shows inline): image/jpeg for .jpg, text/plain for .txt.
    const QByteArray type =
        QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toLatin1();
    curl_mime_type(file, type.constData());
    curl_mime_encoder(file, "base64");
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) return {true, {}};
    QString detail = QString::fromUtf8(errorBuffer).trimmed();
    if (detail.isEmpty()) detail = QString::fromUtf8(curl_easy_strerror(rc));
    QString text;
    switch (rc) {
        case CURLE_LOGIN_DENIED:
            text = QStringLiteral("SMTP sunucusu kullanıcı adını veya şifreyi kabul etmedi.");
            break;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
            text = QStringLiteral("SMTP sunucusuna bağlanılamadı.");
            break;
        case CURLE_OPERATION_TIMEDOUT:
            text = QStringLiteral("SMTP sunucusu zamanında yanıt vermedi.");
            break;
        default:
            text = QStringLiteral("E-posta gönderilemedi.");
            break;
    }
    return failure(text + QStringLiteral(" (") + detail + QStringLiteral(")"));
}

}  // namespace belgeon
