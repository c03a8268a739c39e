#pragma once

// A second copy of the program, a real process, run from a program folder of
// its own on the factory database there, as a user starts it.

#include "platform/database/database_lock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace belgeon::test {

class ProgramCopy {
public:
    // Copies the program `program` into `folder` beside a copy of `database`.
    ProgramCopy(const QString& program, const QString& folder, const QString& database)
        : program_(QDir(folder).filePath(QStringLiteral("belgeon"))),
          database_(QDir(folder).filePath(QStringLiteral("FATURA.MDB"))) {
        QDir().mkpath(folder);
        copied_ = QFile::copy(program, program_) && QFile::copy(database, database_);
    }
    ~ProgramCopy() { end(); }

    // Starts it and waits until it has locked the database it works on (its own
    // unless its settings name another, `working`); false when it did not.
    bool start(const QString& working = {}) {
        const QString locks = databaseLockPath(working.isEmpty() ? database_ : working);
        if (!copied_) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        process_.start(program_, {});
        if (!process_.waitForStarted()) return false;
        QDeadlineTimer startedUp(60000);
        while (!QFileInfo::exists(locks) && process_.state() == QProcess::Running && !startedUp.hasExpired())
            QTest::qWait(50);
        return QFileInfo::exists(locks);
    }
    void end() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished();
    }

    const QString& database() const { return database_; }
    qint64 processId() const { return process_.processId(); }
    std::string errors() { return process_.readAllStandardError().toStdString(); }

private:
    QString program_, database_;
    bool copied_ = false;
    QProcess process_;
};

}  // namespace belgeon::test
