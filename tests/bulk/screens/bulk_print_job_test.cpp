// Bulk printing as the program wires it into the main window, on the queues of
// a private print scheduler: each invoice of the range loaded into the sales
// invoice screen and printed as a job of one page, the range once per copy;
// the print dialog, a printer that vanishes, a job refused, the invoice
// screen's unsaved lines.
#include "bulk/screens/bulk_print_screen.h"

#include "app/register_screens.h"
#include "bulk/bulk_print_hooks.h"
#include "bulk/bulk_print_range.h"
#include "invoice/screens/sales_invoice_screen.h"
#include "invoice_print/invoice_print_fixture.h"
#include "layout/layout_file.h"
#include "platform/printing/cups_suite.h"
#include "platform/printing/printers.h"
#include "shell/screens/main_window.h"
#include "shell/services/live_print_settings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace belgeon;
using namespace belgeon::test;

namespace {

class BulkPrintJobTest : public CupsSuite<InvoicePrintFixture<>> {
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
        // A 5, A 6 (two lines), A 7 (the fixture's), A 9; B 6 and B 7 are of another series.
        storeFixtureInvoice();
        const Line one = {"U1", "18", "Kalem", "1", "Adet", "100,00", std::nullopt, "100,00", "18,00"};
        const Line two = {"U2", "8", "Çay", "2", "Kg", "10,00", std::nullopt, "20,00", "1,60"};
        storeLine("A", 5, one);
        storeLine("A", 6, one);
        storeLine("A", 6, two);
        storeLine("A", 9, two);
        storeLine("B", 6, two);
        // Within the 15 cm of the "Fatura" paper.
        exec("UPDATE DIZAYN SET yatay = 12 WHERE alan_adi = 'GenelToplam'");
        exec("UPDATE AYARLAR SET yazici = 'Diger', form_adi = 'Fatura', yazitipi = 'Arial', yaziboyutu = '10', "
             "satirarasi = '0,50', kopya_adeti = 1, dizaynadi = 'DIZAYN.TXT' WHERE id = 1");
        // The current layout file holds the same layout (the live print settings apply it).
        QDir(folder.path()).mkpath(QStringLiteral("DIZAYNLAR"));
        QFile file(QDir(folder.path()).filePath(QStringLiteral("DIZAYNLAR/DIZAYN.TXT")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        Database db = Database::open(dbPath);
        file.write(layoutFileBytes(layoutFileFromDatabase(db, LayoutKind::Invoice)));
        file.close();

        window = new MainWindow;
        registerScreens(*window);
        window->resize(1200, 900);
        window->show();
        BulkPrintHooks& hooks = bulkPrintHooks();
        hooks.faturabul = [this, load = hooks.faturabul](const QString& series, const QString& number) {
            lookAtNewJob(true);
            if (beforeLoad) beforeLoad();
            loads << number;
            return load(series, number);
        };
        seenJobs = completedJobs("Fatura");
        otherJobs = completedJobs("Diger");
    }
    void TearDown() override {
        delete window;
        LivePrintSettings::invoice().unload();
        bulkPrintHooks() = BulkPrintHooks{};
        PrivateCups::run("cupsaccept", {"Fatura"});
        CupsSuite::TearDown();
    }

    // The word starting (or with `rightEnd` ending) at (x, y) cm of the printable area.
    static std::optional<QString> wordAt(const QList<PdfWord>& words, double x, double y, bool rightEnd = false) {
        for (const PdfWord& w : words) {
            const double at = rightEnd ? w.xMax : w.xMin;
            if (std::abs(at - PrivateCups::kFaturaLeftPt - x * kPt) < kNear * kPt &&
                std::abs(w.yMin - PrivateCups::kFaturaTopPt - y * kPt) < kNear * kPt)
                return w.text;
        }
        return std::nullopt;
    }
    // The job the queue completed since the last look: one page on the "Fatura"
    // paper; its invoice number is noted. While the invoice screen still holds
    // that invoice, the page's grand total is the one the screen shows.
    void lookAtNewJob(bool screenHoldsIt) {
        const int done = completedJobs("Fatura");
        if (done == seenJobs) return;
        EXPECT_EQ(done, seenJobs + 1) << "one job per invoice";
        seenJobs = done;
        const QString pdf = cups->pdfOutputPath("Fatura");
        const QString info = runTool("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains("595 x 425 pts")) << info.toStdString();
        const QList<PdfWord> words = pdfWords(pdf);
        printed << wordAt(words, 18, 1).value_or("?");
        if (SalesInvoiceScreen* screen = invoiceScreen(); screen && screenHoldsIt) {
            const QString grandTotal = screen->invoiceScreen().totals.grandTotal;
            EXPECT_FALSE(grandTotal.isEmpty());
            EXPECT_EQ(wordAt(words, 19, 12, true), grandTotal) << printed.last().toStdString();
        }
    }

    SalesInvoiceScreen* invoiceScreen() const {
        return qobject_cast<SalesInvoiceScreen*>(window->screen(QStringLiteral("Form3")));
    }
    BulkPrintScreen* run(const BulkPrintRequest& request) {
        auto* screen = qobject_cast<BulkPrintScreen*>(window->openScreen(QStringLiteral("Form31")));
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        screen->setRequest(request);
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        lookAtNewJob(false);
        return screen;
    }
    // The sales invoice screen shows a new invoice: its series and number boxes open again.
    void expectNewInvoice() {
        SalesInvoiceScreen* screen = invoiceScreen();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->findChild<QLineEdit*>(QStringLiteral("Text12"))->isEnabled());
        EXPECT_TRUE(screen->invoiceScreen().customerCode.isEmpty());
    }

    MainWindow* window = nullptr;
    ScriptedDialogs dialogs;
    std::function<void()> beforeLoad;
    QStringList loads, printed;
    int seenJobs = 0, otherJobs = 0;
};

}  // namespace

TEST_F(BulkPrintJobTest, EveryStoredInvoiceOfTheRangeIsAJobOfOnePageAndTheRangeIsPrintedOncePerCopy) {
    struct Case {
        BulkPrintRequest request;
        int copies;
        QStringList printed;
    } cases[] = {
        {{"A", "5", "7"}, 2, {"5", "6", "7", "5", "6", "7"}},
        {{"A", "6", "9"}, 1, {"6", "7", "9"}},  // no invoice 8
        {{"a", "6", "6"}, 1, {"6"}},
        {{"A", "20", "30"}, 1, {}},
    };
    for (const Case& c : cases) {
        const std::string what = (c.request.firstNumber + "-" + c.request.lastNumber).toStdString();
        printed.clear();
        dialogs.clear();
        dialogs.printDialogsShown.clear();
        dialogs.printChoice = PrintChoice{"Fatura", c.copies};
        const BulkPrintScreen* screen = run(c.request);
        ASSERT_TRUE(screen);
        EXPECT_EQ(printed, c.printed) << what;
        EXPECT_EQ(dialogs.texts(), QStringList({bulktext::confirmation, bulktext::completed})) << what;
        ASSERT_EQ(dialogs.printDialogsShown.size(), 1) << what;
        EXPECT_EQ(screen->request(), c.request) << "the boxes stay as they were";
        expectNewInvoice();
        EXPECT_EQ(currentPrinterName(), "Fatura") << "the chosen printer stays the program's";
    }
    EXPECT_EQ(completedJobs("Diger"), otherJobs) << "nothing on the printer of the print settings";
}

TEST_F(BulkPrintJobTest, ThePrintDialogOffersTheCurrentPrinterAndItsCancelPrintsNothing) {
    run({"A", "5", "7"});
    ASSERT_EQ(dialogs.printDialogsShown.size(), 1);
    // The live print settings were loaded first, which made their printer current.
    EXPECT_EQ(dialogs.printDialogsShown.first().printerName, "Diger");
    EXPECT_EQ(dialogs.printDialogsShown.first().copies, 1);
    EXPECT_EQ(dialogs.texts(), QStringList({bulktext::confirmation}));
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_FALSE(invoiceScreen()) << "the sales invoice screen was not touched";
    EXPECT_EQ(completedJobs("Fatura"), seenJobs);
}

TEST_F(BulkPrintJobTest, APrinterThatCannotBeOpenedEndsTheRunWithThePaperFormMessage) {
    ASSERT_TRUE(cups->addFilePrinter("Gecici"));
    dialogs.printChoice = PrintChoice{"Gecici", 2};
    beforeLoad = [] { cups->removePrinter("Gecici"); };
    run({"A", "5", "7"});
    EXPECT_EQ(loads, QStringList({"5"})) << "no further invoice and no further copy";
    ASSERT_EQ(dialogs.messages().size(), 2);
    const MessageRequest& m = dialogs.messages().last();
    EXPECT_EQ(m.text, "Unable to retrieve From name");
    EXPECT_EQ(m.title, "Operation halted!");
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(invoiceScreen()->invoiceScreen().number, "5") << "the end steps are not carried out";
    EXPECT_EQ(completedJobs("Fatura"), seenJobs);
    EXPECT_EQ(completedJobs("Diger"), otherJobs);
}

TEST_F(BulkPrintJobTest, AJobThePrintSystemRefusesEndsTheRunSayingWhichInvoiceAndIsNotCounted) {
    PrivateCups::run("cupsreject", {"Fatura"});
    dialogs.printChoice = PrintChoice{"Fatura", 2};
    run({"A", "5", "7"});
    EXPECT_EQ(loads, QStringList({"5"}));
    ASSERT_EQ(dialogs.messages().size(), 2);
    const MessageRequest& m = dialogs.messages().last();
    EXPECT_TRUE(m.text.startsWith("Toplu yazdırma durdu: A seri 5 numaralı fatura (kopya 1) yazdırılamadı.\n"))
        << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("Yazıcı \"Fatura\" işi kabul etmedi")) << m.text.toStdString();
    EXPECT_TRUE(m.text.endsWith("\nYazdırılan fatura sayısı: 0")) << m.text.toStdString();
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_FALSE(dialogs.texts().contains(bulktext::completed));
    expectNewInvoice();
    EXPECT_EQ(completedJobs("Fatura"), seenJobs);
}

