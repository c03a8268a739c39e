// The waybill print job on the queues of a private print scheduler: copies,
// the printer by name, the paper form, refusals and the end steps, and the
// waybill at its layout on the printed page.
#include "document_print/screens/document_print_job.h"

#include "platform/printing/cups_suite.h"
#include "platform/dialogs/dialogs.h"
#include "platform/printing/printers.h"
#include "shell/screens/print_outcome_checks.h"
#include "waybill_print/waybill_print_fixture.h"

#include <QRegularExpression>
#include <QTime>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Each test shares one private scheduler started once for the suite, and each gets the fixture
// waybill on screen, print settings aimed at the Fatura queue and paper, and hooks that record the
// end steps in `steps` instead of acting on real windows.
class WaybillPrintJobTest : public CupsSuite<WaybillPrintFixture<>> {
protected:
    // Fatura, Tam, Bes and Letter are PDF file printers, so pdfinfo and the word readers can check
    // their output; Diger is a plain file printer and the default, which the letter-case test
    // relies on to receive jobs whose printer name matches no queue.
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addPdfFilePrinter(QStringLiteral("Fatura"));
            c.addFilePrinter(QStringLiteral("Diger"));
            // A4 printable over the whole sheet and from 5 pt.
            c.addPdfFilePrinter(QStringLiteral("Tam"));
            // The printable area is 5 pt in from every edge of A4 (595 - 5 = 590, 842 - 5 = 837),
            // so the landing test expects this queue's corner at (5, 5).
            c.addPdfFilePrinter(QStringLiteral("Bes"), "5 5 590 837");
            // Its default paper Letter, whose printable area is the whole sheet; A4's leaves 18 and 36 pt.
            c.addPdfFilePrinter(QStringLiteral("Letter"), "18 36 577 806");
            // Letter becomes this queue's default paper, so a job asking for a paper the queue
            // lacks ("YokBoyle") comes out as 612 x 792 pts with its corner at (0, 0).
            PrivateCups::run(QStringLiteral("lpadmin"), {"-p", "Letter", "-o", "PageSize=Letter"});
            c.setDefault(QStringLiteral("Diger"));
        });
    }
    void SetUp() override {
        CupsSuite::SetUp();
        storeFixtureWaybill();
        print = fixturePrint();
        print.yazici = QStringLiteral("Fatura");
        print.form_adi = QStringLiteral("Fatura");
        showOnScreen();
        // showOnScreen installed the resets counter here; replacing it records "yeni" in order
        // with the other end steps.
        waybillScreenAccess().yeni = [this] { steps << "yeni"; };
        DocumentPrintHooks& hooks = waybillPrintHooks();
        // The lambda returns `print` as it is when the job calls it, so a test edits `print`
        // before runJob and the job sees the change.
        hooks.printSettings = [this] { return print; };
        hooks.restoreMainWindow = [this] { steps << "main window"; };
        hooks.closePreview = [this] { steps << "preview closed"; };
    }


    // A fresh job for each run, reporting through `messages`, so no state carries over from an
    // earlier print.
    PrintOutcome runJob() { return DocumentPrintJob(waybillPrinting(), messages).yazdir(); }

    PrintSettings print;
    CollectedMessages messages;
    QStringList steps;
    // The order the end steps must run in; the refusal tests expect the same order even when
    // nothing printed.
    const QStringList endSteps = {"yeni", "main window", "preview closed"};
};

}  // namespace

