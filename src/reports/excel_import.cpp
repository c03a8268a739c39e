/*
 * Imports a range of sheet rows into a database table, as an ImportDefinition describes. ImportRun
 * does one run: it checks the headings above the range, maps the definition's columns onto table
 * fields (plan), and loads the unique codes already stored. It then stages each row as the reader
 * yields it, refuses rows that fail a cell, field or code check, and inserts the rest inside one
 * transaction. Rows the reader does not yield are staged as empty, so progress sees every row of
 * the range. The free functions read row-number boxes and build the closing message from the
 * result.
 */
#include "reports/excel_import.h"

#include "db/stored_values.h"
#include "platform/database/database.h"
#include "platform/database/db_file_error.h"
#include "platform/database/turkish_text.h"
#include "platform/text/whole_characters.h"
#include "platform/workbook/workbook_reader.h"
#include "reports/excel_import_cell_text.h"
#include "reports/excel_import_headings.h"

#include <QHash>

#include <algorithm>
#include <exception>
#include <vector>

namespace belgeon {

// ---------------------------------------------------------------- row numbers

std::optional<int> readRowNumber(const QString& text) {
    // Only the leading number counts, so "12abc" gives 12; a leading minus is refused before any
    // parsing.
    const QString number = leadingNumberText(text);
    if (number.isEmpty() || number.startsWith(u'-')) return std::nullopt;
    const auto value = Decimal::fromPlain(number);
    // The value must be whole and within 1..kLastSheetRow: "3.5" truncates to 3, which differs
    // from 3.5, so it gives no row; "0" and "1048577" fall outside the range.
    if (!value || value->truncated(0) != *value || *value < Decimal(1) || *value > Decimal(kLastSheetRow))
        return std::nullopt;
    // The range check above keeps the value well inside int, so the conversion through double is
    // exact.
    return int(value->toDouble());
}

QString rowNumberMessage(const QString& boxCaption) {
    return QStringLiteral("\"%1\" kutusuna 1 ile %2 arasında bir tam sayı yazın.").arg(boxCaption).arg(kLastSheetRow);
}

QString RefusedRow::text() const {
    // A column of 0 marks a refusal of the whole row, such as a duplicate code, and leaves the
    // column out of the text.
    return column > 0 ? QStringLiteral("Satır %1, sütun %2: %3").arg(row).arg(column).arg(reason)
                      : QStringLiteral("Satır %1: %2").arg(row).arg(reason);
}

namespace {

// One field of the table that the sheet fills, with the columns that fill it.
struct FieldPlan {
    FieldDef def;
    // Several definition columns naming the same field land here, and stage() joins their texts in
    // this order before the check.
    QList<int> columns;  // indexes into the definition's columns
    bool required = false;  // the code: no record is stored without it
};

// A row read and checked.
struct StagedRow {
    QStringList boxes;
    QVariantList values;  // the plan's fields, then the fixed values
    std::optional<RefusedRow> refusal;
    // Set only when every field passed check() and the import has a unique field.
    QString code;
    bool empty = false;  // no column read holds a value: the row is passed over
};

class ImportRun {
public:
    ImportRun(const ImportDefinition& d, ImportProgress* progress)
        : d_(d), progress_(progress), format_(NumberFormat::current()), locale_(QLocale::system()) {}

    ImportResult run(const ImportRequest& request);

private:
    bool plan(Database& db, ImportResult& result);
    QString insertSql() const;
    void loadCodes(Database& db);
    StagedRow stage(const std::vector<WorkbookCell>* cells, int row) const;
    std::optional<QString> check(const FieldPlan& p, const QString& text, QVariant& value) const;
    void refuse(ImportResult& result, const RefusedRow& r) const;

