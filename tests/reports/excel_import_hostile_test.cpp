// An import of a sheet far larger than its file, in a child capped in memory
// and time: refused by name, nothing stored, never ended by the cap.

#include "reports/excel_import.h"

#include "capped_child.h"
#include "excel_import_fixture.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {

class ExcelImportHostile : public ImportFixture {};

// 40 million rows of "1" in 2.5 MB, imported as invoice lines (24 columns)
// over every row a sheet has: each row is checked and let go as it is read, and
// the row after the last a sheet has makes the file damaged.
TEST_F(ExcelImportHostile, ARowBombIsRefusedWithinACap) {
    const QString bomb = file(QStringLiteral("satirlar.xlsx"));
    runPython(QString::fromUtf8(kBigSheetPython) + QStringLiteral(R"PY(
import sys
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
big_sheet(sys.argv[1], '<worksheet %s><sheetData>' % ns, '<row><c><v>1</v></c></row>' * 40000, 1000,
          '</sheetData></worksheet>')
)PY"), {bomb}, 480000);
    const CappedRun run = runCapped(qint64(1) << 30, 30, [&]() {
        const ImportResult r = runImport(invoiceLineImport(), {bomb, dbPath, 1, kLastSheetRow});
        return (QString::number(int(r.outcome)) + u'\x1f' + r.error).toUtf8();
    });
    ASSERT_TRUE(run.finished) << run.end.toStdString();
    const QStringList parts = QString::fromUtf8(run.output).split(u'\x1f');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(ImportResult::Outcome(parts[0].toInt()), ImportResult::Outcome::WorkbookUnreadable) << parts[1].toStdString();
    EXPECT_TRUE(parts[1].contains(bomb + QStringLiteral("' dosyası bozuk, okunamadı"))) << parts[1].toStdString();
    EXPECT_TRUE(parts[1].contains(QStringLiteral("1.048.576. satırdan sonra bir satır daha var"))) << parts[1].toStdString();
    EXPECT_EQ(count(QStringLiteral("FATURALAR")), 0);
}

}  // namespace