// The cases pin how kopya_adeti is read: empty counts as one copy, leading digits count ("2,5"
// gives 2, "3abc" gives 3), and a value with no leading digit, or "0", prints nothing.
TEST_F(WaybillPrintJobTest, EachCopyIsAJobOfOnePageOnTheNamedPaperAndTheScreenStartsANewWaybill) {
    struct Case {
        const char* copies;
        int jobs;
    } cases[] = {{"3", 3}, {"", 1}, {"2,5", 2}, {"0", 0}, {"3abc", 3}, {"abc", 0}};
    for (const Case& c : cases) {
        // Cleared per case because expectPrintOutcome compares `steps` with endSteps.
        steps.clear();
        print.kopya_adeti = c.copies;
        // The queue keeps the jobs of earlier cases and tests, so only the difference counts.
        const int before = completedJobs("Fatura");
        const PrintOutcome outcome = runJob();
        EXPECT_EQ(completedJobs("Fatura") - before, c.jobs) << c.copies;
        expectPrintOutcome(outcome, c.jobs, steps, endSteps, messages, c.copies);
        if (c.jobs > 0) {
            // The PDF of the last job: one page per copy, on the 595 x 425 pt Fatura paper.
            const QString info = runTool("pdfinfo", {cups->pdfOutputPath("Fatura")});
            EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
            EXPECT_TRUE(info.contains("595 x 425 pts")) << info.toStdString();
        }
    }
    EXPECT_EQ(currentPrinterName(), "Fatura") << "the printer of the settings stays current";
}

// Whatever edge the queue declares, none included; on a paper the queue lacks, its default paper.
TEST_F(WaybillPrintJobTest, TheWaybillLandsAtItsLayoutFromTheCornerOfThePrintableAreaOfItsQueue) {
    // With y at 12 cm the special code lands inside every paper here, Fatura's 425 pt (about 15
    // cm) included.
    exec("UPDATE IRSALIYE_DIZAYN SET yatay = 12 WHERE alan_adi = 'Ozelkod'");
    const struct Case {
        const char *queue, *paper;
        QPointF corner;  // pt
        const char* pageSize;
    } cases[] = {
        {"Fatura", "Fatura", {PrivateCups::kFaturaLeftPt, PrivateCups::kFaturaTopPt}, "595 x 425 pts"},
        {"Tam", "A4", {0, 0}, "595 x 842 pts"},
        {"Bes", "A4", {5, 5}, "595 x 842 pts"},
        {"Letter", "YokBoyle", {0, 0}, "612 x 792 pts"},
    };
    // Places in cm from the queue's corner; a rightEnd field is checked by where its word ends.
    // YENİKOD is the screen's special code, not the stored ESKİKOD, and BBBBBBBB is the title's
    // wrapped second word.
    const struct Field {
        QString text;
        double x, y;
        bool rightEnd;
    } fields[] = {{"M001", 2, 1, false}, {"BBBBBBBB", 2, 2.5, false}, {"1.250,5", 12, 7, true}, {"YENİKOD", 2, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        print.yazici = c.queue;
        print.form_adi = c.paper;
        // The printed clock must be no earlier than this minute.
        const QTime before = QTime::currentTime();
        ASSERT_EQ(runJob().copiesPrinted, 1);
        // Waits until the queue is idle so the PDF read below is this job's.
        ASSERT_TRUE(cups->waitUntilIdle(c.queue));
        const QString info = runTool("pdfinfo", {cups->pdfOutputPath(c.queue)});
        EXPECT_TRUE(info.contains(c.pageSize)) << info.toStdString();
        const QList<PdfWord> words = pdfWords(cups->pdfOutputPath(c.queue));
        for (const Field& f : fields)
            EXPECT_TRUE(hasWordAt(words, f.text, f.x, f.y, c.corner, kExact, f.rightEnd))
                << placesOf(words, f.text, c.corner, f.rightEnd).toStdString();
        // PK34710 follows the address's last line break and must still start at Adres1's x of 8
        // cm.
        const auto address = findWord(words, "PK34710");
        ASSERT_TRUE(address) << "what follows the last line break of the address";
        EXPECT_NEAR(address->xMin - c.corner.x(), 8 * kPt, kExact * kPt);
        // The time's value varies, so its word is found by the hh:mm pattern and then checked at
        // IrsaliyeSaati's place (18, 3).
        const auto clock = std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
            return QRegularExpression("^\\d\\d:\\d\\d$").match(w.text).hasMatch();
        });
        ASSERT_NE(clock, words.end());
        EXPECT_TRUE(hasWordAt(words, clock->text, 18, 3, c.corner, kExact)) << placesOf(words, clock->text, c.corner).toStdString();
        EXPECT_GE(QTime::fromString(clock->text, "hh:mm"), QTime(before.hour(), before.minute()));
    }
}

