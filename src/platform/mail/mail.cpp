#include "platform/mail/mail.h"

#include <curl/curl.h>
#include <iconv.h>
#include <sys/socket.h>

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

// What went over the connection, as libcurl's trace shows it (the bytes
// themselves are not kept).
struct Exchange {
    bool replied = false;            // an SMTP reply line came in
    bool tlsAnswerSeen = false;      // the first bytes in answer to the TLS hello came in
    bool plainAnswerToTls = false;   // ... and they were no TLS record
    QByteArray lastCommand;          // the verb of the last command sent ("MAIL", "RCPT"...)
    QByteArray lastReply;            // the server's reply to it (or its greeting), every line
    bool quitting = false;           // the farewell went out: its reply is not the one that counts
    // STARTTLS was offered and asked for, and the server refused it. With
    // `loginFollows` the connection is cut there, before libcurl (which goes
    // on in the clear after a refusal) sends the login.
    bool tlsRefused = false;
    bool loginFollows = false;
    const curl_socket_t* socket = nullptr;

    // The code of the last reply, 0 when none came.
    long replyCode() const {
        bool ok = false;
        const long code = lastReply.left(3).toLong(&ok);
        return ok ? code : 0;
    }
};

int traceExchange(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* x = static_cast<Exchange*>(user);
    switch (type) {
        case CURLINFO_HEADER_IN:
            x->replied = true;
            if (!x->quitting) {
                const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
                // A reply of several lines ("552-...", then "552 ...") is kept whole.
                const bool continued = x->lastReply.size() > 3 && x->lastReply.at(3) == '-';
                x->lastReply = continued ? x->lastReply + ' ' + line : line;
                const bool last = line.size() <= 3 || line.at(3) != '-';
                if (last && x->lastCommand == "STARTTLS" && !line.startsWith("220")) {
                    x->tlsRefused = true;
                    // Nothing more goes out on it: no login in the clear.
                    if (x->loginFollows && x->socket && *x->socket != CURL_SOCKET_BAD)
                        ::shutdown(*x->socket, SHUT_RDWR);
                }
            }
            break;
        case CURLINFO_HEADER_OUT: {
            const QByteArray line = QByteArray::fromRawData(data, static_cast<qsizetype>(size));
            const qsizetype end = line.indexOf(' ');
            const QByteArray verb = line.left(end < 0 ? line.size() : end).trimmed().toUpper();
            if (verb == "QUIT") {
                x->quitting = true;  // the farewell after a failure
            } else {
                x->lastCommand = verb;
                x->lastReply.clear();
            }
            break;
        }
        case CURLINFO_SSL_DATA_IN:
            if (!x->tlsAnswerSeen) {
                // A TLS record starts with its content type (20 to 24) and the major version 3.
                const auto* b = reinterpret_cast<const unsigned char*>(data);
                x->tlsAnswerSeen = true;
                x->plainAnswerToTls = size >= 2 && !(b[0] >= 20 && b[0] <= 24 && b[1] == 3);
            }
            break;
        default:
            break;
    }
    return 0;
}

