// The invoice report in the main window, driven as a user drives it.
#include "app/register_screens.h"
#include "catalog/catalog_hooks.h"
#include "platform/database/compact_rows.h"
#include "platform/forms/field_entry.h"
#include "platform/printing/page_target.h"
#include "platform/printing/pdf_words.h"
#include "reports/invoice_report_model.h"
#include "reports/screens/invoice_report_screen.h"
#include "reports/report_fixture.h"
#include "shell/screens/main_window.h"
#include "workbook_reader.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <algorithm>

using namespace belgeon;
using belgeon::test::localeForm;
using belgeon::test::ScriptedDialogs;

namespace {

class ReportScreen : public test::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        ProgramSettings::instance().edit().amountDecimals = QStringLiteral("2");
        catalogHooks().openDocument = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        addSummary("A", 3, "15.06.1999", QStringLiteral("K2"), QStringLiteral("İPEK LTD"),
                   {localeForm("1.000,00"), localeForm("10,00"), localeForm("180,00"), std::nullopt,
                    localeForm("1.170,00")});
        addSummary("B", 1, "10.01.2001", QStringLiteral("K1"), QStringLiteral("Çınar"),
                   {localeForm("2.000,005"), localeForm("0"), localeForm("360,00"), localeForm("5,00"),
                    localeForm("2.365,01")});
        window = new MainWindow;
        registerScreens(*window);
        // The sales invoice screen's place: the report hands it the row's invoice.
        window->registerScreen(
            QStringLiteral("Form3"),
            [] {
                auto* w = new QWidget;
                new QLineEdit(w);
                return w;
            },
            ScreenKind::MaximisedChild);
        InvoiceReportScreen::openInvoice() = [this](const QString& series, const QString& number) {
            loaded << series + u'/' + number;
            window->openScreen(QStringLiteral("Form3"));
        };
        window->resize(1300, 900);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        delete window;
        InvoiceReportScreen::openInvoice() = nullptr;
        InvoiceReportScreen::printTarget() = nullptr;
        catalogHooks() = CatalogHooks{};
        ReportFixture::TearDown();
    }

    InvoiceReportScreen* openReport() {
        window->menuItem(QStringLiteral("fatura_raporlari"))->trigger();
        return qobject_cast<InvoiceReportScreen*>(window->screen(QStringLiteral("Form12")));
    }
    template <class T>
    static T* control(QWidget* s, const char* name) {
        T* c = s->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    static QStringList column(InvoiceReportScreen* s, int c) {
        QStringList out;
        for (int r = 0; r < s->model()->rowCount(); ++r) out << s->model()->text(r, c);
        return out;
    }
    static QStringList totals(InvoiceReportScreen* s) {
        QStringList out;
        for (const char* name : {"Text2", "Text3", "Text4", "Text6", "Text5"}) out << control<QLineEdit>(s, name)->text();
        return out;
    }
    static void typeInto(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
    }

    MainWindow* window = nullptr;
    QList<QUrl> opened;
    QStringList loaded;
    ScriptedDialogs dialogs;
};

}  // namespace

