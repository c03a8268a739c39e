// No crash and no wait at any end, of the program as a process of its own
// (program_child) on a private X server under a window manager: an end
// while the keyring is asked, or while a mail server keeps silent at any
// step, ends the program within seconds with exit code 0, nothing sent and the
// database's lock released; an end while an export's file is written opens no
// workbook. A close of the main window during a mail send gives the send up
// and closes the program; the preview closed while its mail's box is open
// does not crash it.
#include "invoice/screens/screen_fixture.h"
#include "platform/database/database_lock.h"
#include "platform/mail/smtp_test_server.h"
#include "accessibility_bus.h"
#include "program_child_fixture.h"
#include "silent_keyring.h"
#include "window_manager_keys.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <functional>
#include <cstring>
#include <memory>
#include <string>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Seconds an end may take at most (the servers' and keyring's waits are far longer).
constexpr int kEndWithinMs = 20000;

class Ends : public ProgramChildFixture<SalesInvoiceFixture> {
protected:
    // The account of the database points at `server`, whose time-out is far off.
    void mailAccountAt(const SmtpTestServer& server) {
        sql(QStringLiteral("DELETE FROM eposta_ayarlar"));
        sql(QStringLiteral("INSERT INTO eposta_ayarlar (smtp_server, smtp_port, use_ssl, timeout, smtp_auth, kimden) "
                           "VALUES (?, ?, 0, 99, 0, ?)"),
            {QStringLiteral("127.0.0.1"), QString::number(server.port()), QStringLiteral("satis@ornek.com.tr")});
    }
    // For each step of a send a mail server may keep silent at (no greeting;
    // DATA answered and the message no longer read; the whole message read and
    // its final dot never answered), its time-out far off: the program started
    // on `scenario` sends to such a server and, once the server keeps silent,
    // `end` ends it; the server received nothing.
    void atEverySilentStep(const char* scenario, const std::function<void()>& end) {
        for (const char* stage : {"greeting", "after-354", "after-data"}) {
            SCOPED_TRACE(stage);
            SmtpTestServer server({.stall = QLatin1String(stage)});
            ASSERT_TRUE(server.ok()) << server.error().toStdString();
            mailAccountAt(server);
            output.clear();
            ASSERT_TRUE(startUntilReady(scenario)) << howItEnded();
            ASSERT_TRUE(server.stalled()) << server.stderrText().toStdString();
            end();
            endedWhole();
            EXPECT_TRUE(server.messages().isEmpty());
            stopChild();
            if (HasFatalFailure()) return;
        }
    }
    // The program ended by itself, exit code 0, its lock file gone.
    void endedWhole() {
        EXPECT_EQ(child.exitCode(), 0) << errors();
        EXPECT_FALSE(QFile::exists(databaseLockPath(db))) << "the lock file stays";
    }
};

// SIGTERM while "Gönder" waits on a keyring that never answers: the ask is
// given up, nothing goes to the server (which would take it), the program
// ends within seconds.
TEST_F(Ends, AnEndWhileTheKeyringIsAskedSendsNothing) {
    SilentKeyring keyring(tmp.path());
    ASSERT_TRUE(keyring.ready()) << keyring.errors().toStdString();
    SmtpTestServer server({});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    mailAccountAt(server);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.address());
    ASSERT_TRUE(startUntilReady("mail-keyring", environment)) << howItEnded();
    EXPECT_TRUE(endAskedBy(SIGTERM, kEndWithinMs)) << howItEnded();
    endedWhole();
    EXPECT_TRUE(server.messages().isEmpty()) << "the mail went after the end";
}

// The main window's close button (through the window manager) while the mail
// server keeps silent at each step of a send: the send is given up at once,
// nothing is received, and the close then goes on as a close does: its
// question, answered by a key once the box holds the keyboard, and the program
// ends with exit code 0, its lock released. The box saying the mail was not
// sent does not hold the close.
TEST_F(Ends, TheMainWindowsCloseGivesAMailSendUpAtEveryStep) {
    atEverySilentStep("mail-close", [this] {
        // Minimised by the preview: not visible.
        const QByteArray mainWindow = xdotool({QStringLiteral("search"), QStringLiteral("--all"),
                                               QStringLiteral("--pid"), QString::number(child.processId()),
                                               QStringLiteral("--name"), QStringLiteral("^Belgeon$")});
        ASSERT_FALSE(mainWindow.isEmpty() || mainWindow.contains('\n') || mainWindow == "failed") << mainWindow.data();
        // The send goes on (the program takes the window manager's focus), and the main window is closed.
        child.write("\n");
        const qsizetype closing = mark();
        ASSERT_NE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(mainWindow),
                           QStringLiteral("key"), QStringLiteral("alt+F4")}),
                  "failed");
        ASSERT_TRUE(
            boxHoldsKeyboard(QStringLiteral("Programdan çıkmak istediğinizden emin misiniz?"), closing, kEndWithinMs))
            << howItEnded();
        EXPECT_NE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), "failed");
        EXPECT_TRUE(goesOnAndEnds(kEndWithinMs)) << howItEnded();
    });
}

