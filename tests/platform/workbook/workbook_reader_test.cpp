/*
 * Checks that WorkbookReader reads .xlsx and .xls files the same way, using workbooks that Python
 * scripts build in temporary folders through makeWorkbooks. The fixture builds kinds.xls and
 * kinds.xlsx once for its suite. Later fixture tests derive broken copies from them in the same
 * folder. Each test first calls open(), then either read(first, last, columns, rows) to fill a
 * dense WorkbookRows addressed by 1-based row and column, or readRowCells to get each held row's
 * cells through a callback. A failure is checked through errorKind() and error(). The free
 * functions isDateFormatCode and workbookDateTime are tested on their own at the end.
 */
#include "platform/workbook/workbook_reader.h"
#include "test_support.h"
#include "workbook_reader.h"
#include "workbook_scripts.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <optional>
#include <string>

using namespace belgeon;
using test::makeWorkbooks;
using Type = WorkbookCell::Type;

namespace {

// The 100,000-character text the script also writes into A4 of kinds.xlsx as a shared string:
// 50,000 'ğ' then 50,000 'Ş'. Comparing the whole text shows a long shared string arrives intact
// rather than cut.
const QString kLongText = QString(50000, u'ğ') + QString(50000, u'Ş');

// Every kind of cell, at the same places in both formats, on the active tab:
// the second of three in the .xls (freexl's default is the last), the second
// of two in the .xlsx.
const char* const kKindsScript = R"PY(
def fill(ws, date_style, datetime_style, plain_style):
    ws.write(0, 0, 'İĞÜŞÖÇ ığüşöç')
    ws.write(0, 1, 1.5)
    ws.write(0, 2, 123456789012345)
    ws.write(0, 3, datetime.date(2025, 3, 5), date_style)
    ws.write(0, 4, datetime.datetime(2025, 3, 5, 14, 30), datetime_style)
    ws.write(0, 7, True)
    ws.write(0, 10, 45721, plain_style)
    ws.write(2, 0, 'üçüncü')
    ws.write(2, 2, 7)
    ws.write(5, 0, xlwt.Formula('A3&" formülü"'))
    ws.write(5, 1, xlwt.Formula('B1+1'))
    ws.write(5, 2, xlwt.Formula('D1+0.5'), date_style)
    ws.write(5, 3, xlwt.Formula('1=2'))
    ws.write(5, 4, xlwt.Formula('1/0'))

formula_results.update({(5, 0): ('text', 'üçüncü formülü'), (5, 1): ('number', 2.5),
                        (5, 2): ('number', 45721.5), (5, 3): ('bool', 0), (5, 4): ('error', 0x07)})

xl = xlwt.Workbook()
xl.add_sheet('Boş').write(0, 0, 'yanlış sayfa')
fill(xl.add_sheet('Müşteriler'), xlwt.easyxf(num_format_str='DD.MM.YYYY'),
     xlwt.easyxf(num_format_str='DD.MM.YYYY HH:MM:SS'), xlwt.easyxf(num_format_str='#,##0.00 "Adet"'))
xl.get_sheet(1).row(0).set_cell_error(6, '#N/A!')
xl.add_sheet('Üçüncü').write(0, 0, 'yanlış sayfa')
xl.set_active_sheet(1)
xl.save(folder + '/kinds.xls')

wb = openpyxl.Workbook()
wb.active.title = 'Boş'
wb.active['A1'] = 'yanlış sayfa'
ws = wb.create_sheet('Müşteriler')
ws['A1'] = 'paylaşılacak'
ws['B1'] = 1.5
ws['C1'] = 123456789012345
ws['D1'] = datetime.date(2025, 3, 5)
ws['D1'].number_format = 'mm-dd-yy'
ws['E1'] = datetime.datetime(2025, 3, 5, 14, 30)
ws['E1'].number_format = 'dd.mm.yyyy hh:mm'
ws['G1'] = '#N/A'
ws['H1'] = True
ws['I1'] = 'satır içi'
ws['J1'] = 'paylaşılacak'
ws['K1'] = 45721
ws['K1'].number_format = '#,##0.00 "Adet";[Red]-#,##0.00\\h'
ws['L1'] = 'paylaşılacak'
ws['A3'] = 'üçüncü'
ws['C3'] = 7
ws['A4'] = 'paylaşılacak'
for ref in ['A6', 'B6', 'C6', 'D6', 'E6']:
    ws[ref] = 0
wb.active = 1
wb.save(folder + '/kinds.xlsx')
replace_cells(folder + '/kinds.xlsx', 'sheet2', {
    'A6': '<c r="A6" t="str"><f>A3&amp;" formülü"</f><v>üçüncü formülü</v></c>',
    'B6': '<c r="B6"><f>B1+1</f><v>2.5</v></c>',
    'C6': '<c r="C6" s="1"><f>D1+0.5</f><v>45721.5</v></c>',
    'D6': '<c r="D6" t="b"><f>1=2</f><v>0</v></c>',
    'E6': '<c r="E6" t="e"><f>1/0</f><v>#DIV/0!</v></c>',
})
share(folder + '/kinds.xlsx', 'sheet2', {
    'A1': '<t>İĞÜŞÖÇ ığüşöç</t>',
    'J1': '<r><rPr><b/></rPr><t>Kalın</t></r><r><t xml:space="preserve"> ve ince</t></r>'
          '<rPh sb="0" eb="1"><t>okunuş</t></rPh>',
    'L1': '<t>Satır_x000D_\nİkinci</t>',
    'A4': '<t>' + 'ğ' * 50000 + 'Ş' * 50000 + '</t>',
})
)PY";

