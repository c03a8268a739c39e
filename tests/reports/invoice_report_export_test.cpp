#include "reports/invoice_report_export.h"
#include "reports/invoice_report_query.h"
#include "report_fixture.h"
#include "file_faults.h"
#include "workbook_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QUuid>

#include <unistd.h>

#include <cerrno>
#include <system_error>

using namespace belgeon;
using belgeon::test::readWorkbook;

namespace {

const ReportTotals kTotals{"3.000,00", "30,00", "540,00", "12,00", "3.522,00"};

class ReportExport : public test::ReportFixture {
protected:
    QString folder() const { return tmp.path(); }
    QString written() const { return tmp.file(QStringLiteral("RAPOR.xlsx")); }
};

// While alive, file access is checked as an unprivileged user (tests may run as root).
class Unprivileged {
public:
    Unprivileged() : root_(geteuid() == 0) {
        if (root_) {
            EXPECT_EQ(setegid(65534), 0);
            EXPECT_EQ(seteuid(65534), 0);
        }
    }
    ~Unprivileged() {
        if (root_) {
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    }

private:
    bool root_;
};

}  // namespace

// The rows of a report in its order: headings in row 1, data from row 3 (the
// typed date, the number as a number, the stored texts), an empty row, the
// totals under their headings.
TEST_F(ReportExport, HeadingsRowsInReportOrderAndTotals) {
    addSummary("A", 7, "15.06.1999", QStringLiteral("K2"), QStringLiteral("Zeytin Ltd"),
               {"1.000,00", "10,00", "180,00", std::nullopt, "1.170,00"});
    addSummary("B", 12, "02/01/2001", QStringLiteral("K1"), QStringLiteral("Çınar A.Ş."),
               {"2.000,00", "20,00", "360,00", "12,00", "2.352,00"});
    InvoiceReportQuery q;
    q.sort = ReportSort::ByCustomerTitle;
    const ExportResult r = exportInvoiceReport(readInvoiceReport(dbPath, q), kTotals, folder());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.path, written());
    const QVariantMap cells = readWorkbook(r.path);
    const QVariantMap expected = {
        {"A1", "FATURA TARIHI"}, {"B1", "FATURA NO"}, {"C1", "MÜŞTERİ KODU"}, {"D1", "MÜŞTERİ ADI"},
        {"E1", "ARA TOPLAM"},    {"F1", "İSKONTO"},   {"G1", "K.D.V"},        {"H1", "ÖZEL VERGİ"},
        {"I1", "GENEL TOPLAM"},
        {"A3", "02/01/2001"},    {"B3", 12},          {"C3", "K1"},           {"D3", "Çınar A.Ş."},
        {"E3", "2.000,00"},      {"F3", "20,00"},     {"G3", "360,00"},       {"H3", "12,00"},
        {"I3", "2.352,00"},
        {"A4", "15.06.1999"},    {"B4", 7},           {"C4", "K2"},           {"D4", "Zeytin Ltd"},
        {"E4", "1.000,00"},      {"F4", "10,00"},     {"G4", "180,00"},       {"I4", "1.170,00"},
        {"E6", "3.000,00"},      {"F6", "30,00"},     {"G6", "540,00"},       {"H6", "12,00"},
        {"I6", "3.522,00"}};
    EXPECT_EQ(cells.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant v = cells.value(it.key());
        if (it.value().typeId() == QMetaType::Int) {
            // The number is a number cell, not a text.
            EXPECT_NE(v.typeId(), QMetaType::QString) << it.key().toStdString();
            EXPECT_EQ(v.toInt(), it.value().toInt()) << it.key().toStdString();
        } else {
            EXPECT_EQ(v, it.value()) << it.key().toStdString();
        }
    }
}

TEST_F(ReportExport, TotalsStandOneRowBelowTheLastDataRow) {
    struct Case {
        int rows, totalsRow;
    } cases[] = {{0, 4}, {1, 5}, {10, 14}};
    for (const Case& c : cases) {
        std::vector<InvoiceSummaryRecord> rows(size_t(c.rows));
        for (int i = 0; i < c.rows; ++i) rows[size_t(i)].faturano = i + 1;
        const ExportResult r = exportInvoiceReport(rows, kTotals, folder());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const QVariantMap cells = readWorkbook(r.path);
        int last = 0;
        for (const QString& k : cells.keys()) last = std::max(last, k.mid(1).toInt());
        EXPECT_EQ(last, c.totalsRow) << c.rows;
        EXPECT_EQ(cells.value(QStringLiteral("I%1").arg(c.totalsRow)).toString(), kTotals.geneltoplam);
        EXPECT_FALSE(cells.contains(QStringLiteral("B%1").arg(c.totalsRow - 1)));
        if (c.rows) EXPECT_EQ(cells.value(QStringLiteral("B%1").arg(c.rows + 2)).toInt(), c.rows);
    }
}

