// The invoice print job on the queues of a private print scheduler: copies,
// the printer by name, the paper form, refusals and the end steps.
#include "document_print/screens/document_print_job.h"

#include "invoice_print/invoice_print_fixture.h"
#include "platform/dialogs/dialogs.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/printers.h"
#include "shell/screens/print_outcome_checks.h"

#include <QFile>
#include <QRegularExpression>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Fixture for the invoice print job: the queues live for the whole suite, while each test gets
// fresh print settings, hooks, collected messages and recorded steps.
class InvoicePrintJobTest : public CupsSuite<InvoicePrintFixture<>> {
protected:
    // Runs once for the suite, so the queues made here are shared by every test, and any default a
    // test changes stays changed unless SetUp resets it.
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addPdfFilePrinter(QStringLiteral("Fatura"));
            c.addFilePrinter(QStringLiteral("Diger"));
            // A4 printable over the whole sheet, from 5 pt, and from 1 cm (this one a default only).
            c.addPdfFilePrinter(QStringLiteral("Tam"));
            // Bes is used as a non-default queue. Its layout is expected to start at (5, 5) pt,
            // where Tam's starts at (0, 0).
            c.addPdfFilePrinter(QStringLiteral("Bes"), "5 5 590 837");
            // Genis is only ever made the default queue, to show that its wider edges move nothing
            // on the Fatura queue.
            c.addPdfFilePrinter(QStringLiteral("Genis"), "28.35 28.35 566.65 813.65");
            // Its default paper A5, whose printable area is the whole sheet; A4's leaves 18 and 36 pt.
            c.addPdfFilePrinter(QStringLiteral("A5"), "18 36 577 806");
            // Gives the A5 queue A5 as its default page size. A job whose paper form the queue
            // lacks falls back to this size, which the test below checks as 421 x 595 pt.
            PrivateCups::run(QStringLiteral("lpadmin"), {"-p", "A5", "-o", "PageSize=A5"});
            // Diger is the default, so a job whose printer name matches no queue lands there; the
            // letter-case test counts Diger's jobs for that reason.
            c.setDefault(QStringLiteral("Diger"));
        });
    }
    void SetUp() override {
        CupsSuite::SetUp();
        // Tests switch the default queue with setDefault(c.byDefault), so each test starts again
        // from Diger.
        ASSERT_TRUE(cups->setDefault(QStringLiteral("Diger")));
        storeFixtureInvoice();
        // Each test starts from the fixture settings aimed at the Fatura queue and paper; tests
        // overwrite fields of print before calling runJob.
        print = fixturePrint();
        print.yazici = QStringLiteral("Fatura");
        print.form_adi = QStringLiteral("Fatura");
        // The hooks are reinstalled in every test, so their captures point at this test's print
        // and steps.
        InvoicePrintHooks& hooks = invoicePrintHooks();
        hooks.invoiceScreen = [] { return fixtureScreen(); };
        // Returns print by value at call time, so changes a test makes to print before runJob
        // reach the job.
        hooks.printSettings = [this] { return print; };
        // These three hooks only append to steps; comparing steps with endSteps checks both that
        // they ran and their order.
        hooks.yenifatura = [this] { steps << "yenifatura"; };
        hooks.restoreMainWindow = [this] { steps << "main window"; };
        hooks.closePreview = [this] { steps << "preview closed"; };
    }

    // Page count and size of the last job of the invoice queue.
    static QString lastJobInfo() { return runTool("pdfinfo", {cups->pdfOutputPath("Fatura")}); }

    // Builds a new job on every call. The messages sink is never cleared here, so it collects
    // messages across all calls in one test.
    PrintOutcome runJob() {
        DocumentPrintJob job(invoicePrinting(), messages);
        return job.yazdir();
    }

    PrintSettings print;
    CollectedMessages messages;
    QStringList steps;
    // The expected order of the end steps; a test expects them even when no copy is printed,
    // unless the copy count is "0".
    const QStringList endSteps = {"yenifatura", "main window", "preview closed"};
};

}  // namespace

