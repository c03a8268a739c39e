// A print server that takes the question and never answers: the printers are
// none, said as such, within seconds; what follows at once does not wait again,
// and no printer of Qt's (which would wait minutes) is made for a printout.
#include "platform/printing/printers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform/printing/paper_forms.h"
#include "platform/printing/printer_target.h"
#include "platform/printing/qt_app.h"
#include "shell/screens/system_printers.h"
#include "silent_server.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

class SilentPrintServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before the print library first looks for its server.
        server = new SilentServer;
        qputenv("CUPS_SERVER", server->address().toUtf8());
        ensureApplication();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static inline SilentServer* server = nullptr;
};

// Far below the minutes the print library waits by itself.
constexpr qint64 kSeconds = 15000;

TEST_F(SilentPrintServer, ItHasNoPrintersAndSaysItDidNotAnswer) {
    QElapsedTimer clock;
    clock.start();
    const PrinterList list = readPrinters();
    EXPECT_LT(clock.elapsed(), kSeconds);
    EXPECT_GT(server->connectionsTaken(), 0);
    EXPECT_FALSE(list.answered);
    EXPECT_TRUE(list.names.isEmpty());
    EXPECT_TRUE(list.defaultName.isEmpty());
}

TEST_F(SilentPrintServer, APrintoutIsToldAtOnceAfterTheServerWasSilent) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(systemDefaultPrinterName(), QString());
    EXPECT_FALSE(printServerAnswered());
    const int asked = server->connectionsTaken();
    // What follows at once sees no printers without asking again.
    const auto page = PrinterTarget::forPrinter(QStringLiteral("Fatura"));
    EXPECT_TRUE(page->failed());
    EXPECT_EQ(page->errorText(), printServerSilentText());
    EXPECT_TRUE(printerPaperSizes(QStringLiteral("Fatura")).isEmpty());
    EXPECT_FALSE(selectPrinter(QStringLiteral("Fatura")));
    EXPECT_EQ(server->connectionsTaken(), asked);
    EXPECT_LT(clock.elapsed(), kSeconds);
}

// What a printout and the designer's paper form say: the server's silence, not
// a paper form to be made or a form name that could not be read.
TEST_F(SilentPrintServer, NoPaperFormIsBlamedForTheSilence) {
    ASSERT_FALSE(currentPrinterList().answered);
    CollectedMessages printout;
    showPaperFormFailure(printout);
    ASSERT_EQ(printout.messages.size(), 1);
    EXPECT_EQ(printout.messages[0].text.toStdString(), printServerSilentText().toStdString());
    EXPECT_EQ(printout.messages[0].icon, MsgIcon::Exclamation);

    SystemPrinters printers;
    CollectedMessages designer;
    LivePrintSettings::invoice().setPaperForm(QStringLiteral("A4"), printers, designer);
    for (const CollectedMessages::Message& m : designer.messages) ADD_FAILURE() << m.text.toStdString();
}

TEST_F(SilentPrintServer, AReadingAsideIsGivenUpWhenItGoes) {
    bool read = false;
    QElapsedTimer clock;
    clock.start();
    {
        PrinterReading reading(nullptr, [&read](const PrinterList&) { read = true; });
        QTest::qWait(100);
    }
    // Not the whole wait a reading gives the server.
    EXPECT_LT(clock.elapsed(), kPrintServerWait.count());
    QTest::qWait(100);
    EXPECT_FALSE(read);
}

}  // namespace
