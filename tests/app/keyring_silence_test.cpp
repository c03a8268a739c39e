// "E-posta Ayarları" opened while the desktop keyring never answers (as one
// waiting on its unlock prompt), in the program as a process of its own: once
// the keyring's wait is over, the screen says the keyring did not answer and
// what becomes of the stored password; the password box says it was not read.
#include "invoice/screens/screen_fixture.h"
#include "program_child_fixture.h"
#include "silent_keyring.h"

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

}  // namespace