TEST_F(InvoicePrintJobTest, EachCopyIsAJobOfOnePageOnTheNamedPaper) {
    // Copy counts as typed text: "" prints one copy, "2,5" and "2.5" both print two, and "0" and
    // "abc" print none.
    struct Case {
        const char* copies;
        int jobs;
    } cases[] = {{"3", 3}, {"", 1}, {"2,5", 2}, {"2.5", 2}, {"0", 0}, {"abc", 0}};
    for (const Case& c : cases) {
        // steps accumulates across cases, so it is emptied before each job.
        steps.clear();
        print.kopya_adeti = c.copies;
        // The queue keeps the jobs of earlier cases, so only the difference is compared.
        const int before = completedJobs("Fatura");
        const PrintOutcome outcome = runJob();
        EXPECT_EQ(completedJobs("Fatura") - before, c.jobs) << c.copies;
        expectPrintOutcome(outcome, c.jobs, steps, endSteps, messages, c.copies);
        if (c.jobs > 0) {
            // Each copy is its own job of one page on the Fatura paper, 595 x 425 pt, as pdfinfo
            // reports it.
            const QString info = lastJobInfo();
            EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
            EXPECT_TRUE(info.contains("595 x 425 pts")) << info.toStdString();
        }
    }
    // Even after six jobs, the printer named in the settings is still the current printer.
    EXPECT_EQ(currentPrinterName(), "Fatura") << "the printer of the settings stays current";
}

// Whatever edge the queue declares (none included), and whichever queue is the default.
TEST_F(InvoicePrintJobTest, TheInvoiceLandsAtItsLayoutFromTheCornerOfThePrintableAreaOfItsQueue) {
    // Moves the GenelToplam field to dikey 17, yatay 12; the fields table expects a right-ended
    // amount at (19, 12).
    exec("UPDATE DIZAYN SET dikey = 17, yatay = 12 WHERE alan_adi = 'GenelToplam'");
    // Each case names a queue, its paper form, the queue made default, and the corner in pt from
    // which every field is measured.
    const struct Case {
        const char *queue, *paper, *byDefault;
        QPointF corner;  // pt
    } cases[] = {
        {"Fatura", "Fatura", "Diger", {PrivateCups::kFaturaLeftPt, PrivateCups::kFaturaTopPt}},
        {"Tam", "A4", "Diger", {0, 0}},
        {"Bes", "A4", "Diger", {5, 5}},
        {"Fatura", "Fatura", "Genis", {PrivateCups::kFaturaLeftPt, PrivateCups::kFaturaTopPt}},
    };
    // Expected cm positions from the corner. rightEnd is passed to hasWordAt and placesOf for the
    // right-aligned amount.
    const struct Field {
        QString text;
        double x, y;
        bool rightEnd;
    } fields[] = {
        {"M001", 2, 1, false},  {"AAAAAAAAAAAAAAAAAAAA", 2, 2, false}, {"BBBBBBBB", 2, 2.5, false},
        {"14:30", 18, 3, false}, {"Kalem", 3.2, 7, false}, {localeForm("3.125,98"), 19, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.queue << " (default " << c.byDefault << ")");
        ASSERT_TRUE(cups->setDefault(c.byDefault));
        print.yazici = c.queue;
        print.form_adi = c.paper;
        // The PDF is read only once the queue is idle, so the file holds this case's job.
        ASSERT_EQ(runJob().copiesPrinted, 1);
        ASSERT_TRUE(cups->waitUntilIdle(c.queue));
        const QList<PdfWord> words = pdfWords(cups->pdfOutputPath(c.queue));
        for (const Field& f : fields)
            EXPECT_TRUE(hasWordAt(words, f.text, f.x, f.y, c.corner, kExact, f.rightEnd))
                << placesOf(words, f.text, c.corner, f.rightEnd).toStdString();
    }
}

