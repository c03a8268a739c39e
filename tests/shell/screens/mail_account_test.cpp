/*
 * Exercises the Form68 mail account screen, opened through a MainWindow, checking its boxes
 * against the eposta_ayarlar table of the working database and against the smtp values in
 * appContext(). Each test starts from a working database that pointElsewhere() keeps apart from
 * programDb, so rows() sees only this screen's saves. Opening the screen loads the stored row, or
 * the start texts, into the boxes and the account values. Command1 saves and closes the screen;
 * Escape closes it without saving. The password tests split on BELGEON_KEYRING: set to 1, the
 * password goes to SecretStore; otherwise it lives only in memory for the session.
 */
#include "shell/screens/mail_account_screen.h"
#include "shell/mail_account_store.h"
#include "shell/screens/main_window.h"
#include "platform/context/app_context.h"
#include "shell/services/mail_sender.h"

#include "platform/keyring/secret_store.h"
#include "shell/shell_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QUuid>

using namespace belgeon;
using belgeon::test::ShellTest;

namespace {

// True only when BELGEON_KEYRING is exactly "1". The keyring tests skip otherwise and the
// in-memory test skips when it is set, so each environment runs exactly one of the two password
// paths.
bool keyringExpected() { return qEnvironmentVariable("BELGEON_KEYRING") == QStringLiteral("1"); }

class MailAccountTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The returned path is the working database that rows() reads and the inserts below write,
        // kept apart from programDb.
        work = pointElsewhere();
        main = std::make_unique<MainWindow>();
        main->show();
    }
    void TearDown() override {
        // The window and its screens are destroyed before the base fixture tears down its own
        // state.
        main.reset();
        ShellTest::TearDown();
    }
    QWidget* open() {
        // Screens closed by a save or Escape are deleted later. Flushing the deferred deletes
        // first makes sure a closed Form68 is really gone before openScreen or screen() looks it
        // up, so open() builds a fresh one and isOpen() reports false.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return main->openScreen(QStringLiteral("Form68"));
    }
    bool isOpen() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return main->screen(QStringLiteral("Form68")) != nullptr;
    }
    // Children are found by objectName, using the screen's own control names as they stand.
    static QLineEdit* box(QWidget* s, const char* name) { return s->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    static QCheckBox* check(QWidget* s, const char* name) { return s->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    // Command1 is the save button: it writes the row and, as the tests show, closes the screen.
    static void save(QWidget* s) { s->findChild<QPushButton*>(QStringLiteral("Command1"))->click(); }
    // Reads from the working database, never programDb, so a save that reached the wrong file
    // shows as no rows.
    RecordSet rows() { return Database::open(work).query(QStringLiteral("select * from eposta_ayarlar")); }
    // A user name of its own per test, so that keyring entries never meet.
    static QString uniqueUser() { return QStringLiteral("u") + QUuid::createUuid().toString(QUuid::Id128); }

    QString work;
    std::unique_ptr<MainWindow> main;
};

}  // namespace

