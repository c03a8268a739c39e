#include "db/number_writing.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "platform/database/database.h"

#include <functional>

namespace belgeon {

namespace {

// A figure's shape: digit runs between single marks, a sign in front.
struct Shape {
    QList<int> runs;  // digits of each run, left to right
    QString marks;    // the mark between run i and run i + 1
    bool leadingZero = false;  // the first digit is 0
};

std::optional<Shape> shapeOf(const QString& text) {
    const QString t = text.trimmed();
    Shape s;
    int run = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            if (s.runs.isEmpty() && run == 0) s.leadingZero = c == u'0';
            ++run;
        } else if (c == u'.' || c == u',') {
            if (run == 0) return std::nullopt;
            s.runs << run;
            s.marks += c;
            run = 0;
        } else if (!((c == u'-' || c == u'+') && i == 0)) {
            return std::nullopt;
        }
    }
    if (run == 0) return std::nullopt;
    s.runs << run;
    return s;
}

QChar otherMark(QChar mark) { return mark == u',' ? QChar(u'.') : QChar(u','); }

// Whether a writing of `w` with the decimal mark `decimal` gives a figure of shape `s`.
bool givenWith(const Shape& s, QChar decimal, const FieldWritings& w) {
    const qsizetype marks = s.marks.size();
    if (w.numberText && marks == 1 && s.marks.at(0) == decimal) return true;
    // The locale's notation: group marks between threes, then the decimal mark and its decimals.
    const bool hasDecimals = s.marks.back() == decimal;
    const qsizetype groupMarks = hasDecimals ? marks - 1 : marks;
    for (qsizetype i = 0; i < groupMarks; ++i) {
        if (s.marks.at(i) != otherMark(decimal)) return false;
    }
    if (groupMarks > 0) {
        // No writing groups a whole part that begins with 0 ("0,125" is no 125).
        if (s.runs.at(0) > 3 || s.leadingZero) return false;
        for (qsizetype i = 1; i <= groupMarks; ++i) {
            if (s.runs.at(i) != 3) return false;
        }
    }
    if (w.anyNotation) return true;
    if (!w.formattedDecimals) return false;
    // A formatted amount groups every whole part over three digits.
    const int decimals = hasDecimals ? s.runs.back() : 0;
    return decimals == *w.formattedDecimals && (groupMarks > 0 || s.runs.at(0) <= 3);
}

}  // namespace

std::optional<QChar> markTold(const QString& text, const FieldWritings& writings) {
    const std::optional<Shape> s = shapeOf(text);
    if (!s || s->marks.isEmpty()) return std::nullopt;
    const bool comma = givenWith(*s, u',', writings), point = givenWith(*s, u'.', writings);
    if (comma == point) return std::nullopt;
    return comma ? QChar(u',') : QChar(u'.');
}

namespace {

// The reading's cost: windows spread evenly over a table's rows, read a step
// of each in turn, at most so many rows a table.
constexpr int kWindows = 32;
constexpr int kStepRows = 64;
constexpr qint64 kMostRowsRead = 32768;
// Certain tellings of one mark, none of the other, from every window: plain.
constexpr qint64 kPlainTellings = 64;
// Figures named of each mark.
constexpr int kRowsNamed = 3;

QString quoted(const QString& name) { return u'"' + name + u'"'; }

// Reads `select` (its two last values the bounds of rowid, from and to) over
// windows spread across `table`: one step of each window, then the next step
// of each, until `enough` says so after a round, the table is read or the
// budget is spent. The cost is the rows stepped over, those the select passes
// over included. Returns it.
qint64 readSpread(Database& db, const QString& table, const QString& select,
                  const std::function<void(const Cursor&)>& row, const std::function<bool()>& enough) {
    const RecordSet range = db.query(QStringLiteral("SELECT min(rowid), max(rowid) FROM %1").arg(quoted(table)));
    if (range.isEmpty() || range.value(0, 0).isNull()) return 0;
    const qint64 first = range.value(0, 0).toLongLong(), last = range.value(0, 1).toLongLong();
    const qint64 span = last - first + 1;
    const qint64 windows = std::min<qint64>(kWindows, span);
    const qint64 width = (span + windows - 1) / windows;
    qint64 read = 0;
    for (qint64 step = 0;; ++step) {
        bool any = false;
        for (qint64 w = 0; w < windows; ++w) {
            const qint64 windowEnd = std::min(first + (w + 1) * width, last + 1);
            const qint64 from = first + w * width + step * kStepRows;
            if (from >= windowEnd) continue;
            any = true;
            const qint64 to = std::min(from + kStepRows, windowEnd);
            Cursor c = db.cursor(select, {from, to});
            while (c.next()) row(c);
            read += to - from;
            if (read >= kMostRowsRead) return read;
        }
        if (!any || enough()) return read;
    }
}

struct Tellings {
    qint64 comma = 0, point = 0;
    QStringList commaRows, pointRows;