// What one cell should hold. The defaults describe an empty cell, so empty() is just a default
// Expected. dateFormat and dateTime are set for a number shown in a date format, which is how the
// .xlsx dates come out.
struct Expected {
    Type type = Type::Empty;
    QString text;
    double number = 0;
    bool dateFormat = false;
    QDateTime dateTime;
};

// These builders fill Expected in field order. text sets only the type and the text, and number
// sets only the type and the value.
Expected text(const QString& t) { return {Type::Text, t}; }
Expected number(double n) { return {Type::Number, {}, n}; }
// A Number whose format is a date: the serial is kept and its moment is also given. This is what
// the .xlsx cases expect.
Expected dateNumber(double serial, QDateTime at) { return {Type::Number, {}, serial, true, at}; }
// A Date-typed cell with number 0 and no date format, as the .xls cases expect for the same cells.
// expectCell does not compare the number for this type.
Expected date(QDateTime at) { return {Type::Date, {}, 0, false, at}; }
Expected empty() { return {}; }

// UTC, so comparisons do not depend on the machine's time zone. Seconds are always zero, since
// every date here is to the minute.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

// Compares every field except the number, which is checked only for Number and Boolean cells. A
// Boolean carries 1 or 0 in number, so true and false are told apart there.
void expectCell(const WorkbookCell& c, const Expected& e) {
    EXPECT_EQ(c.type, e.type);
    EXPECT_EQ(c.text, e.text);
    if (e.type == Type::Number || e.type == Type::Boolean) EXPECT_DOUBLE_EQ(c.number, e.number);
    EXPECT_EQ(c.dateFormat, e.dateFormat);
    EXPECT_EQ(c.dateTime, e.dateTime);
}

class WorkbookReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        makeWorkbooks(folder_->path(), kKindsScript);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // A path inside the shared folder. folder_ is null outside the suite, so this is only valid
    // between SetUpTestSuite and TearDownTestSuite.
    static QString file(const QString& name) { return folder_->file(name); }

    static test::TempFolder* folder_;
};

test::TempFolder* WorkbookReaderTest::folder_ = nullptr;

TEST_F(WorkbookReaderTest, CellsOfEveryKindReadFromBothFormats) {
    struct Case {
        const char* what;
        int row, column;
        // std::nullopt skips the case for that format: inline strings, rich runs, escaped carriage
        // returns and the long shared string exist only in the .xlsx.
        std::optional<Expected> xlsx, xls;  // none: the format cannot hold it
    };
    // Rows and columns are 1-based. For the date-and-time case, 14:30 is 14.5 hours, so the serial
    // is 45721 + 14.5/24 ≈ 45721.604. The formula cases compare the cached results the script
    // stored, not recomputed ones.
    const QList<Case> cases = {
        {"text, shared in .xlsx", 1, 1, text(QStringLiteral("İĞÜŞÖÇ ığüşöç")), text(QStringLiteral("İĞÜŞÖÇ ığüşöç"))},
        {"number", 1, 2, number(1.5), number(1.5)},
        {"15-digit number", 1, 3, number(123456789012345.0), number(123456789012345.0)},
        {"date", 1, 4, dateNumber(45721, at(2025, 3, 5)), date(at(2025, 3, 5))},
        {"date and time", 1, 5, dateNumber(45721 + 14.5 / 24, at(2025, 3, 5, 14, 30)), date(at(2025, 3, 5, 14, 30))},
        {"empty", 1, 6, empty(), empty()},
        {"error", 1, 7, Expected{Type::Error, QStringLiteral("#N/A")}, Expected{Type::Error, QStringLiteral("#N/A")}},
        {"boolean", 1, 8, Expected{Type::Boolean, {}, 1}, Expected{Type::Boolean, {}, 1}},
        {"inline string", 1, 9, text(QStringLiteral("satır içi")), std::nullopt},
        {"rich runs joined, phonetic guide left out", 1, 10, text(QStringLiteral("Kalın ve ince")), std::nullopt},
        {"number format with quoted and escaped letters", 1, 11, number(45721), number(45721)},
        {"escaped carriage return", 1, 12, text(QStringLiteral("Satır\r\nİkinci")), std::nullopt},
        {"row the file does not hold", 2, 1, empty(), empty()},
        {"text after a missing row", 3, 1, text(QStringLiteral("üçüncü")), text(QStringLiteral("üçüncü"))},
        {"number after a missing row", 3, 3, number(7), number(7)},
        {"100,000-character shared string", 4, 1, text(kLongText), std::nullopt},
        {"formula, text result", 6, 1, text(QStringLiteral("üçüncü formülü")), text(QStringLiteral("üçüncü formülü"))},
        {"formula, number result", 6, 2, number(2.5), number(2.5)},
        {"formula, date result", 6, 3, dateNumber(45721.5, at(2025, 3, 5, 12)), date(at(2025, 3, 5, 12))},
        {"formula, boolean result", 6, 4, Expected{Type::Boolean, {}, 0}, Expected{Type::Boolean, {}, 0}},
        {"formula, error result", 6, 5, Expected{Type::Error, QStringLiteral("#DIV/0!")},
         Expected{Type::Error, QStringLiteral("#DIV/0!")}},
        {"beyond the used columns", 3, 30, empty(), empty()},
        {"beyond the used rows", 900, 1, empty(), empty()},
    };
    // The same case list runs against both files, so each case states how both formats should
    // agree or differ.
    for (const bool xls : {false, true}) {
        WorkbookReader reader(file(xls ? QStringLiteral("kinds.xls") : QStringLiteral("kinds.xlsx")));
        ASSERT_TRUE(reader.open()) << reader.error().toStdString();
        // The active tab is the middle one, neither the first nor the last, so a reader that took
        // either end would name a different sheet.
        EXPECT_EQ(reader.sheetName(), QStringLiteral("Müşteriler"));
        EXPECT_FALSE(reader.sheetFallback());
        EXPECT_FALSE(reader.dates1904());
        WorkbookRows rows;
        // 1000 rows and 30 columns cover the "beyond the used rows" (row 900) and "beyond the used
        // columns" (column 30) cases, which must come back empty rather than missing.
        ASSERT_TRUE(reader.read(1, 1000, 30, rows)) << reader.error().toStdString();
        for (const Case& c : cases) {
            const std::optional<Expected>& e = xls ? c.xls : c.xlsx;
            if (!e) continue;
            SCOPED_TRACE(std::string(xls ? ".xls: " : ".xlsx: ") + c.what);
            expectCell(rows.cell(c.row, c.column), *e);
        }
    }
}

