// The SMTP sender against a real server on loopback: plain, login, TLS.
#include "platform/mail/mail.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

#include "platform/mail/smtp_test_server.h"
#include "test_support.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The 256 byte values 0 to 255, repeated 40 times, give 10240 bytes. Every value is there, NUL, CR
// and LF included, so any byte the send changes shows up when firstAttachment is compared with
// this.
QByteArray everyByte() {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b.append(static_cast<char>(i));
    return b.repeated(40);
}

// Each test gets a fresh temporary folder holding the attachment written in SetUp, and message()
// builds the same message around it every time it is called.
class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        attachment = tmp.file(QStringLiteral("fatura_dizayn.txt"));
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(everyByte());
    }
    // Clearing the trusted certificates after every test keeps one server's certificate from being
    // trusted in the next test, even when an ASSERT ends a test before its own clearing.
    void TearDown() override { setMailTrustedCertificates(QString()); }
    // The subject and body carry the Turkish letters, dotted and dotless i among them, so header
    // encoding and the body's charset choice are both exercised.
    MailMessage message() const {
        return {QStringLiteral("gonderen@ornek.com.tr"), QStringLiteral("alici@ornek.com.tr"),
                QStringLiteral("Fatura Dizaynı - çğıöşü ÇĞİÖŞÜ"),
                QStringLiteral("<html><body><b>Merhaba</b> İğdır Şişli çöğüş</body></html>"), attachment};
    }
    // The loopback address reaches the local test server. Twenty seconds gives a slow machine
    // room, while a send that hangs still ends.
    static MailServer serverAt(int port) {
        MailServer s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = port;
        s.timeoutSeconds = 20;
        return s;
    }
    TempFolder tmp;
    QString attachment;
};

}  // namespace

TEST_F(MailTest, APlainMessageArrivesWhole) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    const MailSendResult r = sendMail(serverAt(server.port()), message());
    ASSERT_TRUE(r.sent) << r.error.toStdString();
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject m = got.first();
    EXPECT_EQ(m["mail_from"].toString(), QStringLiteral("gonderen@ornek.com.tr"));
    EXPECT_EQ(m["rcpt_tos"].toArray().size(), 1);
    EXPECT_EQ(m["rcpt_tos"].toArray().first().toString(), QStringLiteral("alici@ornek.com.tr"));
    EXPECT_EQ(m["from"].toString(), QStringLiteral("gonderen@ornek.com.tr"));
    EXPECT_EQ(m["to"].toString(), QStringLiteral("alici@ornek.com.tr"));
    EXPECT_EQ(m["subject"].toString(), message().subject);
    EXPECT_EQ(m["html"].toString().trimmed(), message().htmlBody);
    // A body whose letters all fit windows-1254 goes in that code page; the next test shows the
    // switch to UTF-8.
    EXPECT_EQ(m["html_charset"].toString(), QStringLiteral("windows-1254"));
    EXPECT_FALSE(m["authenticated"].toBool());
    ASSERT_EQ(m["attachments"].toArray().size(), 1);
    EXPECT_EQ(m["attachments"].toArray().first().toString(), QStringLiteral("fatura_dizayn.txt"));
    EXPECT_EQ(server.firstAttachment(), everyByte());
}

TEST_F(MailTest, ABodyOutsideTheTurkishCodePageGoesInUtf8) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    MailMessage msg = message();
    // The Chinese characters and the check mark lie outside windows-1254, so the whole body must
    // go as UTF-8, ğ with it.
    msg.htmlBody = QStringLiteral("<p>漢字 ✓ ğ</p>");
    ASSERT_TRUE(sendMail(serverAt(server.port()), msg).sent);
    const QJsonObject m = server.messages().value(0);
    EXPECT_EQ(m["html"].toString().trimmed(), msg.htmlBody);
    EXPECT_EQ(m["html_charset"].toString(), QStringLiteral("utf-8"));
}

TEST_F(MailTest, LoginOnlyWhenAskedAndOnlyWithTheRightPassword) {
    SmtpTestServer server({.user = QStringLiteral("kullanici"), .password = QStringLiteral("doğru-şifre")});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    MailServer account = serverAt(server.port());
    account.userName = QStringLiteral("kullanici");

    // With login on and the wrong password, the send fails, and its error names the password.
    account.authenticate = true;
    account.password = QStringLiteral("yanlış");
    MailSendResult r = sendMail(account, message());
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(r.error.contains(QStringLiteral("şifre"))) << r.error.toStdString();

    // without authentication the server that wants a login refuses the message
    account.authenticate = false;
    account.password = QStringLiteral("doğru-şifre");
    r = sendMail(account, message());
    EXPECT_FALSE(r.sent);
    EXPECT_FALSE(r.error.isEmpty());
    // The server still holds no message after both failures, so neither refused send left anything
    // behind.
    EXPECT_TRUE(server.messages().isEmpty());

    // Only the right password with login on succeeds, and the server records which user logged in.
    account.authenticate = true;
    r = sendMail(account, message());
    ASSERT_TRUE(r.sent) << r.error.toStdString();
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got.first()["authenticated"].toBool());
    EXPECT_EQ(got.first()["login"].toString(), QStringLiteral("kullanici"));
}

