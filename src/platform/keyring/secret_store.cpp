#include "platform/keyring/secret_store.h"

#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <functional>

namespace belgeon {

namespace {

// The waits for the keyring under way, innermost last.
QList<QPointer<QEventLoop>>& waits() {
    static QList<QPointer<QEventLoop>> loops;
    return loops;
}

SecretStore::Result resultOf(const QKeychain::Job& job) {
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

// Starts `job` and waits for its answer, at most `waitSeconds`, and no longer
// than the application runs: an end of the program (every event loop left)
// gives the wait up. The job lives on the heap until its request is answered,
// whatever became of the wait, and then deletes itself. `answered` reads what
// came with the answer.
SecretStore::Result run(QKeychain::Job* job, int waitSeconds,
                        const std::function<void(const QKeychain::Job&, SecretStore::Result&)>& answered = {}) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a clear-text file
    QEventLoop loop;
    bool done = false;
    SecretStore::Result r;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
        done = true;
        r = resultOf(*finished);
        if (answered) answered(*finished, r);
        loop.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(waitSeconds * 1000);
    job->start();
    if (!done) {
        waits().append(&loop);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        waits().removeAll(&loop);
    }
    if (done) return r;
    // Not answered: the job goes on alone; what it answers later is dropped.
    QObject::disconnect(job, nullptr, &loop, nullptr);
    r.status = SecretStore::Status::Unavailable;
    r.unanswered = true;
    r.error = giveUp.isActive()
                  ? QStringLiteral("Masaüstü anahtarlığının yanıtı beklenmedi: program kapanıyor.")
                  : QStringLiteral("Masaüstü anahtarlığı %1 saniye içinde yanıt vermedi.").arg(waitSeconds);
    return r;
}

}  // namespace

void SecretStore::giveUpWaits() {
    for (const QPointer<QEventLoop>& loop : waits())
        if (loop) loop->quit();
}

SecretStore::SecretStore(QString service, int waitSeconds) : service_(std::move(service)), waitSeconds_(waitSeconds) {}

SecretStore::Result SecretStore::read(const QString& key) const {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    return run(job, waitSeconds_, [](const QKeychain::Job& finished, Result& r) {
        if (r.status == Status::Ok) r.secret = static_cast<const QKeychain::ReadPasswordJob&>(finished).textData();
    });
}

SecretStore::Result SecretStore::write(const QString& key, const QString& secret) const {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(secret);
    return run(job, waitSeconds_);
}

SecretStore::Result SecretStore::remove(const QString& key) const {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    Result r = run(job, waitSeconds_);
    if (r.status == Status::NotFound) r.status = Status::Ok;
    return r;
}

}  // namespace belgeon