TEST_F(WorkbookReaderTest, ARangeHoldsOnlyItsRowsAndColumns) {
    for (const QString name : {QStringLiteral("kinds.xlsx"), QStringLiteral("kinds.xls")}) {
        SCOPED_TRACE(name.toStdString());
        WorkbookReader reader(file(name));
        ASSERT_TRUE(reader.open());
        WorkbookRows rows;
        // Row 3 only, two columns. The row vector then holds exactly two cells, even though C3
        // holds 7 in the file.
        ASSERT_TRUE(reader.read(3, 3, 2, rows));
        EXPECT_EQ(rows.cell(3, 1).text, QStringLiteral("üçüncü"));
        EXPECT_TRUE(rows.cell(3, 3).isEmpty());  // column 3 was not asked for
        EXPECT_TRUE(rows.cell(1, 1).isEmpty());  // nor row 1
        EXPECT_FALSE(rows.isEmpty());
        ASSERT_NE(rows.row(3), nullptr);
        EXPECT_EQ(rows.row(3)->size(), 2u);
        EXPECT_EQ(rows.row(3)->at(0).text, QStringLiteral("üçüncü"));
        EXPECT_EQ(rows.row(1), nullptr);
        // Row 2 is absent from the file, so this read holds nothing. The earlier row 3 is gone
        // too, which shows each read replaces what rows held.
        ASSERT_TRUE(reader.read(2, 2, 30, rows));
        EXPECT_TRUE(rows.isEmpty());
        // The last used row is 6, so a range from 7 on is empty however far it reaches.
        ASSERT_TRUE(reader.read(7, 1000000, 30, rows));
        EXPECT_TRUE(rows.isEmpty());
        ASSERT_TRUE(reader.read(3, 1, 30, rows));  // first row past the last: nothing
        EXPECT_TRUE(rows.isEmpty());
    }
}

// Each file is copied under the other format's extension. Opening still succeeds and reads A1 and
// B1, so the format is chosen from the bytes.
TEST_F(WorkbookReaderTest, AWorkbookIsKnownByContentNotByName) {
    QFile::copy(file(QStringLiteral("kinds.xls")), file(QStringLiteral("eski.xlsx")));
    QFile::copy(file(QStringLiteral("kinds.xlsx")), file(QStringLiteral("yeni.xls")));
    for (const QString name : {QStringLiteral("eski.xlsx"), QStringLiteral("yeni.xls")}) {
        SCOPED_TRACE(name.toStdString());
        WorkbookReader reader(file(name));
        ASSERT_TRUE(reader.open()) << reader.error().toStdString();
        WorkbookRows rows;
        ASSERT_TRUE(reader.read(1, 1, 2, rows));
        EXPECT_EQ(rows.cell(1, 1).text, QStringLiteral("İĞÜŞÖÇ ığüşöç"));
        EXPECT_DOUBLE_EQ(rows.cell(1, 2).number, 1.5);
    }
}

