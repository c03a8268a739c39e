// Hostile workbooks, each read in a child process capped in memory and time:
// read correctly or refused by name, never ended by the cap.

#include "platform/workbook/workbook_reader.h"
#include "capped_child.h"
#include "test_support.h"
#include "workbook_scripts.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace belgeon;
using test::makeWorkbooks;

namespace {

// What a capped read came to.
struct CappedRead {
    bool finished = false;  // the child ended by itself, not by the cap
    WorkbookError kind = WorkbookError::None;
    QString error;
    QStringList row1;  // row 1, columns 1..6: each text's first 20 characters and its length, or a number
    qint64 peakBytes = -1;  // how far the child's memory rose while it read
};

// Opens the workbook and reads rows 1 to 5, columns 1 to 6, in a child process
// capped at what it has at the fork plus `extra` bytes and at `seconds` (0: no time cap).
CappedRead readCapped(const QString& path, qint64 extra = qint64(1) << 30, unsigned seconds = 30) {
    const test::CappedRun run = test::runCapped(extra, seconds, [&]() {
        WorkbookReader reader(path);
        WorkbookRows rows;
        QStringList out{QString::number(int(reader.open() && reader.read(1, 5, 6, rows) ? WorkbookError::None
                                                                                          : reader.errorKind())),
                        reader.error()};
        for (int c = 1; c <= 6; ++c) {
            const WorkbookCell& cell = rows.cell(1, c);
            out << (cell.type == WorkbookCell::Type::Number ? QString::number(cell.number)
                                                              : cell.text.left(20) + QString::number(cell.text.size()));
        }
        return out.join(u'\x1f').toUtf8();
    });
    CappedRead result;
    result.finished = run.finished;
    result.peakBytes = run.peakBytes;
    const QStringList parts = QString::fromUtf8(run.output).split(u'\x1f');
    if (!result.finished || parts.size() != 8) return result;
    result.kind = WorkbookError(parts[0].toInt());
    result.error = parts[1];
    result.row1 = parts.mid(2);
    return result;
}

// `says`: a part of the refusal's message, where given.
void expectRead(const CappedRead& r, const QString& path, WorkbookError kind, const QStringList& row1,
                const char* says = nullptr) {
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.kind, kind) << r.error.toStdString();
    if (kind == WorkbookError::None) {
        EXPECT_EQ(r.row1, row1);
    } else {
        EXPECT_TRUE(r.error.contains(path)) << r.error.toStdString();
        if (says) EXPECT_TRUE(r.error.contains(QString::fromUtf8(says))) << r.error.toStdString();
        if (kind == WorkbookError::Damaged)
            EXPECT_TRUE(r.error.contains(QStringLiteral("dosyası bozuk, okunamadı"))) << r.error.toStdString();
        else
            EXPECT_FALSE(r.error.contains(QStringLiteral("bozuk"))) << r.error.toStdString();
    }
}

