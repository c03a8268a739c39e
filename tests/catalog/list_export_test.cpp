/*
 * Runs exportList over the customer and product list definitions, taking values from a callback of
 * row index and field name, then reads the workbook back as a map from cell name to text. Headers
 * go in row 1 and data starts in row 3, and an empty value leaves no cell. Failures come back as
 * an ExportResult with ok false and an error text. exportSkippedMessage turns the same result into
 * a text naming the rows whose cells were not written.
 */
#include "catalog/list_export.h"
#include "catalog_fixture.h"

#include <QFile>
#include <QFileInfo>

using namespace belgeon;
using belgeon::test::readWorkbook;

namespace {

class ListExport : public ::testing::Test {
protected:
    belgeon::test::TempFolder tmp;
};

}  // namespace

TEST_F(ListExport, CustomerWorkbookHasHeadersInRowOneAndDataFromRowThree) {
    const QList<QStringList> rows = {
        {"M'01", "Işık & Oğulları \"A.Ş.\"", "Atatürk Cd. 5", "Çankaya", "0312 555", "Kavaklıdere", "123"},
        {"%2", "İğneada Ltd", "", "", "", "Şişli", ""}};
    const ListDefinition& def = listDefinition(ListKind::Customers);
    // The field names are the lower-case ones the definition passes to the callback; indexOf maps
    // each one to its place in a row above.
    const QStringList fields = {"kodu", "adi_soyadi", "adresi1", "adresi2", "telefonu", "vergidairesi", "vergino"};
    const ExportResult r = exportList(
        def, int(rows.size()), [&](int row, const QString& f) { return rows[row][fields.indexOf(f)]; }, tmp.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("musteriler.xlsx"));
    const QVariantMap cells = readWorkbook(r.path);
    QVariantMap expected;
    const QString cols = QStringLiteral("ABCDEFG");
    const QStringList headers = {"Müşteri Kodu", "Ünvan", "Adres 1", "Adres 2", "Telefon", "Vergi Dairesi",
                                 "Vergi Numarası"};
    // Column c gets its header in row 1 and each nonempty value in sheet row index plus 3, so
    // sheet row 2 never appears.
    for (int c = 0; c < 7; ++c) {
        expected[cols[c] + QStringLiteral("1")] = headers[c];
        for (int row = 0; row < rows.size(); ++row) {
            if (!rows[row][c].isEmpty()) expected[cols[c] + QString::number(row + 3)] = rows[row][c];
        }
    }
    EXPECT_EQ(cells, expected);
}

TEST_F(ListExport, ProductWorkbookLeavesColumnsEToGEmpty) {
    const ListDefinition& def = listDefinition(ListKind::Products);
    const ExportResult r = exportList(
        def, 1,
        [](int, const QString& f) {
            // Every other field, here the VAT rate, gets 8; the price text 12,50 comes back
            // exactly as given.
            return f == QLatin1String("stok_kodu")  ? QStringLiteral("Ç-1")
                   : f == QLatin1String("stok_adi") ? QStringLiteral("Çay 'Rize'")
                   : f == QLatin1String("birimi")   ? QStringLiteral("Kg")
                   : f == QLatin1String("fiyati")   ? QStringLiteral("12,50")
                                                    : QStringLiteral("8");
        },
        tmp.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("stoklar.xlsx"));
    // The product headers fill A to D and then H, so no cell exists in E, F or G.
    const QVariantMap expected = {{"A1", "Stok Kodu"}, {"B1", "Stok Adı"}, {"C1", "Birimi"}, {"D1", "Satış Fiyatı"},
                                  {"H1", "Vergi Oranı"}, {"A3", "Ç-1"},    {"B3", "Çay 'Rize'"}, {"C3", "Kg"},
                                  {"D3", "12,50"},       {"H3", "8"}};
    EXPECT_EQ(readWorkbook(r.path), expected);
}

// A value longer than a cell holds (32,767 characters) leaves its cell empty;
// every other cell is written, over an earlier workbook of that name, and the
// message after the export names the rows that lost a cell.
TEST_F(ListExport, AValueTooLongForACellLeavesOnlyThatCellEmpty) {
    const ListDefinition& def = listDefinition(ListKind::Customers);
    // A file with the target's name is written first; the export must write over it and return
    // that same path.
    const QString old = QDir(tmp.path()).filePath(QStringLiteral("musteriler.xlsx"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eski");
    }
    // 40000 characters is more than a cell's limit of 32,767.
    const QString huge(40000, u'ş');
    // Rows 0 to 10 have a title too long, row 0 its first address too.
    const ExportResult r = exportList(
        def, 12,
        [&](int row, const QString& f) {
            if (f == QLatin1String("kodu")) return QStringLiteral("K%1").arg(row);
            if (f == QLatin1String("adi_soyadi")) return row <= 10 ? huge : QStringLiteral("Kısa");
            if (f == QLatin1String("adresi1")) return row == 0 ? huge : QStringLiteral("Adres");
            return QString();
        },
        tmp.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.path, old);
    const QVariantMap cells = readWorkbook(r.path);
    // Sheet row is index plus 3: B is missing for indexes 0 to 10 (sheet rows 3 to 13), and C only
    // for index 0 (sheet row 3).
    for (int row = 0; row < 12; ++row) {
        const QString n = QString::number(row + 3);
        EXPECT_EQ(cells.value(u'A' + n).toString(), QStringLiteral("K%1").arg(row));
        EXPECT_EQ(cells.contains(u'B' + n), row > 10) << row;
        EXPECT_EQ(cells.contains(u'C' + n), row > 0) << row;
    }
    const QString message = exportSkippedMessage(r);
    EXPECT_TRUE(message.contains(QStringLiteral("musteriler.xlsx"))) << message.toStdString();
    // Eleven sheet rows, 3 to 13, lost a cell. The message names the first ten, up to satır 12,
    // and counts the eleventh as 1 more.
    EXPECT_TRUE(message.contains(QStringLiteral("satır 3 (B3, C3), satır 4 (B4),"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("satır 12 (B12) ve 1 satır daha."))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("satır 13"))) << message.toStdString();
}

// A folder that does not exist cannot be written.
TEST_F(ListExport, AMissingFolderFails) {
    const ExportResult r = exportList(listDefinition(ListKind::Customers), 0,
                                      [](int, const QString&) { return QString(); }, tmp.file(QStringLiteral("yok")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("yok")));
}

TEST_F(ListExport, ATargetThatIsAFolderFailsWithoutLeavingAHalfFile) {
    // A folder takes the file name the product export writes to.
    QDir(tmp.path()).mkdir(QStringLiteral("stoklar.xlsx"));
    const ExportResult r =
        exportList(listDefinition(ListKind::Products), 0, [](int, const QString&) { return QString(); }, tmp.path());
    EXPECT_FALSE(r.ok);
    // Counting files, hidden ones included, shows that nothing was left in the folder after the
    // failed write.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}