    const ImportDefinition& d_;
    ImportProgress* progress_;
    NumberFormat format_;
    QLocale locale_;
    QList<FieldPlan> fields_;
    mutable QStringList texts_;  // the row's column texts, kept for the next row's use
    int uniqueIndex_ = -1;  // the unique field among fields_
    // Codes in use, by their Turkish key: stored (row 0) or accepted earlier in
    // the range (its row).
    QHash<QString, int> codes_;
};

bool ImportRun::plan(Database& db, ImportResult& result) {
    // A missing field fails the whole run before anything is read or written, and the message
    // names the table and the field.
    const auto missing = [&](const QString& field) {
        result.outcome = ImportResult::Outcome::DatabaseFailed;
        result.error = QStringLiteral("Veritabanındaki '%1' tablosunda '%2' alanı yok; hiçbir satır "
                                      "aktarılmadı. Önce Veritabanı Onarma işlemini başlatın.")
                           .arg(d_.table, field);
        return false;
    };
    // Fixed-value fields are only checked to exist; they stay out of fields_ because insertSql()
    // and stage() append them after the plan fields.
    for (const ImportFixedValue& v : d_.fixedValues) {
        if (!db.field(d_.table, v.field)) return missing(v.field);
    }
    for (int i = 0; i < d_.columns.size(); ++i) {
        const ImportColumn& c = d_.columns[i];
        // Columns are grouped by field name, ignoring case: the first column naming a field
        // creates its plan, and later ones only add their index.
        auto it = std::find_if(fields_.begin(), fields_.end(), [&](const FieldPlan& p) {
            return p.def.name.compare(c.field, Qt::CaseInsensitive) == 0;
        });
        if (it == fields_.end()) {
            const std::optional<FieldDef> def = db.field(d_.table, c.field);
            if (!def) return missing(c.field);
            fields_ << FieldPlan{*def, {}};
            // The iterator is taken anew after the append, since appending may move the list's
            // storage.
            it = fields_.end() - 1;
        }
        it->columns << i;
        // The unique field becomes required, so a row with an empty code is refused in check()
        // rather than stored.
        if (!d_.uniqueField.isEmpty() && c.field.compare(d_.uniqueField, Qt::CaseInsensitive) == 0) {
            uniqueIndex_ = int(it - fields_.begin());
            it->required = true;
        }
    }
    return true;
}

// One statement for every row: the fields the sheet fills, then the fixed ones,
// into the file's table past a view that reads the fields it lacks.
QString ImportRun::insertSql() const {
    QStringList names;
    // This order must match the order in which stage() builds its values: plan fields in fields_
    // order, then fixed values, with one '?' for each name.
    for (const FieldPlan& p : fields_) names << u'"' + p.def.name + u'"';
    for (const ImportFixedValue& v : d_.fixedValues) names << u'"' + v.field + u'"';
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO main.\"%1\" (%2) VALUES (%3)").arg(d_.table, names.join(u','), marks.join(u','));
}

void ImportRun::loadCodes(Database& db) {
    // Without a unique field no codes are tracked, and stage() leaves every row's code empty.
    if (uniqueIndex_ < 0) return;
    Cursor c = db.cursor(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(fields_[uniqueIndex_].def.name, d_.table));
    while (c.next()) {
        const QString code = c.text(0);
        // Keys pass through turkishKey, so two codes with the same key count as one; row 0 marks a
        // code as stored rather than seen earlier in the range.
        if (!code.isEmpty()) codes_.insert(turkishKey(code), 0);
    }
}

// The value a field takes from its text; the reason when the field cannot take it.
std::optional<QString> ImportRun::check(const FieldPlan& p, const QString& text, QVariant& value) const {
    // Reasons name the heading of the field's first column, even when several columns fill the
    // field.
    const QString& heading = d_.columns[p.columns.first()].heading;
    if (p.required && text.isEmpty()) return QStringLiteral("%1 boş").arg(heading);
    switch (p.def.type) {
    case JetType::Text:
        // Length is counted by characterCount against the size the database declares; a size of 0
        // sets no limit.
        if (p.def.size > 0 && characterCount(text) > p.def.size)
            return QStringLiteral("%1 en çok %2 karakter olabilir (%3 karakter)")
                .arg(heading)
                .arg(p.def.size)
                .arg(characterCount(text));
        value = text;
        return std::nullopt;
    case JetType::Integer:
    case JetType::Long: {
        // Plain digits read at once; else as the user writes numbers ("1.000", "12,0").
        const qint64 limit = p.def.type == JetType::Long ? 2147483647 : 32767;
        bool plain = false;
        qint64 whole = text.toLongLong(&plain);
        // The formatted reading must be whole and within the limit before it becomes plain digits:
        // with ',' as the decimal separator, "12,0" gives 12, while "12,5" stays unread.
        if (!plain) {
            const std::optional<Decimal> n = readAmount(text, format_);
            if (n && n->truncated(0) == *n && n->abs() <= Decimal(limit)) whole = n->toPlainShort().toLongLong(&plain);
        }
        if (!plain || whole > limit || whole < -limit) {
            // An empty text that neither reading takes is reported as empty rather than as a bad
            // number, even when the field is not required.
            if (text.isEmpty()) return QStringLiteral("%1 boş").arg(heading);
            return QStringLiteral("%1 bir tam sayı olmalıdır (%2)").arg(heading, text);
        }
        value = whole;
        return std::nullopt;
    }
    // Any other field type takes the text unchanged and unchecked.
    default:
        value = text;
        return std::nullopt;
    }
}

StagedRow ImportRun::stage(const std::vector<WorkbookCell>* cells, int row) const {
    // Rows that the reader did not yield are staged with this one empty cell in every column.
    static const WorkbookCell none;
    StagedRow s;
    QStringList& texts = texts_;
    // Clearing first leaves texts_ holding only this row's column texts, in definition order.
    texts.clear();
    bool any = false;
    for (int i = 0; i < d_.columns.size(); ++i) {
        const ImportColumn& c = d_.columns[i];
        // Column numbers start at 1, hence the -1 when indexing the row's cell vector.
        const WorkbookCell& cell = cells ? (*cells)[size_t(c.column - 1)] : none;
        // Emptiness is judged on the cells themselves, so a suffix or a fixed value never makes a
        // row count as holding data.
        any = any || !cell.isEmpty();
        CellText t = importCellText(cell, format_.decimal, locale_);
        // Only the first failing cell becomes the refusal, but the loop goes on so that the boxes
        // and texts cover every column.
        if (!t.ok() && !s.refusal) s.refusal = RefusedRow{row, c.column, t.refusal};
        // The cut comes before the box is recorded and before the suffix is added, so the suffix
        // is never cut and never shows in a box.
        if (c.maxLength > 0) t.text = leftCharacters(t.text, c.maxLength);
        if (!c.box.isEmpty() && progress_) s.boxes << t.text;
        if (!c.suffix.isEmpty()) t.text += c.suffix;
        texts << t.text;
    }
    s.empty = !any;
    // Refused or empty rows skip the field checks, so an error cell is the reason reported even
    // where a field would also fail.
    if (s.refusal || s.empty) return s;
    s.values.reserve(fields_.size() + d_.fixedValues.size());
    for (int f = 0; f < fields_.size(); ++f) {
        const FieldPlan& p = fields_[f];
        QString text = texts[p.columns.first()];
        // A field's column texts are joined with nothing between them: columns holding "AB" and
        // "12" give "AB12".
        for (qsizetype k = 1; k < p.columns.size(); ++k) text += texts[p.columns[k]];
        QVariant value;
        // The first field that fails ends the row, refused at that field's first sheet column.
        if (const auto reason = check(p, text, value)) {
            s.refusal = RefusedRow{row, d_.columns[p.columns.first()].column, *reason};
            return s;
        }
        if (f == uniqueIndex_) s.code = text;
        s.values.append(std::move(value));
    }
    for (const ImportFixedValue& v : d_.fixedValues) s.values.append(v.value);
    return s;
}

void ImportRun::refuse(ImportResult& result, const RefusedRow& r) const {
    // Every refusal is counted, but only the first kKeptRefusals are kept, in sheet order.
    ++result.refusedCount;
    if (result.refused.size() < ImportResult::kKeptRefusals) result.refused << r;
}

ImportResult ImportRun::run(const ImportRequest& request) {
    ImportResult result;
    WorkbookReader reader(request.workbookPath);
    auto unreadable = [&]() {
        // The result is reset, so this outcome drops the sheet name and anything else set before
        // the failure.
        result = ImportResult();
        result.outcome = ImportResult::Outcome::WorkbookUnreadable;
        result.error = reader.error() + QStringLiteral("\nHiçbir satır aktarılmadı.");
        return result;
    };
    if (!reader.open()) return unreadable();
    result.sheetName = reader.sheetName();
    result.sheetFallback = reader.sheetFallback();

    // The headings over the range, and in its first row, are judged before
    // anything is stored, over the columns a heading row may have.
    if (request.firstRow <= request.lastRow) {
        HeadingCheck headings(d_);
        std::optional<std::vector<RowCell>> firstCells;
        // Rows 1 through firstRow are read across at least kHeadingColumns columns: rows above the
        // range feed the heading check, and the first row is kept so it can be judged as a
        // possible heading row.
        const bool read = reader.readRowCells(1, request.firstRow, std::max(kHeadingColumns, d_.lastColumn()),
                                              [&](int row, const std::vector<RowCell>& cells) {
            if (row < request.firstRow) headings.above(row, cells);
            else firstCells = cells;
            return true;
        });
        if (!read) return unreadable();
        // judge() gets nullptr when the reader gave no cells for the first row.
        if (const std::optional<HeadingRow> disagreeing =
                headings.judge(request.firstRow, firstCells ? &*firstCells : nullptr)) {
            result.outcome = ImportResult::Outcome::HeadingsDisagree;
            result.error = headingConflictMessage(d_, *disagreeing);
            return result;
        }
    }

    // These texts change once the codes are loaded, so a database error up to that point reads as
    // a failure to open and a later one as a failure to write.
    QString failure = QStringLiteral("Veritabanı açılamadı; hiçbir satır aktarılmadı:\n%1");
    QString failed = QStringLiteral("açılamadı");
    try {
        Database db = Database::open(request.databasePath);
        if (!plan(db, result)) return result;
        loadCodes(db);

        // Each row is checked as it is read and an accepted one written at
        // once, within one transaction: a failure stores none of them.
        failure = QStringLiteral("Veritabanına yazılamadı; hiçbir satır aktarılmadı:\n%1");
        failed = QStringLiteral("yazılamadı");
        Database::Transaction tx(db);
        const QString insert = insertSql();
        int stored = 0;
        bool anyValue = false;
        // The first absent row's staging is kept and copied for the rest, with only the refusal's
        // row number rewritten.
        std::optional<StagedRow> emptyRow;  // every empty row stages alike
        auto take = [&](int r, const std::vector<WorkbookCell>* cells) {
            StagedRow staged;
            if (!cells) {
                if (!emptyRow) emptyRow = stage(nullptr, r);
                staged = *emptyRow;
                if (staged.refusal) staged.refusal->row = r;
            } else {
                staged = stage(cells, r);
            }
            // Progress hears of every row in the range, empty and refused ones included.
            if (progress_) progress_->rowStaged(r, staged.boxes);
            if (staged.empty) return;
            anyValue = true;
            // Only rows that passed every check claim their code, so a refused row never makes a
            // later row with the same code a duplicate.
            if (!staged.refusal && !staged.code.isEmpty()) {
                const QString key = turkishKey(staged.code);
                const auto it = codes_.constFind(key);
                if (it == codes_.constEnd()) {
                    // The first row with a code records its own row number; if a code is seen in
                    // row 5 and again in row 9, row 9 is refused naming row 5.
                    codes_.insert(key, r);
                } else {
                    staged.refusal = RefusedRow{
                        r, 0,
                        *it == 0 ? QStringLiteral("%1 zaten var (%2)").arg(d_.uniqueName, staged.code)
                                 : QStringLiteral("%1 %2. satırda da var (%3)").arg(d_.uniqueName).arg(*it).arg(staged.code)};
                }
            }
            if (staged.refusal) {
                refuse(result, *staged.refusal);
                return;
            }
            db.execute(insert, staged.values);
            ++stored;
            // Progress is told every 256 stored rows, with done and total both set to the stored
            // count.
            if (progress_ && stored % 256 == 0) progress_->rowsWritten(stored, stored);
        };
        // The reader yields only rows it has, so the rows between one yielded row and the next are
        // taken as absent first, which keeps every row in order.
        int next = request.firstRow;  // the first row not yet taken
        std::exception_ptr writeFailure;  // kept whole: a file error carries its cause
        const bool read = reader.readRows(request.firstRow, request.lastRow, d_.lastColumn(),
                                          [&](int row, const std::vector<WorkbookCell>& cells) {
            try {
                for (; next < row; ++next) take(next, nullptr);
                take(row, &cells);
            } catch (const DbError&) {
                // A database error stops the reading; the exception is kept whole and rethrown
                // after readRows so that it reaches the catch below.
                writeFailure = std::current_exception();
                return false;
            }
            next = row + 1;
            return true;
        });
        // It is rethrown before the read result is looked at, because a read stopped by the
        // callback would otherwise be reported as an unreadable workbook.
        if (writeFailure) std::rethrow_exception(writeFailure);
        if (!read) return unreadable();
        // This is checked before the rows after the last yielded one are taken, since those are
        // all absent and add no value. An empty range (firstRow past lastRow) skips the check and
        // ends as Done with 0 stored.
        if (request.firstRow <= request.lastRow && !anyValue) {
            result.outcome = ImportResult::Outcome::NoData;
            result.error = QStringLiteral("'%1' sayfasının seçilen satırlarında (%2-%3) veri yok; hiçbir satır aktarılmadı.")
                               .arg(result.sheetName, QString::number(request.firstRow), QString::number(request.lastRow));
            return result;
        }
        // Absent rows up to lastRow are still staged, so progress covers the whole range.
        for (; next <= request.lastRow; ++next) take(next, nullptr);
        if (progress_) progress_->rowsWritten(stored, stored);
        // Every return before this commit leaves the staged rows uncommitted.
        tx.commit();
        result.stored = stored;
    } catch (const DbError& e) {
        result.outcome = ImportResult::Outcome::DatabaseFailed;
        // Rows counted before the failure were never committed, hence the zero.
        result.stored = 0;
        result.error = failure.arg(fileFailureText(e, request.databasePath, failed));
    }
    return result;
}

}  // namespace