// Small files that unpack to far more than their rows need: read, or refused
// by name, within a memory cap, never ended by it.
TEST(WorkbookReader, HostileFilesAreReadOrRefusedWithinBoundedMemory) {
    test::TempFolder tmp;
    makeWorkbooks(tmp.path(), R"PY(
def shared(name, strings, cells):
    # `strings` the shared-string part's items, `cells` row 1's cells by their string index.
    path = folder + '/' + name
    wb = openpyxl.Workbook()
    wb.active['A1'] = 0
    wb.save(path)
    row = ''.join('<c r="%s1" t="s"><v>%d</v></c>' % ('ABCDEF'[i], index) for i, index in enumerate(cells))
    rewrite(path, {
        'xl/worksheets/sheet1.xml': lambda x: re.sub(r'<sheetData>.*</sheetData>',
            '<sheetData><row r="1">%s</row></sheetData>' % row, x),
        'xl/sharedStrings.xml': lambda _: '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            + strings + '</sst>',
        'xl/_rels/workbook.xml.rels': lambda x: x.replace('</Relationships>',
            '<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'sharedStrings" Target="sharedStrings.xml"/></Relationships>'),
    })

entity_workbooks(folder, 400000)

shared('tekharf.xlsx', '<si><t>a</t></si>' * 8000000 + '<si><t>son</t></si>', [8000000])
shared('kullanilmayan.xlsx', '<si><t>' + 'a' * 100000000 + '</t></si><si><t>son</t></si>', [1])
shared('uzun.xlsx', '<si><t>' + 'a' * 100000000 + '</t></si>', [0])
shared('toplam.xlsx', ''.join('<si><t>%s</t></si>' % (c * 12000000) for c in 'bcdefg'), range(6))
shared('satir.xlsx', '<si><t>' + 'h' * 12000000 + '</t></si>', [0] * 6)
shared('tablo.xlsx', ''.join('<si><t>%s</t></si>' % (c * 12000000) for c in 'bcdefg') + '<si><t>son</t></si>', [6])

path = folder + '/derin.xlsx'
wb = openpyxl.Workbook()
wb.active['A1'] = 0
wb.save(path)
rewrite(path, {'xl/worksheets/sheet1.xml': lambda x: re.sub(r'<sheetData>.*</sheetData>',
    '<sheetData><row r="1"><c r="A1"><v>1</v></c>' + '<x>' * 10000000 + '</row></sheetData>', x)})

# A compound file whose allocation-table chain names itself, each of its
# entries the first sector again.
xl = xlwt.Workbook()
for r in range(300):
    xl.add_sheet('S') if r == 0 else None
    xl.get_sheet(0).write(r, 0, 'satır %d' % r)
compound(folder + '/dongu.xls', {'Workbook': xl.get_biff_data()})
data = bytearray(open(folder + '/dongu.xls', 'rb').read())
self = len(data) // 512 - 1
data[0x44:0x4C] = struct.pack('<II', self, 1)
data += struct.pack('<128I', *([0] * 127 + [self]))
open(folder + '/dongu.xls', 'wb').write(data)

# A sound .xls of 5 MB: one text of 4,000 characters in 262,144 cells.
xl = xlwt.Workbook(encoding='utf-8')
ws = xl.add_sheet('S')
text = 'ğ' * 4000
for r in range(65536):
    for c in range(4):
        ws.write(r, c, text)
xl.save(folder + '/paylasilan.xls')
)PY", 480000);
    struct Case {
        const char* file;
        WorkbookError kind;
        QStringList row1;            // when read
        const char* says = nullptr;  // when refused
        qint64 peakUnder = 0;        // bytes the read's memory stays under, where given
    };
    const char* const doctype = ": çalışma kitaplarında bulunmayan bir DOCTYPE ya da varlık bildirimi var";
    const std::string strings = std::string("xl/sharedStrings.xml") + doctype;
    const std::string sheet = std::string("xl/worksheets/sheet1.xml") + doctype;
    const std::string book = std::string("xl/workbook.xml") + doctype;
    const std::string styles = std::string("xl/styles.xml") + doctype;
    constexpr qint64 kFewBytes = qint64(32) << 20;
    const QStringList last{QStringLiteral("son3"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("0"), QStringLiteral("0")};
    const Case cases[] = {
        {"tekharf.xlsx", WorkbookError::None, last},       // eight million strings, one used
        {"kullanilmayan.xlsx", WorkbookError::None, last},  // a text of 100 million characters, unused
        {"uzun.xlsx", WorkbookError::TooLarge, {}, "ortak metin 0 16.777.216 bayttan uzun"},  // that text used
        {"toplam.xlsx", WorkbookError::TooLarge, {}},       // six texts of 12 million characters used
        // One of them in each cell of row 1: the row's texts count with the shared strings.
        {"satir.xlsx", WorkbookError::TooLarge, {}, "1. satır, ortak metinleri ve hücre biçimleriyle birlikte bellekte"},
        // The six unused: the shared strings are kept whole, within 128 MiB.
        {"tablo.xlsx", WorkbookError::TooLarge, {},
         "ortak metinleri ve hücre biçimleri bellekte 134.217.728 bayttan çok yer tutuyor"},
        {"derin.xlsx", WorkbookError::Damaged, {}},         // ten million nested elements
        {"dongu.xls", WorkbookError::Damaged, {}},
        // An entity of 4,000 characters declared in a DOCTYPE and referred to
        // 400,000 times: refused as its part is reached, before it grows.
        {"varlik_ortak.xlsx", WorkbookError::Damaged, {}, strings.c_str(), kFewBytes},
        {"varlik_deger.xlsx", WorkbookError::Damaged, {}, sheet.c_str(), kFewBytes},
        {"varlik_satirici.xlsx", WorkbookError::Damaged, {}, sheet.c_str(), kFewBytes},
        {"varlik_kitap.xlsx", WorkbookError::Damaged, {}, book.c_str(), kFewBytes},
        {"varlik_bicim.xlsx", WorkbookError::Damaged, {}, styles.c_str(), kFewBytes},
        {"varlik_utf16.xlsx", WorkbookError::Damaged, {}, strings.c_str(), kFewBytes},
        {"paylasilan.xls", WorkbookError::TooLarge, {}},  // more text in its cells than a read may keep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = tmp.file(QString::fromUtf8(c.file));
        const CappedRead r = readCapped(path, qint64(512) << 20, 0);
        expectRead(r, path, c.kind, c.row1, c.says);
        std::printf("%s: peak %.1f MB\n", c.file, double(r.peakBytes) / (1 << 20));
        if (c.peakUnder) EXPECT_LT(r.peakBytes, c.peakUnder);
    }
}

// A workbook within what a read may keep, its shared strings 96 MB, read with
// room for them and refused by name with too little: an allocation refused
// anywhere in the read ends the read, never the program.
TEST(WorkbookReader, AReadWithoutMemoryForItIsRefused) {
    test::TempFolder tmp;
    makeWorkbooks(tmp.path(), R"PY(
path = folder + '/bellek.xlsx'
wb = openpyxl.Workbook()
wb.active['A1'] = 0
wb.save(path)
share(path, 'sheet1', {'A1': '<t>%s</t>' % ('b' * 12000000), 'B1': '<t>%s</t>' % ('c' * 12000000),
                       'C1': '<t>%s</t>' % ('d' * 12000000), 'D1': '<t>%s</t>' % ('f' * 12000000)})
)PY");
    const QString path = tmp.file(QStringLiteral("bellek.xlsx"));
    expectRead(readCapped(path, qint64(512) << 20), path, WorkbookError::None,
               {QStringLiteral("bbbbbbbbbbbbbbbbbbbb12000000"), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    expectRead(readCapped(path, qint64(48) << 20), path, WorkbookError::TooLarge, {}, "okumaya bellek yetmedi");
}

// Sheets that break the grid, and a large compound file, within start-up plus
// 1 GB: a sound .xls of 4 GB (its free sectors zeros, sparse on disk), a row
// of 250 million empty cells, a cell of row 1 naming row 1,048,577, and a row
// numbered 2,147,483,648 followed by one without a number.
TEST(WorkbookReader, HugeAndOutOfGridSheetsAreReadOrRefusedWithinACap) {
    test::TempFolder tmp;
    test::runPython(QString::fromUtf8(test::kPythonHelpers) + QString::fromUtf8(test::kBigSheetPython) + QStringLiteral(R"PY(
xl = xlwt.Workbook()
ws = xl.add_sheet('Büyük')
for r in range(10):
    ws.write(r, 0, 'satır %d' % (r + 1))
    ws.write(r, 1, r + 1)
xl.save(folder + '/buyuk.xls')
with open(folder + '/buyuk.xls', 'r+b') as f:
    f.truncate(4 << 30)

ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
big_sheet(folder + '/bos_hucreler.xlsx', '<worksheet %s><sheetData><row r="1">' % ns, '<c/>' * 250000, 1000,
          '</row></sheetData></worksheet>')
big_sheet(folder + '/disari.xlsx', '<worksheet %s><sheetData><row r="1">' % ns,
          '<c r="B1"><v>2</v></c>', 1, '<c r="A1048577"><v>7</v></c></row></sheetData></worksheet>')
big_sheet(folder + '/numarasiz.xlsx', '<worksheet %s><sheetData>' % ns,
          '<row r="2147483648"><c><v>7</v></c></row>', 1, '<row><c><v>8</v></c></row></sheetData></worksheet>')
)PY"), {tmp.path()}, 480000);
    struct Case {
        const char* file;
        WorkbookError kind;
        QStringList row1;  // when read
    };
    const Case cases[] = {
        {"buyuk.xls", WorkbookError::None, {QStringLiteral("satır 17"), QStringLiteral("1"), QStringLiteral("0"),
                                            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}},
        {"bos_hucreler.xlsx", WorkbookError::Damaged, {}},
        {"disari.xlsx", WorkbookError::Damaged, {}},
        {"numarasiz.xlsx", WorkbookError::Damaged, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = tmp.file(QString::fromUtf8(c.file));
        expectRead(readCapped(path), path, c.kind, c.row1);
    }
}

}  // namespace
