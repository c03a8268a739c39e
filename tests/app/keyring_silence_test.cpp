// "E-posta Ayarları" opened while the desktop keyring never answers (as one
// waiting on its unlock prompt), in the program as a process of its own: once
// the keyring's wait is over, the screen says the keyring did not answer and
// what becomes of the stored password; the password box says it was not read.
#include "invoice/screens/screen_fixture.h"
#include "program_child_fixture.h"
#include "silent_keyring.h"
#include "window_manager_keys.h"

#include <csignal>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class KeyringSilence : public ProgramChildFixture<SalesInvoiceFixture> {};

TEST_F(KeyringSilence, TheAccountScreenSaysTheKeyringDidNotAnswer) {
    SilentKeyring keyring(tmp.path());
    ASSERT_TRUE(keyring.ready()) << keyring.errors().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.address());
    ASSERT_TRUE(startUntilReady("mail-account", environment)) << howItEnded();
    EXPECT_TRUE(says(QStringLiteral("asked: Masaüstü anahtarlığı 15 saniye içinde yanıt vermedi."), 120000))
        << howItEnded();
    EXPECT_TRUE(output.contains("Kayıtlı şifre okunamadı; \"Şifre:\" kutusunu boş bırakırsanız anahtarlıktaki "
                                "şifre olduğu gibi kalır."))
        << howItEnded();
    EXPECT_TRUE(endAskedBy(SIGTERM, 60000)) << howItEnded();
    EXPECT_EQ(child.exitCode(), 0) << errors();
}

// A click on the main window's close while "E-posta Ayarları" waits for a
// keyring that never answers is kept: once the wait is given up, the close
// goes on as a close does (the open screens close, then its question, struck
// with Return as a user strikes it), and the program ends with exit code 0.
TEST_F(KeyringSilence, AClosePressedDuringTheWaitIsActedOnOnceItIsOver) {
    SilentKeyring keyring(tmp.path());
    ASSERT_TRUE(keyring.ready()) << keyring.errors().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.address());
    ASSERT_TRUE(startUntilReady("mail-account-wait", environment)) << howItEnded();
    ASSERT_NE(clickMaximisedFramesCloseButton(), "failed");
    ASSERT_TRUE(boxHoldsKeyboard(QStringLiteral("Programdan çıkmak istediğinizden emin misiniz?"), 60000))
        << howItEnded();
    EXPECT_NE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), "failed");
    EXPECT_TRUE(goesOnAndEnds(20000)) << howItEnded();
    EXPECT_EQ(child.exitCode(), 0) << errors();
    // The screen closed with the close: what it would have said of the keyring is not asked.
    EXPECT_EQ(asked(), QStringList{QStringLiteral("Programdan çıkmak istediğinizden emin misiniz?")}) << howItEnded();
}

}  // namespace