    void add(QChar mark, const QString& where) {
        qint64& n = mark == u',' ? comma : point;
        QStringList& named = mark == u',' ? commaRows : pointRows;
        ++n;
        if (named.size() < kRowsNamed) named << where;
    }
    bool enough() const { return (comma && point) || comma + point >= kPlainTellings; }
};

// The fields of `wanted` that `table` holds, as they are named there.
QStringList heldFields(Database& db, const QString& table, const QStringList& wanted) {
    QStringList out;
    for (const QString& f : wanted) {
        if (const auto def = db.field(table, f)) out << def->name;
    }
    return out;
}

// A column of the select, or Null where the table lacks it.
QString columnOr(Database& db, const QString& table, const QString& field) {
    const auto def = db.field(table, field);
    return def ? quoted(def->name) : QStringLiteral("NULL");
}

QString invoiceName(const Cursor& c) {
    return QStringLiteral("%1 seri %2 numaralı fatura").arg(c.text(0), c.text(1));
}

// Whether `table` has an index that finds its rows by `columns` (its leading columns).
bool indexedBy(Database& db, const QString& table, const QStringList& columns) {
    Cursor indexes = db.cursor(QStringLiteral("SELECT name FROM pragma_index_list(?)"), {table});
    while (indexes.next()) {
        Cursor info = db.cursor(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {indexes.text(0)});
        int matched = 0;
        while (matched < columns.size() && info.next() &&
               info.text(0).compare(columns[matched], Qt::CaseInsensitive) == 0)
            ++matched;
        if (matched == columns.size()) return true;
    }
    return false;
}

// The select of a spread reading of `table` (as "s"): the series and the number
// of its invoice, its `figures`, then `extra` where given, of the rows that
// hold a mark in a figure.
QString spreadSelect(Database& db, const QString& table, const QString& numberField, const QStringList& figures,
                     const QString& extra = {}) {
    auto own = [&](const QString& field) {
        const QString column = columnOr(db, table, field);
        return column == QLatin1String("NULL") ? column : QStringLiteral("s.") + column;
    };
    QStringList columns, anyMark;
    for (const QString& f : figures) {
        columns << QStringLiteral("s.") + quoted(f);
        anyMark << QStringLiteral("s.") + quoted(f) + QStringLiteral(" GLOB '*[.,]*'");
    }
    if (!extra.isEmpty()) columns << extra;
    return QStringLiteral("SELECT %1, %2, %3 FROM %4 AS s WHERE s.rowid >= ? AND s.rowid < ? AND (%5)")
        .arg(own(QStringLiteral("Serino")), own(numberField), columns.join(u','), quoted(table),
             anyMark.join(QStringLiteral(" OR ")));
}

// The lines: every figure is a line field.
Tellings lineTellings(Database& db, qint64& rowsRead) {
    Tellings t;
    const QString table = db.tableName(tables::FATURALAR);
    if (table.isEmpty()) return t;
    const QStringList figures = heldFields(db, table, {QStringLiteral("TUTAR"), QStringLiteral("kdv_tutari"),
                                                       QStringLiteral("BR_FIYAT"), QStringLiteral("MIKTAR")});
    if (figures.isEmpty()) return t;
    const QString select = spreadSelect(db, table, QStringLiteral("FATURANO"), figures);
    const FieldWritings writings = FieldWritings::lineField();
    rowsRead += readSpread(
        db, table, select,
        [&](const Cursor& c) {
            for (int i = 0; i < figures.size(); ++i) {
                const QString text = c.text(2 + i);
                if (const auto mark = markTold(text, writings))
                    t.add(*mark, QStringLiteral("%1: %2 \"%3\"").arg(invoiceName(c), figures[i], text));
            }
        },
        [&] { return t.enough(); });
    return t;
}

// The summary: formatted amounts at the decimals its invoice's lines record,
// certain there; read at the decimals setting where they record none, weak.
Tellings summaryTellings(Database& db, std::optional<int> settingsDecimals, Tellings& weak, qint64& rowsRead) {
    Tellings t;
    const QString table = db.tableName(tables::FATURA_OZET);
    if (table.isEmpty()) return t;
    const QStringList figures = heldFields(db, table, {QStringLiteral("aratoplam"), QStringLiteral("iskonto"),
                                                       QStringLiteral("kdv"), QStringLiteral("geneltoplam")});
    if (figures.isEmpty()) return t;
    // The invoice's decimals from its lines, where they record them and an index finds them.
    QString decimals = QStringLiteral("NULL");
    const QString lines = db.tableName(tables::FATURALAR);
    const QString series = columnOr(db, table, QStringLiteral("Serino"));
    if (!lines.isEmpty() && db.field(lines, QStringLiteral("kurus")) && db.field(lines, QStringLiteral("Serino")) &&
        series != QLatin1String("NULL") &&
        indexedBy(db, lines, {QStringLiteral("Serino"), QStringLiteral("FATURANO")})) {
        decimals = QStringLiteral("(SELECT kurus FROM %1 AS l WHERE l.Serino = s.%2 AND l.FATURANO = s.faturano "
                                  "AND l.kurus IS NOT NULL LIMIT 1)")
                       .arg(quoted(lines), series);
    }
    const QString select = spreadSelect(db, table, QStringLiteral("faturano"), figures, decimals);
    const int decimalsColumn = 2 + int(figures.size());
    rowsRead += readSpread(
        db, table, select,
        [&](const Cursor& c) {
            std::optional<int> recorded;
            if (!c.isNull(decimalsColumn)) {
                bool ok = false;
                const int d = c.text(decimalsColumn).trimmed().toInt(&ok);
                if (ok && d >= 0 && d <= kMostAmountDecimals) recorded = d;
            }
            for (int i = 0; i < figures.size(); ++i) {
                const QString text = c.text(2 + i);
                const QString where = QStringLiteral("%1nın özeti: %2 \"%3\"").arg(invoiceName(c), figures[i], text);
                if (const auto mark = markTold(text, FieldWritings::summaryField(recorded))) {
                    t.add(*mark, where);
                } else if (!recorded && settingsDecimals) {
                    if (const auto guess = markTold(text, FieldWritings::summaryField(settingsDecimals)))
                        weak.add(*guess, where);
                }
            }
        },
        [&] { return t.enough(); });
    return t;
}

}  // namespace

