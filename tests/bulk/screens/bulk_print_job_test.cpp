// Bulk printing as the program wires it into the main window, on the queues of
// a private print scheduler: each stored invoice of the range printed as a job
// of one page with the totals the sales invoice screen shows of it, the range
// once per copy, the sales invoice screen left as it is; the print dialog, a
// printer that vanishes, a job refused.
#include "bulk/screens/bulk_print_screen.h"

#include "app/register_screens.h"
#include "bulk/bulk_print_range.h"
#include "db/schema.h"
#include "file_faults.h"
#include "invoice/screens/sales_invoice_screen.h"
#include "invoice_print/invoice_print_fixture.h"
#include "layout/layout_file.h"
#include "layout/render_layout.h"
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

// The scripted dialogs, with a step run once the print dialog is answered.
class PrintRunDialogs : public ScriptedDialogs {
public:
    std::function<void()> afterPrintDialog;
    bool choosePrinter(QWidget* asker, PrintChoice& choice) override {
        const bool chosen = ScriptedDialogs::choosePrinter(asker, choice);
        if (afterPrintDialog) afterPrintDialog();
        return chosen;
    }
};

// A queue the run prints on, its paper and the corner of its printable area.
struct Sheet {
    QString queue = QStringLiteral("Fatura");
    QString pageSize = QStringLiteral("595 x 425 pts");
    QPointF corner{PrivateCups::kFaturaLeftPt, PrivateCups::kFaturaTopPt};
};

class BulkPrintJobTest : public CupsSuite<InvoicePrintFixture<>> {
protected:
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addPdfFilePrinter(QStringLiteral("Fatura"));
            c.addFilePrinter(QStringLiteral("Diger"));
            // A4 printable over the whole sheet and from 5 pt.
            c.addPdfFilePrinter(QStringLiteral("Tam"));
            c.addPdfFilePrinter(QStringLiteral("Bes"), "5 5 590 837");
            // Its default paper Letter, whose printable area is the whole sheet; A4's leaves 18 and 36 pt.
            c.addPdfFilePrinter(QStringLiteral("Letter"), "18 36 577 806");
            PrivateCups::run(QStringLiteral("lpadmin"), {"-p", "Letter", "-o", "PageSize=Letter"});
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
        exec("UPDATE DIZAYN SET yatay = 12.5 WHERE alan_adi = 'Yaziyla'");
        exec("UPDATE DIZAYN SET yatay = 13 WHERE alan_adi = 'Dipnot1'");
        exec("UPDATE DIZAYN SET dikey = 8, yatay = 13 WHERE alan_adi = 'Dipnot2'");
        exec("UPDATE DIZAYN SET yatay = 13.5 WHERE alan_adi = 'GenelNot'");
        // The other totals, below it, are taken off the layout: the page would leave them off and ask.
        exec("UPDATE DIZAYN SET dikey = 0 WHERE yatay >= 14");
        // Its printable area is 19,9 cm wide: the expense's amount ends inside it.
        exec("UPDATE DIZAYN SET dikey = 17.5 WHERE alan_adi = 'Masraf'");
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
        seenJobs = completedJobs("Fatura");
        otherJobs = completedJobs("Diger");
    }
    void TearDown() override {
        delete window;
        LivePrintSettings::invoice().unload();
        PrivateCups::run("cupsaccept", {"Fatura"});
        CupsSuite::TearDown();
    }

    // The word starting (or with `rightEnd` ending) at (x, y) cm of the printable area.
    static std::optional<QString> wordAt(const QList<PdfWord>& words, const Sheet& sheet, double x, double y,
                                         bool rightEnd = false) {
        for (const PdfWord& w : words) {
            if (hasWordAt({w}, w.text, x, y, sheet.corner, kExact, rightEnd)) return w.text;
        }
        return std::nullopt;
    }

    // What a run left on the sheet's queue: how many jobs it completed, and
    // the last one's invoice number and grand total (a page of the sheet's
    // paper each).
    struct Printed {
        int jobs = 0;
        QString lastNumber, lastGrandTotal;
    };
    Printed run(const BulkPrintRequest& request, const Sheet& sheet = {}) {
        auto* screen = qobject_cast<BulkPrintScreen*>(window->openScreen(QStringLiteral("Form31")));
        EXPECT_TRUE(screen);
        if (!screen) return {};
        const bool fatura = sheet.queue == QStringLiteral("Fatura");
        const int before = fatura ? seenJobs : completedJobs(sheet.queue);
        screen->setRequest(request);
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        EXPECT_EQ(screen->request(), request) << "the boxes stay as they were";
        Printed out;
        const int done = completedJobs(sheet.queue);
        out.jobs = done - before;
        if (fatura) seenJobs = done;
        if (out.jobs == 0) return out;
        const QString pdf = cups->pdfOutputPath(sheet.queue);
        const QString info = runTool("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(sheet.pageSize)) << info.toStdString();
        const QList<PdfWord> words = pdfWords(pdf);
        out.lastNumber = wordAt(words, sheet, 18, 1).value_or("?");
        out.lastGrandTotal = wordAt(words, sheet, 19, 12, true).value_or("?");
        return out;
    }

    SalesInvoiceScreen* invoiceScreen() const {
        return qobject_cast<SalesInvoiceScreen*>(window->screen(QStringLiteral("Form3")));
    }
    SalesInvoiceScreen* openInvoiceScreen() const {
        return qobject_cast<SalesInvoiceScreen*>(window->openScreen(QStringLiteral("Form3")));
    }

    MainWindow* window = nullptr;
    PrintRunDialogs dialogs;
    int seenJobs = 0, otherJobs = 0;
};

}  // namespace

