#pragma once

// A program folder with a factory database (the working database of the
// settings), a fresh application context, and workbooks made by Python: .xlsx
// through openpyxl, .xls through xlwt.

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "layout/factory.h"
#include "platform/context/app_context.h"
#include "platform/database/database.h"
#include "shell/settings_store.h"
#include "test_support.h"
#include "workbook_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <utility>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace belgeon::test {

// Cells by reference, each a Python expression: 'K01', 1.5, dt(2025, 3, 5, 14, 30)
// (a date, with a time when given), True, ERROR (#DIV/0!).
using Cells = QList<std::pair<QString, QString>>;

// A workbook to write: `sheets` in order, named, `active` the tab that is active.
// The format follows the file name: .xls (BIFF8) or .xlsx.
struct WorkbookSpec {
    QString path;
    QList<std::pair<QString, Cells>> sheets;
    int active = 0;
};

// Writes the workbooks, all in one run of Python.
inline void writeWorkbooks(const QList<WorkbookSpec>& books) {
    if (books.isEmpty()) return;
    QJsonArray all;
    for (const WorkbookSpec& book : books) {
        QJsonArray list;
        for (const auto& [name, cells] : book.sheets) {
            QJsonArray c;
            for (const auto& [ref, expr] : cells) c.append(QJsonArray{ref, expr});
            list.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("cells"), c}});
        }
        all.append(QJsonObject{{QStringLiteral("path"), book.path}, {QStringLiteral("active"), book.active},
                               {QStringLiteral("sheets"), list}});
    }
    // The cells go by a file: a long text would not fit a command line.
    const QString cellsFile = books.first().path + QStringLiteral(".json");
    {
        QFile f(cellsFile);
        if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << cellsFile.toStdString();
        f.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
    }
    runPython(QStringLiteral(R"PY(
import datetime, json, sys
import openpyxl, xlwt
from openpyxl.utils.cell import coordinate_from_string, column_index_from_string

ERROR = object()
def dt(*a):
    return datetime.datetime(*a) if len(a) > 3 else datetime.date(*a)
def place(ref):
    letters, row = coordinate_from_string(ref)
    return row - 1, column_index_from_string(letters) - 1

for spec in json.load(open(sys.argv[1], encoding='utf-8')):
  path, active, sheets = spec['path'], spec['active'], spec['sheets']
  if path.endswith('.xls'):
      book = xlwt.Workbook(encoding='utf-8')
      day = xlwt.easyxf(num_format_str='DD.MM.YYYY')
      moment = xlwt.easyxf(num_format_str='DD.MM.YYYY HH:MM:SS')
      for s in sheets:
          ws = book.add_sheet(s['name'])
          for ref, expr in s['cells']:
              r, c = place(ref)
              v = eval(expr)
              if v is ERROR:
                  ws.row(r).set_cell_error(c, '#DIV/0!')
              elif isinstance(v, datetime.datetime):
                  ws.write(r, c, v, moment)
              elif isinstance(v, datetime.date):
                  ws.write(r, c, v, day)
              else:
                  ws.write(r, c, v)
      book.set_active_sheet(active)
      book.save(path)
  else:
      book = openpyxl.Workbook()
      book.remove(book.active)
      for s in sheets:
          ws = book.create_sheet(s['name'])
          for ref, expr in s['cells']:
              v = eval(expr)
              ws[ref] = '#DIV/0!' if v is ERROR else v
              if isinstance(v, datetime.datetime):
                  ws[ref].number_format = 'dd.mm.yyyy hh:mm'
              elif isinstance(v, datetime.date):
                  ws[ref].number_format = 'dd.mm.yyyy'
      book.active = active
      book.save(path)
)PY"),
              {cellsFile});
    QFile::remove(cellsFile);
}

// Writes one workbook.
inline void writeWorkbook(const QString& path, const QList<std::pair<QString, Cells>>& sheets, int active = 0) {
    writeWorkbooks({{path, sheets, active}});
}

// One sheet named "Sayfa1".
inline void writeWorkbook(const QString& path, const Cells& cells) {
    writeWorkbook(path, {{QStringLiteral("Sayfa1"), cells}});
}

// Sets a cell, in its place when the list has it.
inline void put(Cells& cells, const QString& ref, const QString& expr) {
    for (auto& [r, e] : cells) {
        if (r == ref) {
            e = expr;
            return;
        }
    }
    cells.append(std::pair(ref, expr));
}

// A Python text literal.
inline QString py(const QString& text) {
    QString s = text;
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    s.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    return u'\'' + s + u'\'';
}

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        initDecimalSeparator();
        setProgramFolder(folder.path());
        dbPath = folder.file(QStringLiteral("FATURA.MDB"));
        writeFactoryDatabase(dbPath);
        ProgramSettings::instance().unload();
    }
    void TearDown() override {
        ProgramSettings::instance().unload();
        setProgramFolder(QString());
    }

    QString file(const QString& name) const { return folder.file(name); }
    RecordSet rows(const QString& sql) { return Database::open(dbPath).query(sql); }
    void exec(const QString& sql, const QVariantList& params = {}) { Database::open(dbPath).execute(sql, params); }
    int count(const QString& table) {
        return Database::open(dbPath).scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }

    AppContext context;
    AppContextScope contextInUse{context};
    TempFolder folder;
    QString dbPath;
};

}  // namespace belgeon::test
