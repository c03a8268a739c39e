// The mail sender with the program's account against a real SMTP server on loopback.
#include "shell/services/mail_sender.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/database/database.h"
#include "platform/mail/mail.h"
#include "platform/mail/smtp_test_server.h"
#include "platform/context/app_context.h"
#include "test_support.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

// The expected text for an empty sender spans two lines joined by a newline, so the comparison
// covers the line break as well as both sentences.
const QString kTwoLine = QStringLiteral(
    "Gönderen e-posta adresi boş bırakılmamalıdır!\nAyarlar menüsü altındaki E-posta seçeneklerinden "
    "ayarlayabilirsiniz.");

// The attachment: a picture's first bytes, a zero byte among them.
const QByteArray kPicture = QByteArrayLiteral("\xff\xd8\xff\xe0 resim \x00\x01\x02");

// Each test gets a fresh AppContext that AppContextScope puts in use for the fixture's lifetime.
// It also gets scripted dialogs that record boxes instead of showing them, and a temporary folder
// holding the attachment. Members are destroyed in reverse order, so the scope ends before the
// context it refers to.
class MailSenderTest : public ::testing::Test {
protected:
    // Writes the attachment file before any test runs, then sets the baseline account with port 0,
    // so a test that starts no server has no real port configured.
    void SetUp() override {
        attachment = tmp.file(QStringLiteral("e-fatura.jpg"));
        QFile f(attachment);
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPicture);
        useAccount(0);
    }
    // The account loader and the trusted certificates are set through free functions rather than
    // the fixture's context, so they are reset here. Otherwise a loader or certificate from one
    // test would carry into the next.
    void TearDown() override {
        setMailAccountLoader(nullptr);
        setMailTrustedCertificates(QString());
    }
    // Puts every account field back to one baseline: loopback, plain connection, login off,
    // timeout 20. User name and password are already filled, so login cases only need to switch
    // smtpAuthenticate on. Tests call it again between cases to undo the previous case's changes.
    static void useAccount(int port) {
        appContext().smtpServer = QStringLiteral("127.0.0.1");
        appContext().smtpPort = QString::number(port);
        appContext().smtpTimeout = 20;
        appContext().smtpUseSsl = false;
        appContext().smtpAuthenticate = false;
        appContext().smtpUserName = QStringLiteral("kullanici");
        appContext().smtpPassword = QStringLiteral("şifre");
        appContext().smtpFrom = QStringLiteral("satis@ornek.com.tr");
    }
    // Sends with a fixed subject, HTML body and the current attachment path, and returns the
    // sender's result. Messages go to the dialog sink unless a sink such as CollectedMessages is
    // passed.
    bool send(const QString& to = QStringLiteral("musteri@ornek.com.tr"), MessageSink* messages = nullptr) {
        return eposta_yolla(to, QStringLiteral("Faturanız"), QStringLiteral("<p>Sayın müşterimiz</p>"),
                            attachment, messages ? *messages : boxes);
    }
    AppContext context;
    AppContextScope contextInUse{context};
    // Records each box's title, text and icon, and hands out nextSecret as the answer to a
    // password prompt.
    ScriptedDialogs dialogs;
    DialogMessageSink boxes;
    TempFolder tmp;
    // Reassigned by some cases, so tests restore it from a saved copy.
    QString attachment;
};

}  // namespace