TEST_F(BulkPrintJobTest, EveryStoredInvoiceOfTheRangeIsAJobOfOnePageAndTheRangeIsPrintedOncePerCopy) {
    struct Case {
        BulkPrintRequest request;
        int copies;
        int jobs;
        QString last;
    } cases[] = {
        {{"A", "5", "7"}, 2, 6, "7"},
        {{"A", "6", "9"}, 1, 3, "9"},  // no invoice 8
        {{"a", "6", "6"}, 1, 1, "6"},
        {{"A", "20", "30"}, 1, 0, {}},
    };
    for (const Case& c : cases) {
        const std::string what = (c.request.firstNumber + "-" + c.request.lastNumber).toStdString();
        dialogs.clear();
        dialogs.printDialogsShown.clear();
        dialogs.printChoice = PrintChoice{"Fatura", c.copies};
        const Printed printed = run(c.request);
        EXPECT_EQ(printed.jobs, c.jobs) << what;
        EXPECT_EQ(printed.lastNumber, c.last) << what;
        EXPECT_EQ(dialogs.texts(), QStringList({bulktext::confirmation, bulktext::completed})) << what;
        ASSERT_EQ(dialogs.printDialogsShown.size(), 1) << what;
        EXPECT_EQ(currentPrinterName(), "Fatura") << "the chosen printer stays the program's";
    }
    EXPECT_EQ(completedJobs("Diger"), otherJobs) << "nothing on the printer of the print settings";
    EXPECT_FALSE(invoiceScreen()) << "the sales invoice screen is not needed";
}

// Whatever edge the queue declares, none included.
TEST_F(BulkPrintJobTest, ThePageLandsAtItsLayoutFromTheCornerOfThePrintableAreaOfTheChosenQueue) {
    const struct Case {
        const char* paper;
        Sheet sheet;
    } cases[] = {
        {"Fatura", {}},
        {"A4", {"Tam", "595 x 842 pts", {0, 0}}},
        {"A4", {"Bes", "595 x 842 pts", {5, 5}}},
        {"YokBoyle", {"Letter", "612 x 792 pts", {0, 0}}},  // a paper the queue lacks: its default paper
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet.queue.toStdString());
        exec("UPDATE AYARLAR SET form_adi = ? WHERE id = 1", {c.paper});
        LivePrintSettings::invoice().unload();
        dialogs.printChoice = PrintChoice{c.sheet.queue, 1};
        const Printed printed = run({"A", "6", "6"}, c.sheet);
        ASSERT_EQ(printed.jobs, 1);
        // The invoice number at (18, 1) and the grand total ending at 19 on 12.
        EXPECT_EQ(printed.lastNumber, "6");
        EXPECT_NE(printed.lastGrandTotal, "?");
        const QList<PdfWord> words = pdfWords(cups->pdfOutputPath(c.sheet.queue));
        EXPECT_TRUE(hasWordAt(words, "Kalem", 3.2, 7, c.sheet.corner, kExact))
            << placesOf(words, "Kalem", c.sheet.corner).toStdString();
    }
}