// The menu opens the report maximised; its first showing lists every row in
// stored order with the totals; the boxes and lists are as the screen opens.
TEST_F(ReportScreen, OpensFromTheMenuWithEveryRowAndTheTotals) {
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->objectName(), QStringLiteral("Form12"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Fatura Raporları"));
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(s->parentWidget())->isMaximized());
    EXPECT_EQ(column(s, 1), (QStringList{"3", "1"}));
    EXPECT_EQ(totals(s), (QStringList{localeForm("3.000,01"), localeForm("10,00"), localeForm("540,00"),
                                      localeForm("5,00"), localeForm("3.535,01")}));
    auto* customers = control<QComboBox>(s, "Combo1");
    QStringList entries;
    for (int i = 0; i < customers->count(); ++i) entries << customers->itemText(i);
    EXPECT_EQ(entries, (QStringList{"", "Çınar", "İPEK LTD"}));
    auto* sort = control<QComboBox>(s, "Combo2");
    EXPECT_EQ(sort->count(), 4);
    EXPECT_EQ(sort->currentText(), QStringLiteral("Tarihe Göre"));
    EXPECT_EQ(sort->itemText(3), QStringLiteral("Müşteri Adına Göre"));
    EXPECT_TRUE(control<QLineEdit>(s, "Text1(0)")->text().isEmpty());
    auto* grid = control<QTableView>(s, "DBGrid1");
    EXPECT_EQ(grid->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Genel Toplam"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Dates typed with "-" become "." dates on leaving the box; "RAPOR" lists the
// range in the chosen order; a date that does not read is refused and the
// list stays as it was.
TEST_F(ReportScreen, RaporRunsTheTypedRangeAndRefusesADateThatDoesNotRead) {
    addSummary("A", 2, "20.12.2001", QStringLiteral("K3"), QStringLiteral("Ada"), {localeForm("1,00")});
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    auto* first = control<QLineEdit>(s, "Text1(0)");
    auto* last = control<QLineEdit>(s, "Text1(1)");
    typeInto(first, QStringLiteral("01-01-1999"));
    typeInto(last, QStringLiteral("31-12-2001"));
    EXPECT_EQ(first->text(), QStringLiteral("01.01.1999"));
    control<QComboBox>(s, "Combo2")->setCurrentIndex(1);
    QTest::mouseClick(control<QPushButton>(s, "Command3"), Qt::LeftButton);
    EXPECT_EQ(last->text(), QStringLiteral("31.12.2001"));
    EXPECT_EQ(column(s, 1), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(totals(s).first(), localeForm("3.001,01"));

    typeInto(last, QStringLiteral("31.13.2001"));
    control<QComboBox>(s, "Combo1")->setEditText(QStringLiteral("çınar"));
    s->rapor();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("Son Tarih")));
    EXPECT_EQ(column(s, 1), (QStringList{"1", "2", "3"}));

    typeInto(last, QString());
    control<QComboBox>(s, "Combo2")->setEditText(QStringLiteral("kendi sıram"));
    s->rapor();
    EXPECT_EQ(column(s, 1), (QStringList{"1"}));
    EXPECT_EQ(totals(s).first(), localeForm("2.000,01"));
    EXPECT_EQ(dialogs.messages().size(), 1);
}

// Back from the sales invoice screen, where an invoice was saved, the report
// runs its query again: the list and the totals follow. A double click hands
// the row's series and number to the sales invoice screen, which shows.
TEST_F(ReportScreen, DoubleClickOpensTheRowsInvoiceAndComingBackRefreshes) {
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    auto* grid = control<QTableView>(s, "DBGrid1");
    const QPoint at = grid->visualRect(s->model()->index(1, 4)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(loaded, QStringList{"B/1"});
    QWidget* invoice = window->screen(QStringLiteral("Form3"));
    ASSERT_TRUE(invoice);
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), invoice->parentWidget());

    Database::open(dbPath).execute(
        QStringLiteral("UPDATE FATURA_OZET SET aratoplam = ?, geneltoplam = ? WHERE serino = 'B' AND faturano = 1"),
        {localeForm("2.500,00"), localeForm("2.865,00")});
    addSummary("C", 9, "01.01.2020", QStringLiteral("K9"), QStringLiteral("Yeni"), {localeForm("100,00")});
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s->parentWidget()));
    EXPECT_EQ(column(s, 1), (QStringList{"3", "1", "9"}));
    EXPECT_EQ(totals(s).first(), localeForm("3.600,00"));
    EXPECT_EQ(totals(s).last(), localeForm("4.035,00"));
}

