#pragma once

// Workbooks made by Python for the reader's tests.

#include "test_support.h"
#include "workbook_reader.h"

#include <QString>

namespace belgeon::test {

// Helpers for the workbook scripts: rewriting parts of a saved .xlsx, moving
// cells into a shared string table, and a compound file with given streams.
inline const char* const kPythonHelpers = R"PY(
import datetime, re, struct, sys, zipfile
import openpyxl, xlwt

def rewrite(path, edits):
    with zipfile.ZipFile(path) as z:
        items = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            f = edits.pop(info.filename, None)
            z.writestr(info, f(data.decode()).encode() if f else data)
        for name, f in edits.items():
            z.writestr(name, f('').encode())

def rewrite_bytes(path, name, f):
    # One part's bytes given to f, and replaced with what it gives.
    with zipfile.ZipFile(path) as z:
        items = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            z.writestr(info, f(data) if info.filename == name else data)

def replace_cells(path, sheet, cells):
    def edit(x):
        for ref, xml in cells.items():
            x = re.sub(r'<c r="%s"[^>]*?(/>|>.*?</c>)' % ref, lambda m: xml, x)
        return x
    rewrite(path, {'xl/worksheets/%s.xml' % sheet: edit})

def share(path, sheet, cells):
    replace_cells(path, sheet, {ref: '<c r="%s" t="s"><v>%d</v></c>' % (ref, i) for i, ref in enumerate(cells)})
    sst = ''.join('<si>%s</si>' % si for si in cells.values())
    rewrite(path, {
        'xl/sharedStrings.xml': lambda _: '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            + sst + '</sst>',
        'xl/_rels/workbook.xml.rels': lambda x: x.replace('</Relationships>',
            '<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'sharedStrings" Target="sharedStrings.xml"/></Relationships>'),
        '[Content_Types].xml': lambda x: x.replace('</Types>', '<Override PartName="/xl/sharedStrings.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>'),
    })

def compound(path, streams):
    # Sector 0 holds the allocation table, sector 1 the directory, then the
    # streams (each at least 4096 bytes, so none goes to the mini stream).
    fat, starts, sector = [0xFFFFFFFD, 0xFFFFFFFE], [], 2
    for data in streams.values():
        count = (len(data) + 511) // 512
        starts.append(sector)
        fat += [sector + i + 1 for i in range(count - 1)] + [0xFFFFFFFE]
        sector += count
    fat += [0xFFFFFFFF] * (128 - len(fat))
    def entry(name, kind, start, size, child, right):
        n = (name + '\0').encode('utf-16-le')
        return struct.pack('<64sHBBIII16sIQQIQ', n, len(n), kind, 1, 0xFFFFFFFF, right, child,
                           bytes(16), 0, 0, 0, start, size)
    names = list(streams)
    directory = entry('Root Entry', 5, 0xFFFFFFFE, 0, 1, 0xFFFFFFFF)
    for i, name in enumerate(names):
        directory += entry(name, 2, starts[i], len(streams[name]), 0xFFFFFFFF,
                           i + 2 if i + 1 < len(names) else 0xFFFFFFFF)
    directory = directory.ljust(512, b'\0')
    header = struct.pack('<8s16sHHHHH6sIIIIIIIII', bytes.fromhex('D0CF11E0A1B11AE1'), bytes(16), 0x3E, 3,
                         0xFFFE, 9, 6, bytes(6), 0, 1, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack('<109I', 0, *([0xFFFFFFFF] * 108))
    body = b''.join(d.ljust(((len(d) + 511) // 512) * 512, b'\0') for d in streams.values())
    with open(path, 'wb') as f:
        f.write(header + struct.pack('<128I', *fat) + directory + body)

# xlwt stores no formula results: these give the result of the formula at (row, column).
formula_results = {}
def formula_biff(cell):
    result = formula_results.get((cell.rowx, cell.colx), ('empty',))
    text = b''
    if result[0] == 'number':
        value = struct.pack('<d', result[1])
    elif result[0] == 'text':
        value = struct.pack('<BBHI', 0, 0, 0, 0xFFFF0000)
        chars = result[1].encode('utf-16-le')
        text = struct.pack('<HHHB', 0x0207, 3 + len(chars), len(result[1]), 1) + chars
    else:
        code = {'bool': 1, 'error': 2, 'empty': 3}[result[0]]
        value = struct.pack('<BBBBHH', code, 0, result[1] if len(result) > 1 else 0, 0, 0, 0xFFFF)
    data = struct.pack('<3H', cell.rowx, cell.colx, cell.xf_idx) + value + struct.pack('<HI', 0, 0) + cell.frmla.rpn()
    return struct.pack('<HH', 0x0006, len(data)) + data + text
xlwt.Cell.FormulaCell.get_biff_data = formula_biff

folder = sys.argv[1]
)PY";

// Python for the test scripts (after kPythonHelpers): entity_workbooks(folder,
// refs) saves small workbooks, each with one part that declares an entity of
// 4,000 characters in a DOCTYPE and refers to it `refs` times (about 2.7 KB
// for 400,000): varlik_ortak.xlsx in a shared string, varlik_deger.xlsx in the
// value of cell A1, varlik_satirici.xlsx in A1's inline string,
// varlik_kitap.xlsx in the sheet's name in the workbook part, varlik_bicim.xlsx
// in a number format of the styles part, varlik_utf16.xlsx in a shared string
// of a part written in UTF-16. Row 1 holds a text in A1 each.
inline const char* const kEntityWorkbooksPython = R"PY(
def entity_workbooks(folder, refs):
    declared = '<!DOCTYPE x [<!ENTITY e "%s">]>' % ('e' * 4000)
    many = '&e;' * refs
    def with_doctype(x):
        return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + declared + x
    def book(name, edits, shared=None):
        path = folder + '/' + name
        wb = openpyxl.Workbook()
        wb.active['A1'] = 'a'
        wb.save(path)
        if shared:
            share(path, 'sheet1', {'A1': shared})
        rewrite(path, edits)
        return path
    sheet = 'xl/worksheets/sheet1.xml'
    def a1(xml):
        return lambda x: with_doctype(re.sub(r'<c r="A1".*?</c>', lambda m: xml, x))
    book('varlik_ortak.xlsx', {'xl/sharedStrings.xml': with_doctype}, '<t>%s</t>' % many)
    book('varlik_deger.xlsx', {sheet: a1('<c r="A1" t="str"><v>%s</v></c>' % many)})
    book('varlik_satirici.xlsx', {sheet: a1('<c r="A1" t="inlineStr"><is><t>%s</t></is></c>' % many)})
    book('varlik_kitap.xlsx', {'xl/workbook.xml': lambda x: with_doctype(
        re.sub(r'<sheet name="[^"]*"', lambda m: '<sheet name="%s"' % many, x))})
    book('varlik_bicim.xlsx', {'xl/styles.xml': lambda x: with_doctype(re.sub(r'(<styleSheet[^>]*>)',
        lambda m: m.group(1) + '<numFmts count="1"><numFmt numFmtId="164" formatCode="%s"/></numFmts>' % many,
        x, count=1))})
    # The shared strings written in UTF-16, with a byte-order mark.
    path = book('varlik_utf16.xlsx', {'xl/sharedStrings.xml': with_doctype}, '<t>%s</t>' % many)
    rewrite_bytes(path, 'xl/sharedStrings.xml',
                  lambda data: data.decode().replace('encoding="UTF-8"', 'encoding="UTF-16"').encode('utf-16'))
)PY";

// `waitMs`: how long the script may take (files of hundreds of megabytes take minutes on a loaded machine).
inline QString makeWorkbooks(const QString& folder, const char* script, int waitMs = 120000) {
    runPython(QString::fromUtf8(kPythonHelpers) + QString::fromUtf8(kEntityWorkbooksPython) + QString::fromUtf8(script),
              {folder}, waitMs);
    return folder;
}

}  // namespace belgeon::test