// No server is started, so these checks must all fail before any connection. Each case breaks one
// rule with the earlier rules met, and expects a single box titled "Belgeon" with no icon. The
// first case also leaves the sender empty, showing the recipient check comes first.
TEST_F(MailSenderTest, ChecksComeInOrderWithOneMessageEach) {
    struct Case {
        const char* what;
        QString recipient, sender;
        QString message;
    } cases[] = {
        {"empty recipient", QString(), QString(),
         QStringLiteral("Alıcı e-posta adresi boş bırakılmamalıdır!")},
        {"recipient without at sign", QStringLiteral("musteri.ornek.com"),
         QStringLiteral("satis@ornek.com.tr"), QStringLiteral("e-posta adresi geçerli değil!")},
        {"empty sender", QStringLiteral("musteri@ornek.com.tr"), QString(), kTwoLine},
        {"sender box start text", QStringLiteral("musteri@ornek.com.tr"),
         QStringLiteral("Kendi e-posta adresinizi girin"),
         QStringLiteral("Gönderen e-posta adresi geçerli değil!")},
    };
    for (const auto& c : cases) {
        // Cleared per case so that a count of one refers only to this case's box.
        dialogs.clear();
        appContext().smtpFrom = c.sender;
        EXPECT_FALSE(send(c.recipient)) << c.what;
        ASSERT_EQ(dialogs.messages().size(), 1) << c.what;
        EXPECT_EQ(dialogs.messages().first().text, c.message) << c.what;
        EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Belgeon")) << c.what;
        EXPECT_EQ(dialogs.messages().first().icon, MsgIcon::None) << c.what;
    }
}

// A server with default options has neither TLS nor login, and it records each accepted message as
// a map of named fields.
TEST_F(MailSenderTest, AnAcceptedMessageIsTrueAndSilent) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useAccount(server.port());
    // login is off: user name and password stay at home
    ASSERT_TRUE(send()) << dialogs.texts().join(u'|').toStdString();
    // A successful send shows no box at all.
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first()["mail_from"].toString(), QStringLiteral("satis@ornek.com.tr"));
    EXPECT_EQ(got.first()["to"].toString(), QStringLiteral("musteri@ornek.com.tr"));
    EXPECT_EQ(got.first()["subject"].toString(), QStringLiteral("Faturanız"));
    // Trimmed, so whitespace the MIME encoding adds around the body does not affect the
    // comparison.
    EXPECT_EQ(got.first()["html"].toString().trimmed(), QStringLiteral("<p>Sayın müşterimiz</p>"));
    EXPECT_FALSE(got.first()["authenticated"].toBool());
    EXPECT_EQ(got.first()["attachments"].toArray().first().toString(), QStringLiteral("e-fatura.jpg"));
    // Compared byte for byte, so the zero byte must survive, which it would not if the file were
    // handled as a C string.
    EXPECT_EQ(server.firstAttachment(), kPicture);
}

// The server demands kullanici/şifre, and every case starts from the good account with login on,
// then changes exactly one thing.
TEST_F(MailSenderTest, EveryFailureIsFalseWithExactlyOneHataBox) {
    SmtpTestServer server({.user = QStringLiteral("kullanici"), .password = QStringLiteral("şifre")});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    // A server started and destroyed inside the block leaves a port that was just free and now has
    // no listener, for the unreachable case.
    int closedPort = 0;
    {
        SmtpTestServer gone({});
        closedPort = gone.port();
    }
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString recipient;
        // The box text is checked with contains, so the empty part of the last case matches any
        // text; that case checks only the count and the title.
        const char* errorPart;
    } cases[] = {
        {"wrong password", [&] { appContext().smtpPassword = QStringLiteral("yanlış"); },
         QStringLiteral("musteri@ornek.com.tr"), "şifre"},
        {"refused recipient", [] {}, QStringLiteral("refuse@ornek.com.tr"), "550"},
        {"unreachable server", [&] { appContext().smtpPort = QString::number(closedPort); },
         QStringLiteral("musteri@ornek.com.tr"), "bağlanılamadı"},
        {"missing attachment", [&] { attachment = tmp.file(QStringLiteral("yok.jpg")); },
         QStringLiteral("musteri@ornek.com.tr"), "yok.jpg"},
        {"login switched off", [] { appContext().smtpAuthenticate = false; }, QStringLiteral("musteri@ornek.com.tr"), ""},
    };
    // Saved so the path can be put back after the missing-attachment case replaces it.
    const QString goodAttachment = attachment;
    for (const auto& c : cases) {
        // The order matters: baseline first, then login on and the good attachment, and only then
        // the case's change, so each case differs from a working send in one setting.
        useAccount(server.port());
        appContext().smtpAuthenticate = true;
        attachment = goodAttachment;
        c.arrange();
        dialogs.clear();
        EXPECT_FALSE(send(c.recipient)) << c.what;
        ASSERT_EQ(dialogs.messages().size(), 1) << c.what;
        EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Hata")) << c.what;
        EXPECT_TRUE(dialogs.messages().first().text.contains(QString::fromUtf8(c.errorPart)))
            << c.what << ": " << dialogs.messages().first().text.toStdString();
    }
    // None of the failing cases, including the refused recipient and the missing attachment, may
    // leave a delivered message.
    EXPECT_TRUE(server.messages().isEmpty());

    // the same account with the right password goes through
    useAccount(server.port());
    appContext().smtpAuthenticate = true;
    dialogs.clear();
    attachment = goodAttachment;
    EXPECT_TRUE(send());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.messages().first()["login"].toString(), QStringLiteral("kullanici"));
}