// The preview's mail sent (the invoice saved with F2 and printed, "Önizleme",
// "E-Posta", "Gönder"), and the preview closed while the box saying so is
// open. "Kapat" pressed as an assistive technology presses it (through the
// accessibility bus) closes the preview, and the box with it. The close button
// of the window manager's frame closes nothing while the box is open (the box
// holds every window of the program). Either way the program goes on without
// a crash and ends with exit code 0, and the mail went once.
TEST_F(Ends, ThePreviewClosedWhileItsMailsBoxIsOpen) {
    const QString title = QStringLiteral("Fatura Baskı Önizleme");
    const QString sent = QStringLiteral("E-posta başarıyla gönderildi.");
    struct Way {
        const char* name;
        std::function<void(const AccessibilityBus&)> close;
        bool closes;
    };
    const Way ways[] = {
        {"accessible press",
         [&](const AccessibilityBus& bus) {
             const QString pressed = bus.press(child.processId(), title, QStringLiteral("Kapat"));
             EXPECT_TRUE(pressed.isEmpty()) << pressed.toStdString() << howItEnded();
         },
         true},
        {"frame's close button",
         [&](const AccessibilityBus&) {
             EXPECT_NE(clickMaximisedFramesCloseButton(), "failed");
         },
         false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SmtpTestServer server({});
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        mailAccountAt(server);
        AccessibilityBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << bus.errors().toStdString();
        output.clear();
        ASSERT_TRUE(startUntilReady("preview-mail-box", bus.environment())) << howItEnded();
        ASSERT_TRUE(asked().contains(sent)) << howItEnded();
        way.close(bus);
        if (way.closes) {
            EXPECT_TRUE(says(QStringLiteral("closed: Form7"), kEndWithinMs)) << howItEnded();
            EXPECT_TRUE(says(QStringLiteral("gone: ") + sent, kEndWithinMs)) << howItEnded();
        }
        EXPECT_TRUE(endAskedBy(SIGTERM, kEndWithinMs)) << howItEnded();
        const std::string stderrText = errors();
        EXPECT_EQ(child.exitCode(), 0) << stderrText;
        EXPECT_EQ(stderrText.find("double free"), std::string::npos) << stderrText;
        EXPECT_EQ(stderrText.find("AddressSanitizer"), std::string::npos) << stderrText;
        EXPECT_EQ(server.messages().size(), 1);
        stopChild();
    }
}

// SIGTERM while the mail server keeps silent at each step of a send (no
// greeting; DATA answered and the message no longer read; the whole message
// read and its final dot never answered), its time-out far off: the send is
// given up, its connection cut without waiting for the server's farewell,
// and the program ends within seconds; nothing was received.
TEST_F(Ends, AnEndGivesAMailSendUpAtEveryStep) {
    atEverySilentStep("mail-send", [this] { EXPECT_TRUE(endAskedBy(SIGTERM, kEndWithinMs)) << howItEnded(); });
}

// A desktop opener on the program's path that notes what it was asked to open.
class LoggingOpener {
public:
    explicit LoggingOpener(const QString& folder)
        : bin_(folder + QStringLiteral("/bin")), log_(folder + QStringLiteral("/opened.log")) {
        QDir().mkpath(bin_);
        QFile script(bin_ + QStringLiteral("/xdg-open"));
        if (script.open(QIODevice::WriteOnly))
            script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(log_).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("PATH"), bin_ + u':' + e.value(QStringLiteral("PATH")));
        return e;
    }
    // Whether something was opened within `ms`.
    bool opened(int ms) const {
        QDeadlineTimer until(ms);
        while (!QFile::exists(log_) && !until.hasExpired()) QThread::msleep(50);
        return QFile::exists(log_);
    }

private:
    QString bin_, log_;
};

// SIGTERM once the export of a long customer list has written its rows and
// saves its file: the program ends, and no workbook is opened. Without the
// end the same program opens it.
TEST_F(Ends, AnEndWhileAnExportIsWrittenOpensNoWorkbook) {
    {
        SCOPED_TRACE("without an end");
        addCustomers(10);
        TempFolder folder;
        const LoggingOpener opener(folder.path());
        child.setProcessEnvironment(opener.environment());
        child.start(QStringLiteral(PROGRAM_CHILD), {tmp.path(), QStringLiteral("customer-export")});
        ASSERT_TRUE(opener.opened(60000)) << howItEnded();
        EXPECT_TRUE(endAskedBy(SIGTERM, kEndWithinMs)) << howItEnded();
        stopChild();
    }
    sql(QStringLiteral("DELETE FROM MUSTERI"));
    addCustomers(300000);
    TempFolder folder;
    const LoggingOpener opener(folder.path());
    output.clear();
    ASSERT_TRUE(startUntilReady("customer-export", opener.environment())) << howItEnded();
    EXPECT_TRUE(endAskedBy(SIGTERM, 60000)) << howItEnded();
    endedWhole();
    EXPECT_FALSE(opener.opened(2000)) << "a workbook was opened after the end";
}

}  // namespace