// The workbooks are saved with the 1904 calendar. The date must still come out as 5 March 2025
// 14:30, not a day 1462 days off.
TEST(WorkbookReader, DatesFromThe1904SystemShowTheirOwnDay) {
    test::TempFolder tmp;
    makeWorkbooks(tmp.path(), R"PY(
xl = xlwt.Workbook()
xl.dates_1904 = True
xl.add_sheet('S').write(0, 0, datetime.datetime(2025, 3, 5, 14, 30), xlwt.easyxf(num_format_str='DD.MM.YYYY HH:MM'))
xl.save(folder + '/mac.xls')
wb = openpyxl.Workbook()
wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
wb.active['A1'] = datetime.datetime(2025, 3, 5, 14, 30)
wb.active['A1'].number_format = 'dd.mm.yyyy hh:mm'
wb.save(folder + '/mac.xlsx')
)PY");
    for (const QString name : {QStringLiteral("mac.xlsx"), QStringLiteral("mac.xls")}) {
        SCOPED_TRACE(name.toStdString());
        WorkbookReader reader(tmp.file(name));
        ASSERT_TRUE(reader.open()) << reader.error().toStdString();
        EXPECT_TRUE(reader.dates1904());
        WorkbookRows rows;
        ASSERT_TRUE(reader.read(1, 1, 1, rows));
        EXPECT_TRUE(rows.cell(1, 1).isDate());
        EXPECT_EQ(rows.cell(1, 1).dateTime, at(2025, 3, 5, 14, 30));
        // Only the .xlsx keeps the serial as a number. In the 1904 system the same moment is 1462
        // days lower: 45721 − 1462 + 14.5/24 ≈ 44259.604. The .xls gives a Date cell, whose number
        // is not compared.
        if (name.endsWith(u'x')) EXPECT_DOUBLE_EQ(rows.cell(1, 1).number, 45721 - 1462 + 14.5 / 24);
    }
}

// Two sheets, the second active, as a spreadsheet program writes them.
const char* const kGnumericBook = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">
  <gnm:SheetNameIndex><gnm:SheetName>Birinci</gnm:SheetName><gnm:SheetName>İkinci</gnm:SheetName></gnm:SheetNameIndex>
  <gnm:Sheets>
    <gnm:Sheet><gnm:Name>Birinci</gnm:Name><gnm:MaxCol>-1</gnm:MaxCol><gnm:MaxRow>-1</gnm:MaxRow>
      <gnm:Cells><gnm:Cell Row="0" Col="0" ValueType="60">yanlış sayfa</gnm:Cell></gnm:Cells></gnm:Sheet>
    <gnm:Sheet><gnm:Name>İkinci</gnm:Name><gnm:MaxCol>-1</gnm:MaxCol><gnm:MaxRow>-1</gnm:MaxRow>
      <gnm:Cells><gnm:Cell Row="0" Col="0" ValueType="60">etkin sayfa</gnm:Cell>
        <gnm:Cell Row="1" Col="1" ValueType="40">2.5</gnm:Cell></gnm:Cells></gnm:Sheet>
  </gnm:Sheets>
  <gnm:UIData SelectedTab="1"/>
</gnm:Workbook>
)XML";