// Rows from line start 6,00 at 0,50 on the "Fatura" paper (14,14 cm printable):
// 16 reach it whole. Yes prints those and nothing beyond them, in every copy.
TEST_F(InvoicePrintJobTest, YesToTheRowsQuestionPrintsExactlyTheRowsItCounted) {
    setLayout(numberedLayout({{"MusteriKodu", 2, 1, {}}, {"UrunKodu", 0.5, 6, {}}, {"UrunAciklamasi", 3.2, 6, 3},
                              {"Miktar", 8, 6, {}}}));
    const QString wraps = QStringLiteral("Uzunaciklamasatiri ikiyebolunur");
    // Trace of the fit: rows start at 6 cm, 0.5 cm apart, and 6 + 16 × 0.5 = 14 fits within 14.14.
    // A row wrapped to a second line ends at 14.5, so that row drops out and 15 remain.
    const struct Case {
        int lines;
        int wrapped;  // the row (from 1) whose description takes two lines; 0: none
        const char* copies;
        const char* byDefault;
        int fit;  // the rows the question counts; the lines: no question
    } cases[] = {
        {25, 0, "1", "Diger", 16},
        {16, 16, "2", "Diger", 15},  // the second line of the last row falls off: the row is left off whole
        {16, 0, "1", "Genis", 16},   // the default queue's wider edges count for nothing
    };
    ScriptedDialogs dialogs;  // answers Yes
    DialogMessageSink boxes;
    // Each case stores its lines under a new number in series C, so earlier cases' rows don't join
    // the invoice.
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, row " << c.wrapped << " wrapped, default " << c.byDefault);
        ASSERT_TRUE(cups->setDefault(c.byDefault));
        ++number;
        for (int k = 1; k <= c.lines; ++k) {
            const QByteArray code = "K" + QByteArray::number(k), description = (k == c.wrapped ? wraps : "Kalem").toUtf8();
            storeLine("C", number, {code.constData(), "18", description.constData(), "1", "Adet", "1,00", std::nullopt,
                                    "1,00", "0,18"});
        }
        // The hook captures number by value, so the screen names this case's invoice.
        invoicePrintHooks().invoiceScreen = [number] {
            InvoiceScreen s = fixtureScreen();
            s.series = QStringLiteral("C");
            s.number = QString::number(number);
            return s;
        };
        print.kopya_adeti = c.copies;
        // ScriptedDialogs is reused, so its messages are cleared before each case's job.
        dialogs.clear();
        const int before = completedJobs("Fatura");
        EXPECT_EQ(DocumentPrintJob(invoicePrinting(), boxes).yazdir().copiesPrinted, QString(c.copies).toInt());
        EXPECT_EQ(completedJobs("Fatura") - before, QString(c.copies).toInt());
        // A question is expected only when fewer rows fit than were stored, and the row count
        // rowsNamed finds in it must equal c.fit.
        if (c.fit < c.lines) {
            ASSERT_EQ(dialogs.messages().size(), 1);
            const auto named = rowsNamed(dialogs.messages()[0].text, "Bu belgenin ", c.lines);
            ASSERT_TRUE(named) << dialogs.messages()[0].text.toStdString();
            EXPECT_EQ(named->fit, c.fit);
        } else {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        }
        const QList<PdfWord> words = pdfWordsBelowThePage(cups->pdfOutputPath("Fatura"));
        QStringList codes, expected;
        for (const PdfWord& w : words) {
            if (QRegularExpression("^K\\d+$").match(w.text).hasMatch()) codes << w.text;
            // No word, not even one pdfWordsBelowThePage returns, may end below the paper height
            // minus its bottom edge.
            EXPECT_LE(w.yMax, PrivateCups::kFaturaHeightPt - PrivateCups::kFaturaBottomPt)
                << w.text.toStdString() << " below the printable area";
        }
        for (int k = 1; k <= c.fit; ++k) expected << "K" + QString::number(k);
        // The codes are compared as one joined string, so a missing, extra or reordered row fails.
        EXPECT_EQ(codes.join(u' ').toStdString(), expected.join(u' ').toStdString());
        // The second word of the wrapped description appears only when its row was among those
        // printed.
        EXPECT_EQ(findWord(words, "ikiyebolunur").has_value(), c.wrapped && c.wrapped <= c.fit);
    }
}