// What the user should change, said for each failure the account can cure;
// the rest by the failure's number. The shop reads Turkish: libcurl's own
// (English) text is never part of it.
QString failureSentence(CURLcode rc, long reply, bool connected, const Exchange& x, MailSecurity security) {
    if (x.replyCode() > 0) reply = x.replyCode();  // not the farewell's
    const bool temporary = reply >= 400 && reply < 500;
    // A server that answered is told by its answer, never as no server on the port.
    const QString answer = QStringLiteral(" Sunucunun yanıtı: \"%1\"").arg(QString::fromUtf8(x.lastReply));
    // Told by the refusal only where it ended the send: without a login the
    // send goes on in plain SMTP, and a later failure is told by its own answer.
    if (x.tlsRefused && (x.loginFollows || x.lastCommand == "STARTTLS")) {
        return QStringLiteral("SMTP sunucusu şifreli bağlantı (STARTTLS) sunduğu halde kurmadı; ") +
               (x.loginFollows ? QStringLiteral("kullanıcı adı ve şifre şifresiz bir bağlantıdan gönderilmesin diye "
                                                "e-posta gönderilmedi.")
                               : QStringLiteral("e-posta gönderilmedi.")) +
               QStringLiteral(" Biraz sonra yeniden deneyin; sürerse e-posta sağlayıcınıza başvurun.") + answer;
    }
    if (reply == 421 || (temporary && x.lastCommand.isEmpty()))
        return QStringLiteral("SMTP sunucusu şu anda meşgul: biraz sonra yeniden deneyin.") + answer;
    if (reply >= 500 && x.lastCommand.isEmpty())
        return QStringLiteral("SMTP sunucusu bağlantıyı kabul etmedi: e-posta sağlayıcınıza başvurun.") + answer;
    // Refused for its size (after its data, or at once to MAIL FROM), or after its data.
    if (reply == 552 && (x.lastCommand == "DATA" || x.lastCommand == "MAIL"))
        return QStringLiteral("SMTP sunucusu iletiyi kabul etmedi: ileti sunucunun boyut sınırını aşıyor, daha "
                              "küçük bir dosya gönderin.") + answer;
    if (reply >= 500 && x.lastCommand == "DATA")
        return QStringLiteral("SMTP sunucusu iletiyi kabul etmedi (içeriği ya da sunucunun kuralları yüzünden): "
                              "yanıttaki nedeni e-posta sağlayıcınıza sorun.") + answer;
    const QString noMailServer = QStringLiteral("Bu portta bir e-posta sunucusu yanıt vermiyor: \"SMTP PORT:\" "
                                                "kutusunu denetleyin.");
    const QString notReached = QStringLiteral("SMTP sunucusuna bağlanılamadı: \"SMTP Server:\" ve \"SMTP PORT:\" "
                                              "kutularını ve internet bağlantınızı denetleyin.");
    switch (rc) {
        case CURLE_URL_MALFORMAT:
            return QStringLiteral("\"SMTP Server:\" kutusundaki ad bir sunucu adı değil: e-posta sağlayıcınızın "
                                  "verdiği giden posta sunucusunu yazın.");
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("SMTP sunucusu bulunamadı: \"SMTP Server:\" kutusundaki adı ve internet "
                                  "bağlantınızı denetleyin.");
        case CURLE_COULDNT_CONNECT:
            return notReached;
        case CURLE_OPERATION_TIMEDOUT:
            if (!connected) return notReached;
            // connected, and no greeting: the port may wait for SSL first
            if (!x.replied && security == MailSecurity::StartTlsIfOffered)
                return QStringLiteral("SMTP sunucusu zamanında yanıt vermedi: bu port bağlantıya SSL ile "
                                      "başlıyorsa (çoğunlukla 465) \"SSL:\" kutusunu işaretleyin.");
            return QStringLiteral("SMTP sunucusu zamanında yanıt vermedi: \"Zaman Aşımı (saniye):\" değerini "
                                  "artırın ya da biraz sonra yeniden deneyin.");
        case CURLE_SSL_CONNECT_ERROR:
            if (security == MailSecurity::Implicit && x.plainAnswerToTls)
                return QStringLiteral("Sunucu bu portta bağlantıya SSL ile başlamıyor: \"SSL:\" işaretini "
                                      "kaldırın; bağlantı, sunucu sunduğunda STARTTLS ile şifrelenir.");
            return QStringLiteral("Sunucuyla şifreli bağlantı kurulamadı: \"SMTP PORT:\" ve \"SSL:\" "
                                  "ayarlarını e-posta sağlayıcınızın verdikleriyle karşılaştırın.");
        case CURLE_USE_SSL_FAILED:
            return QStringLiteral("Sunucu bu portta şifreli bağlantı sunmuyor: \"SMTP PORT:\" kutusuna "
                                  "sağlayıcınızın SSL portunu (çoğunlukla 465) yazın ya da \"SSL:\" işaretini "
                                  "kaldırın.");
        case CURLE_PEER_FAILED_VERIFICATION:
            return QStringLiteral("Sunucunun güvenlik sertifikasına güvenilmiyor: \"SMTP Server:\" kutusuna "
                                  "sağlayıcınızın verdiği sunucu adını tam olarak yazın; sertifika kurumunuzun "
                                  "kendi sertifikasıysa sistem yöneticinize başvurun.");
        case CURLE_SSL_CACERT_BADFILE:
            return QStringLiteral("Güvenilen sertifikaların listesi okunamadı: sistem yöneticinize başvurun.");
        case CURLE_LOGIN_DENIED:
        case CURLE_AUTH_ERROR:
            return QStringLiteral("SMTP sunucusu kullanıcı adını veya şifreyi kabul etmedi: \"Kullanıcı Adı:\" "
                                  "ve \"Şifre:\" kutularını denetleyin.");
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_GOT_NOTHING:
            if (reply != 0) return QStringLiteral("SMTP sunucusu beklenmedik bir yanıt verdi.") + answer;
            return noMailServer;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            // hung up before any greeting, or after something that was no SMTP reply
            if (reply == 0 && x.lastCommand.isEmpty()) return noMailServer;
            if (reply == 530)
                return QStringLiteral("SMTP sunucusu oturum açılmasını istiyor: \"Kimlik Doğrulama:\" kutusunu "
                                      "işaretleyin, kullanıcı adını ve şifreyi yazın.");
            if (temporary)
                return QStringLiteral("SMTP sunucusu iletiyi şimdilik almıyor: biraz sonra yeniden deneyin.");
            if (reply >= 500 && x.lastCommand == "MAIL")
                return QStringLiteral("SMTP sunucusu gönderen adresini kabul etmedi: \"Gönderen e-posta "
                                      "adresi:\" kutusuna bu hesabın adresini yazın.") + answer;
            if (reply >= 500 && x.lastCommand == "RCPT")
                return QStringLiteral("SMTP sunucusu alıcının adresini kabul etmedi: adresi denetleyin.") + answer;
            if (reply == 0)
                return QStringLiteral("Sunucuyla bağlantı koptu: biraz sonra yeniden deneyin.");
            break;
        default:
            break;
    }
    return QStringLiteral("E-posta gönderilemedi (hata kodu %1).").arg(int(rc));
}