TEST_F(MailTest, TlsFromTheStartAndByStartTls) {
    // StartTlsIfOffered appears twice: against a server that requires STARTTLS and against one
    // that only offers it. TLS must be set up in both.
    struct Case {
        const char* tls;
        MailSecurity security;
    } cases[] = {{"implicit", MailSecurity::Implicit},
                 {"starttls", MailSecurity::StartTls},
                 {"starttls", MailSecurity::StartTlsIfOffered},
                 {"starttls-offered", MailSecurity::StartTlsIfOffered}};
    for (const auto& c : cases) {
        SmtpTestServer server({.tls = QString::fromLatin1(c.tls),
                               .user = QStringLiteral("u"),
                               .password = QStringLiteral("p")});
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        MailServer account = serverAt(server.port());
        account.security = c.security;
        account.authenticate = true;
        account.userName = QStringLiteral("u");
        account.password = QStringLiteral("p");

        // an unknown certificate is refused
        MailSendResult r = sendMail(account, message());
        EXPECT_FALSE(r.sent) << c.tls;
        EXPECT_TRUE(server.messages().isEmpty()) << c.tls;

        // Trusting the server's own certificate makes the same send succeed; login_over_tls shows
        // the password crossed only after TLS was up.
        setMailTrustedCertificates(server.certificate());
        r = sendMail(account, message());
        ASSERT_TRUE(r.sent) << c.tls << ": " << r.error.toStdString();
        const auto got = server.messages();
        ASSERT_EQ(got.size(), 1) << c.tls;
        EXPECT_TRUE(got.first()["login_over_tls"].toBool()) << c.tls;
        EXPECT_EQ(got.first()["subject"].toString(), message().subject);
        EXPECT_EQ(server.firstAttachment(), everyByte());
        // Cleared inside the loop, so the next case's server starts with its certificate unknown
        // and the refusal check holds again.
        setMailTrustedCertificates(QString());
    }
}

// A server that offers STARTTLS and then refuses it (454), SSL off: no login
// goes out in the clear; the send ends unsent with a Turkish sentence that
// quotes the server. Without a login to make, the message goes in plain SMTP,
// as to a server that offers no STARTTLS.
TEST_F(MailTest, AStartTlsOfferedThenRefusedSendsNoLoginInTheClear) {
    {
        SmtpTestServer server({.tls = QStringLiteral("starttls-refused"),
                               .user = QStringLiteral("kullanici"),
                               .password = QStringLiteral("gizli")});
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        setMailTrustedCertificates(server.certificate());
        MailServer account = serverAt(server.port());
        account.authenticate = true;
        account.userName = QStringLiteral("kullanici");
        account.password = QStringLiteral("gizli");
        const MailSendResult r = sendMail(account, message());
        EXPECT_FALSE(r.sent);
        EXPECT_EQ(r.error, QStringLiteral("SMTP sunucusu şifreli bağlantı (STARTTLS) sunduğu halde kurmadı; kullanıcı "
                                          "adı ve şifre şifresiz bir bağlantıdan gönderilmesin diye e-posta "
                                          "gönderilmedi. Biraz sonra yeniden deneyin; sürerse e-posta sağlayıcınıza "
                                          "başvurun. Sunucunun yanıtı: \"454 4.7.0 TLS not available due to temporary "
                                          "reason\""));
        // No login reached the server: the password was never sent over the connection the server
        // declined to encrypt.
        EXPECT_EQ(server.logins(), QStringList{});
        EXPECT_TRUE(server.messages().isEmpty());
    }
    {
        SmtpTestServer server({.tls = QStringLiteral("starttls-refused")});
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        setMailTrustedCertificates(server.certificate());
        const MailSendResult r = sendMail(serverAt(server.port()), message());
        ASSERT_TRUE(r.sent) << r.error.toStdString();
        const auto got = server.messages();
        ASSERT_EQ(got.size(), 1);
        // With no login to protect, the send falls back to plain SMTP once STARTTLS is refused.
        EXPECT_FALSE(got.first()["tls"].toBool());
        EXPECT_EQ(got.first()["subject"].toString(), message().subject);

        // A failure after it is told by its own answer.
        MailMessage refused = message();
        refused.to = QStringLiteral("refuse@ornek.com.tr");
        const MailSendResult later = sendMail(serverAt(server.port()), refused);
        EXPECT_FALSE(later.sent);
        EXPECT_TRUE(later.error.startsWith(QStringLiteral("SMTP sunucusu alıcının adresini kabul etmedi")))
            << later.error.toStdString();
    }
}