// The page's totals are those the sales invoice screen shows of the invoice.
TEST_F(BulkPrintJobTest, ThePageShowsTheTotalsOfTheSalesInvoiceScreen) {
    dialogs.printChoice = PrintChoice{"Fatura", 1};
    for (const char* number : {"5", "6", "7", "9"}) {
        const Printed printed = run({"A", number, number});
        ASSERT_EQ(printed.jobs, 1) << number;
        EXPECT_EQ(printed.lastNumber, number);
        SalesInvoiceScreen* screen = openInvoiceScreen();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->faturabul("A", number)) << number;
        const QString shown = screen->invoiceScreen().totals.grandTotal;
        EXPECT_FALSE(shown.isEmpty()) << number;
        EXPECT_EQ(printed.lastGrandTotal, shown) << number;
    }
}

// A header typed on the sales invoice screen, and lines added there, stay as
// they are through a bulk print; nothing is asked of them.
TEST_F(BulkPrintJobTest, TheSalesInvoiceScreenKeepsWhatWasTypedOnIt) {
    struct Case {
        const char* what;
        bool withLine;
    } cases[] = {{"header only", false}, {"header and an unsaved line", true}};
    for (const Case& c : cases) {
        SalesInvoiceScreen* invoice = openInvoiceScreen();
        ASSERT_TRUE(invoice) << c.what;
        invoice->findChild<QComboBox*>(QStringLiteral("Combo2"))->setEditText(QStringLiteral("Yeni Müşteri"));
        invoice->findChild<QLineEdit*>(QStringLiteral("Text18"))->setText(QStringLiteral("9876543210"));
        if (c.withLine) {
            invoice->findChild<QComboBox*>(QStringLiteral("Combo4"))->setEditText(QStringLiteral("Defter"));
            invoice->findChild<QLineEdit*>(QStringLiteral("Text9"))->setText(QStringLiteral("1"));
            invoice->findChild<QLineEdit*>(QStringLiteral("Text21"))->setText(QStringLiteral("18"));
            invoice->findChild<QLineEdit*>(QStringLiteral("Text28"))->setText(QStringLiteral("10"));
            invoice->urunekle();
        }
        auto* grid = invoice->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        const int lines = c.withLine ? 1 : 0;
        ASSERT_EQ(grid->model()->rowCount(), lines) << c.what << ": " << dialogs.texts().join(u'|').toStdString();
        const InvoiceScreen before = invoice->invoiceScreen();

        dialogs.clear();
        dialogs.printChoice = PrintChoice{"Fatura", 1};
        EXPECT_EQ(run({"A", "5", "7"}).jobs, 3) << c.what;
        EXPECT_EQ(dialogs.texts(), QStringList({bulktext::confirmation, bulktext::completed})) << c.what;
        ASSERT_EQ(invoiceScreen(), invoice) << c.what;
        const InvoiceScreen after = invoice->invoiceScreen();
        EXPECT_EQ(after.customerTitle, "Yeni Müşteri") << c.what;
        EXPECT_EQ(after.taxNumber, "9876543210") << c.what;
        EXPECT_EQ(after.series, before.series) << c.what;
        EXPECT_EQ(after.number, before.number) << c.what;
        EXPECT_EQ(after.totals, before.totals) << c.what;
        EXPECT_TRUE(invoice->findChild<QLineEdit*>(QStringLiteral("Text12"))->isEnabled()) << c.what;
        EXPECT_EQ(grid->model()->rowCount(), lines) << c.what;
        invoice->close();
    }
}

TEST_F(BulkPrintJobTest, ThePrintDialogOffersTheCurrentPrinterAndItsCancelPrintsNothing) {
    run({"A", "5", "7"});
    ASSERT_EQ(dialogs.printDialogsShown.size(), 1);
    // The live print settings were loaded first, which made their printer current.
    EXPECT_EQ(dialogs.printDialogsShown.first().printerName, "Diger");
    EXPECT_EQ(dialogs.printDialogsShown.first().copies, 1);
    EXPECT_EQ(dialogs.texts(), QStringList({bulktext::confirmation}));
    EXPECT_EQ(completedJobs("Fatura"), seenJobs);
}