// Coming back to the report reads its rows again without holding the rows it
// showed meanwhile: at no moment are more rows held than one set, also after
// a failed query.
TEST_F(ReportScreen, ComingBackHoldsOneSetOfRowsAtATime) {
    for (int n = 10; n < 60; ++n)
        addSummary("C", n, "01.02.2003", QStringLiteral("K%1").arg(n), QStringLiteral("Müşteri %1").arg(n),
                   {localeForm("1,00")});
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->model()->rowCount(), 52);
    auto* grid = control<QTableView>(s, "DBGrid1");
    const QPoint at = grid->visualRect(s->model()->index(0, 4)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QWidget* invoice = window->screen(QStringLiteral("Form3"));
    ASSERT_TRUE(invoice);
    ASSERT_EQ(window->mdiArea()->activeSubWindow(), invoice->parentWidget());
    addSummary("C", 99, "01.02.2003", QStringLiteral("K99"), QStringLiteral("Yeni"), {localeForm("1,00")});

    const qint64 before = CompactRows::liveRows();
    CompactRows::restartPeak();
    window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s->parentWidget()));
    EXPECT_EQ(s->model()->rowCount(), 53);
    EXPECT_EQ(CompactRows::liveRows(), before + 1);
    EXPECT_EQ(CompactRows::peakLiveRows(), before + 1);

    // "RAPOR" with a narrower range: the peak stays at the set that was shown.
    CompactRows::restartPeak();
    QLineEdit* first = control<QLineEdit>(s, "Text1(0)");
    typeInto(first, QStringLiteral("01.01.2003"));
    QTest::mouseClick(control<QPushButton>(s, "Command3"), Qt::LeftButton);
    EXPECT_EQ(s->model()->rowCount(), 51);
    EXPECT_EQ(CompactRows::peakLiveRows(), before + 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ReportScreen, ADoubleClickOnAnEmptyReportOpensNothing) {
    Database::open(dbPath).execute(QStringLiteral("DELETE FROM FATURA_OZET"));
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    auto* grid = control<QTableView>(s, "DBGrid1");
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(totals(s), (QStringList(5, localeForm("0,00"))));
}

TEST_F(ReportScreen, EscapeAndKapatClose) {
    for (int way = 0; way < 2; ++way) {
        QPointer<InvoiceReportScreen> s = openReport();
        ASSERT_TRUE(s);
        if (way == 0) {
            QTest::keyClick(control<QLineEdit>(s, "Text1(0)"), Qt::Key_Escape);
        } else {
            auto* bar = control<QWidget>(s, "Toolbar1");
            bar->findChild<QAction*>(QStringLiteral("Toolbar1_5"))->trigger();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(s.isNull()) << way;
        EXPECT_EQ(window->screen(QStringLiteral("Form12")), nullptr);
    }
}

// Not smaller than 13140 x 9300 twips with its frame; the grid and the totals
// follow the window, the title column takes the width the others leave.
TEST_F(ReportScreen, TheLayoutFollowsTheWindowDownToItsMinimum) {
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    auto* sub = qobject_cast<QMdiSubWindow*>(s->parentWidget());
    sub->showNormal();
    sub->resize(200, 150);
    EXPECT_EQ(s->size(), s->minimumSize());
    EXPECT_EQ(s->minimumSize(), QSize(forms::twips(13140 - 120), forms::twips(9300 - 600)));
    sub->resize(sub->size() + QSize(300, 200));
    const int w = forms::toTwips(s->width()) + 120, h = forms::toTwips(s->height()) + 600;
    auto* grid = control<QTableView>(s, "DBGrid1");
    EXPECT_EQ(grid->width(), forms::twips(w - 250));
    EXPECT_EQ(grid->height(), forms::twips(h - 3900));
    EXPECT_EQ(grid->columnWidth(4), forms::twips(w - 250 - 10400));
    auto* panel = control<QWidget>(s, "Picture1");
    EXPECT_EQ(panel->y(), forms::twips(h - 3900 + 2350));
    // The totals from the right, their right edges and gaps as placed, however
    // wide the boxes are for their figures.
    const char* boxes[5] = {"Text2", "Text3", "Text4", "Text6", "Text5"};
    const int gaps[4] = {1530 - 1455, 1545 - 1455, 1515 - 1455, 1515 - 1455};  // after each box, twips
    EXPECT_NEAR(control<QLineEdit>(s, "Text5")->geometry().right() + 1, forms::twips(w - 250 - 2115 + 1455), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(control<QLineEdit>(s, boxes[i + 1])->x() - control<QLineEdit>(s, boxes[i])->geometry().right() - 1,
                    forms::twips(gaps[i]), 1)
            << boxes[i];
    }
    EXPECT_GE(control<QWidget>(s, "Label10")->x(), 0);
    EXPECT_EQ(control<QWidget>(s, "Picture4")->width(), forms::twips(w - 250 - 9510));
}

// Ten years of a busy shop: each total shows whole in its box, up to 99.999.999.999,99.
TEST_F(ReportScreen, TheTotalsBoxesShowTheWholeFigure) {
    addSummary("C", 9, "15.06.2005", QStringLiteral("K3"), QStringLiteral("ÇAM"),
               {localeForm("9.371.509.995,69"), localeForm("0"), localeForm("0"), std::nullopt,
                localeForm("99.999.996.464,98")});
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    auto* sub = qobject_cast<QMdiSubWindow*>(s->parentWidget());
    sub->showNormal();
    sub->resize(200, 150);  // the smallest window
    EXPECT_EQ(totals(s)[4], localeForm("99.999.999.999,99"));
    for (const char* name : {"Text2", "Text3", "Text4", "Text6", "Text5"}) {
        auto* box = control<QLineEdit>(s, name);
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        // Qt draws a box's text 2 pixels in from its frame on either side.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(localeForm("99.999.999.999,99")), box->width() - 2 * frame - 4)
            << name;
    }
    EXPECT_GE(control<QWidget>(s, "Label10")->x(), 0);
}

// The export writes RAPOR.xlsx in the program folder from the rows and totals
// shown and opens it; when it cannot be written it says why and opens nothing.
TEST_F(ReportScreen, ExportWritesTheShownRowsAndOpensTheWorkbook) {
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    control<QComboBox>(s, "Combo1")->setEditText(QStringLiteral("ipek ltd"));
    s->rapor();
    s->excele();
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("RAPOR.xlsx"));
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    const QVariantMap cells = test::readWorkbook(path);
    EXPECT_EQ(cells.value("D3").toString(), QStringLiteral("İPEK LTD"));
    EXPECT_FALSE(cells.contains("D4"));
    EXPECT_EQ(cells.value("E5").toString(), localeForm("1.000,00"));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    QFile::remove(path);
    QDir(tmp.path()).mkdir(QStringLiteral("RAPOR.xlsx"));
    opened.clear();
    s->excele();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("RAPOR.xlsx")));
}