TEST_F(MailAccountTest, EmptyTableShowsTheStartTextsAndKaydetAddsTheFirstRow) {
    // Precondition: the working database has no mail row yet, so the boxes below must show the
    // screen's start texts.
    ASSERT_EQ(rows().rowCount(), 0);
    QWidget* s = open();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("E-Posta Ayarları"));
    EXPECT_EQ(s->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabText(0), QStringLiteral("E-POSTA AYARLARI"));
    EXPECT_EQ(box(s, "Text2")->text(), QStringLiteral("465"));
    EXPECT_EQ(box(s, "Text3")->text(), QStringLiteral("60"));
    EXPECT_EQ(box(s, "Text4")->text(), QStringLiteral("username"));
    EXPECT_EQ(box(s, "Text6")->text(), QStringLiteral("Kendi e-posta adresinizi girin"));
    EXPECT_TRUE(check(s, "Check1")->isChecked());
    EXPECT_TRUE(check(s, "Check2")->isChecked());
    // Text5 is the password box: it is masked and is never filled from stored data.
    EXPECT_EQ(box(s, "Text5")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box(s, "Text5")->text(), QString());
    EXPECT_EQ(box(s, "Text3")->accessibleName(), QStringLiteral("Zaman Aşımı (saniye):"));
    // The load sets the account values from the boxes.
    EXPECT_EQ(appContext().smtpServer, box(s, "Text1")->text());
    EXPECT_EQ(appContext().smtpPort, QStringLiteral("465"));
    EXPECT_EQ(appContext().smtpTimeout, 60);
    EXPECT_TRUE(appContext().smtpUseSsl);
    EXPECT_TRUE(appContext().smtpAuthenticate);
    EXPECT_EQ(appContext().smtpFrom, QStringLiteral("Kendi e-posta adresinizi girin"));

    save(s);
    // A successful save shows exactly one message, titled with the program name and with no icon,
    // and closes the screen.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("E-posta ayarları başarıyla kaydedildi.")});
    EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Belgeon"));
    EXPECT_EQ(dialogs.messages().first().icon, MsgIcon::None);
    EXPECT_FALSE(isOpen());
    const RecordSet r = rows();
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(0, QStringLiteral("smtp_port")), QStringLiteral("465"));
    EXPECT_EQ(r.value(0, QStringLiteral("timeout")).toInt(), 60);
    EXPECT_EQ(r.value(0, QStringLiteral("use_ssl")).toInt(), 1);
    EXPECT_EQ(r.text(0, QStringLiteral("kimden")), QStringLiteral("Kendi e-posta adresinizi girin"));
    // The start password is empty, so the column stays empty.
    EXPECT_EQ(r.text(0, QStringLiteral("password")), QString());
    // The row lands only in the working database; programDb's table stays empty.
    EXPECT_TRUE(stored(programDb, QStringLiteral("select count(*) from eposta_ayarlar")).toInt() == 0);
}

TEST_F(MailAccountTest, TimeOutTextsSaveTheirLeadingNumber) {
    struct Case {
        QString typed;
        int saved;
    };
    // Each case types a timeout, saves and reopens. Leading digits are kept ("9x" gives 9), and
    // text with no leading digit, whether empty or "x9", gives 0. The reopened box and smtpTimeout
    // both show the saved number.
    for (const Case& k : {Case{QStringLiteral("9x"), 9}, Case{QString(), 0}, Case{QStringLiteral("x9"), 0},
                          Case{QStringLiteral("45"), 45}}) {
        QWidget* s = open();
        box(s, "Text3")->setText(k.typed);
        save(s);
        EXPECT_EQ(rows().value(0, QStringLiteral("timeout")).toInt(), k.saved) << k.typed.toStdString();
        s = open();
        EXPECT_EQ(box(s, "Text3")->text(), QString::number(k.saved));
        EXPECT_EQ(appContext().smtpTimeout, k.saved);
        // Escape closes the reopened screen without saving, so the next case's open() builds a new
        // one.
        QTest::keyClick(box(s, "Text1"), Qt::Key_Escape);
    }
    // timeoutSeconds also takes a decimal with text around it: " 1.5 sn" rounds up to 2 while
    // "2.5" rounds down to 2, so a half goes to the even neighbour.
    EXPECT_EQ(timeoutSeconds(QStringLiteral(" 1.5 sn")), 2);
    EXPECT_EQ(timeoutSeconds(QStringLiteral("2.5")), 2);
}

TEST_F(MailAccountTest, LeavingTheUserNameCopiesItIntoTheSender) {
    QWidget* s = open();
    // Qt delivers focus events only inside the active window, so the main window is activated, and
    // the test waits for that, before focus is moved.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    box(s, "Text6")->setText(QStringLiteral("once@ornek.com"));
    box(s, "Text4")->setFocus();
    box(s, "Text4")->setText(QStringLiteral("ali@ornek.com"));
    // Moving focus from Text4 to Text5 is the leave that copies the user name into Text6,
    // replacing its earlier text.
    box(s, "Text5")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(box(s, "Text6")->text(), QStringLiteral("ali@ornek.com"));
    EXPECT_EQ(appContext().smtpFrom, QStringLiteral("ali@ornek.com")) << "the sender is read from the box as it stands";
}