TEST_F(BulkPrintJobTest, APrinterThatCannotBeOpenedEndsTheRunWithThePaperFormMessage) {
    ASSERT_TRUE(cups->addFilePrinter("Gecici"));
    dialogs.printChoice = PrintChoice{"Gecici", 2};
    dialogs.afterPrintDialog = [] { cups->removePrinter("Gecici"); };
    run({"A", "5", "7"});
    ASSERT_EQ(dialogs.messages().size(), 2) << "no further invoice and no further copy";
    const MessageRequest& m = dialogs.messages().last();
    EXPECT_EQ(m.text, "Unable to retrieve From name");
    EXPECT_EQ(m.title, "Operation halted!");
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(completedJobs("Fatura"), seenJobs);
    EXPECT_EQ(completedJobs("Diger"), otherJobs);
}

TEST_F(BulkPrintJobTest, AJobThePrintSystemRefusesEndsTheRunSayingWhichInvoiceAndIsNotCounted) {
    PrivateCups::run("cupsreject", {"Fatura"});
    dialogs.printChoice = PrintChoice{"Fatura", 2};
    run({"A", "5", "7"});
    ASSERT_EQ(dialogs.messages().size(), 2);
    const MessageRequest& m = dialogs.messages().last();
    EXPECT_TRUE(m.text.startsWith("Toplu yazdırma durdu: A seri 5 numaralı fatura (kopya 1) yazdırılamadı.\n"))
        << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("Yazıcı \"Fatura\" işi kabul etmedi")) << m.text.toStdString();
    EXPECT_TRUE(m.text.endsWith("\nYazdırılan fatura sayısı: 0")) << m.text.toStdString();
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_FALSE(dialogs.texts().contains(bulktext::completed));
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
    EXPECT_EQ(run({"A", "5", "9"}).jobs, 0);
    ASSERT_EQ(dialogs.messages().size(), 2);
    const MessageRequest asked = dialogs.messages()[1];
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(asked.noByDefault);
    const auto named = rowsNamed(asked.text, "Bazı faturalar kağıda sığmıyor:\\nA seri 8 numaralı faturanın ", 30);
    ASSERT_TRUE(named) << asked.text.toStdString();
    EXPECT_EQ(named->fit + named->left, 30);
    EXPECT_GT(named->left, 0);

    // Yes: the whole range, asked once.
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::Yes);
    const Printed printed = run({"A", "5", "9"});
    EXPECT_EQ(printed.jobs, 5);
    EXPECT_EQ(printed.lastNumber, "9");
    ASSERT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(dialogs.messages()[1].text, asked.text);
    EXPECT_EQ(dialogs.messages()[2].text, bulktext::completed);

    // A 8's page holds exactly the rows the question counted, and nothing below them.
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    dialogs.answer(MsgResult::Yes);
    ASSERT_EQ(run({"A", "8", "8"}).jobs, 1);
    QStringList codes, expected;
    for (const PdfWord& w : pdfWordsBelowThePage(cups->pdfOutputPath("Fatura"))) {
        if (QRegularExpression("^K\\d+$").match(w.text).hasMatch()) codes << w.text;
    }
    for (int k = 1; k <= named->fit; ++k) expected << "K" + QString::number(k);
    EXPECT_EQ(codes.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// An invoice of the range gone since its numbers were read is not printed, and named.
TEST_F(BulkPrintJobTest, AnInvoiceOfTheRangeThatIsGoneIsNamedAtTheEnd) {
    dialogs.printChoice = PrintChoice{"Fatura", 1};
    // Deleted as the run comes to read it, after the range's numbers were read.
    Database::preparedHook() = [this](const QString& sql, const QVariantList& params) {
        if (!sql.startsWith(QLatin1String("SELECT * FROM FATURALAR WHERE")) || !params.contains(6)) return;
        Database::preparedHook() = nullptr;
        exec("DELETE FROM FATURALAR WHERE Serino = 'A' AND FATURANO = 6");
    };
    const int jobs = run({"A", "5", "7"}).jobs;
    Database::preparedHook() = nullptr;
    EXPECT_EQ(jobs, 2);
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().last().text.toStdString(),
              (bulktext::completed + QStringLiteral("\nBulunamadığı için yazdırılmayan: A seri 6 numaralı fatura."))
                  .toStdString());
    EXPECT_EQ(dialogs.messages().last().icon, MsgIcon::Exclamation);
}