// The stop of one send and the connection it would cut.
struct Stop {
    const std::function<bool()>& asked;
    curl_socket_t socket = CURL_SOCKET_BAD;
    bool stopped = false;
};

int connectionOpened(void* user, curl_socket_t socket, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Stop*>(user)->socket = socket;
    return CURL_SOCKOPT_OK;
}

// libcurl asks at least once a second, waiting or not: a non-zero answer ends
// the transfer. The connection is cut at once, so that no farewell (QUIT)
// waits for a server that does not answer; libcurl still closes it.
int stopAsked(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* stop = static_cast<Stop*>(user);
    if (!stop->stopped && stop->asked && stop->asked()) {
        stop->stopped = true;
        if (stop->socket != CURL_SOCKET_BAD) ::shutdown(stop->socket, SHUT_RDWR);
    }
    return stop->stopped ? 1 : 0;
}

MailSendResult stoppedSend() { return failure(mailStoppedMessage()); }

}  // namespace

QString mailStoppedMessage() { return QStringLiteral("E-posta gönderimi durduruldu: e-posta gönderilmedi."); }

void setMailTrustedCertificates(const QString& pemFile) { trustedCertificates = pemFile; }

MailSendResult sendMail(const MailServer& server, const MailMessage& message, const std::function<bool()>& stop) {
    if (stop && stop()) return stoppedSend();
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

    const bool implicitTls = server.security == MailSecurity::Implicit;
    const int port = server.port > 0 && server.port < 65536 ? server.port : (implicitTls ? 465 : 25);
    const QByteArray url = (implicitTls ? "smtps://" : "smtp://") + server.host.trimmed().toUtf8() + ":" +
                           QByteArray::number(port);
    const int timeout = server.timeoutSeconds > 0 ? server.timeoutSeconds : 60;

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Exchange exchange;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, traceExchange);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    Stop stopping{stop};
    exchange.socket = &stopping.socket;
    exchange.loginFollows = server.authenticate;
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, connectionOpened);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &stopping);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stopAsked);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stopping);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // The connection ends with the send, on this handle: none is kept for a
    // later farewell that no stop would reach.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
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
    if (stopping.stopped) return stoppedSend();
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectTime);
    return failure(failureSentence(rc, reply, connectTime > 0, exchange, server.security));
}

}  // namespace belgeon