// A working database that cannot be opened is said once when the screen
// opens; the screen stays usable and "RAPOR" says it again.
TEST_F(ReportScreen, AMissingDatabaseIsSaidAndTheScreenStaysUsable) {
    ProgramSettings::instance().edit().databaseLocation = tmp.file(QStringLiteral("yok.mdb"));
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(s->model()->rowCount(), 0);
    s->rapor();
    EXPECT_EQ(dialogs.messages().size(), 2);
    ProgramSettings::instance().edit().databaseLocation = dbPath;
    s->rapor();
    EXPECT_EQ(s->model()->rowCount(), 2);
}

TEST_F(ReportScreen, PrintingWithoutAPrinterSaysSo) {
    InvoiceReportScreen::printTarget() = [] { return std::unique_ptr<ListPrintTarget>(); };
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    s->yazdir();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.texts().first(), QStringLiteral("Yazdırmak için bir yazıcı bulunamadı."));
}

// Printed on the whole width of A4, 0.5 cm from its top and bottom (printable
// height 28.7 cm): 46 rows fill the first page and turn it; the second holds
// the heading, the rule and the totals. Amounts that fit their columns end at
// the columns' right edges.
TEST_F(ReportScreen, ThePrintoutReadBackFromAPdf) {
    Database::open(dbPath).execute(QStringLiteral("DELETE FROM FATURA_OZET"));
    const QStringList amounts = {localeForm("1,00"), localeForm("12.345,67"), localeForm("99.999,99")};
    for (int i = 0; i < 46; ++i) {
        const QString a = amounts[i % 3];
        addSummary("A", 1000 + i, "01.02.2025", QStringLiteral("K%1").arg(i),
                   QStringLiteral("Şişli Ticaret Limited Şirketi %1").arg(i), {a, a, a, std::nullopt, a});
    }
    const QString pdf = tmp.file(QStringLiteral("rapor.pdf"));
    InvoiceReportScreen::printTarget() = [pdf] {
        return pageListTarget(PageTarget::forPdf(pdf, QPageSize(QPageSize::A4), QMarginsF(0, 0.5, 0, 0.5)));
    };
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    s->yazdir();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    QList<test::PdfPage> pages;
    const QList<test::PdfWord> words = test::pdfWords(pdf, &pages);
    ASSERT_EQ(pages.size(), 2);
    auto expectAt = [](const QList<test::PdfWord>& on, const QString& text, double x, double y) {
        const auto w = test::findWord(on, text);
        ASSERT_TRUE(w) << text.toStdString();
        EXPECT_NEAR(w->xMin, x * test::kPt, 0.8) << text.toStdString();
        EXPECT_NEAR(w->yMin, (0.5 + y) * test::kPt, 1.5) << text.toStdString();
    };
    auto rightEdge = [](const test::PdfWord& w) { return w.xMax / test::kPt; };
    for (int p = 1; p <= 2; ++p) {
        const auto page = test::wordsOnPage(words, p);
        expectAt(page, QStringLiteral("FATURA"), 9, 1);
        expectAt(page, QStringLiteral("Ünvan"), 5, 3);
        expectAt(page, QStringLiteral("Ara"), 8, 3);
        expectAt(page, QStringLiteral("Genel"), 19, 3);
    }
    const auto first = test::wordsOnPage(words, 1);
    for (int i = 0; i < 3; ++i) {
        const double y = 3.7 + 0.5 * i;
        expectAt(first, QString::number(1000 + i), 1, y);
        // Ara Toplam, İskonto, K.D.V and Genel Toplam end at 10.5, 12.5, 15.5 and 20.5.
        QList<double> rights;
        for (const auto& w : first) {
            if (w.text == amounts[i] && std::abs(w.yMin - (0.5 + y) * test::kPt) < 1.5) rights << rightEdge(w);
        }
        ASSERT_EQ(rights.size(), 4) << i;
        const double edges[] = {10.5, 12.5, 15.5, 20.5};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(rights[k], edges[k], 0.03) << amounts[i].toStdString();
    }
    expectAt(first, QStringLiteral("1045"), 1, 26.2);
    // "Şişli Ticaret Limi": the title's first 18 characters.
    expectAt(first, QStringLiteral("Şişli"), 5, 3.7);
    EXPECT_TRUE(test::findWord(first, QStringLiteral("Limi")));
    EXPECT_FALSE(test::findWord(first, QStringLiteral("Limited")));
    const auto second = test::wordsOnPage(words, 2);
    EXPECT_EQ(test::findWord(second, QStringLiteral("1000")), std::nullopt);
    expectAt(second, QStringLiteral("Rapor"), 5, 5.2);
    // 16 rows of the first amount and 15 of each other: the four totals of that
    // sum end at their columns' edges.
    QList<double> totalEnds;
    for (const auto& w : second) {
        if (w.text == localeForm("1.685.200,90")) totalEnds << rightEdge(w);
    }
    std::sort(totalEnds.begin(), totalEnds.end());
    ASSERT_EQ(totalEnds.size(), 4);
    const double totalEdges[] = {10.5, 12.5, 15.5, 20.5};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(totalEnds[k], totalEdges[k], 0.03);
    const auto special = test::findWord(second, localeForm("0,00"));
    ASSERT_TRUE(special);
    EXPECT_NEAR(rightEdge(*special), 18.5, 0.03);
}

