// The print job of each document on the queues of a private print scheduler:
// copies, the printer by name, the paper form, the rows question, refusals and
// the end steps, and the document at its layout on the printed page; then the
// invoice's own end step, the picture mail.
#include "document_print/screens/document_print_job.h"

#include "document_print/screens/document_print_suite.h"
#include "platform/dialogs/dialogs.h"
#include "platform/printing/printers.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// `jobs` copies sent with their end steps and nothing said; none: held back,
// said once (naming the copies), the document left on its screen. The messages are cleared.
void expectPrintOutcome(const PrintOutcome& outcome, int jobs, const QStringList& steps, const QStringList& endSteps,
                        CollectedMessages& messages, const QString& copies) {
    SCOPED_TRACE(copies.toStdString());
    EXPECT_EQ(outcome.copiesPrinted, jobs);
    if (jobs > 0) {
        EXPECT_EQ(steps, endSteps);
        EXPECT_TRUE(messages.messages.isEmpty());
    } else {
        EXPECT_TRUE(outcome.heldBack);
        EXPECT_TRUE(steps.isEmpty());
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("kopya adedi %1.").arg(copies)))
            << messages.messages[0].text.toStdString();
    }
    messages.messages.clear();
}

// How each document's failures begin, and what its printed page shows of its
// fixture document beside the customer code, the title, and the first line's
// description.
template <class Document>
struct OwnFields;

template <>
struct OwnFields<InvoicePrintFixture<>> {
    static inline const QString failure = QStringLiteral("Fatura yazdırılamadı");
    // Brings the grand total onto the small paper, at (17, 12).
    static inline const char* kOntoSmallPaper = "UPDATE DIZAYN SET dikey = 17, yatay = 12 WHERE alan_adi = 'GenelToplam'";
    // The screen's time, and the grand total.
    static void expectOnPage(const QList<PdfWord>& words, QPointF corner, QTime) {
        EXPECT_TRUE(hasWordAt(words, "14:30", 18, 3, corner, kExact)) << placesOf(words, "14:30", corner).toStdString();
        const QString total = localeForm("3.125,98");
        EXPECT_TRUE(hasWordAt(words, total, 19, 12, corner, kExact, true))
            << placesOf(words, total, corner, true).toStdString();
    }
};

template <>
struct OwnFields<WaybillPrintFixture<>> {
    static inline const QString failure = QStringLiteral("İrsaliye yazdırılamadı");
    // Brings the special code onto the small paper, at (2, 12).
    static inline const char* kOntoSmallPaper = "UPDATE IRSALIYE_DIZAYN SET yatay = 12 WHERE alan_adi = 'Ozelkod'";
    // The quantity, the screen's special code, what follows the last line
    // break of the address, and the time of drawing.
    static void expectOnPage(const QList<PdfWord>& words, QPointF corner, QTime before) {
        EXPECT_TRUE(hasWordAt(words, "1.250,5", 12, 7, corner, kExact, true))
            << placesOf(words, "1.250,5", corner, true).toStdString();
        EXPECT_TRUE(hasWordAt(words, "YENİKOD", 2, 12, corner, kExact)) << placesOf(words, "YENİKOD", corner).toStdString();
        const auto address = findWord(words, "PK34710");
        ASSERT_TRUE(address) << "what follows the last line break of the address";
        EXPECT_NEAR(address->xMin - corner.x(), 8 * kPt, kExact * kPt);
        const auto clock = std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
            return QRegularExpression("^\\d\\d:\\d\\d$").match(w.text).hasMatch();
        });
        ASSERT_NE(clock, words.end());
        EXPECT_TRUE(hasWordAt(words, clock->text, 18, 3, corner, kExact)) << placesOf(words, clock->text, corner).toStdString();
        EXPECT_GE(QTime::fromString(clock->text, "hh:mm"), QTime(before.hour(), before.minute()));
    }
};