// A paper form the queue lacks, or none: the invoice goes out on the paper the
// queue holds by default (A5, 21 cm printable), from the corner of its
// printable area, and the rows question counts the rows that fit there: of 40
// from line start 6,00 at 0,50, 30 (on the queue's A4, 27,16 cm, all would).
TEST_F(InvoicePrintJobTest, WithoutItsPaperFormTheInvoiceGoesOutOnTheQueuesDefaultPaper) {
    // Trace: 40 rows from 6 cm at 0.5 cm each; on A5's 21 cm, 6 + 30 × 0.5 = 21, so 30 fit.
    setLayout(numberedLayout({{"MusteriKodu", 2, 1, {}}, {"UrunKodu", 0.5, 6, {}}, {"Miktar", 8, 6, {}}}));
    for (int k = 1; k <= 40; ++k) {
        const QByteArray code = "K" + QByteArray::number(k);
        storeLine("C", 1, {code.constData(), "18", "Kalem", "1", "Adet", "1,00", std::nullopt, "1,00", "0,18"});
    }
    invoicePrintHooks().invoiceScreen = [] {
        InvoiceScreen s = fixtureScreen();
        s.series = QStringLiteral("C");
        s.number = QStringLiteral("1");
        return s;
    };
    print.yazici = QStringLiteral("A5");
    ScriptedDialogs dialogs;  // answers Yes
    DialogMessageSink boxes;
    // An unknown form name and an empty one must give the same result: the A5 queue's default
    // paper.
    for (const char* form : {"YokBoyle", ""}) {
        SCOPED_TRACE(testing::Message() << "form \"" << form << "\"");
        print.form_adi = QString::fromUtf8(form);
        dialogs.clear();
        EXPECT_EQ(DocumentPrintJob(invoicePrinting(), boxes).yazdir().copiesPrinted, 1);
        ASSERT_EQ(dialogs.messages().size(), 1);
        const auto named = rowsNamed(dialogs.messages()[0].text, "Bu belgenin ", 40);
        ASSERT_TRUE(named) << dialogs.messages()[0].text.toStdString();
        EXPECT_EQ(named->fit, 30);
        // The scheduler log is streamed on failure to show why the queue never went idle.
        ASSERT_TRUE(cups->waitUntilIdle("A5")) << cups->log().toStdString();
        const QString pdf = cups->pdfOutputPath("A5");
        const QString info = runTool("pdfinfo", {pdf});
        // 421 x 595 pt shows A5 was used rather than the A4 paper the queue also has.
        EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+421 x 595 pts"))) << info.toStdString();
        const QList<PdfWord> words = pdfWords(pdf);
        // The driver rounds A5 up to 421 pt (A5 is 419,5): the print system centres the page on it.
        EXPECT_TRUE(hasWordAt(words, "M001", 2, 1, {0, 0}, 0.03)) << placesOf(words, "M001", {0, 0}).toStdString();
        QStringList codes, expected;
        for (const PdfWord& w : words) {
            if (QRegularExpression("^K\\d+$").match(w.text).hasMatch()) codes << w.text;
        }
        for (int k = 1; k <= 30; ++k) expected << "K" + QString::number(k);
        EXPECT_EQ(codes.join(u' ').toStdString(), expected.join(u' ').toStdString());
    }
}

