#include "reports/excel_import_headings.h"

#include "platform/text/turkish_case.h"

namespace belgeon {

namespace {

QString headingKey(const QString& text) { return plainTurkishFold(text); }

}  // namespace

ImportHeadings::ImportHeadings(const ImportDefinition& definition) : d_(definition) {
    auto add = [this](const QString& heading, const QString& field) {
        const QString key = headingKey(heading);
        if (!key.isEmpty() && !fields_.contains(key)) fields_.insert(key, field);
    };
    // This import's names first: where another import names a field otherwise
    // ("Müşteri Kodu"), this one's reading holds.
    auto addAll = [&](const ImportDefinition& d) {
        for (const ImportColumn& c : d.columns) add(c.heading, c.field);
        for (const ImportColumn& c : d.columns) {
            QString label = c.label;
            if (label.endsWith(u':')) label.chop(1);
            add(label, c.field);
        }
        for (const ImportHeading& h : d.otherHeadings) add(h.heading, h.field);
    };
    addAll(definition);
    for (const ImportDefinition* other : {&customerImport(), &productImport(), &invoiceLineImport()}) {
        if (other->formName != definition.formName) addAll(*other);
    }
}

ImportHeadings::Reading ImportHeadings::read(const std::vector<WorkbookCell>& cells) const {
    Reading r;
    for (const ImportColumn& c : d_.columns) {
        if (c.column < 1 || size_t(c.column) > cells.size()) continue;
        const WorkbookCell& cell = cells[size_t(c.column - 1)];
        if (cell.type != WorkbookCell::Type::Text) continue;
        const auto it = fields_.constFind(headingKey(cell.text));
        if (it == fields_.constEnd()) continue;
        r.holdsHeading = true;
        if (it->isEmpty() || it->compare(c.field, Qt::CaseInsensitive) != 0)
            r.conflicts << HeadingConflict{c.column, cell.text.trimmed(), c.heading};
    }
    return r;
}

void HeadingCheck::above(int row, const std::vector<WorkbookCell>& cells) {
    if (!top_) {
        ImportHeadings::Reading r = headings_.read(cells);
        if (r.holdsHeading) top_ = HeadingRow{row, std::move(r.conflicts)};
    }
    nearest_ = row;
    nearestCells_ = cells;
}

std::optional<HeadingRow> HeadingCheck::judge(int firstRow, const std::vector<WorkbookCell>* firstCells) const {
    if (top_ && !top_->conflicts.isEmpty()) return top_;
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
    for (const HeadingConflict& c : row.conflicts) {
        QString letters = cellReference(1, c.column);
        letters.chop(1);
        text += QStringLiteral("\nSütun %1 (%2): başlığı \"%3\", oysa bu sütundan %4 okunur.")
                    .arg(letters)
                    .arg(c.column)
                    .arg(c.heading, c.read);
    }
    return text + QStringLiteral("\nAktarma sütunları şu sırayla okur: ") + definition.browseList;
}

}  // namespace belgeon