TEST_F(MailAccountTest, EscClosesWithoutSavingAndTheLoadUnloadsTheSettingsStore) {
    // Loads the settings store so the next check can show that opening the screen unloads it.
    settings();
    QWidget* s = open();
    EXPECT_FALSE(ProgramSettings::instance().isLoaded());
    box(s, "Text1")->setText(QStringLiteral("smtp.degisti.com"));
    // Escape sent to a check box still closes the whole screen: no row is written and no message
    // appears.
    QTest::keyClick(check(s, "Check1"), Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(rows().rowCount(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(MailAccountTest, TheStoredRowFillsTheBoxesAndTheAccountValues) {
    const QString user = uniqueUser();
    // A stored row with SSL and authentication off, a NULL password and an empty kimden, for a
    // user name of its own.
    exec(work, QStringLiteral("insert into eposta_ayarlar (smtp_server, smtp_port, use_ssl, timeout, smtp_auth, "
                              "username, password, kimden) values ('mail.ornek.com', '587', 0, 30, 0, ?, NULL, '')"),
         {user});
    QWidget* s = open();
    EXPECT_EQ(box(s, "Text1")->text(), QStringLiteral("mail.ornek.com"));
    EXPECT_FALSE(check(s, "Check1")->isChecked());
    EXPECT_FALSE(check(s, "Check2")->isChecked());
    EXPECT_EQ(box(s, "Text6")->text(), QStringLiteral("Kendi e-posta adresinizi girin")) << "empty keeps the start";
    EXPECT_EQ(appContext().smtpPort, QStringLiteral("587"));
    EXPECT_EQ(appContext().smtpTimeout, 30);
    EXPECT_FALSE(appContext().smtpUseSsl);
    EXPECT_FALSE(appContext().smtpAuthenticate);
    EXPECT_EQ(appContext().smtpUserName, user);
    EXPECT_EQ(appContext().smtpPassword, QString());
}

TEST_F(MailAccountTest, PasswordGoesToTheKeyringNeverToTheDatabase) {
    if (!keyringExpected()) GTEST_SKIP() << "runs under the private keyring";
    const QString user = uniqueUser();
    QWidget* s = open();
    box(s, "Text1")->setText(QStringLiteral("smtp.ornek.com"));
    box(s, "Text4")->setText(user);
    box(s, "Text5")->setText(QStringLiteral("gizli-1"));
    save(s);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("E-posta ayarları başarıyla kaydedildi.")});
    EXPECT_EQ(rows().text(0, QStringLiteral("password")), QString());
    // The keyring entry is keyed by user name and server, which is why each test uses
    // uniqueUser().
    EXPECT_EQ(SecretStore().read(mailPasswordKey(user, QStringLiteral("smtp.ornek.com"))).secret,
              QStringLiteral("gizli-1"));

    // Reopening reads the password back from the keyring into smtpPassword.
    s = open();
    EXPECT_EQ(appContext().smtpPassword, QStringLiteral("gizli-1"));
    EXPECT_EQ(box(s, "Text5")->text(), QString()) << "never shown";
    // Saving with the box left empty keeps the password.
    save(s);
    s = open();
    EXPECT_EQ(appContext().smtpPassword, QStringLiteral("gizli-1"));
    box(s, "Text5")->setText(QStringLiteral("gizli-2"));
    save(s);
    open();
    EXPECT_EQ(appContext().smtpPassword, QStringLiteral("gizli-2"));
    // After the in-memory copy is cleared, calling loadMailAccount() directly, with no screen
    // open, still gets the password from the keyring.
    appContext().smtpPassword.clear();
    loadMailAccount();
    EXPECT_EQ(appContext().smtpPassword, QStringLiteral("gizli-2"));
}

TEST_F(MailAccountTest, AClearPasswordOfAnOlderVersionMovesToTheKeyring) {
    if (!keyringExpected()) GTEST_SKIP() << "runs under the private keyring";
    const QString user = uniqueUser();
    // A row as an older version left it, with the password stored in clear in the column.
    exec(work, QStringLiteral("insert into eposta_ayarlar (smtp_server, username, password) values ('h', ?, 'eski')"),
         {user});
    QWidget* s = open();
    EXPECT_EQ(appContext().smtpPassword, QStringLiteral("eski"));
    // Saving with Text5 empty moves the loaded clear password into the keyring under this user and
    // server "h", and blanks the column.
    save(s);
    EXPECT_EQ(rows().text(0, QStringLiteral("password")), QString());
    EXPECT_EQ(SecretStore().read(mailPasswordKey(user, QStringLiteral("h"))).secret, QStringLiteral("eski"));
}

TEST_F(MailAccountTest, WithoutAKeyringThePasswordStaysInMemoryOnly) {
    if (keyringExpected()) GTEST_SKIP() << "runs without a keyring";
    const QString user = uniqueUser();
    QWidget* s = open();
    box(s, "Text4")->setText(user);
    box(s, "Text5")->setText(QStringLiteral("bellekte"));
    save(s);
    // Two messages: the save's success text first, then the notice that the password was kept only
    // in memory.
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(dialogs.texts().at(1), QStringLiteral("Masaüstü anahtarlığına ulaşılamadığı için şifre saklanmadı; "
                                                     "bu oturum boyunca bellekte tutulur."));
    EXPECT_EQ(rows().text(0, QStringLiteral("password")), QString());
    // For the same user name, loadMailAccount() keeps the session password.
    loadMailAccount();
    EXPECT_EQ(appContext().smtpPassword, QStringLiteral("bellekte"));

    // Another account with no password known: none is made up.
    exec(work, QStringLiteral("update eposta_ayarlar set username=?"), {uniqueUser()});
    // Only the user name in the row changed, yet the load clears the password, so the session copy
    // is tied to the account.
    loadMailAccount();
    EXPECT_EQ(appContext().smtpPassword, QString());
    // One given in the session (the sender asks for it) stays known for that account.
    appContext().smtpPassword = QStringLiteral("sorulan");
    loadMailAccount();
    EXPECT_EQ(appContext().smtpPassword, QStringLiteral("sorulan"));
    EXPECT_EQ(rows().text(0, QStringLiteral("password")), QString());
}

TEST_F(MailAccountTest, TheSenderTakesTheStoredAccountOrTheOpenScreensSenderBox) {
    DialogMessageSink boxes;
    exec(work, QStringLiteral("insert into eposta_ayarlar (smtp_server, username, kimden) values ('h', ?, 'adres')"),
         {uniqueUser()});
    // With no screen open, the sender comes from the stored kimden, "adres". eposta_yolla rejects
    // it with one message and a false result.
    EXPECT_FALSE(eposta_yolla(QStringLiteral("alici@ornek.com"), QStringLiteral("konu"), QString(), QString(), boxes));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Gönderen e-posta adresi geçerli değil!")});

    QWidget* s = open();
    // With Form68 open, its Text6 is used instead of the stored value, so clearing the box gives
    // the empty-sender message.
    box(s, "Text6")->clear();
    dialogs.clear();
    EXPECT_FALSE(eposta_yolla(QStringLiteral("alici@ornek.com"), QStringLiteral("konu"), QString(), QString(), boxes));
    ASSERT_EQ(dialogs.texts().size(), 1);
    // startsWith lets the message carry more text after its first sentence.
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Gönderen e-posta adresi boş bırakılmamalıdır!")));
}