// Each failure the account can cure says in Turkish what to change, with the
// mail library's own text in brackets after it.
TEST_F(MailSenderTest, EachFailureSaysWhatToChange) {
    int closedPort = 0;
    {
        SmtpTestServer gone({});
        closedPort = gone.port();
    }
    struct Case {
        const char* what;
        SmtpTestServer::Options server;
        std::function<void(int port)> arrange;  // given the server's port
        QString recipient;
        QString sentence;
    };
    const QString to = QStringLiteral("musteri@ornek.com.tr");
    // Default options give a server with no TLS and no login.
    const SmtpTestServer::Options plain;
    const SmtpTestServer::Options login{.user = QStringLiteral("kullanici"), .password = QStringLiteral("şifre")};
    // Both SSL-ticked cases expect the same sentence because the plain and the STARTTLS server
    // each begin in clear text. The SSL server without SSL ticked ends in the timeout sentence,
    // and a timeout of 1 keeps the wait short. The certificate case sets no trusted certificate,
    // so verification fails. The refused recipient's sentence quotes the server's reply.
    const Case cases[] = {
        {"a plain server with SSL ticked", plain, [](int) { appContext().smtpUseSsl = true; }, to,
         QStringLiteral("Sunucu bu portta bağlantıya SSL ile başlamıyor: \"SSL:\" işaretini kaldırın; "
                        "bağlantı, sunucu sunduğunda STARTTLS ile şifrelenir.")},
        {"a STARTTLS server with SSL ticked", {.tls = QStringLiteral("starttls")},
         [](int) { appContext().smtpUseSsl = true; }, to,
         QStringLiteral("Sunucu bu portta bağlantıya SSL ile başlamıyor: \"SSL:\" işaretini kaldırın; "
                        "bağlantı, sunucu sunduğunda STARTTLS ile şifrelenir.")},
        {"an SSL server without SSL ticked", {.tls = QStringLiteral("implicit")},
         [](int) { appContext().smtpTimeout = 1; }, to,
         QStringLiteral("SMTP sunucusu zamanında yanıt vermedi: bu port bağlantıya SSL ile başlıyorsa "
                        "(çoğunlukla 465) \"SSL:\" kutusunu işaretleyin.")},
        {"a port nobody listens on", plain, [&](int) { appContext().smtpPort = QString::number(closedPort); }, to,
         QStringLiteral("SMTP sunucusuna bağlanılamadı: \"SMTP Server:\" ve \"SMTP PORT:\" kutularını ve "
                        "internet bağlantınızı denetleyin.")},
        {"a login refused", login,
         [](int) {
             appContext().smtpAuthenticate = true;
             appContext().smtpPassword = QStringLiteral("yanlış");
         },
         to,
         QStringLiteral("SMTP sunucusu kullanıcı adını veya şifreyi kabul etmedi: \"Kullanıcı Adı:\" ve "
                        "\"Şifre:\" kutularını denetleyin.")},
        {"a login wanted and not given", login, [](int) {}, to,
         QStringLiteral("SMTP sunucusu oturum açılmasını istiyor: \"Kimlik Doğrulama:\" kutusunu işaretleyin, "
                        "kullanıcı adını ve şifreyi yazın.")},
        {"a STARTTLS server whose certificate nobody trusts", {.tls = QStringLiteral("starttls")}, [](int) {}, to,
         QStringLiteral("Sunucunun güvenlik sertifikasına güvenilmiyor: \"SMTP Server:\" kutusuna sağlayıcınızın "
                        "verdiği sunucu adını tam olarak yazın; sertifika kurumunuzun kendi sertifikasıysa sistem "
                        "yöneticinize başvurun.")},
        {"a recipient refused", plain, [](int) {}, QStringLiteral("refuse@ornek.com.tr"),
         QStringLiteral("SMTP sunucusu alıcının adresini kabul etmedi: adresi denetleyin. Sunucunun yanıtı: "
                        "\"550 5.1.1 Recipient refused\"")},
    };
    for (const Case& c : cases) {
        // Labels every failure in this iteration with the case's description, including an ASSERT
        // that ends the whole test.
        SCOPED_TRACE(c.what);
        SmtpTestServer server(c.server);
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        useAccount(server.port());
        c.arrange(server.port());
        dialogs.clear();
        EXPECT_FALSE(send(c.recipient));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Hata"));
        // The sentence alone: no text of the mail library's (in English) follows it.
        EXPECT_EQ(dialogs.messages().first().text, c.sentence);
        // Every failure here, including a refused recipient, must leave nothing delivered.
        EXPECT_TRUE(server.messages().isEmpty());
    }
}