TEST_F(BulkPrintJobTest, UnsavedLinesOnTheInvoiceScreenStayWhenTheUserKeepsThem) {
    auto* invoice = qobject_cast<SalesInvoiceScreen*>(window->openScreen(QStringLiteral("Form3")));
    ASSERT_TRUE(invoice);
    invoice->findChild<QComboBox*>(QStringLiteral("Combo2"))->setEditText(QStringLiteral("Yeni Müşteri"));
    invoice->findChild<QComboBox*>(QStringLiteral("Combo4"))->setEditText(QStringLiteral("Defter"));
    invoice->findChild<QLineEdit*>(QStringLiteral("Text9"))->setText(QStringLiteral("1"));
    invoice->findChild<QLineEdit*>(QStringLiteral("Text21"))->setText(QStringLiteral("18"));
    invoice->findChild<QLineEdit*>(QStringLiteral("Text28"))->setText(QStringLiteral("10"));
    invoice->urunekle();
    auto* grid = invoice->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(grid->model()->rowCount(), 1) << dialogs.texts().join(u'|').toStdString();
    dialogs.clear();

    dialogs.printChoice = PrintChoice{"Fatura", 1};
    dialogs.answer(MsgResult::Yes);  // the run's confirmation
    dialogs.answer(MsgResult::No);   // the invoice screen: drop the unsaved lines?
    run({"A", "5", "7"});
    const QStringList texts = dialogs.texts();
    ASSERT_EQ(texts.size(), 3) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts[0], bulktext::confirmation);
    EXPECT_TRUE(texts[1].startsWith("Ekrandaki faturanın satırları kaydedilmedi.")) << texts[1].toStdString();
    EXPECT_EQ(texts[2], "Toplu yazdırma durdu: A seri 5 numaralı fatura satış faturası ekranına yüklenemedi.\n"
                        "Yazdırılan fatura sayısı: 0");
    EXPECT_EQ(grid->model()->rowCount(), 1) << "the screen was not reset";
    EXPECT_EQ(completedJobs("Fatura"), seenJobs);
}