const auto* const scheduler = ::testing::AddGlobalTestEnvironment(new SharedCups([](PrivateCups& c) {
    c.addPdfFilePrinter(QStringLiteral("Fatura"));
    c.addFilePrinter(QStringLiteral("Diger"));
    // A4 printable over the whole sheet, from 5 pt, and from 1 cm (this one a default only).
    c.addPdfFilePrinter(QStringLiteral("Tam"));
    c.addPdfFilePrinter(QStringLiteral("Bes"), "5 5 590 837");
    c.addPdfFilePrinter(QStringLiteral("Genis"), "28.35 28.35 566.65 813.65");
    // Their default papers A5 and Letter, printable over the whole sheet; A4's leaves 18 and 36 pt.
    for (const char* paper : {"A5", "Letter"}) {
        c.addPdfFilePrinter(QString::fromLatin1(paper), "18 36 577 806");
        PrivateCups::run(QStringLiteral("lpadmin"), {"-p", paper, "-o", QStringLiteral("PageSize=%1").arg(paper)});
    }
    c.setDefault(QStringLiteral("Diger"));
}));

template <class Document>
class PrintJobTest : public DocumentPrintSuite<Document> {
protected:
    using Suite = DocumentPrintSuite<Document>;

    void SetUp() override {
        Suite::SetUp();
        ASSERT_TRUE(Suite::cups->setDefault(QStringLiteral("Diger")));
        print = Document::fixturePrint();
        print.yazici = QStringLiteral("Fatura");
        print.form_adi = QStringLiteral("Fatura");
        this->showOnScreen();
        this->onReset([this] { steps << "new document"; });
        DocumentPrintHooks& hooks = Document::hooks();
        hooks.printSettings = [this] { return print; };
        hooks.restoreMainWindow = [this] { steps << "main window"; };
        hooks.closePreview = [this] { steps << "preview closed"; };
    }

    PrintOutcome runJob() { return DocumentPrintJob(Document::printing(), messages).yazdir(); }
    PrintOutcome runJob(MessageSink& sink) { return DocumentPrintJob(Document::printing(), sink).yazdir(); }
    // `count` rows of one piece, codes K1 ... from the first, on the document
    // `series` `number`, which the screen then shows; row `wrapped` (from 1)
    // with a description that takes two lines at 3 cm, none when 0.
    void showRows(const QString& series, int number, int count, int wrapped = 0) {
        for (int k = 1; k <= count; ++k)
            this->storeRow(series, number, "K" + QByteArray::number(k),
                           k == wrapped ? "Uzunaciklamasatiri ikiyebolunur" : "Kalem");
        this->showOnScreen(series, QString::number(number));
        this->onReset([this] { steps << "new document"; });
    }
    // The codes K1 ... of the printed rows, in their order, and those of the first `fit`.
    static std::pair<std::string, std::string> printedAndFitting(const QList<PdfWord>& words, int fit) {
        QStringList codes, expected;
        for (const PdfWord& w : words) {
            if (QRegularExpression("^K\\d+$").match(w.text).hasMatch()) codes << w.text;
        }
        for (int k = 1; k <= fit; ++k) expected << "K" + QString::number(k);
        return {codes.join(u' ').toStdString(), expected.join(u' ').toStdString()};
    }

    PrintSettings print;
    CollectedMessages messages;
    QStringList steps;
    const QStringList endSteps = {"new document", "main window", "preview closed"};
};

TYPED_TEST_SUITE(PrintJobTest, PrintedDocuments);

}  // namespace