// The sheet read is the one active when the workbook was saved; the first
// worksheet, said to be a fallback, when none is recorded or a chart was active.
TEST(WorkbookReader, TheActiveSheetIsReadInBothFormats) {
    // Gnumeric XML records the selected tab. The ssconvert tool must be installed, and each
    // conversion gets up to 120 seconds.
    test::TempFolder tmp;
    {
        QFile book(tmp.file(QStringLiteral("etkin.gnumeric")));
        ASSERT_TRUE(book.open(QIODevice::WriteOnly));
        book.write(kGnumericBook);
    }
    for (const char* target : {"etkin.xls", "etkin.xlsx"}) {
        QProcess ssconvert;
        ssconvert.start(QStringLiteral("ssconvert"),
                        {tmp.file(QStringLiteral("etkin.gnumeric")), tmp.file(QString::fromUtf8(target))});
        ASSERT_TRUE(ssconvert.waitForFinished(120000)) << "ssconvert did not run (package gnumeric)";
        ASSERT_EQ(ssconvert.exitCode(), 0) << ssconvert.readAllStandardError().constData();
    }
    // The script patches the saved files so that the penceresiz files record no active view and
    // the grafik files make the second sheet a chart. The reader must then fall back to the first
    // worksheet.
    makeWorkbooks(tmp.path(), R"PY(
def records(data, visit):
    # Each record of the workbook globals, from the first BOF of the file.
    at = data.index(struct.pack('<HHH', 0x0809, 16, 0x0600))
    data = bytearray(data)
    while True:
        kind, size = struct.unpack('<HH', data[at:at + 4])
        visit(data, at, kind)
        if kind == 0x000A:
            return bytes(data)
        at += 4 + size

def two_sheets(path):
    xl = xlwt.Workbook()
    xl.add_sheet('Birinci').write(0, 0, 'ilk')
    xl.add_sheet('İkinci').write(0, 0, 'ikinci')
    xl.set_active_sheet(1)
    xl.save(path)
    return open(path, 'rb').read()

def no_window(data, at, kind):
    if kind == 0x003D:
        data[at:at + 2] = struct.pack('<H', 0x1001)  # a record readers pass over
open(folder + '/penceresiz.xls', 'wb').write(records(two_sheets(folder + '/penceresiz.xls'), no_window))

sheets = []
def second_a_chart(data, at, kind):
    if kind == 0x0085:
        sheets.append(at)
        if len(sheets) == 2:
            data[at + 4 + 5] = 2
open(folder + '/grafik.xls', 'wb').write(records(two_sheets(folder + '/grafik.xls'), second_a_chart))

wb = openpyxl.Workbook()
wb.active.title = 'Birinci'
wb.active['A1'] = 'ilk'
wb.create_sheet('İkinci')['A1'] = 'ikinci'
wb.active = 1
wb.save(folder + '/penceresiz.xlsx')
rewrite(folder + '/penceresiz.xlsx', {'xl/workbook.xml': lambda x: re.sub(r'<bookViews>.*</bookViews>', '', x)})

wb = openpyxl.Workbook()
wb.active.title = 'Birinci'
wb.active['A1'] = 'ilk'
wb.create_chartsheet('Grafik')
wb.active = 1
wb.save(folder + '/grafik.xlsx')
)PY");
    // sheet is the expected sheet name, fallback is whether the reader reports choosing it by
    // fallback, and a1 is the expected text of A1.
    struct Case {
        const char* file;
        const char* sheet;
        bool fallback;
        const char* a1;
    };
    const Case cases[] = {
        {"etkin.xls", "İkinci", false, "etkin sayfa"},  {"etkin.xlsx", "İkinci", false, "etkin sayfa"},
        {"penceresiz.xls", "Birinci", true, "ilk"},     {"penceresiz.xlsx", "Birinci", true, "ilk"},
        {"grafik.xls", "Birinci", true, "ilk"},         {"grafik.xlsx", "Birinci", true, "ilk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WorkbookReader reader(tmp.file(QString::fromUtf8(c.file)));
        ASSERT_TRUE(reader.open()) << reader.error().toStdString();
        EXPECT_EQ(reader.sheetName(), QString::fromUtf8(c.sheet));
        EXPECT_EQ(reader.sheetFallback(), c.fallback);
        WorkbookRows rows;
        // Two rows and two columns reach B2. Gnumeric numbers rows and columns from 0, so Row="1"
        // Col="1" holding 2.5 is cell(2, 2). Only the etkin files hold it.
        ASSERT_TRUE(reader.read(1, 2, 2, rows)) << reader.error().toStdString();
        EXPECT_EQ(rows.cell(1, 1).text, QString::fromUtf8(c.a1));
        if (QByteArray(c.file).startsWith("etkin")) EXPECT_DOUBLE_EQ(rows.cell(2, 2).number, 2.5);
    }
}

namespace {

// An .xlsx in `folder` whose sheet holds `sheetData` as written; its path.
QString workbookOfSheetData(const test::TempFolder& folder, const std::string& sheetData) {
    // sheetData is spliced unescaped between Python single quotes and used as a re.sub
    // replacement. It must therefore hold no single quote or backslash, which is why the tests use
    // double quotes. The file is always a.xlsx, so each folder holds only one.
    makeWorkbooks(folder.path(), (R"PY(
wb = openpyxl.Workbook()
wb.active['A1'] = 0
wb.save(folder + '/a.xlsx')
rewrite(folder + '/a.xlsx', {'xl/worksheets/sheet1.xml': lambda x: re.sub(r'<sheetData>.*</sheetData>',
    ')PY" + sheetData + R"PY(', x)})
)PY").c_str());
    return folder.file(QStringLiteral("a.xlsx"));
}

}  // namespace

// Worked through: the first row has no r and becomes row 1, with its cells at A and B. Row 4
// starts at C4, so the next unreferenced cell is D4. The following unreferenced row becomes 5 and
// its cell A5.
TEST(WorkbookReader, RowsAndCellsWithoutAReferenceFollowTheOneBefore) {
    test::TempFolder tmp;
    WorkbookReader reader(workbookOfSheetData(
        tmp, "<sheetData><row><c t=\"inlineStr\"><is><t>bir</t></is></c><c><v>2</v></c></row>"
             "<row r=\"4\"><c r=\"C4\"><v>3</v></c><c><v>4</v></c></row><row><c><v>5</v></c></row></sheetData>"));
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    WorkbookRows rows;
    ASSERT_TRUE(reader.read(1, 10, 5, rows)) << reader.error().toStdString();
    EXPECT_EQ(rows.cell(1, 1).text, QStringLiteral("bir"));
    EXPECT_DOUBLE_EQ(rows.cell(1, 2).number, 2);
    EXPECT_DOUBLE_EQ(rows.cell(4, 3).number, 3);
    EXPECT_DOUBLE_EQ(rows.cell(4, 4).number, 4);
    EXPECT_DOUBLE_EQ(rows.cell(5, 1).number, 5);
}

// A row read as the cells it holds: every cell that holds a value, in column
// order, as the row of every column holds it, however many columns are asked
// for; a cell out of column order takes its place, and a later cell of a place
// takes it (an empty one empties it).
TEST_F(WorkbookReaderTest, ARowIsTheCellsItHoldsInColumnOrder) {
    // Compares the sparse readRowCells against a dense read of the same file. Every callback
    // returns true here, and the rows reported must be exactly those the dense read holds.
    for (const QString name : {QStringLiteral("kinds.xlsx"), QStringLiteral("kinds.xls")}) {
        SCOPED_TRACE(name.toStdString());
        WorkbookReader reader(file(name));
        ASSERT_TRUE(reader.open());
        WorkbookRows rows;
        ASSERT_TRUE(reader.read(1, 1000, 30, rows));
        int seen = 0;
        // 16384 columns asks for all of them. The dense comparison still looks only at the first
        // 30, which covers every cell kinds holds (through column L).
        ASSERT_TRUE(reader.readRowCells(1, 1000, 16384, [&](int row, const std::vector<RowCell>& cells) {
            ++seen;
            EXPECT_FALSE(cells.empty()) << row;
            const std::vector<WorkbookCell>* dense = rows.row(row);
            EXPECT_NE(dense, nullptr) << row;
            if (!dense) return true;
            std::vector<int> held;
            // The columns holding a value in the dense row. The sparse cells must be exactly
            // these, in ascending order.
            for (int c = 1; c <= 30; ++c)
                if (!dense->at(size_t(c - 1)).isEmpty()) held.push_back(c);
            std::vector<int> columns;
            for (const RowCell& c : cells) {
                columns.push_back(c.column);
                if (c.column <= 30) EXPECT_EQ(c.cell.text, rows.cell(row, c.column).text) << row << ":" << c.column;
            }
            EXPECT_TRUE(std::is_sorted(columns.begin(), columns.end())) << row;
            EXPECT_EQ(columns, held) << row;
            return true;
        }));
        int dense = 0;
        // Counts the rows the dense read holds. Each must have been reported once by readRowCells,
        // no more.
        for (int r = 1; r <= 1000; ++r) dense += rows.row(r) != nullptr;
        EXPECT_EQ(seen, dense);
    }

    test::TempFolder tmp;
    // Cells out of order: C1=3, then A1=1, then an empty inline string at C1, then B1=2, then
    // XFD1. The empty C1 replaces the 3 and so removes column 3, and XFD is column 16384. That
    // gives (1,"1"), (2,"2"), (16384,"son").
    WorkbookReader reader(workbookOfSheetData(
        tmp, "<sheetData><row r=\"1\"><c r=\"C1\"><v>3</v></c><c r=\"A1\"><v>1</v></c>"
             "<c r=\"C1\" t=\"inlineStr\"><is><t></t></is></c><c r=\"B1\"><v>2</v></c>"
             "<c r=\"XFD1\" t=\"inlineStr\"><is><t>son</t></is></c></row></sheetData>"));
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    std::vector<std::pair<int, QString>> got;
    ASSERT_TRUE(reader.readRowCells(1, 1, 16384, [&](int, const std::vector<RowCell>& cells) {
        for (const RowCell& c : cells)
            got.emplace_back(c.column, c.cell.type == WorkbookCell::Type::Text ? c.cell.text : QString::number(c.cell.number));
        return true;
    })) << reader.error().toStdString();
    EXPECT_EQ(got, (std::vector<std::pair<int, QString>>{{1, "1"}, {2, "2"}, {16384, "son"}}));
}

// A part is read in the encoding it declares or its byte-order mark shows;
// comments, processing instructions and CDATA sections hold what they hold.
// Each shared-string part has 300 strings, the text of A1 first.
TEST(WorkbookReader, PartsAreReadInTheirOwnEncoding) {
    // The shared-string part of each file is re-encoded. The BOMs and declarations differ: UTF-16
    // with Python's own mark, big-endian with an explicit mark, little-endian with only its
    // declaration, UTF-8 with a mark, Latin-1, and plain UTF-8 holding CDATA, a comment and a
    // processing instruction.
    test::TempFolder tmp;
    makeWorkbooks(tmp.path(), R"PY(
def encoded(name, encoding, declared, bom=b'', text='İĞÜŞÖÇ ığüşöç', markup=''):
    path = folder + '/' + name
    wb = openpyxl.Workbook()
    wb.active['A1'] = 0
    wb.save(path)
    cells = {'A1': '<t>%s</t>%s' % (text, markup)}
    cells.update({'Z%d' % i: '<t>%d</t>' % i for i in range(1, 300)})
    share(path, 'sheet1', cells)
    head = '<?xml version="1.0" encoding="%s"?>' % declared if declared else ''
    rewrite_bytes(path, 'xl/sharedStrings.xml', lambda data: bom + (head + data.decode()).encode(encoding))

encoded('utf16.xlsx', 'utf-16', 'UTF-16')
encoded('utf16be.xlsx', 'utf-16-be', 'UTF-16', b'\xfe\xff')
encoded('utf16le_isaretsiz.xlsx', 'utf-16-le', 'UTF-16LE')
encoded('utf8_isaretli.xlsx', 'utf-8', 'UTF-8', b'\xef\xbb\xbf')
encoded('latin1.xlsx', 'latin-1', 'ISO-8859-1', text='Zürich Ça')
encoded('isaretler.xlsx', 'utf-8', None, text='<![CDATA[<!DOCTYPE x> a > b]]>',
        markup='<!-- <!DOCTYPE y [<!ENTITY e "e">]> --><?belgeon a > b?>')
)PY");
    // The CDATA case comes out literally as its content. The DOCTYPE inside the comment and the
    // one inside CDATA do not stop the read, and the comment and processing instruction add no
    // text.
    const std::pair<const char*, QString> cases[] = {
        {"utf16.xlsx", QStringLiteral("İĞÜŞÖÇ ığüşöç")},
        {"utf16be.xlsx", QStringLiteral("İĞÜŞÖÇ ığüşöç")},
        {"utf16le_isaretsiz.xlsx", QStringLiteral("İĞÜŞÖÇ ığüşöç")},
        {"utf8_isaretli.xlsx", QStringLiteral("İĞÜŞÖÇ ığüşöç")},
        {"latin1.xlsx", QStringLiteral("Zürich Ça")},
        {"isaretler.xlsx", QStringLiteral("<!DOCTYPE x> a > b")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        WorkbookReader reader(tmp.file(QString::fromUtf8(name)));
        WorkbookRows rows;
        EXPECT_TRUE(reader.open() && reader.read(1, 1, 1, rows)) << reader.error().toStdString();
        EXPECT_EQ(rows.cell(1, 1).text, text);
    }
}

// Adds broken files to the shared folder, most of them copies or cuts of kinds.xlsx and kinds.xls.
// missing.xlsx is never created, so it tests the missing-file case.
TEST_F(WorkbookReaderTest, UnreadableFilesAreRefusedWithTheirName) {
    makeWorkbooks(folder_->path(), R"PY(
good = open(folder + '/kinds.xlsx', 'rb').read()
open(folder + '/cut.xlsx', 'wb').write(good[:len(good) // 2])
open(folder + '/cut.xls', 'wb').write(open(folder + '/kinds.xls', 'rb').read()[:3000])
open(folder + '/notes.xlsx', 'w').write('Bu bir çalışma kitabı değil\n')
open(folder + '/empty.xls', 'w').close()
with zipfile.ZipFile(folder + '/other.xlsx', 'w') as z:
    z.writestr('readme.txt', 'merhaba')
for name, part, change in [
        ('badsheet.xlsx', 'xl/worksheets/sheet2.xml',
         lambda x: x.replace('</sheetData>', '<row r="9"><c r="A9"><v>1</c></row></sheetData>')),
        ('badbook.xlsx', 'xl/workbook.xml', lambda x: x[:len(x) // 2])]:
    open(folder + '/' + name, 'wb').write(good)
    rewrite(folder + '/' + name, {part: change})
compound(folder + '/locked.xlsx', {'EncryptionInfo': b'\x04\x00\x04\x00' + bytes(4092),
                                   'EncryptedPackage': bytes(range(256)) * 32})
compound(folder + '/letter.xls', {'WordDocument': bytes(4096)})
xl = xlwt.Workbook()
for i in range(300):
    xl.add_sheet('S') if i == 0 else None
    xl.get_sheet(0).write(i, 0, 'satır %d' % i)
stream = xl.get_biff_data()
bof = 4 + struct.unpack('<H', stream[2:4])[0]
filepass = struct.pack('<HHH', 0x002F, 54, 1) + struct.pack('<HH', 1, 1) + bytes(48)
compound(folder + '/locked.xls', {'Workbook': stream[:bof] + filepass + stream[bof:]})
# A boolean cell's record given a wrong length: freexl reads on into the
# records after it and crashes.
xl = xlwt.Workbook()
ws = xl.add_sheet('A')
xl.add_sheet('B')
for r in range(200):
    ws.write(r, 0, 'metin %d' % r)
    ws.write(r, 1, r * 1.5)
    ws.write(r, 2, True)
    ws.row(r).set_cell_error(3, '#DIV/0!')
    ws.write(r, 4, xlwt.Formula('B1*2'))
xl.save(folder + '/wrecked.xls')
data = open(folder + '/wrecked.xls', 'rb').read()
boolerr = struct.pack('<4H', 0x0205, 8, 19, 2)
assert boolerr in data
open(folder + '/wrecked.xls', 'wb').write(data.replace(boolerr, struct.pack('<4H', 0x0205, 70, 19, 2), 1))
wb = openpyxl.Workbook()
wb.active['A1'] = 1
wb.create_chartsheet('Grafik')
wb.active = 1
wb.save(folder + '/chart.xlsx')
# Only the chart sheet left listed: no worksheet to fall back on.
rewrite(folder + '/chart.xlsx', {'xl/workbook.xml': lambda x: re.sub(r'<sheet [^>]*name="Sheet"[^>]*/>', '', x)})
)PY");
    const QList<std::pair<const char*, WorkbookError>> cases = {
        {"missing.xlsx", WorkbookError::Missing},
        {"notes.xlsx", WorkbookError::NotAWorkbook},
        {"empty.xls", WorkbookError::NotAWorkbook},
        {"other.xlsx", WorkbookError::NotAWorkbook},
        {"letter.xls", WorkbookError::NotAWorkbook},
        {"cut.xlsx", WorkbookError::Damaged},
        {"cut.xls", WorkbookError::Damaged},
        {"wrecked.xls", WorkbookError::Damaged},
        {"badsheet.xlsx", WorkbookError::Damaged},
        {"badbook.xlsx", WorkbookError::Damaged},
        {"locked.xlsx", WorkbookError::Encrypted},
        {"locked.xls", WorkbookError::Encrypted},
        {"chart.xlsx", WorkbookError::NotAWorksheet},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        WorkbookReader reader(file(QString::fromUtf8(name)));
        WorkbookRows rows;
        // open() and read() short-circuit, so a file may fail at either step. Either way
        // errorKind() and error() must describe it.
        EXPECT_FALSE(reader.open() && reader.read(1, 20, 10, rows));
        EXPECT_EQ(reader.errorKind(), kind) << reader.error().toStdString();
        // The message must name the file by its full path, as given to the reader.
        EXPECT_TRUE(reader.error().contains(file(QString::fromUtf8(name)))) << reader.error().toStdString();
        // A failed read leaves rows holding nothing.
        EXPECT_TRUE(rows.isEmpty());
    }
}

// The zip library's failures are told in Turkish, its own text in brackets.
TEST_F(WorkbookReaderTest, ADamagedZipSaysItsCauseInTurkish) {
    // The offset is worked out from the zip local file header: 30 fixed bytes, then the name
    // length at byte 26 and the extra-field length at byte 28. This gives the first byte of the
    // sheet's compressed data, which is overwritten.
    makeWorkbooks(folder_->path(), R"PY(
good = open(folder + '/kinds.xlsx', 'rb').read()
open(folder + '/half.xlsx', 'wb').write(good[:len(good) // 2])
# The active sheet's compressed data opened with a block of a type deflate does not have.
open(folder + '/inflate.xlsx', 'wb').write(good)
with zipfile.ZipFile(folder + '/inflate.xlsx') as z:
    info = z.getinfo('xl/worksheets/sheet2.xml')
data = bytearray(good)
at = info.header_offset
start = at + 30 + struct.unpack('<H', data[at + 26:at + 28])[0] + struct.unpack('<H', data[at + 28:at + 30])[0]
data[start] = 0xFF
open(folder + '/inflate.xlsx', 'wb').write(data)
)PY");
    const struct {
        const char* name;
        const char* cause;
    } cases[] = {
        {"inflate.xlsx", "sıkıştırılmış veri bozuk (Zlib error"},
        {"half.xlsx", "dosya bir zip arşivi değil (Not a zip archive)"},
    };
    // The Turkish cause comes first and the zip library's own text follows in parentheses. The
    // zlib case leaves the parenthesis open because the library's detail continues after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookReader reader(file(QString::fromUtf8(c.name)));
        WorkbookRows rows;
        EXPECT_FALSE(reader.open() && reader.read(1, 20, 10, rows));
        EXPECT_EQ(reader.errorKind(), WorkbookError::Damaged);
        EXPECT_TRUE(reader.error().contains(QString::fromUtf8(c.cause))) << reader.error().toStdString();
    }
}

// Letters count as date parts only outside quotes, escapes and bracketed colours. An elapsed-hours
// bracket and a locale tag still make a date, while "\\d" and quoted "days" do not.
TEST(WorkbookReader, DateFormatCodesAreToldFromNumberFormats) {
    const QList<std::pair<const char*, bool>> cases = {
        {"dd.mm.yyyy", true},       {"[h]:mm:ss", true},      {"mmm yy", true},
        {"[$-41F]d mmmm yyyy", true}, {"General", false},     {"#,##0.00", false},
        {"0.00 \"days\"", false},   {"#,##0\\d", false},      {"[Red]#,##0;[Blue]-#,##0", false},
        {"_-* #,##0.00 \"TL\"_-", false}, {"0.00E+00", false}, {"@", false},
    };
    for (const auto& [code, isDate] : cases) EXPECT_EQ(isDateFormatCode(QString::fromUtf8(code)), isDate) << code;
}

// The 1900 calendar keeps the day 60 that does not exist, so 61 is 1 March. 45721.5 + 0.5/24 is
// noon plus 30 minutes, giving 12:30. In the 1904 calendar, 0 is its first day and 44259 is 5
// March 2025, which is 1462 below the 1900 serial 45721.
TEST(WorkbookReader, SerialDaysFollowTheWorkbookCalendar) {
    const QList<std::tuple<double, bool, QDateTime>> cases = {
        {1, false, at(1900, 1, 1)},
        {59, false, at(1900, 2, 28)},
        {60, false, QDateTime()},  // the 29 February 1900 the calendar never had
        {61, false, at(1900, 3, 1)},
        {45721.5 + 0.5 / 24, false, at(2025, 3, 5, 12, 30)},
        {45721.9999999, false, at(2025, 3, 6)},  // rounds to the next midnight
        {0, true, at(1904, 1, 1)},
        {44259, true, at(2025, 3, 5)},
        {-1, false, QDateTime()},
        {2958466, false, QDateTime()},  // past 9999
    };
    for (const auto& [serial, mac, expected] : cases)
        EXPECT_EQ(workbookDateTime(serial, mac), expected) << serial << (mac ? " (1904)" : "");
}

}  // namespace