// At three decimals each row counts once as it shows: three invoices of 1,005
// make 3,015 in every totals box and in the workbook's totals row.
TEST_F(ReportScreen, ThreeDecimalRowsAddUpAsTheyShow) {
    ProgramSettings::instance().edit().amountDecimals = QStringLiteral("3");
    for (int number = 1; number <= 3; ++number) {
        addSummary("C", number, "15.06.2005", QStringLiteral("K3"), QStringLiteral("ÇAM"),
                   {localeForm("1,005"), localeForm("0,000"), localeForm("0,181"), std::nullopt,
                    localeForm("1,186")});
    }
    InvoiceReportScreen* s = openReport();
    ASSERT_TRUE(s);
    control<QComboBox>(s, "Combo1")->setEditText(QStringLiteral("ÇAM"));
    s->rapor();
    EXPECT_EQ(column(s, 5), QStringList(3, localeForm("1,005")));
    const QStringList want = {localeForm("3,015"), localeForm("0,000"), localeForm("0,543"), localeForm("0,000"),
                              localeForm("3,558")};
    EXPECT_EQ(totals(s), want);
    s->excele();
    const QVariantMap cells = test::readWorkbook(QDir(tmp.path()).filePath(QStringLiteral("RAPOR.xlsx")));
    QStringList rows, sums;
    for (const char* cell : {"E3", "E4", "E5"}) rows << cells.value(cell).toString();
    for (const char* cell : {"E7", "F7", "G7", "H7", "I7"}) sums << cells.value(cell).toString();
    EXPECT_EQ(rows, QStringList(3, localeForm("1,005")));
    EXPECT_EQ(sums, want);
}