// A title longer than a cell holds leaves that one cell empty: the rest of the
// workbook is written, a spreadsheet program opens it, and the message after
// the export names the row.
TEST_F(ReportExport, ATooLongTitleLeavesOnlyItsCellEmpty) {
    std::vector<InvoiceSummaryRecord> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[size_t(i)].faturano = i + 1;
        rows[size_t(i)].fatura_tarihi = QStringLiteral("0%1.02.2025").arg(i + 1);
        rows[size_t(i)].musteri_kodu = QStringLiteral("K%1").arg(i + 1);
        rows[size_t(i)].musteri_adi = QStringLiteral("Ünvan %1").arg(i + 1);
        rows[size_t(i)].geneltoplam = QStringLiteral("1.00%1,00").arg(i + 1);
    }
    rows[1].musteri_adi = QString(40000, u'Ş');
    const ExportResult r = exportInvoiceReport(rows, kTotals, folder());
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    // Read back through ssconvert (package gnumeric): every cell but D4.
    const QString csv = tmp.file(QStringLiteral("rapor.csv"));
    QProcess ssconvert;
    ssconvert.start(QStringLiteral("ssconvert"), {r.path, csv});
    ASSERT_TRUE(ssconvert.waitForFinished(120000)) << "ssconvert did not run (package gnumeric)";
    ASSERT_EQ(ssconvert.exitCode(), 0) << ssconvert.readAllStandardError().constData();
    const QVariantMap cells = QJsonDocument::fromJson(
                                  test::runPython(QStringLiteral("import csv, json, sys\n"
                                                                 "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8')))\n"
                                                                 "print(json.dumps({'ABCDEFGHI'[c] + str(r + 1): v "
                                                                 "for r, row in enumerate(rows) for c, v in enumerate(row) if v}))"),
                                                  {csv}))
                                  .toVariant()
                                  .toMap();
    QVariantMap expected = {{"A1", "FATURA TARIHI"}, {"B1", "FATURA NO"}, {"C1", "MÜŞTERİ KODU"}, {"D1", "MÜŞTERİ ADI"},
                            {"E1", "ARA TOPLAM"},    {"F1", "İSKONTO"},   {"G1", "K.D.V"},        {"H1", "ÖZEL VERGİ"},
                            {"I1", "GENEL TOPLAM"},  {"E7", "3.000,00"},  {"F7", "30,00"},        {"G7", "540,00"},
                            {"H7", "12,00"},         {"I7", "3.522,00"}};
    for (int i = 0; i < 3; ++i) {
        const QString row = QString::number(i + 3);
        expected[u'A' + row] = QStringLiteral("0%1.02.2025").arg(i + 1);
        expected[u'B' + row] = QString::number(i + 1);
        expected[u'C' + row] = QStringLiteral("K%1").arg(i + 1);
        if (i != 1) expected[u'D' + row] = QStringLiteral("Ünvan %1").arg(i + 1);
        expected[u'I' + row] = QStringLiteral("1.00%1,00").arg(i + 1);
    }
    EXPECT_EQ(cells, expected);

    EXPECT_EQ(r.skippedCells, (std::vector<std::pair<int, int>>{{4, 4}}));
    const QString message = exportSkippedMessage(r);
    EXPECT_TRUE(message.contains(QStringLiteral("satır 4 (D4)"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("32.767"))) << message.toStdString();
    EXPECT_TRUE(exportSkippedMessage(exportInvoiceReport({}, kTotals, folder())).isEmpty());
}

// A folder that cannot be written: the export says why, and the workbook of
// an earlier export stays whole.
TEST_F(ReportExport, AnUnwritableFolderLeavesTheEarlierWorkbook) {
    ASSERT_TRUE(exportInvoiceReport({}, kTotals, folder()).ok);
    QFile earlier(written());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther | QFileDevice::ExeOther));
    ExportResult r;
    {
        Unprivileged as;
        r = exportInvoiceReport(std::vector<InvoiceSummaryRecord>(3), kTotals, folder());
    }
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(exportFailedMessage(r).contains(QStringLiteral("RAPOR.xlsx")));
    EXPECT_TRUE(exportFailedMessage(r).contains(
        QStringLiteral("klasörüne yazılamıyor: yazma izni yok (%1)")
            .arg(QString::fromStdString(std::generic_category().message(EACCES)))))
        << exportFailedMessage(r).toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // the database and the workbook
}

// A disk of its own that fills while the workbook is saved: the export names
// the file and says in Turkish why, and leaves nothing on the disk.
TEST_F(ReportExport, ADiskThatFillsDuringTheSaveIsSaidInTurkish) {
    const test::SmallDisk disk(32 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    std::vector<InvoiceSummaryRecord> rows(3000);
    for (InvoiceSummaryRecord& r : rows) r.musteri_adi = QUuid::createUuid().toString() + QUuid::createUuid().toString();
    const ExportResult r = exportInvoiceReport(rows, kTotals, disk.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(exportFailedMessage(r),
              QStringLiteral("Excel dosyası yazılamadı (%1): diskte yer kalmadı (%2)")
                  .arg(disk.file(QStringLiteral("RAPOR.xlsx")),
                       QString::fromStdString(std::generic_category().message(ENOSPC))))
        << exportFailedMessage(r).toStdString();
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