TYPED_TEST(PrintJobTest, EachCopyIsAJobOfOnePageOnTheNamedPaperAndTheScreenStartsANewDocument) {
    struct Case {
        const char* copies;
        int jobs;
    } cases[] = {{"3", 3}, {"", 1}, {"2,5", 2}, {"2.5", 2}, {"0", 0}, {"3abc", 3}, {"abc", 0}};
    for (const Case& c : cases) {
        this->steps.clear();
        this->print.kopya_adeti = c.copies;
        const int before = this->completedJobs("Fatura");
        const PrintOutcome outcome = this->runJob();
        EXPECT_EQ(this->completedJobs("Fatura") - before, c.jobs) << c.copies;
        expectPrintOutcome(outcome, c.jobs, this->steps, this->endSteps, this->messages, c.copies);
        if (c.jobs > 0) {
            const QString info = runTool("pdfinfo", {this->cups->pdfOutputPath("Fatura")});
            EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
            EXPECT_TRUE(info.contains("595 x 425 pts")) << info.toStdString();
        }
    }
    EXPECT_EQ(currentPrinterName(), "Fatura") << "the printer of the settings stays current";
}

// Whatever edge the queue declares (none included), and whichever queue is
// the default; on a paper the queue lacks, its default paper.
TYPED_TEST(PrintJobTest, TheDocumentLandsAtItsLayoutFromTheCornerOfThePrintableAreaOfItsQueue) {
    using Own = OwnFields<TypeParam>;
    this->exec(Own::kOntoSmallPaper);
    const QPointF fatura(PrivateCups::kFaturaLeftPt, PrivateCups::kFaturaTopPt);
    const struct Case {
        const char *queue, *paper, *byDefault;
        QPointF corner;  // pt
        const char* pageSize;
    } cases[] = {
        {"Fatura", "Fatura", "Diger", fatura, "595 x 425 pts"}, {"Tam", "A4", "Diger", {0, 0}, "595 x 842 pts"},
        {"Bes", "A4", "Diger", {5, 5}, "595 x 842 pts"},        {"Fatura", "Fatura", "Genis", fatura, "595 x 425 pts"},
        {"Letter", "YokBoyle", "Diger", {0, 0}, "612 x 792 pts"},
    };
    const struct Field {
        QString text;
        double x, y;
    } fields[] = {{"M001", 2, 1}, {"AAAAAAAAAAAAAAAAAAAA", 2, 2}, {"BBBBBBBB", 2, 2.5}, {"Kalem", 3.2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.queue << " (default " << c.byDefault << ")");
        ASSERT_TRUE(this->cups->setDefault(c.byDefault));
        this->print.yazici = c.queue;
        this->print.form_adi = c.paper;
        const QTime before = QTime::currentTime();
        this->messages.messages.clear();
        const PrintOutcome outcome = this->runJob();
        QStringList told;
        for (const auto& m : this->messages.messages) told << m.text;
        ASSERT_EQ(outcome.copiesPrinted, 1) << told.join(" | ").toStdString();
        ASSERT_TRUE(this->cups->waitUntilIdle(c.queue));
        const QString pdf = this->cups->pdfOutputPath(c.queue);
        const QString info = runTool("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(c.pageSize)) << info.toStdString();
        const QList<PdfWord> words = pdfWords(pdf);
        for (const Field& f : fields)
            EXPECT_TRUE(hasWordAt(words, f.text, f.x, f.y, c.corner, kExact)) << placesOf(words, f.text, c.corner).toStdString();
        Own::expectOnPage(words, c.corner, before);
    }
}

// Rows from line start 6,00 at 0,50 on the "Fatura" paper (14,14 cm printable):
// 16 reach it whole. Yes prints those and nothing beyond them, in every copy.
TYPED_TEST(PrintJobTest, YesToTheRowsQuestionPrintsExactlyTheRowsItCounted) {
    this->setLayout(numberedLayout({{"MusteriKodu", 2, 1, {}}, {"UrunKodu", 0.5, 6, {}}, {"UrunAciklamasi", 3.2, 6, 3},
                                    {"Miktar", 8, 6, {}}}));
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
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, row " << c.wrapped << " wrapped, default " << c.byDefault);
        ASSERT_TRUE(this->cups->setDefault(c.byDefault));
        this->showRows("C", ++number, c.lines, c.wrapped);
        this->print.kopya_adeti = c.copies;
        dialogs.clear();
        const int before = this->completedJobs("Fatura");
        EXPECT_EQ(this->runJob(boxes).copiesPrinted, QString(c.copies).toInt());
        EXPECT_EQ(this->completedJobs("Fatura") - before, QString(c.copies).toInt());
        if (c.fit < c.lines) {
            ASSERT_EQ(dialogs.messages().size(), 1);
            const auto named = rowsNamed(dialogs.messages()[0].text, "Bu belgenin ", c.lines);
            ASSERT_TRUE(named) << dialogs.messages()[0].text.toStdString();
            EXPECT_EQ(named->fit, c.fit);
        } else {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        }
        const QList<PdfWord> words = pdfWordsBelowThePage(this->cups->pdfOutputPath("Fatura"));
        for (const PdfWord& w : words) {
            EXPECT_LE(w.yMax, PrivateCups::kFaturaHeightPt - PrivateCups::kFaturaBottomPt)
                << w.text.toStdString() << " below the printable area";
        }
        const auto [printed, fitting] = this->printedAndFitting(words, c.fit);
        EXPECT_EQ(printed, fitting);
        EXPECT_EQ(findWord(words, "ikiyebolunur").has_value(), c.wrapped && c.wrapped <= c.fit);
    }
}

