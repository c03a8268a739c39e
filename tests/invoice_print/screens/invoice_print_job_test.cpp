// The invoice print job on the queues of a private print scheduler: copies,
// the printer by name, the paper form, refusals and the end steps.
#include "invoice_print/screens/invoice_print_job.h"

#include "invoice_print/invoice_print_fixture.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/printers.h"
#include "shell/screens/print_outcome_checks.h"

#include <QFile>
#include <QRegularExpression>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class InvoicePrintJobTest : public CupsSuite<InvoicePrintFixture<>> {
protected:
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addPdfFilePrinter(QStringLiteral("Fatura"));
            c.addFilePrinter(QStringLiteral("Diger"));
            c.setDefault(QStringLiteral("Diger"));
        });
    }
    void SetUp() override {
        CupsSuite::SetUp();
        storeFixtureInvoice();
        print = fixturePrint();
        print.yazici = QStringLiteral("Fatura");
        print.form_adi = QStringLiteral("Fatura");
        InvoicePrintHooks& hooks = invoicePrintHooks();
        hooks.invoiceScreen = [] { return fixtureScreen(); };
        hooks.printSettings = [this] { return print; };
        hooks.yenifatura = [this] { steps << "yenifatura"; };
        hooks.restoreMainWindow = [this] { steps << "main window"; };
        hooks.closePreview = [this] { steps << "preview closed"; };
    }

    // Page count and size of the last job of the invoice queue.
    static QString lastJobInfo() { return runTool("pdfinfo", {cups->pdfOutputPath("Fatura")}); }

    InvoicePrintOutcome runJob() {
        InvoicePrintJob job(messages);
        return job.yazdir();
    }

    PrintSettings print;
    CollectedMessages messages;
    QStringList steps;
    const QStringList endSteps = {"yenifatura", "main window", "preview closed"};
};

}  // namespace

TEST_F(InvoicePrintJobTest, EachCopyIsAJobOfOnePageOnTheNamedPaper) {
    struct Case {
        const char* copies;
        int jobs;
    } cases[] = {{"3", 3}, {"", 1}, {"2,5", 2}, {"2.5", 2}, {"0", 0}, {"abc", 0}};
    for (const Case& c : cases) {
        steps.clear();
        print.kopya_adeti = c.copies;
        const int before = completedJobs("Fatura");
        const InvoicePrintOutcome outcome = runJob();
        EXPECT_EQ(completedJobs("Fatura") - before, c.jobs) << c.copies;
        expectPrintOutcome(outcome, c.jobs, steps, endSteps, messages, c.copies);
        if (c.jobs > 0) {
            const QString info = lastJobInfo();
            EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
            EXPECT_TRUE(info.contains("595 x 425 pts")) << info.toStdString();
        }
    }
    EXPECT_EQ(currentPrinterName(), "Fatura") << "the printer of the settings stays current";
}

TEST_F(InvoicePrintJobTest, TheInvoiceLandsAtItsLayoutFromTheCornerOfThePrintableArea) {
    exec("UPDATE DIZAYN SET dikey = 17, yatay = 12 WHERE alan_adi = 'GenelToplam'");
    ASSERT_EQ(runJob().copiesPrinted, 1);
    ASSERT_TRUE(cups->waitUntilIdle("Fatura"));
    const QList<PdfWord> words = pdfWords(cups->pdfOutputPath("Fatura"));
    auto has = [&](const QString& text, double x, double y, bool rightEnd = false) {
        const double left = PrivateCups::kFaturaLeftPt, top = PrivateCups::kFaturaTopPt;
        for (const PdfWord& w : words) {
            const double at = rightEnd ? w.xMax : w.xMin;
            if (w.text == text && std::abs(at - left - x * kPt) < kNear * kPt && std::abs(w.yMin - top - y * kPt) < kNear * kPt)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(has("M001", 2, 1));
    EXPECT_TRUE(has("AAAAAAAAAAAAAAAAAAAA", 2, 2));
    EXPECT_TRUE(has("BBBBBBBB", 2, 2.5));
    EXPECT_TRUE(has("14:30", 18, 3));
    EXPECT_TRUE(has("Kalem", 3.2, 7));
    EXPECT_TRUE(has(localeForm("3.125,98"), 19, 12, true));
}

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
        auto measure = PageTarget::forPdf(folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
        measure->setFont("Liberation Serif", c.points);
        EXPECT_NEAR((m->xMax - m->xMin) / kPt, measure->textWidth("M001"), kNear) << c.size;
    }
}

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
    ASSERT_TRUE(cups->addFilePrinter("Gecici"));
    ASSERT_TRUE(selectPrinter("Gecici"));
    ASSERT_TRUE(cups->removePrinter("Gecici"));
    print.yazici = "Gecici";
    print.kopya_adeti = "2";
    const int fatura = completedJobs("Fatura"), diger = completedJobs("Diger");
    EXPECT_EQ(runJob().copiesPrinted, 0);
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
    PrivateCups::run("cupsreject", {"Fatura"});
    print.kopya_adeti = "2";
    const InvoicePrintOutcome outcome = runJob();
    PrivateCups::run("cupsaccept", {"Fatura"});
    EXPECT_EQ(outcome.copiesPrinted, 0);
    ASSERT_EQ(messages.messages.size(), 1);
    const QString text = messages.messages.first().text;
    EXPECT_TRUE(text.startsWith("Fatura yazdırılamadı (yazıcı: Fatura).\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("kabul etmedi")) << text.toStdString();
    EXPECT_EQ(steps, endSteps);
}

TEST_F(InvoicePrintJobTest, AWorkingDatabaseThatCannotBeReadIsToldOnceAndNothingIsSent) {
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
        exec("UPDATE AYARLAR SET eposta_gonder = ? WHERE id = 1", {c.mailSetting});
        print.kopya_adeti = c.copies;
        steps.clear();
        mails = 0;
        const int before = completedJobs("Fatura");
        runJob();
        EXPECT_EQ(mails, c.mails) << c.copies;
        if (c.mails) {
            EXPECT_EQ(jobsWhenMailed, before + 2);
            EXPECT_EQ(steps, QStringList({"mail"}) + endSteps);
        } else {
            EXPECT_EQ(steps, QString(c.copies) == "0" ? QStringList() : endSteps);
        }
    }
}
