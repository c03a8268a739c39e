/*
 * Tests the customer and product list screens, built directly over the fixture's database: their
 * names and titles, the order of the rows before and after a re-sort, the workbook the export
 * writes, and what is said and opened when the export is interrupted or fails. A ListScreenTest
 * replaces the hook that opens documents with one that only records the URL, so each test checks
 * which workbook the screen asked to open without anything being launched. A test reads the grid
 * through the screen's model by field name, so the checks follow the model's row order rather than
 * the view's.
 */
#include "catalog/screens/catalog_list_screen.h"
#include "catalog/record_table_model.h"
#include "catalog/catalog_fixture.h"
#include "platform/forms/long_run.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using namespace belgeon;
using belgeon::test::CatalogFixture;
using belgeon::test::readWorkbook;
using belgeon::test::ScriptedDialogs;

namespace {

class ListScreenTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        // The hook returns true and records the URL, so the screen treats each open as a success
        // and the test sees exactly which files were asked for and in what order.
        catalogHooks().openDocument = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
    static QStringList column(CatalogListScreen& s, const QString& field) {
        QStringList out;
        // Walks the model's rows in order and takes each row's text for the named field, so the
        // list mirrors the grid's current sort.
        for (int i = 0; i < s.model()->rowCount(); ++i) out << s.model()->text(i, field);
        return out;
    }
    QList<QUrl> opened;
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(ListScreenTest, OpensSortedByCodeAndSortsByTitle) {
    addCustomer(QStringLiteral("C"), QStringLiteral("İnci"));
    addCustomer(QStringLiteral("a"), QStringLiteral("Ilgaz"));
    addCustomer(QStringLiteral("Ç"), QStringLiteral("ceviz"));
    CatalogListScreen s(ListKind::Customers);
    EXPECT_EQ(s.objectName(), QStringLiteral("Form21"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Müşteri Listesi"));
    auto* sort = s.findChild<QComboBox*>(QStringLiteral("Combo1"));
    // No sort is chosen when the screen opens (index -1), yet the rows below already come sorted
    // by code.
    EXPECT_EQ(sort->currentIndex(), -1);
    EXPECT_EQ(sort->count(), 2);
    auto* grid = s.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("MÜSTERİ KODU"));
    // The expected order a, C, Ç shows that the lower-case "a" sorts before "C", and that "Ç"
    // sorts after "C" rather than at the end of the alphabet.
    EXPECT_EQ(column(s, QStringLiteral("KODU")), (QStringList{"a", "C", "Ç"}));
    s.sortBy(1);
    // Sorting by the second entry orders the rows by title: "ceviz", "Ilgaz", "İnci" give the
    // codes Ç, a, C.
    EXPECT_EQ(column(s, QStringLiteral("KODU")), (QStringList{"Ç", "a", "C"}));
}

TEST_F(ListScreenTest, ExportWritesTheWorkbookInGridOrderAndOpensIt) {
    // The code holds a quote and the name holds a percent sign, so the workbook check below shows
    // that such characters are written as they are.
    addProduct(QStringLiteral("Z'1"), QStringLiteral("Şeker %5"), QStringLiteral("12,5"), QStringLiteral("8"));
    addProduct(QStringLiteral("A1"), QStringLiteral("Çay"), QStringLiteral("40"), QStringLiteral("18"));
    CatalogListScreen s(ListKind::Products);
    EXPECT_EQ(s.objectName(), QStringLiteral("Form26"));
    s.excele();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("stoklar.xlsx"));
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    const QVariantMap cells = readWorkbook(path);
    // Data starts on row 3, and A1 comes before Z'1 there although it was added second, so the
    // workbook follows the grid's order by code.
    EXPECT_EQ(cells.value("A3").toString(), QStringLiteral("A1"));
    EXPECT_EQ(cells.value("A4").toString(), QStringLiteral("Z'1"));
    EXPECT_EQ(cells.value("B4").toString(), QStringLiteral("Şeker %5"));
    EXPECT_EQ(cells.value("D4").toString(), QStringLiteral("12,5"));
    EXPECT_EQ(cells.value("H4").toString(), QStringLiteral("8"));
    // The expected fifteen cells are counted as five outside the product rows plus five for each
    // of the two rows.
    EXPECT_EQ(cells.size(), 5 + 2 * 5);
}

// An end of the program asked while the export writes: the workbook is written
// whole, then nothing is opened and nothing said; the end runs after it.
TEST_F(ListScreenTest, AnEndAskedDuringTheExportOpensNothing) {
    struct Case {
        ListKind kind;
        const char* file;
    };
    addCustomer(QStringLiteral("K1"), QStringLiteral("Ünvan"));
    addProduct(QStringLiteral("P1"), QStringLiteral("Çay"), QStringLiteral("40"), QStringLiteral("18"));
    for (const Case& c : {Case{ListKind::Customers, "musteriler.xlsx"}, Case{ListKind::Products, "stoklar.xlsx"}}) {
        SCOPED_TRACE(c.file);
        opened.clear();
        dialogs.clear();
        CatalogListScreen s(c.kind);
        int ends = 0;
        bool askedDuringTheRun = false;
        // Runs at the export's first paint.
        QTimer::singleShot(0, [&] {
            askedDuringTheRun = forms::LongRun::active();
            // Registers a callback for when the long run is over; ends counts how many times it
            // actually runs.
            forms::LongRun::whenOver([&ends] { ++ends; });
        });
        s.excele();
        EXPECT_TRUE(askedDuringTheRun);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(dialogs.messages().isEmpty());
        // The workbook is still written in full: its first data cell holds the record's code.
        EXPECT_EQ(readWorkbook(QDir(tmp.path()).filePath(QLatin1String(c.file))).value("A3").toString(),
                  c.kind == ListKind::Customers ? QStringLiteral("K1") : QStringLiteral("P1"));
        // Processing events lets the end that was asked for during the export run; it must run
        // exactly once.
        QCoreApplication::processEvents();
        EXPECT_EQ(ends, 1);
        // Once the end has run (a program that goes on), an export opens its workbook again.
        s.excele();
        // opened was cleared at the start of this case, so one entry here means only this second
        // export opened its file.
        EXPECT_EQ(opened.size(), 1);
    }
}

// The export cannot be written: the message says so and no file is opened.
TEST_F(ListScreenTest, AFailedExportIsReportedAndOpensNothing) {
    addCustomer(QStringLiteral("K1"), QStringLiteral("Ünvan"));
    // A folder with the workbook's name makes writing the file fail.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("musteriler.xlsx")));  // the target is taken by a folder
    CatalogListScreen s(ListKind::Customers);
    s.excele();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Excel dosyası yazılamadı")));
    EXPECT_TRUE(opened.isEmpty());
}

// A title longer than a cell holds: the rest is written and opened, and the
// message after the export names the row whose cell was left empty.
TEST_F(ListScreenTest, ATitleTooLongForACellIsSaidAfterTheExport) {
    // A 40000-character title goes into the first data row, so its cell is B3; the shorter title
    // in row 4 is still written.
    addCustomer(QStringLiteral("K1"), QString(40000, u'ş'));
    addCustomer(QStringLiteral("K2"), QStringLiteral("Kısa"));
    CatalogListScreen s(ListKind::Customers);
    s.excele();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("satır 3 (B3)"))) << dialogs.texts().first().toStdString();
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("musteriler.xlsx"));
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    const QVariantMap cells = readWorkbook(path);
    EXPECT_EQ(cells.value("A3").toString(), QStringLiteral("K1"));
    EXPECT_FALSE(cells.contains("B3"));
    EXPECT_EQ(cells.value("B4").toString(), QStringLiteral("Kısa"));
}

TEST_F(ListScreenTest, AMissingDatabaseIsReportedWhenTheListLoads) {
    // The location points at a file that is never created in the temporary folder, so the list
    // cannot load.
    catalogHooks().databaseLocation = [this] { return tmp.file(QStringLiteral("yok.mdb")); };
    CatalogListScreen s(ListKind::Customers);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(s.model()->rowCount(), 0);
}