TEST_F(WaybillPrintJobTest, APrinterNameInOtherLetterCaseLeavesTheCurrentPrinter) {
    // A differently cased name, an unknown name and an empty one each leave the job on the current
    // printer Diger.
    for (const char* name : {"fatura", "Yok Böyle", ""}) {
        print.yazici = name;
        const int fatura = completedJobs("Fatura"), diger = completedJobs("Diger");
        EXPECT_EQ(runJob().copiesPrinted, 1) << name;
        EXPECT_EQ(completedJobs("Fatura"), fatura) << name;
        EXPECT_EQ(completedJobs("Diger"), diger + 1) << name;
    }
}

TEST_F(WaybillPrintJobTest, APaperFormThatCannotBeSelectedIsToldOncePerCopyAndTheEndStepsStillRun) {
    // Creating, selecting and then removing Gecici leaves the current printer naming a queue that
    // no longer exists.
    ASSERT_TRUE(cups->addFilePrinter("Gecici"));
    ASSERT_TRUE(selectPrinter("Gecici"));
    ASSERT_TRUE(cups->removePrinter("Gecici"));
    print.yazici = "Gecici";
    print.kopya_adeti = "3";
    const int fatura = completedJobs("Fatura"), diger = completedJobs("Diger");
    // Each of the three copies fails and reports once, no queue receives a job, and the end steps
    // still run.
    EXPECT_EQ(runJob().copiesPrinted, 0);
    ASSERT_EQ(messages.messages.size(), 3);
    for (const auto& m : messages.messages) {
        EXPECT_EQ(m.text, "Unable to retrieve From name");
        EXPECT_EQ(m.title, "Operation halted!");
    }
    EXPECT_EQ(completedJobs("Fatura"), fatura);
    EXPECT_EQ(completedJobs("Diger"), diger);
    EXPECT_EQ(steps, endSteps);
}

TEST_F(WaybillPrintJobTest, AJobThePrintSystemRefusesOrDataThatCannotBeReadIsToldOnce) {
    struct Case {
        const char* what;
        std::function<void()> breakIt, mendIt;
        const char* message;
    } cases[] = {
        {"refused", [] { PrivateCups::run("cupsreject", {"Fatura"}); }, [] { PrivateCups::run("cupsaccept", {"Fatura"}); },
         "İrsaliye yazdırılamadı (yazıcı: Fatura).\n"},
        {"no database", [this] { exec("UPDATE AYARLAR SET veritabani = 'YOK.MDB' WHERE id = 1"); },
         [this] { exec("UPDATE AYARLAR SET veritabani = 'FATURA.MDB' WHERE id = 1"); }, "İrsaliye yazdırılamadı: "},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        steps.clear();
        // Unloading before and after breakIt makes the job read the broken setting rather than a
        // cached one.
        ProgramSettings::instance().unload();
        print.kopya_adeti = "2";
        const int before = completedJobs("Fatura");
        c.breakIt();
        ProgramSettings::instance().unload();
        const PrintOutcome outcome = runJob();
        // Mended before the assertions, so a failing ASSERT cannot leave the queue or database
        // broken for later cases.
        c.mendIt();
        EXPECT_EQ(outcome.copiesPrinted, 0) << c.what;
        EXPECT_EQ(completedJobs("Fatura"), before) << c.what;
        // Two copies were asked for, yet one message: the job stops at the first failure.
        ASSERT_EQ(messages.messages.size(), 1) << c.what;
        EXPECT_TRUE(messages.messages.first().text.startsWith(QString::fromUtf8(c.message)))
            << messages.messages.first().text.toStdString();
        EXPECT_EQ(steps, endSteps) << c.what;
    }
}

