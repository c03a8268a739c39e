// An end the system asks (SIGTERM at a logout or shutdown, SIGHUP, SIGINT) of
// the program as a process of its own (program_child: the program as the user
// starts it, its first steps played), on a program folder and database of the
// test's: during a long run the run goes on to its end and then the program
// ends with exit code 0; outside a run it ends at once, asks nothing and
// leaves the working lines of its screens in the database; a box a run opens
// waits for nobody.
#include "bulk/bulk_print_range.h"
#include "invoice/screens/screen_fixture.h"
#include "invoice_print/invoice_picture.h"
#include "platform/mail/smtp_test_server.h"
#include "program_child_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class EndRequest : public ProgramChildFixture<SalesInvoiceFixture> {
protected:
    // Each of the three signals while the box `scenario`'s run opens stands
    // open: the box closes without anyone, the run ends, then the program
    // (exit code 0, within half a minute); `whole` checks what the run left.
    void eachSignalEndsTheRunWithItsBoxOpen(const char* scenario, const std::function<void()>& whole) {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(std::string(scenario) + " " + strsignal(signal));
            output.clear();
            ASSERT_TRUE(startUntilReady(scenario)) << output.toStdString() << errors();
            EXPECT_TRUE(endAskedBy(signal)) << howItEnded();
            EXPECT_EQ(child.exitCode(), 0) << errors();
            whole();
            stopChild();
        }
    }
};

// SIGTERM during a bulk issue to 1,000 customers: every customer gets an
// invoice, the template's lines go as after a whole run, then the program ends.
TEST_F(EndRequest, DuringABulkIssueEveryInvoiceIsIssuedThenTheProgramEnds) {
    addCustomers(1000);
    addProduct(QStringLiteral("P1"), QStringLiteral("Kalem"), QStringLiteral("10"));
    ASSERT_TRUE(startUntilReady("bulk-issue")) << output.toStdString() << errors();
    EXPECT_TRUE(endAskedBy(SIGTERM)) << howItEnded();
    EXPECT_EQ(child.exitCode(), 0) << errors();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FATURA_OZET")).toInt(), 1000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT MUSTERI_KODU) FROM FATURA_OZET")).toInt(), 1000);
    EXPECT_EQ(InvoiceDraftStore(db, DraftOwner::BulkTemplate).count(DraftScope::all()), 0);
}

// SIGTERM while the repair works (before its summary rebuild): the repair runs
// whole (the summary table rebuilt, the file whole), then the program ends.
TEST_F(EndRequest, DuringARepairTheRepairRunsWholeThenTheProgramEnds) {
    for (int n = 1; n <= 100; ++n) storeInvoice(QStringLiteral("A"), n);
    sql(QStringLiteral("DELETE FROM FATURA_OZET"));
    ASSERT_TRUE(startUntilReady("repair")) << output.toStdString() << errors();
    EXPECT_TRUE(endAskedBy(SIGTERM)) << howItEnded();
    EXPECT_EQ(child.exitCode(), 0) << errors();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FATURA_OZET")).toInt(), 100);
    EXPECT_EQ(Database::open(db).integrityCheck(), QString());
    EXPECT_EQ(asked(), QStringList());
}

// Outside a run each of the three signals ends the program at once, exit code
// 0, without a question, and the lines on its screen stay in the database.
TEST_F(EndRequest, OutsideARunTheProgramEndsAtOnceAskingNothingAndKeepsTheWorkingLines) {
    struct Case {
        const char* scenario;
        int signal;
        DraftOwner owner;
    };
    const Case cases[] = {
        {"invoice-lines", SIGTERM, DraftOwner::SalesInvoice},
        {"template-lines", SIGHUP, DraftOwner::BulkTemplate},
        {"invoice-lines", SIGINT, DraftOwner::SalesInvoice},
    };
    addProduct(QStringLiteral("P1"), QStringLiteral("Kalem"), QStringLiteral("10"));
    addCustomers(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + strsignal(c.signal));
        sql(QStringLiteral("DELETE FROM temp"));
        output.clear();
        ASSERT_TRUE(startUntilReady(c.scenario)) << output.toStdString() << errors();
        const int linesOnScreen = InvoiceDraftStore(db, c.owner).count(DraftScope::all());
        ASSERT_EQ(linesOnScreen, 1);
        EXPECT_TRUE(endAskedBy(c.signal)) << howItEnded();
        EXPECT_EQ(child.exitCode(), 0) << errors();
        EXPECT_EQ(asked(), QStringList());
        EXPECT_EQ(InvoiceDraftStore(db, c.owner).count(DraftScope::all()), linesOnScreen);
        stopChild();
    }
}

}  // namespace

