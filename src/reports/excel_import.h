#pragma once

// The Excel import frame: the rows of a range of a workbook's sheet, read by an
// ImportDefinition, checked and stored row by row in one transaction.
//
//   ImportResult r = runImport(customerImport(), {workbook, database, 2, 40}, &progress);
//   msgBox(importClosingMessage(customerImport(), r));

#include "reports/excel_import_definitions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

// The last row a sheet can have.
constexpr int kLastSheetRow = 1048576;

// A first-row or last-row box read by the leading-number rule ("12abc" is 12):
// the row, or nothing when the text gives no row of a sheet (below 1, a
// fraction, past the last row).
std::optional<int> readRowNumber(const QString& text);
// The message for a box whose text gives no row, naming the box by its caption.
QString rowNumberMessage(const QString& boxCaption);

struct ImportRequest {
    QString workbookPath;
    QString databasePath;
    int firstRow = 1;
    int lastRow = 0;  // below firstRow: no row
};

// A row left out, with the reason: by sheet row and, where one column is at
// fault, that column.
struct RefusedRow {
    int row = 0;
    int column = 0;  // 0: the row as a whole
    QString reason;
    // "Satır 7: ..." or "Satır 7, sütun 3: ...".
    QString text() const;
};

struct ImportResult {
    enum class Outcome {
        Done,                // the rows were checked; `stored` of them are in the database
        WorkbookUnreadable,  // nothing stored; `error` names the file
        NoData,              // the range holds no value; nothing stored
        DatabaseFailed,      // nothing stored; `error` says why
        HeadingsDisagree,    // nothing stored; `error` names the columns whose headings name other fields
    };
    Outcome outcome = Outcome::Done;
    QString sheetName;
    // The workbook recorded no active worksheet: its first worksheet was read.
    bool sheetFallback = false;
    int stored = 0;
    int refusedCount = 0;
    // The refused rows in sheet order (the first kKeptRefusals of them).
    QList<RefusedRow> refused;
    QString error;

    static constexpr int kKeptRefusals = 1000;
};

// Told how the run goes, so a screen can show it.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    // Row `row` was read: the texts of the staging boxes (stagedColumns() order).
    virtual void rowStaged(int row, const QStringList& boxes) = 0;
    // `done` of `total` rows written.
    virtual void rowsWritten(int done, int total) = 0;
};

// The run: opens the workbook and reads the range from the sheet it reads;
// where the headings over the range (or in its first row) name other fields
// than the columns read, or head a column not read with a field read
// elsewhere, stores nothing. It stages every row (each cell's text,
// cut to its box), passes over a row whose columns read are all empty, refuses
// a row without a code where the import has one, checks each row against
// the table's fields as the database declares them (length of text, whole
// numbers for number fields), refuses an error cell and a code already stored
// or earlier in the range, and writes each accepted row as it is read, all in
// one transaction: nothing is stored unless the whole range was read.
ImportResult runImport(const ImportDefinition& definition, const ImportRequest& request,
                       ImportProgress* progress = nullptr);

// The message that closes a run: the success text and the repair hint when
// every row was stored; else the counts, the first refused rows with their
// reasons, and the repair hint when anything was stored; or why nothing was.
// Led by the name of the sheet read when it was not the active one.
QString importClosingMessage(const ImportDefinition& definition, const ImportResult& result);

// Asks for the database repair, which brings imported invoices into the summary.
inline const QString kRepairHint =
    QStringLiteral("Öncelikle, yardım menüsünden Veritabanı Onarma işlemini başlatmalısınız.");

}  // namespace belgeon