// With login on and no stored password, send asks for it through the dialogs, and an empty
// nextSecret plays a cancelled prompt.
TEST_F(MailSenderTest, AMissingPasswordIsAskedForAndKeptInMemory) {
    SmtpTestServer server({.user = QStringLiteral("kullanici"), .password = QStringLiteral("şifre")});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useAccount(server.port());
    appContext().smtpAuthenticate = true;
    appContext().smtpPassword.clear();

    dialogs.nextSecret.clear();  // the user cancels
    EXPECT_FALSE(send());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Hata"));
    // A cancelled prompt stores nothing, so the next send asks again.
    EXPECT_TRUE(appContext().smtpPassword.isEmpty());

    dialogs.clear();
    dialogs.nextSecret = QStringLiteral("şifre");
    EXPECT_TRUE(send());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The typed password is written into the context, so later sends in the same run use it
    // without asking.
    EXPECT_EQ(appContext().smtpPassword, QStringLiteral("şifre"));
    EXPECT_EQ(server.messages().size(), 1);
}

// The implicit-TLS server speaks TLS from the first byte, and trusting its certificate lets
// verification pass.
TEST_F(MailSenderTest, SslAccountSpeaksTlsFromTheStart) {
    SmtpTestServer server({.tls = QStringLiteral("implicit"),
                           .user = QStringLiteral("kullanici"),
                           .password = QStringLiteral("şifre")});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useAccount(server.port());
    appContext().smtpUseSsl = true;
    appContext().smtpAuthenticate = true;
    setMailTrustedCertificates(server.certificate());
    // On failure, the texts of all boxes shown are joined into the assertion message.
    EXPECT_TRUE(send()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(server.messages().size(), 1);
}

// Without "SSL" the login goes encrypted to a server that offers STARTTLS,
// and in plain text, as it must, to one that does not.
TEST_F(MailSenderTest, WithoutSslTheLoginIsEncryptedWhereTheServerOffersIt) {
    // loginOverTls is both the expectation and the switch for trusting the certificate, since the
    // plain server offers none.
    struct Case {
        const char* tls;
        bool loginOverTls;
    } cases[] = {{"starttls-offered", true}, {"none", false}};
    for (const auto& c : cases) {
        SmtpTestServer server({.tls = QString::fromLatin1(c.tls),
                               .user = QStringLiteral("kullanici"),
                               .password = QStringLiteral("şifre")});
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        useAccount(server.port());
        appContext().smtpAuthenticate = true;
        // Guards the baseline: with SSL on, this test would exercise implicit TLS instead of
        // STARTTLS.
        ASSERT_FALSE(appContext().smtpUseSsl);
        if (c.loginOverTls) setMailTrustedCertificates(server.certificate());
        dialogs.clear();
        EXPECT_TRUE(send()) << c.tls << ": " << dialogs.texts().join(u'|').toStdString();
        const auto got = server.messages();
        ASSERT_EQ(got.size(), 1) << c.tls;
        EXPECT_EQ(got.first()["login"].toString(), QStringLiteral("kullanici")) << c.tls;
        EXPECT_EQ(got.first()["login_over_tls"].toBool(), c.loginOverTls) << c.tls;
        // Trust is reset after each case so a later case does not inherit the previous server's
        // certificate.
        setMailTrustedCertificates(QString());
    }
}

// The loader runs at the start of send and may overwrite the context. The sender is cleared before
// sending, so success with the loader's sender shows the loaded values are the ones used.
TEST_F(MailSenderTest, TheAccountIsLoadedFirstAndItsErrorsReported) {
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    // the loader's values are the ones used
    setMailAccountLoader([&] {
        useAccount(server.port());
        appContext().smtpFrom = QStringLiteral("yuklenen@ornek.com.tr");
    });
    appContext().smtpFrom.clear();
    EXPECT_TRUE(send());
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.messages().first()["mail_from"].toString(), QStringLiteral("yuklenen@ornek.com.tr"));

    // a loader that fails stops the send before any check
    setMailAccountLoader([] { throw DbError(3078, QStringLiteral("eposta_ayarlar tablosu bulunamadı")); });
    dialogs.clear();
    EXPECT_FALSE(send(QString()));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Hata"));
    EXPECT_EQ(dialogs.messages().first().text, QStringLiteral("eposta_ayarlar tablosu bulunamadı"));
}