TEST_F(MailTest, RefusalsAndBadInputGiveAReasonAndNoSuccess) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    struct Case {
        const char* what;
        MailMessage msg;
        int port;
        const char* errorPart;
    };
    MailMessage refused = message();
    refused.to = QStringLiteral("refuse@ornek.com.tr");
    // missing names a file that was never created; folder points at the temporary folder itself;
    // injected hides a CR LF and a Bcc header in the recipient, which must be refused rather than
    // sent.
    MailMessage missing = message();
    missing.attachmentPath = tmp.file(QStringLiteral("yok.jpg"));
    MailMessage folder = message();
    folder.attachmentPath = tmp.path();
    MailMessage injected = message();
    injected.to = QStringLiteral("alici@ornek.com.tr\r\nBcc: gizli@ornek.com.tr");
    // a port that nothing listens on
    int closedPort = 0;
    {
        // A server is started and destroyed at once, so its port is free and nothing listens there
        // when the last case runs.
        SmtpTestServer gone({});
        closedPort = gone.port();
    }
    const Case cases[] = {
        {"refused recipient", refused, server.port(), "550"},
        {"missing attachment", missing, server.port(), "yok.jpg"},
        {"attachment is a folder", folder, server.port(), "Eklenecek dosya"},
        {"header injection", injected, server.port(), "Geçersiz"},
        {"unreachable server", message(), closedPort, "bağlanılamadı"},
    };
    for (const auto& c : cases) {
        const MailSendResult r = sendMail(serverAt(c.port), c.msg);
        EXPECT_FALSE(r.sent) << c.what;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.errorPart)))
            << c.what << ": " << r.error.toStdString();
    }
    // Across all five cases the working server received nothing; even the refused recipient left
    // no message.
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(MailTest, AServerThatNeverAnswersIsLeftAfterTheTimeOut) {
    SmtpTestServer server({.silent = true});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    MailServer account = serverAt(server.port());
    // The silent server never greets, so a one-second limit makes the send fail on time, and the
    // error says it did not come in time.
    account.timeoutSeconds = 1;
    const MailSendResult r = sendMail(account, message());
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(r.error.contains(QStringLiteral("zamanında"))) << r.error.toStdString();
}

// A stop asked gives the send up, before the connection or while the server
// keeps silent (its time-out far off): nothing is sent and the stop is said.
TEST_F(MailTest, AStopAskedGivesTheSendUp) {
    struct Case {
        const char* when;
        int stopAtAsk;  // the stop's answer turns to yes at this ask
    };
    for (const Case& c : {Case{"at once", 1}, Case{"while the server keeps silent", 3}}) {
        SCOPED_TRACE(c.when);
        SmtpTestServer server({.silent = true});
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        MailServer account = serverAt(server.port());
        // A 99-second limit keeps the time-out out of reach, so only the stop can end these sends.
        account.timeoutSeconds = 99;
        int asked = 0;
        // The stop function counts its asks. With 1 it says yes at the first ask, before any
        // connection; with 3 it says yes at the third, while the greeting is awaited. asked equal
        // to stopAtAsk shows the send asks no more after the first yes.
        const MailSendResult r = sendMail(account, message(), [&] { return ++asked >= c.stopAtAsk; });
        EXPECT_FALSE(r.sent);
        EXPECT_EQ(r.error, QStringLiteral("E-posta gönderimi durduruldu: e-posta gönderilmedi."));
        EXPECT_EQ(asked, c.stopAtAsk);
    }
}