// Rows beyond the A4 paper, from line start 10,5 at 0,5: No sends nothing and
// leaves the document on its screen; Yes prints one page with the rows that
// fit; a document whose rows all fit (13 stand above the invoice's subtotal at
// 17 cm) asks nothing.
TYPED_TEST(PrintJobTest, LinesBeyondThePaperAreAskedAboutBeforePaperAndNoPrintsNothing) {
    this->setLayout(TypeParam::fixtureLayout());  // on A4 the fixture's own places, its foot included
    const LayoutConfiguration& layout = layoutConfiguration(TypeParam::printing().layoutKind());
    this->exec(QStringLiteral("UPDATE %1 SET yatay = 10.5 WHERE alan_adi IN ('%2')")
                   .arg(layout.layoutTable, layout.lineKeys.join(QStringLiteral("', '"))));
    // The invoice's special code stands 0,7 cm after the code: with the gap a column keeps before
    // the next, "K10" would go on below in the code's column. It is taken off the rows here.
    if (layout.lineKeys.contains(QStringLiteral("Ozelkod")))
        this->exec(QStringLiteral("UPDATE %1 SET dikey = 0 WHERE alan_adi = 'Ozelkod'").arg(layout.layoutTable));
    for (int k = 1; k <= 13; ++k) this->storeRow("D", 9, "K" + QByteArray::number(k), "Kalem");
    this->showRows("C", 9, 60);
    this->print.form_adi = QStringLiteral("A4");
    ScriptedDialogs dialogs;
    DialogMessageSink boxes;

    // No: nothing reaches the print system, the document stays on its screen.
    const int before = this->completedJobs("Fatura");
    dialogs.answer(MsgResult::No);
    PrintOutcome outcome = this->runJob(boxes);
    EXPECT_TRUE(outcome.heldBack);
    EXPECT_EQ(this->completedJobs("Fatura"), before);
    EXPECT_TRUE(this->steps.isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest asked = dialogs.messages()[0];
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(asked.noByDefault);
    const auto named = rowsNamed(asked.text, "Bu belgenin ", 60);
    ASSERT_TRUE(named) << asked.text.toStdString();
    const int fit = named->fit;
    EXPECT_EQ(fit + named->left, 60);
    EXPECT_GT(named->left, 0);

    // Yes: one page with the rows that fit, whole, in their order, and nothing drawn below them.
    dialogs.clear();
    dialogs.answer(MsgResult::Yes);
    outcome = this->runJob(boxes);
    EXPECT_EQ(outcome.copiesPrinted, 1);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(this->steps, this->endSteps);
    ASSERT_TRUE(this->cups->waitUntilIdle("Fatura"));
    QList<PdfPage> pages;
    pdfWords(this->cups->pdfOutputPath("Fatura"), &pages);
    ASSERT_EQ(pages.size(), 1);
    const auto [printed, fitting] = this->printedAndFitting(pdfWordsBelowThePage(this->cups->pdfOutputPath("Fatura")), fit);
    EXPECT_EQ(printed, fitting);

    // A document whose rows all fit asks nothing.
    dialogs.clear();
    this->steps.clear();
    this->showOnScreen("D", "9");
    this->onReset([this] { this->steps << "new document"; });
    outcome = this->runJob(boxes);
    EXPECT_EQ(outcome.copiesPrinted, 1);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(this->steps, this->endSteps);
}

// A paper form the queue lacks, or none: the document goes out on the paper the
// queue holds by default (A5, 21 cm printable), from the corner of its
// printable area, and the rows question counts the rows that fit there: of 40
// from line start 6,00 at 0,50, 30 (on the queue's A4, 27,16 cm, all would).
TYPED_TEST(PrintJobTest, WithoutItsPaperFormTheDocumentGoesOutOnTheQueuesDefaultPaper) {
    this->setLayout(numberedLayout({{"MusteriKodu", 2, 1, {}}, {"UrunKodu", 0.5, 6, {}}, {"Miktar", 8, 6, {}}}));
    this->showRows("C", 1, 40);
    this->print.yazici = QStringLiteral("A5");
    ScriptedDialogs dialogs;  // answers Yes
    DialogMessageSink boxes;
    for (const char* form : {"YokBoyle", ""}) {
        SCOPED_TRACE(testing::Message() << "form \"" << form << "\"");
        this->print.form_adi = QString::fromUtf8(form);
        dialogs.clear();
        EXPECT_EQ(this->runJob(boxes).copiesPrinted, 1);
        ASSERT_EQ(dialogs.messages().size(), 1);
        const auto named = rowsNamed(dialogs.messages()[0].text, "Bu belgenin ", 40);
        ASSERT_TRUE(named) << dialogs.messages()[0].text.toStdString();
        EXPECT_EQ(named->fit, 30);
        ASSERT_TRUE(this->cups->waitUntilIdle("A5")) << this->cups->log().toStdString();
        const QString pdf = this->cups->pdfOutputPath("A5");
        const QString info = runTool("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+421 x 595 pts"))) << info.toStdString();
        const QList<PdfWord> words = pdfWords(pdf);
        // The driver rounds A5 up to 421 pt (A5 is 419,5): the print system centres the page on it.
        EXPECT_TRUE(hasWordAt(words, "M001", 2, 1, {0, 0}, 0.03)) << placesOf(words, "M001", {0, 0}).toStdString();
        const auto [printed, fitting] = this->printedAndFitting(words, 30);
        EXPECT_EQ(printed, fitting);
    }
}