// The silent server accepts the connection but never replies, and a timeout of 1 bounds how long
// send waits before reporting an error.
TEST_F(MailSenderTest, ASilentServerEndsInTheAccountsTimeOut) {
    SmtpTestServer server({.silent = true});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useAccount(server.port());
    appContext().smtpTimeout = 1;
    EXPECT_FALSE(send());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Hata"));
}

// With a CollectedMessages sink, no prompt is shown, so the missing password fails even though
// nextSecret holds the right one. The bad address fails validation as before, and both messages
// reach the collector rather than the dialogs.
TEST_F(MailSenderTest, ABulkRunCollectsTheMessagesAndAsksNoOne) {
    SmtpTestServer server({.user = QStringLiteral("kullanici"), .password = QStringLiteral("şifre")});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    useAccount(server.port());
    appContext().smtpAuthenticate = true;
    appContext().smtpPassword.clear();
    dialogs.nextSecret = QStringLiteral("şifre");  // would be the answer, were anyone asked

    CollectedMessages collected;
    EXPECT_FALSE(send(QStringLiteral("musteri@ornek.com.tr"), &collected));
    EXPECT_FALSE(send(QStringLiteral("musteri.ornek.com"), &collected));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_EQ(collected.messages.size(), 2);
    EXPECT_EQ(collected.messages[0].title, QStringLiteral("Hata"));
    EXPECT_EQ(collected.messages[0].text, QStringLiteral("Şifre girilmediği için e-posta gönderilmedi."));
    // Only the text is checked for the validation message, whose title differs from the error
    // box's.
    EXPECT_EQ(collected.messages[1].text, QStringLiteral("e-posta adresi geçerli değil!"));
    EXPECT_TRUE(server.messages().isEmpty());
}