// A stop asked while the server keeps silent at any step (no greeting; its
// 354 to DATA given and the message no longer read; the whole message read
// and its final dot never answered) ends the send within seconds, the
// server's farewell not waited for: nothing is received, the stop is said.
TEST_F(MailTest, AStopEndsTheSendWithinSecondsAtEveryStep) {
    // Larger than what the connection's buffers hold.
    const QString large = tmp.file(QStringLiteral("buyuk.bin"));
    QFile f(large);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 10240 bytes repeated 400 times make 4,096,000 bytes, enough that at after-354 the client is
    // still writing when the server stops reading.
    f.write(everyByte().repeated(400));
    f.close();
    for (const char* stage : {"greeting", "after-354", "after-data"}) {
        SCOPED_TRACE(stage);
        SmtpTestServer server({.stall = QLatin1String(stage)});
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        MailServer account = serverAt(server.port());
        account.timeoutSeconds = 99;
        MailMessage msg = message();
        if (QLatin1String(stage) == QLatin1String("after-354")) msg.attachmentPath = large;
        // The send runs on another thread, so the stop flag is atomic; stalled() waits until the
        // server sits silent at the chosen step before the stop is raised.
        std::atomic<bool> stop = false;
        auto sending = std::async(std::launch::async, [&] { return sendMail(account, msg, [&] { return stop.load(); }); });
        ASSERT_TRUE(server.stalled()) << server.stderrText().toStdString();
        stop = true;
        // Fifteen seconds bounds the wait, far below the 99-second time-out, so a send that waits
        // for the server's farewell fails here.
        ASSERT_EQ(sending.wait_for(std::chrono::seconds(15)), std::future_status::ready) << "the send still waits";
        const MailSendResult r = sending.get();
        EXPECT_FALSE(r.sent);
        EXPECT_EQ(r.error, mailStoppedMessage());
        EXPECT_TRUE(server.messages().isEmpty());
    }
}

// The attachment goes out under the type its name gives, so a mail program shows
// a picture inline; a name of no known type stays a plain stream of bytes.
TEST_F(MailTest, TheAttachmentCarriesTheTypeOfItsName) {
    // Each name's extension picks the type; an extension with no known type gives
    // application/octet-stream.
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"e-fatura.jpg", "image/jpeg"},
        {"dizayn.txt", "text/plain"},
        {"yedek.belgeon", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer server({});
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        MailMessage m = message();
        m.attachmentPath = tmp.file(QString::fromLatin1(c.name));
        // The same bytes are copied under each name, so only the name differs between cases, and
        // the received bytes must still match everyByte.
        ASSERT_TRUE(QFile::copy(attachment, m.attachmentPath));
        const MailSendResult r = sendMail(serverAt(server.port()), m);
        ASSERT_TRUE(r.sent) << r.error.toStdString();
        const auto got = server.messages();
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got.first()["attachment_types"].toArray().first().toString().toStdString(), c.type);
        EXPECT_EQ(server.firstAttachment(), everyByte());
    }
}

// A server that answered is never taken for no server on the port: a message
// refused after its data or for its size says the server refused the message
// and gives its reply, a busy server says to try later.
TEST_F(MailTest, EachRefusalSaysWhatTheServerDidAndWhatToChange) {
    // Advice to check the port field, which must not appear once a server has answered.
    const QString portAdvice = QStringLiteral("\"SMTP PORT:\" kutusunu denetleyin");
    const struct {
        const char* what;
        SmtpTestServer::Options options;
        std::vector<const char*> says;
        std::vector<const char*> never;
    } cases[] = {
        {"552 after the data",
         {.refuseData = 552},
         {"SMTP sunucusu iletiyi kabul etmedi", "552 5.3.4 Message size exceeds fixed limit", "küçük"},
         {}},
        {"554 after the data",
         {.refuseData = 554},
         {"SMTP sunucusu iletiyi kabul etmedi", "554 5.7.1 Message rejected: content policy"},
         {"küçük"}},
        {"552 to MAIL FROM for the size",
         {.refuseMail = 552},
         {"SMTP sunucusu iletiyi kabul etmedi", "552 5.3.4 Message size exceeds fixed limit", "küçük"},
         {"gönderen adresini"}},
        {"421 greeting",
         {.greet = QStringLiteral("421 4.3.2 Service not available, too many connections")},
         {"meşgul", "biraz sonra yeniden deneyin", "421 4.3.2 Service not available"},
         {}},
        {"a service that is no mail server",
         {.greet = QStringLiteral("HTTP/1.1 400 Bad Request")},
         {"Bu portta bir e-posta sunucusu yanıt vermiyor"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmtpTestServer server(c.options);
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        const MailSendResult r = sendMail(serverAt(server.port()), message());
        EXPECT_FALSE(r.sent);
        for (const char* part : c.says)
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(part))) << part << " in: " << r.error.toStdString();
        for (const char* part : c.never)
            EXPECT_FALSE(r.error.contains(QString::fromUtf8(part))) << part << " in: " << r.error.toStdString();
        // A 4xx greeting, or a refusal of the data or of MAIL FROM, proves a mail server answered
        // on the port, so the port advice must be absent. The HTTP greeting case is not held to
        // this.
        if (c.options.greet.startsWith(u'4') || c.options.refuseData || c.options.refuseMail)
            EXPECT_FALSE(r.error.contains(portAdvice)) << r.error.toStdString();
        EXPECT_TRUE(server.messages().isEmpty());
    }
}