// A size that is not a number, "büyük", must print at 8 pt, the printer's own size.
TEST_F(InvoicePrintJobTest, ThePrintFontReachesThePageAndASizeThatIsNoNumberKeepsThePrintersOwn) {
    struct Case {
        const char* size;
        double points;
    } cases[] = {{"9", 9}, {"14", 14}, {"büyük", 8}};
    for (const Case& c : cases) {
        print.yazitipi = "Liberation Serif";
        print.yaziboyutu = c.size;
        ASSERT_EQ(runJob().copiesPrinted, 1);
        ASSERT_TRUE(cups->waitUntilIdle("Fatura"));
        const auto m = findWord(pdfWords(cups->pdfOutputPath("Fatura")), "M001");
        ASSERT_TRUE(m) << c.size;
        // A separate A4 PDF target is used only to measure "M001" in the same font and size. The
        // printed width is divided by kPt before it is compared with textWidth.
        auto measure = PageTarget::forPdf(folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
        measure->setFont("Liberation Serif", c.points);
        EXPECT_NEAR((m->xMax - m->xMin) / kPt, measure->textWidth("M001"), kNear) << c.size;
    }
}

// A name that differs only in letter case counts as unknown, just like a missing printer. Both
// send one job to the default queue Diger and none to Fatura.
TEST_F(InvoicePrintJobTest, APrinterNameInOtherLetterCaseLeavesTheCurrentPrinter) {
    for (const char* name : {"fatura", "Yok Böyle"}) {
        print.yazici = name;
        const int fatura = completedJobs("Fatura"), diger = completedJobs("Diger");
        EXPECT_EQ(runJob().copiesPrinted, 1) << name;
        EXPECT_EQ(completedJobs("Fatura"), fatura) << name;
        EXPECT_EQ(completedJobs("Diger"), diger + 1) << name;
    }
}

TEST_F(InvoicePrintJobTest, APaperFormThatCannotBeSelectedIsToldOncePerCopy) {
    // The queue is made current and then removed, so the job finds a current printer that no
    // longer exists.
    ASSERT_TRUE(cups->addFilePrinter("Gecici"));
    ASSERT_TRUE(selectPrinter("Gecici"));
    ASSERT_TRUE(cups->removePrinter("Gecici"));
    print.yazici = "Gecici";
    print.kopya_adeti = "2";
    const int fatura = completedJobs("Fatura"), diger = completedJobs("Diger");
    EXPECT_EQ(runJob().copiesPrinted, 0);
    // One message per copy: two copies, two messages, and no job reaches either queue.
    ASSERT_EQ(messages.messages.size(), 2);
    for (const auto& m : messages.messages) {
        EXPECT_EQ(m.text, "Unable to retrieve From name");
        EXPECT_EQ(m.title, "Operation halted!");
    }
    EXPECT_EQ(completedJobs("Fatura"), fatura);
    EXPECT_EQ(completedJobs("Diger"), diger);
    EXPECT_EQ(steps, endSteps);
}

TEST_F(InvoicePrintJobTest, AJobThePrintSystemRefusesIsToldOnceNamingThePrinter) {
    // The queue is accepted again right after runJob, before any ASSERT can return early and leave
    // it refusing jobs for later tests.
    PrivateCups::run("cupsreject", {"Fatura"});
    print.kopya_adeti = "2";
    const PrintOutcome outcome = runJob();
    PrivateCups::run("cupsaccept", {"Fatura"});
    EXPECT_EQ(outcome.copiesPrinted, 0);
    // Two copies are asked for, but the refusal is told only once.
    ASSERT_EQ(messages.messages.size(), 1);
    const QString text = messages.messages.first().text;
    EXPECT_TRUE(text.startsWith("Fatura yazdırılamadı (yazıcı: Fatura).\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("kabul etmedi")) << text.toStdString();
    EXPECT_EQ(steps, endSteps);
}

TEST_F(InvoicePrintJobTest, AWorkingDatabaseThatCannotBeReadIsToldOnceAndNothingIsSent) {
    // Points the working database setting at a file that is not there; the read fails before any
    // job is sent.
    exec("UPDATE AYARLAR SET veritabani = 'YOK.MDB' WHERE id = 1");
    print.kopya_adeti = "2";
    const int before = completedJobs("Fatura");
    EXPECT_EQ(runJob().copiesPrinted, 0);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().text.startsWith("Fatura yazdırılamadı: ")) << messages.messages.first().text.toStdString();
    EXPECT_EQ(completedJobs("Fatura"), before);
    EXPECT_EQ(steps, endSteps);
}

TEST_F(InvoicePrintJobTest, TheInvoicePictureIsMailedOnceAfterAllCopies) {
    int jobsWhenMailed = -1, mails = 0;
    // jobsWhenMailed records the finished job count when the hook runs, so the test can check that
    // both copies finished before the mail.
    invoicePrintHooks().mailPicture = [&](const InvoicePrintData& last, MessageSink&) {
        ++mails;
        jobsWhenMailed = completedJobs("Fatura");
        EXPECT_EQ(last.screen.customerCode, "M001");
        steps << "mail";
    };
    struct Case {
        bool mailSetting;
        const char* copies;
        int mails;
    } cases[] = {{true, "2", 1}, {false, "2", 0}, {true, "0", 0}};  // no copy: held back, no end steps
    for (const Case& c : cases) {
        // The mail setting is bound as a parameter for each case.
        exec("UPDATE AYARLAR SET eposta_gonder = ? WHERE id = 1", {c.mailSetting});
        print.kopya_adeti = c.copies;
        steps.clear();
        mails = 0;
        const int before = completedJobs("Fatura");
        runJob();
        EXPECT_EQ(mails, c.mails) << c.copies;
        if (c.mails) {
            // before + 2 shows that both copies finished before the single mail, and "mail" comes
            // before the end steps.
            EXPECT_EQ(jobsWhenMailed, before + 2);
            EXPECT_EQ(steps, QStringList({"mail"}) + endSteps);
        } else {
            // A copy count of "0" holds the job back entirely: no mail and no end steps.
            EXPECT_EQ(steps, QString(c.copies) == "0" ? QStringList() : endSteps);
        }
    }
}