WritingEvidence readWritingEvidence(Database& db, std::optional<int> settingsDecimals) {
    WritingEvidence out;
    Tellings weak;
    Tellings told = lineTellings(db, out.rowsRead);
    if (!told.comma && !told.point) told = summaryTellings(db, settingsDecimals, weak, out.rowsRead);
    out.commaRows = told.commaRows;
    out.pointRows = told.pointRows;
    if (told.comma && told.point) out.split = true;
    else if (told.comma || told.point) out.certain = told.comma ? QChar(u',') : QChar(u'.');
    if ((weak.comma != 0) != (weak.point != 0)) out.weak = weak.comma ? QChar(u',') : QChar(u'.');
    return out;
}

namespace {

// The header slot that keeps the number writing: the decimal mark's code.
constexpr int kCommaWriting = ',';
constexpr int kPointWriting = '.';

}  // namespace

std::optional<QChar> keptDecimalMark(Database& db) {
    switch (db.scalar(QStringLiteral("PRAGMA user_version")).toInt()) {
    case kCommaWriting: return QChar(u',');
    case kPointWriting: return QChar(u'.');
    default: return std::nullopt;
    }
}

bool keepDecimalMark(Database& db, QChar mark) {
    const int now = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (now != 0 && now != kCommaWriting && now != kPointWriting) return false;
    const int writing = mark == u',' ? kCommaWriting : kPointWriting;
    if (now != writing) db.execute(QStringLiteral("PRAGMA user_version = %1").arg(writing));
    return true;
}

}  // namespace belgeon