// A database of the build before that could not take its fields (read-only):
// read as it is, the fields it lacks empty, and its invoices printed.
TEST_F(BulkPrintJobTest, AnOlderDatabaseThatCouldNotBeBroughtUpToDatePrintsItsInvoices) {
    {
        Database db = Database::open(dbPath);
        for (const NeededField& n : fieldsNeededAtStart()) db.dropField(n.table, n.field.name);
    }
    PermissionsApply permissions;
    ASSERT_TRUE(permissions.ok());
    ASSERT_TRUE(QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    dialogs.printChoice = PrintChoice{"Fatura", 1};
    const Printed printed = run({"A", "5", "7"});
    EXPECT_EQ(printed.jobs, 3);
    EXPECT_EQ(printed.lastNumber, "7");
    ASSERT_GE(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().last().text, bulktext::completed);
    QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Each page of the run is planned once, on the chosen printer: the plan the
// question reads is the plan printed, every copy of it; an invoice is asked
// about once for what it leaves off, whatever the copy.
TEST_F(BulkPrintJobTest, EachPageIsPlannedOnceAndPrintedFromThePlanItsQuestionRead) {
    for (int k = 1; k <= 30; ++k) {
        const QByteArray code = "K" + QByteArray::number(k);
        storeLine("A", 8, {code.constData(), "18", "Kalem", "1", "Adet", "1,00", std::nullopt, "1,00", "0,18"});
    }
    dialogs.printChoice = PrintChoice{"Fatura", 2};
    const int planned = pagesPlanned();
    const Printed printed = run({"A", "5", "9"});
    EXPECT_EQ(printed.jobs, 10);
    EXPECT_EQ(pagesPlanned() - planned, 10) << "one plan for each page printed, none for the question alone";
    const QStringList asked = dialogs.texts().filter(QStringLiteral("kağıda sığmıyor"));
    ASSERT_EQ(asked.size(), 1) << dialogs.texts().join(u'|').toStdString();
    const auto named = rowsNamed(asked[0], "Bazı faturalar kağıda sığmıyor:\\nA seri 8 numaralı faturanın ", 30);
    ASSERT_TRUE(named) << asked[0].toStdString();
    EXPECT_EQ(dialogs.texts().last(), bulktext::completed);
}

// A run holds only a few pages planned ahead of the paper: the pages after
// them are asked about when they come, once those before went out; No there
// ends the run, saying what was printed.
TEST_F(BulkPrintJobTest, PagesFurtherOnAreAskedAboutWhenTheyComeAndNoThereEndsTheRun) {
    for (int n = 10; n <= 31; ++n) storeRow("A", n, "U" + QByteArray::number(n), "Kalem");
    for (int k = 1; k <= 30; ++k) storeRow("A", 32, "K" + QByteArray::number(k), "Kalem");
    dialogs.printChoice = PrintChoice{"Fatura", 1};
    dialogs.answer(MsgResult::Yes);  // the confirmation
    dialogs.answer(MsgResult::No);   // the rows of A 32
    const Printed printed = run({"A", "10", "32"});
    EXPECT_EQ(printed.jobs, 20) << dialogs.texts().join(u'|').toStdString();
    ASSERT_EQ(dialogs.messages().size(), 3) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(rowsNamed(dialogs.messages()[1].text, "Bazı faturalar kağıda sığmıyor:\\nA seri 32 numaralı faturanın ", 30))
        << dialogs.messages()[1].text.toStdString();
    const MessageRequest& told = dialogs.messages()[2];
    EXPECT_EQ(told.text.toStdString(), "Toplu yazdırma durdu: A seri 30 numaralı fatura (kopya 1) ve sonrası yazdırılmadı.\n"
                                       "Yazdırılan fatura sayısı: 20");
    EXPECT_EQ(told.icon, MsgIcon::Exclamation);
}
