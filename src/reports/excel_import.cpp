#include "reports/excel_import.h"

#include "db/stored_values.h"
#include "platform/database/database.h"
#include "platform/database/turkish_text.h"
#include "platform/workbook/workbook_reader.h"
#include "reports/excel_import_cell_text.h"

#include <algorithm>
#include <map>
#include <vector>

namespace belgeon {

// ---------------------------------------------------------------- row numbers

std::optional<int> readRowNumber(const QString& text) {
    const QString number = leadingNumberText(text);
    if (number.isEmpty() || number.startsWith(u'-')) return std::nullopt;
    const auto value = Decimal::fromPlain(number);
    if (!value || value->truncated(0) != *value || *value < Decimal(1) || *value > Decimal(kLastSheetRow))
        return std::nullopt;
    return int(value->toDouble());
}

QString rowNumberMessage(const QString& boxCaption) {
    return QStringLiteral("\"%1\" kutusuna 1 ile %2 arasında bir tam sayı yazın.").arg(boxCaption).arg(kLastSheetRow);
}

QString RefusedRow::text() const {
    return column > 0 ? QStringLiteral("Satır %1, sütun %2: %3").arg(row).arg(column).arg(reason)
                      : QStringLiteral("Satır %1: %2").arg(row).arg(reason);
}

namespace {

// Characters as the database counts them (a pair of surrogates is one).
qsizetype characterCount(const QString& text) {
    qsizetype n = text.size();
    for (QChar c : text) {
        if (c.isLowSurrogate()) --n;
    }
    return n;
}

// The first `max` characters, never half a surrogate pair.
QString cutTo(const QString& text, int max) {
    if (max <= 0 || text.size() <= max) return text;
    qsizetype n = max;
    if (text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

struct TurkishLess {
    bool operator()(const QString& a, const QString& b) const { return turkishCompare(a, b) < 0; }
};

// One field of the table that the sheet fills, with the columns that fill it.
struct FieldPlan {
    FieldDef def;
    QList<int> columns;  // indexes into the definition's columns
};

// A row read and checked.
struct StagedRow {
    QStringList boxes;
    NamedValues values;
    std::optional<RefusedRow> refusal;
    QString code;
};

class ImportRun {
public:
    ImportRun(const ImportDefinition& d, ImportProgress* progress)
        : d_(d), progress_(progress), format_(NumberFormat::current()) {}

    ImportResult run(const ImportRequest& request);

private:
    bool plan(Database& db, ImportResult& result);
    void loadCodes(Database& db);
    StagedRow stage(const WorkbookRows& rows, int row) const;
    std::optional<QString> check(const FieldPlan& p, const QString& text, QVariant& value) const;
    void refuse(ImportResult& result, const RefusedRow& r) const;

    const ImportDefinition& d_;
    ImportProgress* progress_;
    NumberFormat format_;
    QList<FieldPlan> fields_;
    int uniqueIndex_ = -1;  // the unique field among fields_
    // Codes in use: stored (row 0) or accepted earlier in the range (its row).
    std::map<QString, int, TurkishLess> codes_;
};

bool ImportRun::plan(Database& db, ImportResult& result) {
    for (int i = 0; i < d_.columns.size(); ++i) {
        const ImportColumn& c = d_.columns[i];
        auto it = std::find_if(fields_.begin(), fields_.end(), [&](const FieldPlan& p) {
            return p.def.name.compare(c.field, Qt::CaseInsensitive) == 0;
        });
        if (it == fields_.end()) {
            const std::optional<FieldDef> def = db.field(d_.table, c.field);
            if (!def) {
                result.outcome = ImportResult::Outcome::DatabaseFailed;
                result.error = QStringLiteral("Veritabanındaki '%1' tablosunda '%2' alanı yok; hiçbir satır "
                                              "aktarılmadı. Önce Veritabanı Onarma işlemini başlatın.")
                                   .arg(d_.table, c.field);
                return false;
            }
            fields_ << FieldPlan{*def, {}};
            it = fields_.end() - 1;
        }
        it->columns << i;
        if (!d_.uniqueField.isEmpty() && c.field.compare(d_.uniqueField, Qt::CaseInsensitive) == 0)
            uniqueIndex_ = int(it - fields_.begin());
    }
    return true;
}

void ImportRun::loadCodes(Database& db) {
    if (uniqueIndex_ < 0) return;
    Cursor c = db.cursor(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(fields_[uniqueIndex_].def.name, d_.table));
    while (c.next()) {
        const QString code = c.text(0);
        if (!code.isEmpty()) codes_.emplace(code, 0);
    }
}

// The value a field takes from its text; the reason when the field cannot take it.
std::optional<QString> ImportRun::check(const FieldPlan& p, const QString& text, QVariant& value) const {
    const QString& heading = d_.columns[p.columns.first()].heading;
    switch (p.def.type) {
    case JetType::Text:
        if (p.def.size > 0 && characterCount(text) > p.def.size)
            return QStringLiteral("%1 en çok %2 karakter olabilir (%3 karakter)")
                .arg(heading)
                .arg(p.def.size)
                .arg(characterCount(text));
        value = text;
        return std::nullopt;
    case JetType::Integer:
    case JetType::Long: {
        const qint64 limit = p.def.type == JetType::Long ? 2147483647 : 32767;
        const std::optional<Decimal> n = readAmount(text, format_);
        if (!n || n->truncated(0) != *n || n->abs() > Decimal(limit)) {
            if (text.isEmpty()) return QStringLiteral("%1 boş").arg(heading);
            return QStringLiteral("%1 bir tam sayı olmalıdır (%2)").arg(heading, text);
        }
        value = qint64(n->toDouble());
        return std::nullopt;
    }
    default:
        value = text;
        return std::nullopt;
    }
}

StagedRow ImportRun::stage(const WorkbookRows& rows, int row) const {
    StagedRow s;
    QStringList texts;
    texts.reserve(d_.columns.size());
    for (int i = 0; i < d_.columns.size(); ++i) {
        const ImportColumn& c = d_.columns[i];
        CellText t = importCellText(rows.cell(row, c.column), format_.decimal);
        if (!t.ok() && !s.refusal) s.refusal = RefusedRow{row, c.column, t.refusal};
        t.text = cutTo(t.text, c.maxLength);
        if (!c.box.isEmpty() && progress_) s.boxes << t.text;
        texts << t.text + c.suffix;
    }
    if (s.refusal) return s;
    s.values.reserve(fields_.size() + d_.fixedValues.size());
    for (int f = 0; f < fields_.size(); ++f) {
        const FieldPlan& p = fields_[f];
        QString text = texts[p.columns.first()];
        for (qsizetype k = 1; k < p.columns.size(); ++k) text += texts[p.columns[k]];
        QVariant value;
        if (const auto reason = check(p, text, value)) {
            s.refusal = RefusedRow{row, d_.columns[p.columns.first()].column, *reason};
            return s;
        }
        if (f == uniqueIndex_) s.code = text;
        s.values.append({p.def.name, value});
    }
    for (const ImportFixedValue& v : d_.fixedValues) s.values.append({v.field, v.value});
    return s;
}

void ImportRun::refuse(ImportResult& result, const RefusedRow& r) const {
    ++result.refusedCount;
    if (result.refused.size() < ImportResult::kKeptRefusals) result.refused << r;
}

ImportResult ImportRun::run(const ImportRequest& request) {
    ImportResult result;
    WorkbookReader reader(request.workbookPath);
    WorkbookRows rows;
    if (!reader.open() ||
        !reader.read(request.firstRow, request.lastRow, d_.lastColumn(), rows)) {
        result.outcome = ImportResult::Outcome::WorkbookUnreadable;
        result.error = reader.error() + QStringLiteral("\nHiçbir satır aktarılmadı.");
        return result;
    }
    result.sheetName = reader.sheetName();
    if (request.firstRow <= request.lastRow && rows.isEmpty()) {
        result.outcome = ImportResult::Outcome::NoData;
        result.error = QStringLiteral("'%1' sayfasının seçilen satırlarında (%2-%3) veri yok; hiçbir satır aktarılmadı.")
                           .arg(result.sheetName)
                           .arg(request.firstRow)
                           .arg(request.lastRow);
        return result;
    }

    QString failure = QStringLiteral("Veritabanı açılamadı; hiçbir satır aktarılmadı:\n%1");
    try {
        Database db = Database::open(request.databasePath);
        if (!plan(db, result)) return result;
        loadCodes(db);

        // Every row read and checked before anything is written.
        std::vector<NamedValues> accepted;
        std::optional<StagedRow> emptyRow;  // every empty row stages alike
        for (int r = request.firstRow; r <= request.lastRow; ++r) {
            bool empty = true;
            for (const ImportColumn& c : d_.columns) empty = empty && rows.cell(r, c.column).isEmpty();
            StagedRow staged;
            if (empty) {
                if (!emptyRow) emptyRow = stage(rows, r);
                staged = *emptyRow;
                if (staged.refusal) staged.refusal->row = r;
            } else {
                staged = stage(rows, r);
            }
            if (progress_) progress_->rowStaged(r, staged.boxes);
            if (!staged.refusal && !staged.code.isEmpty()) {
                const auto [it, added] = codes_.emplace(staged.code, r);
                if (!added) {
                    staged.refusal = RefusedRow{
                        r, 0,
                        it->second == 0 ? QStringLiteral("%1 zaten var (%2)").arg(d_.uniqueName, staged.code)
                                        : QStringLiteral("%1 %2. satırda da var (%3)")
                                              .arg(d_.uniqueName)
                                              .arg(it->second)
                                              .arg(staged.code)};
                }
            }
            if (staged.refusal) refuse(result, *staged.refusal);
            else accepted.push_back(std::move(staged.values));
        }
        rows = WorkbookRows();

        // One transaction: a failure stores none of them.
        failure = QStringLiteral("Veritabanına yazılamadı; hiçbir satır aktarılmadı:\n%1");
        Database::Transaction tx(db);
        const int total = int(accepted.size());
        for (int i = 0; i < total; ++i) {
            db.insert(d_.table, accepted[size_t(i)]);
            if (progress_ && (i % 256 == 255 || i + 1 == total)) progress_->rowsWritten(i + 1, total);
        }
        tx.commit();
        result.stored = total;
    } catch (const DbError& e) {
        result.outcome = ImportResult::Outcome::DatabaseFailed;
        result.stored = 0;
        result.error = failure.arg(e.description());
    }
    return result;
}

}  // namespace

ImportResult runImport(const ImportDefinition& definition, const ImportRequest& request, ImportProgress* progress) {
    return ImportRun(definition, progress).run(request);
}

QString importClosingMessage(const ImportDefinition& definition, const ImportResult& result) {
    if (result.outcome != ImportResult::Outcome::Done) return result.error;
    if (result.refusedCount == 0 && result.stored > 0) return definition.successText + u'\r' + kRepairHint;
    constexpr int kShown = 10;
    QString text = QStringLiteral("%1 satır aktarıldı").arg(result.stored);
    if (result.refusedCount == 0) {
        text += u'.';
    } else {
        text += QStringLiteral(", %1 satır aktarılmadı:").arg(result.refusedCount);
        for (qsizetype i = 0; i < result.refused.size() && i < kShown; ++i) text += u'\n' + result.refused[i].text();
        if (result.refusedCount > kShown)
            text += QStringLiteral("\n... ve %1 satır daha.").arg(result.refusedCount - kShown);
    }
    if (result.stored > 0) text += QStringLiteral("\n\n") + kRepairHint;
    return text;
}

}  // namespace belgeon