TYPED_TEST(PrintJobTest, ThePrintFontReachesThePageAndASizeThatIsNoNumberKeepsThePrintersOwn) {
    struct Case {
        const char* size;
        double points;
    } cases[] = {{"9", 9}, {"14", 14}, {"büyük", 8}};
    // Yes: at 14 pt the fixture's dates at X 18 cm would pass the paper's right edge, and are left off whole.
    ScriptedDialogs dialogs;
    DialogMessageSink boxes;
    for (const Case& c : cases) {
        this->print.yazitipi = "Liberation Serif";
        this->print.yaziboyutu = c.size;
        ASSERT_EQ(this->runJob(boxes).copiesPrinted, 1);
        ASSERT_TRUE(this->cups->waitUntilIdle("Fatura"));
        const auto m = findWord(pdfWords(this->cups->pdfOutputPath("Fatura")), "M001");
        ASSERT_TRUE(m) << c.size;
        auto measure = PageTarget::forPdf(this->folder.file("olcu.pdf"), QPageSize(QPageSize::A4));
        measure->setFont("Liberation Serif", c.points);
        EXPECT_NEAR((m->xMax - m->xMin) / kPt, measure->textWidth("M001"), kNear) << c.size;
    }
}

TYPED_TEST(PrintJobTest, APrinterNameInOtherLetterCaseLeavesTheCurrentPrinter) {
    for (const char* name : {"fatura", "Yok Böyle", ""}) {
        this->print.yazici = name;
        const int fatura = this->completedJobs("Fatura"), diger = this->completedJobs("Diger");
        EXPECT_EQ(this->runJob().copiesPrinted, 1) << name;
        EXPECT_EQ(this->completedJobs("Fatura"), fatura) << name;
        EXPECT_EQ(this->completedJobs("Diger"), diger + 1) << name;
    }
}