ImportResult runImport(const ImportDefinition& definition, const ImportRequest& request, ImportProgress* progress) {
    // A fresh ImportRun is made for each call, because plan() appends to fields_ and codes_ fills
    // as rows pass, so one instance serves one run.
    return ImportRun(definition, progress).run(request);
}

QString importClosingMessage(const ImportDefinition& definition, const ImportResult& result) {
    // For any outcome other than Done, the run's error is the whole message.
    if (result.outcome != ImportResult::Outcome::Done) return result.error;
    const QString sheet =
        result.sheetFallback
            ? QStringLiteral("Dosyada etkin bir çalışma sayfası kayıtlı değil; ilk çalışma sayfası '%1' okundu.\n\n")
                  .arg(result.sheetName)
            : QString();
    // The short success text is used only when nothing was refused and something was stored; 0
    // stored with 0 refused gives "0 satır aktarıldı.".
    if (result.refusedCount == 0 && result.stored > 0) return sheet + definition.successText + u'\n' + kRepairHint;
    constexpr int kShown = 10;
    QString text = sheet + QStringLiteral("%1 satır aktarıldı").arg(result.stored);
    if (result.refusedCount == 0) {
        text += u'.';
    } else {
        text += QStringLiteral(", %1 satır aktarılmadı:").arg(result.refusedCount);
        // At most kShown reasons are listed, though up to kKeptRefusals were kept: with 25
        // refused, 10 are listed and the rest are counted as "... ve 15 satır daha.".
        for (qsizetype i = 0; i < result.refused.size() && i < kShown; ++i) text += u'\n' + result.refused[i].text();
        if (result.refusedCount > kShown)
            text += QStringLiteral("\n... ve %1 satır daha.").arg(result.refusedCount - kShown);
    }
    if (result.stored > 0) text += QStringLiteral("\n\n") + kRepairHint;
    return text;
}

}  // namespace belgeon
