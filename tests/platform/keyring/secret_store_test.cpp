#include "platform/keyring/secret_store.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

using belgeon::SecretStore;

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "secret-store-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

bool keyringExpected() { return qEnvironmentVariable("BELGEON_KEYRING") == QStringLiteral("1"); }

}  // namespace

TEST(SecretStore, RoundTripThroughTheKeyring) {
    app();
    if (!keyringExpected()) GTEST_SKIP() << "runs under the private keyring";
    SecretStore store(QStringLiteral("BelgeonTest"));
    const QString key = QStringLiteral("smtp://user@host/") + QUuid::createUuid().toString();
    EXPECT_EQ(store.read(key).status, SecretStore::Status::NotFound);
    ASSERT_EQ(store.write(key, QStringLiteral("gizli şifre 1")).status, SecretStore::Status::Ok);
    SecretStore::Result r = store.read(key);
    ASSERT_EQ(r.status, SecretStore::Status::Ok) << r.error.toStdString();
    EXPECT_EQ(r.secret, QStringLiteral("gizli şifre 1"));
    ASSERT_EQ(store.write(key, QStringLiteral("ikinci")).status, SecretStore::Status::Ok);
    EXPECT_EQ(store.read(key).secret, QStringLiteral("ikinci"));
    // Another service does not see it.
    EXPECT_EQ(SecretStore(QStringLiteral("BelgeonOther")).read(key).status, SecretStore::Status::NotFound);
    EXPECT_EQ(store.remove(key).status, SecretStore::Status::Ok);
    EXPECT_EQ(store.read(key).status, SecretStore::Status::NotFound);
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
