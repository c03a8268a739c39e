#include "platform/keyring/secret_store.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace belgeon {

namespace {

SecretStore::Result run(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);  // never a clear-text file
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    SecretStore::Result r;
    switch (job.error()) {
    case QKeychain::NoError: r.status = SecretStore::Status::Ok; break;
    case QKeychain::EntryNotFound: r.status = SecretStore::Status::NotFound; break;
    default:
        r.status = SecretStore::Status::Unavailable;
        r.error = job.errorString();
        break;
    }
    return r;
}

}  // namespace

SecretStore::SecretStore(QString service) : service_(std::move(service)) {}

SecretStore::Result SecretStore::read(const QString& key) const {
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(key);
    Result r = run(job);
    if (r.status == Status::Ok) r.secret = job.textData();
    return r;
}

SecretStore::Result SecretStore::write(const QString& key, const QString& secret) const {
    QKeychain::WritePasswordJob job(service_);
    job.setKey(key);
    job.setTextData(secret);
    return run(job);
}

SecretStore::Result SecretStore::remove(const QString& key) const {
    QKeychain::DeletePasswordJob job(service_);
    job.setKey(key);
    Result r = run(job);
    if (r.status == Status::NotFound) r.status = Status::Ok;
    return r;
}

}  // namespace belgeon
