/*
 * Compares the headings a sheet carries above its rows with what an import reads from each column.
 * ImportHeadings maps heading keys to fields, taking this import's definition first and then the
 * other two, and read() checks one row's cells against that map. HeadingCheck is fed the rows
 * above the first row read, top to bottom; judge() then picks the row whose conflicts stop the
 * import, and headingConflictMessage words them.
 */
#include "reports/excel_import_headings.h"

#include "platform/text/turkish_case.h"

#include <algorithm>
#include <utility>

namespace belgeon {

namespace {

QString headingKey(const QString& text) { return plainHeading(text); }

// Fields of two tables that hold the same thing: a heading that names one
// names the other ("Stok Kodu" over an invoice line's product code).
bool sameField(const QString& a, const QString& b) {
    // Equal names match regardless of case; otherwise the pairs below match in either order, so
    // urunkodu names STOK_KODU and STOK_KODU names urunkodu.
    if (a.compare(b, Qt::CaseInsensitive) == 0) return true;
    static const std::pair<QLatin1StringView, QLatin1StringView> kSame[] = {
        {QLatin1StringView("KODU"), QLatin1StringView("musterikodu")},
        {QLatin1StringView("STOK_KODU"), QLatin1StringView("urunkodu")},
        {QLatin1StringView("STOK_ADI"), QLatin1StringView("ACIKLAMA")},
        {QLatin1StringView("FIYATI"), QLatin1StringView("BR_FIYAT")},
    };
    const auto is = [](const QString& field, QLatin1StringView name) {
        return field.compare(name, Qt::CaseInsensitive) == 0;
    };
    for (const auto& [x, y] : kSame) {
        if ((is(a, x) && is(b, y)) || (is(a, y) && is(b, x))) return true;
    }
    return false;
}

}  // namespace

// The first field stored under a key wins: later headings with the same key are ignored, as are
// headings that give an empty key.
ImportHeadings::ImportHeadings(const ImportDefinition& definition) : d_(definition) {
    auto add = [this](const QString& heading, const QString& field) {
        const QString key = headingKey(heading);
        if (!key.isEmpty() && !fields_.contains(key)) fields_.insert(key, field);
    };
    // This import's names first: where another import names a field otherwise
    // ("Müşteri Kodu"), this one's reading holds.
    auto addAll = [&](const ImportDefinition& d) {
        for (const ImportColumn& c : d.columns) add(c.heading, c.field);
        // Labels come after every heading of the import, so a heading keeps its field when a label
        // gives the same key.
        for (const ImportColumn& c : d.columns) add(c.label, c.field);
        for (const ImportHeading& h : d.otherHeadings) add(h.heading, h.field);
    };
    addAll(definition);
    for (const ImportDefinition* other : {&customerImport(), &productImport(), &invoiceLineImport()}) {
        if (other->formName != definition.formName) addAll(*other);
    }
}

ImportHeadings::Reading ImportHeadings::read(const std::vector<RowCell>& cells) const {
    Reading r;
    for (const RowCell& held : cells) {
        const WorkbookCell& cell = held.cell;
        // Only text cells can be headings; numbers, dates and other cell types are passed over.
        if (cell.type != WorkbookCell::Type::Text) continue;
        const auto it = fields_.constFind(headingKey(cell.text));
        if (it == fields_.constEnd()) continue;
        r.holdsHeading = true;
        const int column = held.column;
        const auto readHere = std::find_if(d_.columns.begin(), d_.columns.end(),
                                           [&](const ImportColumn& c) { return c.column == column; });
        // A read column conflicts when its heading names no field (such as Ara Toplam) or a field
        // that is not the column's; readFrom stays 0.
        if (readHere != d_.columns.end()) {
            if (it->isEmpty() || !sameField(*it, readHere->field))
                r.conflicts << HeadingConflict{column, cell.text.trimmed(), readHere->heading, 0};
            continue;
        }
        // A column not read whose heading names a field read elsewhere: the
        // sheet's columns stand elsewhere than the import reads them.
        if (it->isEmpty()) continue;
        const auto readThere = std::find_if(d_.columns.begin(), d_.columns.end(),
                                            [&](const ImportColumn& c) { return sameField(*it, c.field); });
        // For example, in the customer import, "Vergi No" over column 10 conflicts, naming column
        // 6, where vergino is read.
        if (readThere != d_.columns.end())
            r.conflicts << HeadingConflict{column, cell.text.trimmed(), readThere->heading, readThere->column};
    }
    return r;
}

void HeadingCheck::above(int row, const std::vector<RowCell>& cells) {
    if (!top_) {
        ImportHeadings::Reading r = headings_.read(cells);
        // Only the first row with a known heading is kept, so top_ is the topmost; nearest_ is
        // overwritten on each call and ends as the last row given.
        if (r.holdsHeading) top_ = HeadingRow{row, std::move(r.conflicts)};
    }
    nearest_ = row;
    nearestCells_ = cells;
}

std::optional<HeadingRow> HeadingCheck::judge(int firstRow, const std::vector<RowCell>* firstCells) const {
    if (top_ && !top_->conflicts.isEmpty()) return top_;
    // Skips the nearest row when it is the topmost heading row, already judged above; nearest_
    // stays 0 when above() was never called.
    if (nearest_ > 0 && (!top_ || top_->row != nearest_)) {
        HeadingRow r{nearest_, headings_.read(nearestCells_).conflicts};
        if (!r.conflicts.isEmpty()) return r;
    }
    if (firstCells) {
        HeadingRow r{firstRow, headings_.read(*firstCells).conflicts};
        if (!r.conflicts.isEmpty()) return r;
    }
    return std::nullopt;
}

QString headingConflictMessage(const ImportDefinition& definition, const HeadingRow& row) {
    QString text = QStringLiteral("%1. satırdaki sütun başlıkları, aktarmanın sütunları okuduğu sıraya uymuyor; "
                                  "hiçbir satır aktarılmadı.")
                       .arg(row.row);
    const auto letters = [](int column) {
        // Drops the last character of a row-1 reference, leaving the column letters.
        QString l = cellReference(1, column);
        l.chop(1);
        return l;
    };
    for (const HeadingConflict& c : row.conflicts) {
        text += QStringLiteral("\nSütun %1 (%2): başlığı \"%3\", oysa ").arg(letters(c.column)).arg(c.column).arg(c.heading);
        text += c.readFrom > 0 ? QStringLiteral("bu sütun okunmaz; %1 %2 sütunundan okunur.").arg(c.read, letters(c.readFrom))
                               : QStringLiteral("bu sütundan %1 okunur.").arg(c.read);
    }
    return text + QStringLiteral("\nAktarma sütunları şu sırayla okur: ") + definition.browseList;
}

}  // namespace belgeon
