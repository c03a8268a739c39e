// The program as the user starts it (a real process on a program folder of the
// test's, on a private X server under a window manager): a print server that
// takes the question and never answers keeps nothing waiting: the window comes
// up and an end asked then ends the program at once, exit code 0, the database
// let go. A print server that answers has its default printer stored in the
// settings that name none, once it has answered.
#include "layout/factory.h"
#include "platform/database/database.h"
#include "platform/database/database_lock.h"
#include "platform/printing/private_cups.h"
#include "platform/printing/qt_app.h"
#include "silent_server.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace belgeon;
using namespace belgeon::test;

namespace {

bool windowShown(const QString& title) {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^%1").arg(title)});
    return search.waitForFinished(10000) && !search.readAllStandardOutput().trimmed().isEmpty();
}

class PrintServerAtStart : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        // The program's folder: the program and its factory database.
        ASSERT_TRUE(QFile::copy(QStringLiteral(BELGEON_PROGRAM), folder.file(QStringLiteral("belgeon"))));
        writeFactoryDatabase(db);
        Database::open(db).execute(QStringLiteral("update ayarlar set yazici=NULL"));
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    // Started with the print server at `printServer`; true once its main window shows.
    bool startUntilWindowShows(const QString& printServer) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), printServer);
        program.setProcessEnvironment(env);
        program.start(folder.file(QStringLiteral("belgeon")), {});
        if (!program.waitForStarted()) return false;
        // The print server's four minutes are far beyond this.
        QDeadlineTimer startingUp(60000);
        while (!windowShown(QStringLiteral("Belgeon"))) {
            if (program.state() == QProcess::NotRunning || startingUp.hasExpired()) return false;
            QTest::qWait(200);
        }
        return true;
    }
    // SIGTERM; true when the program then ended by itself within `waitMs`.
    bool endedBySigterm(int waitMs) {
        if (::kill(pid_t(program.processId()), SIGTERM) != 0) return false;
        return program.waitForFinished(waitMs) && program.exitStatus() == QProcess::NormalExit;
    }
    QString storedPrinter() {
        return Database::open(db).scalar(QStringLiteral("select yazici from ayarlar")).toString();
    }
    std::string errors() { return program.readAllStandardError().toStdString(); }

    TempFolder folder;
    const QString db = folder.file(QStringLiteral("FATURA.MDB"));
    QProcess program;
};

TEST_F(PrintServerAtStart, ASilentServerKeepsNeitherTheWindowNorAnEndWaiting) {
    SilentServer server;
    ASSERT_TRUE(startUntilWindowShows(server.address())) << errors();
    // The program did put its question to the server.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.connectionsTaken() > 0; }, 10000));
    EXPECT_EQ(DatabaseLock(db).state(), DatabaseLock::State::InUse);
    // Heard within seconds, not when the server would have been given up.
    EXPECT_TRUE(endedBySigterm(15000)) << errors();
    EXPECT_EQ(program.exitCode(), 0) << errors();
    EXPECT_NE(DatabaseLock(db).state(), DatabaseLock::State::InUse);
    EXPECT_EQ(storedPrinter(), QString());
}

TEST_F(PrintServerAtStart, AnAnsweringServersDefaultPrinterIsStoredOnceItAnswers) {
    PrivateCups cups;
    ASSERT_TRUE(cups.ok());
    ASSERT_TRUE(cups.addPdfFilePrinter(QStringLiteral("Fatura")));
    cups.setDefault(QStringLiteral("Fatura"));
    ASSERT_TRUE(startUntilWindowShows(cups.socket())) << errors();
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedPrinter() == QStringLiteral("Fatura"); }, 20000))
        << qPrintable(storedPrinter());
    EXPECT_TRUE(endedBySigterm(15000)) << errors();
    EXPECT_EQ(program.exitCode(), 0) << errors();
}

}  // namespace