TYPED_TEST(PrintJobTest, APaperFormThatCannotBeSelectedIsToldOncePerCopyAndTheEndStepsStillRun) {
    ASSERT_TRUE(this->cups->addFilePrinter("Gecici"));
    ASSERT_TRUE(selectPrinter("Gecici"));
    ASSERT_TRUE(this->cups->removePrinter("Gecici"));
    this->print.yazici = "Gecici";
    for (const int copies : {2, 3}) {
        this->print.kopya_adeti = QString::number(copies);
        this->messages.messages.clear();
        this->steps.clear();
        const int fatura = this->completedJobs("Fatura"), diger = this->completedJobs("Diger");
        EXPECT_EQ(this->runJob().copiesPrinted, 0);
        ASSERT_EQ(this->messages.messages.size(), copies);
        for (const auto& m : this->messages.messages) {
            EXPECT_EQ(m.text, "Unable to retrieve From name");
            EXPECT_EQ(m.title, "Operation halted!");
        }
        EXPECT_EQ(this->completedJobs("Fatura"), fatura);
        EXPECT_EQ(this->completedJobs("Diger"), diger);
        EXPECT_EQ(this->steps, this->endSteps);
    }
}

TYPED_TEST(PrintJobTest, AJobThePrintSystemRefusesOrDataThatCannotBeReadIsToldOnceAndNothingIsSent) {
    struct Case {
        const char* what;
        std::function<void()> breakIt, mendIt;
        QString begins;    // how the message begins, after the document's failure
        QString contains;  // and what it says besides
    } cases[] = {
        {"refused", [] { PrivateCups::run("cupsreject", {"Fatura"}); }, [] { PrivateCups::run("cupsaccept", {"Fatura"}); },
         " (yazıcı: Fatura).\n", "kabul etmedi"},
        {"no database", [this] { this->exec("UPDATE AYARLAR SET veritabani = 'YOK.MDB' WHERE id = 1"); },
         [this] { this->exec("UPDATE AYARLAR SET veritabani = 'FATURA.MDB' WHERE id = 1"); }, ": ", ""},
    };
    for (const Case& c : cases) {
        this->messages.messages.clear();
        this->steps.clear();
        ProgramSettings::instance().unload();
        this->print.kopya_adeti = "2";
        const int before = this->completedJobs("Fatura");
        c.breakIt();
        ProgramSettings::instance().unload();
        const PrintOutcome outcome = this->runJob();
        c.mendIt();
        EXPECT_EQ(outcome.copiesPrinted, 0) << c.what;
        EXPECT_EQ(this->completedJobs("Fatura"), before) << c.what;
        ASSERT_EQ(this->messages.messages.size(), 1) << c.what;
        const QString text = this->messages.messages.first().text;
        EXPECT_TRUE(text.startsWith(OwnFields<TypeParam>::failure + c.begins)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.contains)) << text.toStdString();
        EXPECT_EQ(this->steps, this->endSteps) << c.what;
    }
}

using InvoicePrintJobTest = PrintJobTest<InvoicePrintFixture<>>;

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
