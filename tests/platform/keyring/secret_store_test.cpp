/*
 * Checks that SecretStore reads, writes and removes secrets in a desktop keyring, with the
 * BELGEON_KEYRING variable choosing which tests run. When it is 1, a real round trip runs.
 * Otherwise the store must report Unavailable and hand back nothing, and a keyring that never
 * answers must be given up on in bounded time. Every test first calls app(), so one
 * QCoreApplication exists for event processing before any store is built.
 */
#include "platform/keyring/secret_store.h"

#include "silent_keyring.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUuid>

#include <gtest/gtest.h>

using belgeon::SecretStore;

namespace {

// One application object for the whole binary, built on the first call; argc and argv are static
// because QCoreApplication keeps references to them for as long as it lives.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "secret-store-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

// Only the exact value "1" counts; an unset variable or any other value means no keyring, so each
// test skips the half that does not match.
bool keyringExpected() { return qEnvironmentVariable("BELGEON_KEYRING") == QStringLiteral("1"); }

}  // namespace

TEST(SecretStore, RoundTripThroughTheKeyring) {
    app();
    if (!keyringExpected()) GTEST_SKIP() << "runs under the private keyring";
    SecretStore store(QStringLiteral("BelgeonTest"));
    // A fresh UUID in the key keeps runs apart, which is why the first read must be NotFound.
    const QString key = QStringLiteral("smtp://user@host/") + QUuid::createUuid().toString();
    EXPECT_EQ(store.read(key).status, SecretStore::Status::NotFound);
    ASSERT_EQ(store.write(key, QStringLiteral("gizli şifre 1")).status, SecretStore::Status::Ok);
    SecretStore::Result r = store.read(key);
    ASSERT_EQ(r.status, SecretStore::Status::Ok) << r.error.toStdString();
    EXPECT_EQ(r.secret, QStringLiteral("gizli şifre 1"));
    // A second write to the same key replaces the secret, as the next read shows.
    ASSERT_EQ(store.write(key, QStringLiteral("ikinci")).status, SecretStore::Status::Ok);
    EXPECT_EQ(store.read(key).secret, QStringLiteral("ikinci"));
    // Another service does not see it.
    EXPECT_EQ(SecretStore(QStringLiteral("BelgeonOther")).read(key).status, SecretStore::Status::NotFound);
    EXPECT_EQ(store.remove(key).status, SecretStore::Status::Ok);
    EXPECT_EQ(store.read(key).status, SecretStore::Status::NotFound);
    // Removing a key that is already gone still reports Ok, so a remove can be repeated.
    EXPECT_EQ(store.remove(key).status, SecretStore::Status::Ok);
}

TEST(SecretStore, NoKeyringIsUnavailableAndWritesNothingElsewhere) {
    app();
    if (keyringExpected()) GTEST_SKIP() << "runs without a keyring";
    SecretStore store(QStringLiteral("BelgeonTest"));
    const SecretStore::Result w = store.write(QStringLiteral("k"), QStringLiteral("secret"));
    EXPECT_EQ(w.status, SecretStore::Status::Unavailable);
    EXPECT_FALSE(w.error.isEmpty());
    // No insecure fallback: nothing comes back from anywhere.
    const SecretStore::Result r = store.read(QStringLiteral("k"));
    EXPECT_EQ(r.status, SecretStore::Status::Unavailable);
    EXPECT_TRUE(r.secret.isEmpty());
}

// A keyring that never answers: each call gives its wait up after the time
// allowed, says so in Turkish, and its request lives on until the keyring
// answers it (here: refuses it, as the keyring leaves the bus) without harm.
TEST(SecretStore, AKeyringThatDoesNotAnswerIsGivenUpInBoundedTime) {
    app();
    if (keyringExpected()) GTEST_SKIP() << "runs beside the private keyring";
    belgeon::test::TempFolder folder;
    belgeon::test::SilentKeyring keyring(folder.path());
    ASSERT_TRUE(keyring.ready()) << keyring.errors().toStdString();
    // Set before the store makes any call, so its requests reach the silent keyring's bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", keyring.address().toUtf8());
    // The 1 is the wait allowed, which the expected message below gives back as one second.
    const SecretStore store(QStringLiteral("BelgeonTest"), 1);
    const SecretStore::Result results[] = {store.read(QStringLiteral("k")),
                                           store.write(QStringLiteral("k"), QStringLiteral("gizli")),
                                           store.remove(QStringLiteral("k"))};
    for (const SecretStore::Result& r : results) {
        EXPECT_EQ(r.status, SecretStore::Status::Unavailable);
        EXPECT_TRUE(r.unanswered);
        EXPECT_EQ(r.error, QStringLiteral("Masaüstü anahtarlığı 1 saniye içinde yanıt vermedi."));
        EXPECT_TRUE(r.secret.isEmpty());
    }
    // Once the keyring stops, events are handled for up to 3 seconds in 100 ms slices, so the
    // requests still pending get their refusal before the objects they use go away.
    keyring.stopKeyring();
    const QDeadlineTimer settled(3000);
    while (!settled.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}