TEST_F(BulkPrintJobTest, InvoicesWithRowsBeyondThePaperAreNamedOnceBeforeTheRunAndNoPrintsNothing) {
    // A 8 has 30 rows from Y 7 at 0,5 cm: the "Fatura" paper holds only some of them.
    for (int k = 1; k <= 30; ++k) {
        const QByteArray code = "K" + QByteArray::number(k);
        storeLine("A", 8, {code.constData(), "18", "Kalem", "1", "Adet", "1,00", std::nullopt, "1,00", "0,18"});
    }
    dialogs.printChoice = PrintChoice{"Fatura", 1};
    dialogs.answer(MsgResult::Yes);  // the confirmation
    dialogs.answer(MsgResult::No);
    run({"A", "5", "9"});
    ASSERT_EQ(dialogs.messages().size(), 2);
    const MessageRequest asked = dialogs.messages()[1];
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(asked.noByDefault);
    const auto named = rowsNamed(asked.text, "Bazı faturaların satırları kağıda sığmıyor:\\nA seri 8 numaralı faturanın ", 30);
    ASSERT_TRUE(named) << asked.text.toStdString();
    EXPECT_EQ(named->fit + named->left, 30);
    EXPECT_GT(named->left, 0);
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_FALSE(invoiceScreen()) << "the sales invoice screen was not touched";
    EXPECT_EQ(completedJobs("Fatura"), seenJobs);

    // Yes: the whole range, asked once.
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::Yes);
    run({"A", "5", "9"});
    EXPECT_EQ(printed, QStringList({"5", "6", "7", "8", "9"}));
    ASSERT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(dialogs.messages()[1].text, asked.text);
    EXPECT_EQ(dialogs.messages()[2].text, bulktext::completed);
}