namespace {

// The repair on a database whose integrity check fails: its box stands open
// when the end comes; the file stays as it was and nothing else is asked.
TEST_F(EndRequest, TheRepairsBoxOnADamagedDatabaseHoldsNoEnd) {
    // The index of a table's rows points at the pages of an empty one's: the
    // file opens, its integrity check finds the rows missing from the index.
    {
        Database d = Database::open(db);
        d.execute(QStringLiteral("CREATE TABLE filler(x TEXT)"));
        d.execute(QStringLiteral("CREATE INDEX filler_x ON filler(x)"));
        d.execute(QStringLiteral("CREATE TABLE unused(x TEXT)"));
        d.execute(QStringLiteral("CREATE INDEX unused_x ON unused(x)"));
        for (int i = 0; i < 20; ++i) d.execute(QStringLiteral("INSERT INTO filler VALUES (?)"), {QString::number(i)});
        const QVariant emptyIndex = d.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'unused_x'"));
        d.execute(QStringLiteral("PRAGMA writable_schema = ON"));
        d.execute(QStringLiteral("UPDATE sqlite_master SET rootpage = ? WHERE name = 'filler_x'"), {emptyIndex});
    }
    ASSERT_NE(Database::open(db).integrityCheck(), QString());
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    eachSignalEndsTheRunWithItsBoxOpen("repair-box", [&] {
        const QStringList boxes = asked();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Veritabanı bütünlük denetiminden geçemedi, dosyaya dokunulmadı: ")))
            << boxes[0].toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    });
}

// Bulk printing with no printer to print on: the run's paper-form box stands
// open when the end comes; nothing further is printed or asked.
TEST_F(EndRequest, BulkPrintingsPaperFormBoxHoldsNoEnd) {
    for (int n = 1; n <= 3; ++n) storeInvoice(QStringLiteral("A"), n);
    // No layout file and no paper form named: the settings load asks nothing.
    sql(QStringLiteral("UPDATE AYARLAR SET dizaynadi = NULL, form_adi = NULL"));
    eachSignalEndsTheRunWithItsBoxOpen("bulk-print-box", [&] {
        // The question's first line, then the run's box.
        EXPECT_EQ(asked(), QStringList({bulktext::confirmation.section(u'\n', 0, 0),
                                        QStringLiteral("Unable to retrieve From name")}));
    });
}

}  // namespace

namespace {

// A mail server that takes the connection and never answers, the account's
// time-out at 99 seconds: SIGTERM while the preview says "Gönderiliyor..."
// gives the send up, and the program ends within seconds (not after the
// server's time-out), exit code 0, nothing sent, every file whole.
TEST_F(EndRequest, DuringAMailSendTheSendIsGivenUpAndTheProgramEnds) {
    SmtpTestServer server({.silent = true});
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    sql(QStringLiteral("DELETE FROM eposta_ayarlar"));
    sql(QStringLiteral("INSERT INTO eposta_ayarlar (smtp_server, smtp_port, use_ssl, timeout, smtp_auth, kimden) "
                       "VALUES (?, ?, 0, 99, 0, ?)"),
        {QStringLiteral("127.0.0.1"), QString::number(server.port()), QStringLiteral("satis@ornek.com.tr")});
    ASSERT_TRUE(startUntilReady("mail-send")) << output.toStdString() << errors();
    EXPECT_TRUE(endAskedBy(SIGTERM, 20000)) << howItEnded();
    EXPECT_EQ(child.exitCode(), 0) << errors();
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_EQ(Database::open(db).integrityCheck(), QString());
    // The picture was written whole before the send; no side file of a write stays.
    const QStringList files = QDir(tmp.path()).entryList(QDir::Files);
    EXPECT_EQ(files.filter(kInvoicePictureName).size(), 1) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.filter(kInvoicePictureName + u'.').isEmpty()) << files.join(u' ').toStdString();
}

}  // namespace
