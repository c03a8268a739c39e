// "E-posta Ayarları" opened while the desktop keyring never answers (as one
// waiting on its unlock prompt), in the program as a process of its own on a
// private X server under a window manager: once the keyring's wait is over,
// the screen says the keyring did not answer and what becomes of the stored
// password; a close of the main window clicked during the wait is acted on
// once it is over.
#include "invoice/screens/screen_fixture.h"
#include "program_child_fixture.h"
#include "silent_keyring.h"
#include "window_manager_keys.h"

#include <csignal>
#include <memory>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class KeyringSilence : public ProgramChildFixture<SalesInvoiceFixture> {
protected:
    // The program started on `scenario` with a session bus whose keyring never answers.
    void startWithSilentKeyring(const char* scenario) {
        keyring_ = std::make_unique<SilentKeyring>(tmp.path());
        ASSERT_TRUE(keyring_->ready()) << keyring_->errors().toStdString();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring_->address());
        ASSERT_TRUE(startUntilReady(scenario, environment)) << howItEnded();
    }

private:
    std::unique_ptr<SilentKeyring> keyring_;
};

TEST_F(KeyringSilence, TheAccountScreenSaysTheKeyringDidNotAnswer) {
    ASSERT_NO_FATAL_FAILURE(startWithSilentKeyring("mail-account"));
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
    ASSERT_NO_FATAL_FAILURE(startWithSilentKeyring("mail-account-wait"));
    const qsizetype closing = mark();
    ASSERT_NE(clickMaximisedFramesCloseButton(), "failed");
    ASSERT_TRUE(boxHoldsKeyboard(QStringLiteral("Programdan çıkmak istediğinizden emin misiniz?"), closing, 60000))
        << howItEnded();
    EXPECT_NE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), "failed");
    EXPECT_TRUE(goesOnAndEnds(20000)) << howItEnded();
    EXPECT_EQ(child.exitCode(), 0) << errors();
    // The screen closed with the close: what it would have said of the keyring is not asked.
    EXPECT_EQ(asked(), QStringList{QStringLiteral("Programdan çıkmak istediğinizden emin misiniz?")}) << howItEnded();
}

}  // namespace