TEST_F(WaybillPrintJobTest, LinesBeyondThePaperAreAskedAboutBeforePaperAndNoPrintsNothing) {
    // Rows from line start 10,5 at 0,5 on A4.
    exec("UPDATE IRSALIYE_DIZAYN SET yatay = 10.5 WHERE alan_adi IN ('UrunKodu', 'UrunAciklamasi', 'Miktar', "
         "'Birim', 'Tutar')");
    // Series C gets 60 rows, more than fit on A4 below 10.5 cm; series D gets the first 20, which
    // all fit, as the last part checks.
    for (int k = 1; k <= 60; ++k) {
        const QByteArray code = "K" + QByteArray::number(k);
        storeLine("C", "9", {code.constData(), "Kalem", "1", "Adet"});
        if (k <= 20) storeLine("D", "9", {code.constData(), "Kalem", "1", "Adet"});
    }
    print.form_adi = QStringLiteral("A4");
    WaybillScreen screen = fixtureScreen();
    screen.series = QStringLiteral("C");
    screen.number = QStringLiteral("9");
    showOnScreen(screen);
    // showOnScreen reinstalled the resets counter, so "yeni" is recorded again.
    waybillScreenAccess().yeni = [this] { steps << "yeni"; };
    ScriptedDialogs dialogs;
    // The job reports through dialogs here, so the question reaches the scripted dialogs and gets
    // the queued answer.
    DialogMessageSink boxes;

    // No: nothing reaches the print system, the waybill stays on its screen.
    const int before = completedJobs("Fatura");
    dialogs.answer(MsgResult::No);
    PrintOutcome outcome = DocumentPrintJob(waybillPrinting(), boxes).yazdir();
    EXPECT_TRUE(outcome.heldBack);
    EXPECT_EQ(completedJobs("Fatura"), before);
    EXPECT_TRUE(steps.isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest asked = dialogs.messages()[0];
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    // The question defaults to No, so a plain Enter prints nothing.
    EXPECT_TRUE(asked.noByDefault);
    const auto named = rowsNamed(asked.text, "Bu belgenin ", 60);
    ASSERT_TRUE(named) << asked.text.toStdString();
    const int fit = named->fit;
    // The question names how many rows fit and how many are left; together they must be all 60.
    EXPECT_EQ(fit + named->left, 60);
    EXPECT_GT(named->left, 0);

    // Yes: one page with the rows that fit, whole, in their order, and nothing drawn below them.
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    outcome = DocumentPrintJob(waybillPrinting(), boxes).yazdir();
    EXPECT_EQ(outcome.copiesPrinted, 1);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(steps, endSteps);
    ASSERT_TRUE(cups->waitUntilIdle("Fatura"));
    QList<PdfPage> pages;
    pdfWords(cups->pdfOutputPath("Fatura"), &pages);
    ASSERT_EQ(pages.size(), 1);
    QStringList printed;
    // Collected in reading order, so a missing, reordered or extra row breaks the match with K1 to
    // Kfit.
    for (const PdfWord& w : pdfWordsBelowThePage(cups->pdfOutputPath("Fatura"))) {
        if (QRegularExpression("^K\\d+$").match(w.text).hasMatch()) printed << w.text;
    }
    QStringList expected;
    for (int k = 1; k <= fit; ++k) expected << "K" + QString::number(k);
    EXPECT_EQ(printed.join(u' ').toStdString(), expected.join(u' ').toStdString());

    // A waybill whose rows all fit asks nothing.
    dialogs.clear();
    steps.clear();
    screen.series = QStringLiteral("D");
    showOnScreen(screen);
    // showOnScreen again replaced the step recorder.
    waybillScreenAccess().yeni = [this] { steps << "yeni"; };
    outcome = DocumentPrintJob(waybillPrinting(), boxes).yazdir();
    EXPECT_EQ(outcome.copiesPrinted, 1);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(steps, endSteps);
}
