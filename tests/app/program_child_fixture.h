#pragma once

// The program as a process of its own (program_child: the program as the user
// starts it, its first steps played by a scenario), on the test's program
// folder, and how it ended.

#include "db/records.h"
#include "db/schema.h"
#include "platform/database/database.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <string>

namespace belgeon::test {

template <class Base>
class ProgramChildFixture : public Base {
protected:
    void TearDown() override {
        stopChild();
        Base::TearDown();
    }

    // Starts the program on the test's folder; true once its scenario is ready
    // (it wrote "ready").
    bool startUntilReady(const char* scenario,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(PROGRAM_CHILD), {this->tmp.path(), QLatin1String(scenario)});
        if (!child.waitForStarted()) return false;
        QDeadlineTimer startedUp(120000);
        while (!output.contains("ready\n")) {
            if (child.state() == QProcess::NotRunning || startedUp.hasExpired()) return false;
            child.waitForReadyRead(1000);
            output += child.readAllStandardOutput();
        }
        return true;
    }
    // Sends `signal`, lets the program go on, and waits for its end; true when
    // it ended by itself (not by the signal or a crash) within `waitMs`.
    bool endAskedBy(int signal, int waitMs = 120000) {
        // Not running: no process to send it to (a pid of 0 is the test's own group).
        if (child.state() == QProcess::NotRunning) return false;
        if (::kill(pid_t(child.processId()), signal) != 0) return false;
        return goesOnAndEnds(waitMs);
    }
    // Lets the program go on past its "ready" and waits for its end; true when
    // it ended by itself within `waitMs`.
    bool goesOnAndEnds(int waitMs) {
        child.write("\n");
        const bool ended = child.waitForFinished(waitMs);
        output += child.readAllStandardOutput();
        return ended && child.exitStatus() == QProcess::NormalExit;
    }
    // Where the program's output has come to: a later says() given it looks
    // only at what was written after it.
    qsizetype mark() const { return output.size(); }
    // Reads the program's output until it wrote `line` (true) after `since`
    // (a mark()), ended, or `waitMs` passed.
    bool says(const QString& line, int waitMs, qsizetype since = 0) {
        QDeadlineTimer until(waitMs);
        while (!QString::fromUtf8(output.mid(since)).split(u'\n').contains(line)) {
            if (child.state() == QProcess::NotRunning || until.hasExpired()) return false;
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
        return true;
    }
    // Reads the program's output until the message box saying `text` holds the
    // keyboard (a key struck then goes to it, as a user's would), it ended, or
    // `waitMs` passed. Only a hold written after `since` (a mark() taken before
    // what is to bring the box the keyboard) counts: a box that held it once
    // may have lost it to a window opened over it since.
    bool boxHoldsKeyboard(const QString& text, qsizetype since, int waitMs) {
        return says(QStringLiteral("keyboard: ") + text, waitMs, since);
    }
    // The message boxes the program showed.
    QStringList asked() const {
        QStringList boxes;
        for (const QString& line : QString::fromUtf8(output).split(u'\n'))
            if (line.startsWith(QLatin1String("asked: "))) boxes << line.mid(7);
        return boxes;
    }
    std::string errors() { return child.readAllStandardError().toStdString(); }
    // How the program ended, for a failure.
    std::string howItEnded() {
        std::string how = child.state() != QProcess::NotRunning      ? "it did not end\n"
                          : child.exitStatus() == QProcess::CrashExit ? "a signal ended it\n"
                                                                       : "it ended\n";
        return how + output.toStdString() + errors();
    }
    // `count` customers in the test's database, in one transaction.
    void addCustomers(int count) {
        Database d = Database::open(this->db);
        Database::Transaction t(d);
        for (int i = 1; i <= count; ++i) {
            CustomerRecord r;
            r.KODU = QStringLiteral("K%1").arg(i);
            r.ADI_SOYADI = QStringLiteral("Müşteri %1").arg(i);
            d.insert(tables::MUSTERI, recordValues(r));
        }
        t.commit();
    }
    void stopChild() {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    }

    QProcess child;
    QByteArray output;
};

}  // namespace belgeon::test
