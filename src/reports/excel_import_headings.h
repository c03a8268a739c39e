#pragma once

// Column headings over the rows an import reads: a heading that names another
// field than the one read from its column stops the import before it stores
// anything, so that no column is ever read into another field.
//
//   ImportHeadings headings(customerImport());
//   for (const HeadingConflict& c : headings.read(cells).conflicts) ...

#include "platform/workbook/workbook_reader.h"
#include "reports/excel_import_definitions.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace belgeon {

// A column whose heading names another field than the import reads there: a
// column read, or a column not read whose heading names a field read elsewhere.
struct HeadingConflict {
    int column = 0;   // sheet column, from 1
    QString heading;  // as the sheet holds it
    QString read;     // the heading of what the import reads from that column, or of the field it names
    int readFrom = 0;  // the column is not read: the column the field it names is read from
};

// The columns whose headings are compared: every column a sheet has (up to
// XFD); a field's heading may stand anywhere among them. Rows are read as the
// cells they hold, so a row costs what it holds, not this many columns.
constexpr int kHeadingColumns = 16384;

struct HeadingRow {
    int row = 0;
    QList<HeadingConflict> conflicts;
};

// The headings the program knows, for one import: its columns' headings and
// box labels, the headings of the list's export, then those of the other
// imports, each naming a field (a field of another table that holds the same
// thing names this one's); compared as any tool writes them (plainHeading).
class ImportHeadings {
public:
    explicit ImportHeadings(const ImportDefinition& definition);

    struct Reading {
        bool holdsHeading = false;  // a column holds a heading the program knows
        QList<HeadingConflict> conflicts;
    };
    // A row's cells that hold a value: read columns whose heading names
    // another field, and columns not read whose heading names a field read.
    Reading read(const std::vector<RowCell>& cells) const;

private:
    const ImportDefinition& d_;
    QHash<QString, QString> fields_;  // heading key -> field ("": a column no import reads)
};

// Follows the rows above the first row read, as a run meets them, and judges
// the rows that may hold the headings: the topmost row above that holds one,
// the nearest row above that holds anything (a row left empty under the
// headings is passed over), and the first row read.
class HeadingCheck {
public:
    explicit HeadingCheck(const ImportDefinition& definition) : headings_(definition) {}
    // A row above the first row read that holds a value.
    void above(int row, const std::vector<RowCell>& cells);
    // The first of those rows whose headings disagree with the columns read;
    // `firstCells` is null when the first row read holds no value.
    std::optional<HeadingRow> judge(int firstRow, const std::vector<RowCell>* firstCells) const;

private:
    ImportHeadings headings_;
    std::optional<HeadingRow> top_;
    int nearest_ = 0;
    std::vector<RowCell> nearestCells_;
};

// Why nothing was stored: the row, each column with its heading and what is
// read from it, and the order the import reads.
QString headingConflictMessage(const ImportDefinition& definition, const HeadingRow& row);

}  // namespace belgeon
