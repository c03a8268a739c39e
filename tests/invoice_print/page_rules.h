#pragma once

// The rules of a printed page, written as checks on its plan, each from a
// model of its own rather than from the planner's code:
//   - no letter of a line row at or below the rows' room: from the highest
//     line column down to the top of the first field, caption or total placed
//     below it across the columns, whatever that prints on this document;
//   - no two texts meet (letter by letter), and two cells of a row on one
//     line stand at least a blank apart (a reader sees a space between them);
//   - nothing past the printable area;
//   - a figure of a row (quantity, unit price, discount, VAT rate, net
//     figures, amount) whole on one line or absent, never split; a figure of
//     a description whole on one line wherever it prints; a code of digits
//     whole (over the lines of its column) or absent;
//   - every row the room holds printed: the first row left off would not
//     fit below the last one printed (its height as the document planned
//     with that row first shows), and no row is left off at the paper's
//     side edges;
//   - everything not printed named: the rows left off, every cell left off
//     or cut by its column and rows, every header or closing field of which
//     a letter is missing; and no cell left off that its own room holds on
//     one line (where the columns share one line).

#include "db/stored_values.h"
#include "layout/layout_records.h"
#include "layout/placement_rules.h"
#include "layout/render_layout.h"
#include "platform/printing/page_target.h"
#include "platform/printing/text_boxes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace belgeon::test {

// The columns whose value is a figure: printed whole or left off alone.
inline const QStringList& figureColumns() {
    static const QStringList keys = {"Miktar", "BirimFiyat", "Iskonto", "NetFiyat", "NetTutar", "Tutar", "KDVOrani(Kalem)"};
    return keys;
}

class PageRules {
public:
    // `page` is the page the plan was made on, in the plan's font; `pixel`:
    // how far a letter's ink may stray where the page's resolution rounds it
    // (a preview canvas), beyond which two cells less than a blank apart run together.
    PageRules(PageTarget& page, const DocumentSnapshot& data, const RenderConfiguration& config, double pixel = 0.001)
        : page_(page), data_(data), config_(config), pixel_(pixel), positions_(readLayoutPositions(data.layout, config.keys)),
          width_(page.scaleWidth()), height_(page.scaleHeight()), letterHeight_(page.letterHeight()),
          step_(std::max(lineSpacingCm(data.lineSpacing), page.textHeight())),
          gap_(page.textWidth(QStringLiteral(" "))) {
        for (const LineColumn& c : config.lineColumns)
            if (positions_.value(c.key).hasX()) columns_ << c;
        for (const LineColumn& c : columns_) oneLine_ = oneLine_ && at(c.key).yCm() == at(columns_.front().key).yCm();
        if (!columns_.isEmpty()) room();
    }

    // What of the rules the plan breaks, one line each; empty when it keeps them all.
    QStringList broken(const PagePlan& plan) const {
        QStringList out;
        rowsInTheirRoom(plan, out);
        nothingMeets(plan, out);
        cellsWholeOrNamed(plan, out);
        rowsHeld(plan, out);
        fieldsWholeOrNamed(plan, out);
        return out;
    }

    double roomBottom() const { return bottom_; }

private:
    static bool figureColumn(const QString& key) { return figureColumns().contains(key); }
    bool amountColumn(const LineColumn& c) const {
        return c.kind == LineColumn::Kind::Amount || c.kind == LineColumn::Kind::FormattedAmount;
    }
    FieldPosition at(const QString& key) const { return positions_.value(key); }

    // The rows' room: its top, across, and its end.
    void room() {
        top_ = 1e9;
        double left = 1e9, right = -1e9;
        for (const LineColumn& c : columns_) {
            const FieldPosition p = at(c.key);
            top_ = std::min(top_, p.yCm());
            left = std::min(left, p.xCm());
            // The column's room ends at the next column's X on its line less a
            // gap (of the columns some row fills), the edge, an amount's box.
            double end = width_;
            for (const LineColumn& o : columns_) {
                const FieldPosition q = at(o.key);
                if (filled(o) && std::abs(q.yCm() - p.yCm()) < letterHeight_ && after(o, c)) end = std::min(end, q.xCm() - gap_);
            }
            if (amountColumn(c)) end = std::min(end, p.xCm() + kAmountBoxWidth);
            else if (c.kind == LineColumn::Kind::Description && p.width && *p.width > 0) end = std::min(end, p.xCm() + *p.width);
            right = std::max(right, end);
        }
        bottom_ = height_;
        auto below = [&](const QString& key, double y, double from, double to) {
            if (y > top_ + 0.001 && y < bottom_ && from < right - 0.001 && to > left + 0.001) {
                bottom_ = y;
                bottomKey_ = key;
            }
        };
        auto field = [&](const QString& key, Placement placement, const FieldPosition& p) {
            const double x = p.xCm();
            if (placement == Placement::Amount) below(key, p.yCm(), x, x + kAmountBoxWidth);
            else if (placement == Placement::Wrapped && p.width && *p.width > 0) below(key, p.yCm(), x, x + *p.width);
            else below(key, p.yCm(), x, width_);
        };
        for (const HeaderField& f : config_.header)
            if (at(f.key).placed()) field(f.key, f.placement, at(f.key));
        for (const ClosingField& f : config_.closing)
            if (f.xOnly ? at(f.key).xCm() > 0 : at(f.key).placed()) field(f.key, f.placement, at(f.key));
        for (const CaptionField& c : config_.captions)
            if (const FieldPosition p = at(c.key); p.placed()) below(c.key, p.yCm(), p.xCm() - kCaptionOffset, p.xCm());
        if (config_.vatRows) {
            const VatRows& v = *config_.vatRows;
            const FieldPosition rate = at(v.rateKey), amount = at(v.amountKey);
            if (rate.hasX()) below(v.amountKey, rate.yCm(), rate.xCm(), width_);
            if (amount.hasX()) below(v.amountKey, rate.yCm(), amount.xCm() - kCaptionOffset, amount.xCm() + kAmountBoxWidth);
            const FieldPosition specialRate = at(v.specialRateKey), specialAmount = at(v.specialAmountKey);
            if (specialRate.placed()) below(v.specialRateKey, specialRate.yCm(), specialRate.xCm(), width_);
            if (specialRate.placed() && specialAmount.hasX())
                below(v.specialAmountKey, specialRate.yCm(), specialAmount.xCm() - kCaptionOffset, specialAmount.xCm());
            if (specialAmount.placed())
                below(v.specialAmountKey, specialAmount.yCm(), specialAmount.xCm(), specialAmount.xCm() + kAmountBoxWidth);
        }
        lowestColumn_ = top_;
        for (const LineColumn& c : columns_) lowestColumn_ = std::max(lowestColumn_, at(c.key).yCm());
    }

    static QString at(const PagePlan::Line& l) {
        return QStringLiteral("\"%1\" (%2, row %3) at %4, %5")
            .arg(l.text, l.key)
            .arg(l.row)
            .arg(l.x, 0, 'f', 3)
            .arg(l.y, 0, 'f', 3);
    }

    void rowsInTheirRoom(const PagePlan& plan, QStringList& out) const {
        for (const PagePlan::Line& l : plan.lines)
            if (l.row >= 0 && l.y + letterHeight_ > bottom_ + 0.002)
                out << QStringLiteral("a row's text reaches below the rows' room (%1): %2").arg(bottom_).arg(at(l));
    }

    QList<QRectF> letters(const PagePlan::Line& l) const {
        QList<QRectF> boxes = page_.eachLetterBox(l.text);
        for (QRectF& b : boxes) b.translate(l.x, l.y);
        return boxes;
    }

    void nothingMeets(const PagePlan& plan, QStringList& out) const {
        const auto& lines = plan.lines;
        QList<QRectF> inks;
        for (const PagePlan::Line& l : lines) inks << page_.letterBox(l.text).translated(l.x, l.y);
        auto meet = [](const QRectF& a, const QRectF& b) {
            return a.left() < b.right() - 0.001 && b.left() < a.right() - 0.001 && a.top() < b.bottom() - 0.001 &&
                   b.top() < a.bottom() - 0.001;
        };
        const double blank = page_.textWidth(QStringLiteral(" "));
        for (size_t i = 0; i < lines.size(); ++i) {
            const QRectF& a = inks[qsizetype(i)];
            if (a.isEmpty()) continue;
            for (size_t j = 0; j < lines.size(); ++j) {
                const PagePlan::Line &l = lines[i], &r = lines[j];
                if (l.row < 0 || r.row != l.row || r.key == l.key || std::abs(r.y - l.y) > 0.001 || r.x <= l.x) continue;
                const QRectF& b = inks[qsizetype(j)];
                if (!b.isEmpty() && b.left() - a.right() < blank - pixel_)
                    out << QStringLiteral("cells run together (%1 cm apart): %2 and %3").arg(b.left() - a.right()).arg(at(l), at(r));
            }
            if (a.left() < -0.002 || a.top() < -0.002 || a.right() > width_ + 0.002 || a.bottom() > height_ + 0.002 ||
                lines[i].x < -0.002)
                out << QStringLiteral("past the printable area: %1").arg(at(lines[i]));
            for (size_t j = i + 1; j < lines.size(); ++j) {
                if (!meet(a, inks[qsizetype(j)])) continue;
                bool touch = false;
                for (const QRectF& la : letters(lines[i]))
                    for (const QRectF& lb : letters(lines[j])) touch = touch || meet(la, lb);
                if (touch) out << QStringLiteral("texts meet: %1 and %2").arg(at(lines[i]), at(lines[j]));
            }
        }
    }

    // The rows in drawing order.
    std::vector<int> rowOrder() const {
        std::vector<int> order(size_t(data_.rows.rowCount()));
        for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        const int by = config_.rowOrder.isEmpty() ? -1 : data_.rows.columnIndex(config_.rowOrder);
        if (by >= 0)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return data_.rows.row(a).at(by).toLongLong() < data_.rows.row(b).at(by).toLongLong();
            });
        return order;
    }
    // What a column prints for a row, as stored or formatted; nothing for none.
    std::optional<QString> value(const LineColumn& c, int row) const {
        const int index = data_.rows.columnIndex(c.column);
        if (index < 0) return std::nullopt;
        const QVariant v = data_.rows.row(row).at(index);
        if (v.isNull() || v.toString().isEmpty()) return std::nullopt;
        if (c.kind != LineColumn::Kind::FormattedAmount) return v.toString();
        const std::optional<Decimal> amount = readAmount(v.toString());
        bool ok = false;
        const int decimals = data_.amountDecimals.trimmed().toInt(&ok);
        if (!amount || !ok) return std::nullopt;
        return formatAmount(*amount, decimals);
    }

    // The room of a column as the layout gives it (from its X to the next
    // filled column's X less a blank, the edge, an amount's box), where an
    // amount stands within its box.
    double roomWidth(const LineColumn& c) const {
        const FieldPosition p = at(c.key);
        double end = width_;
        for (const LineColumn& o : columns_)
            if (filled(o) && after(o, c)) end = std::min(end, at(o.key).xCm() - gap_);
        if (amountColumn(c)) end = std::min(end, p.xCm() + kAmountBoxWidth);
        else if (c.kind == LineColumn::Kind::Description && p.width && *p.width > 0) end = std::min(end, p.xCm() + *p.width);
        return end - p.xCm();
    }

    // Whether column `o` stands after `c` on their line: right of it, or at its X and later among the columns.
    bool after(const LineColumn& o, const LineColumn& c) const {
        const double xo = at(o.key).xCm(), xc = at(c.key).xCm();
        const auto index = [&](const LineColumn& k) {
            for (qsizetype i = 0; i < columns_.size(); ++i)
                if (columns_[i].key == k.key) return i;
            return qsizetype(-1);
        };
        return xo > xc || (xo == xc && index(o) > index(c));
    }

    bool filled(const LineColumn& c) const {
        for (int row = 0; row < data_.rows.rowCount(); ++row)
            if (value(c, row)) return true;
        return false;
    }

    static QString withoutBlanks(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

    // Each printed row's cells: a figure whole or absent, a word cell whole, cut
    // at a whole line or absent, a description's figures never split; and the
    // cells left off and cut counted by column as the question says.
    void cellsWholeOrNamed(const PagePlan& plan, QStringList& out) const {
        std::map<std::pair<int, QString>, std::vector<const PagePlan::Line*>> cells;
        for (const PagePlan::Line& l : plan.lines)
            if (l.row >= 0) cells[{l.row, l.key}].push_back(&l);
        QHash<QString, int> off, cut;
        const std::vector<int> order = rowOrder();
        for (int r = 0; r < plan.onPaper.onPaper && r < int(order.size()); ++r) {
            for (const LineColumn& c : columns_) {
                std::vector<const PagePlan::Line*> lines = cells[{r, c.key}];
                cells.erase({r, c.key});
                const std::optional<QString> v = value(c, order[size_t(r)]);
                const QString where = QStringLiteral("row %1, %2").arg(r).arg(c.key);
                if (!v) {
                    if (!lines.empty()) out << QStringLiteral("%1 prints without a value").arg(where);
                    continue;
                }
                if (lines.empty()) {
                    ++off[fieldName(c.key)];
                    if (oneLine_ && textLines(*v).size() == 1 && page_.textWidth(*v) + pixel_ < roomWidth(c))
                        out << QStringLiteral("%1: \"%2\" is left off though its room holds it").arg(where, *v);
                    continue;
                }
                if (figureColumn(c.key)) {
                    if (lines.size() != 1 || lines.front()->text != *v)
                        out << QStringLiteral("%1: the figure \"%2\" is split or changed: %3").arg(where, *v, at(*lines.front()));
                    continue;
                }
                std::stable_sort(lines.begin(), lines.end(),
                                 [](const PagePlan::Line* a, const PagePlan::Line* b) { return a->y < b->y; });
                QStringList tokens;
                for (const PagePlan::Line* l : lines) tokens += l->text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                const QStringList words = v->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                qsizetype t = 0;
                bool whole = true;
                for (const QString& word : words) {
                    QString read;
                    int pieces = 0;
                    while (t < tokens.size() && read.size() < word.size() && word.startsWith(read + tokens[t])) {
                        read += tokens[t++];
                        ++pieces;
                    }
                    if (read != word) {
                        whole = false;
                        if (!read.isEmpty() && isFigure(word))
                            out << QStringLiteral("%1: a piece of the figure \"%2\" prints").arg(where, word);
                        break;
                    }
                    if (pieces > 1 && c.kind == LineColumn::Kind::Description && isFigure(word))
                        out << QStringLiteral("%1: the figure \"%2\" is split").arg(where, word);
                }
                if (t < tokens.size())
                    out << QStringLiteral("%1: prints \"%2\", not the beginning of \"%3\"").arg(where, tokens.join(u' '), *v);
                if (!whole) ++cut[fieldName(c.key)];
            }
        }
        for (const auto& [key, lines] : cells)
            if (!lines.empty()) out << QStringLiteral("a row's text of no printed row: %1").arg(at(*lines.front()));
        auto said = [](const QList<LinesOnPaper::Cells>& cells) {
            QHash<QString, int> counts;
            for (const LinesOnPaper::Cells& c : cells) counts[c.column] += c.rows;
            return counts;
        };
        if (said(plan.onPaper.cellsLeftOff) != off)
            out << QStringLiteral("cells left off %1, said %2").arg(describe(off), describe(said(plan.onPaper.cellsLeftOff)));
        if (said(plan.onPaper.cellsCut) != cut)
            out << QStringLiteral("cells cut %1, said %2").arg(describe(cut), describe(said(plan.onPaper.cellsCut)));
    }
    static QString describe(const QHash<QString, int>& counts) {
        QStringList parts;
        for (auto it = counts.begin(); it != counts.end(); ++it) parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        parts.sort();
        return QStringLiteral("{%1}").arg(parts.join(QStringLiteral(", ")));
    }

    // The rows left off: the first of them, planned first on a page of the
    // same document, would not fit below the last row printed. A row spans from the rows'
    // top to its lowest column and its lowest line; the next starts a step
    // below that.
    void rowsHeld(const PagePlan& plan, QStringList& out) const {
        const LinesOnPaper& on = plan.onPaper;
        if (columns_.isEmpty() || on.onPaper >= on.lines) return;
        if (on.stop == RowsStop::LeftEdge || on.stop == RowsStop::RightEdge || on.stop == RowsStop::TopEdge) {
            out << QStringLiteral("rows are left off at an edge of the paper: %1").arg(linesLeftOffText(on));
            return;
        }
        // Another field standing in the room stops the rows where a row meets it.
        if (on.stop == RowsStop::Field && on.field != fieldName(bottomKey_)) return;
        std::vector<double> lowest(size_t(on.onPaper), -1e9);
        for (const PagePlan::Line& l : plan.lines)
            if (l.row >= 0 && l.row < on.onPaper) lowest[size_t(l.row)] = std::max(lowest[size_t(l.row)], l.y);
        double offset = 0;
        for (int r = 0; r < on.onPaper; ++r) offset = std::max(lowestColumn_ + offset, lowest[size_t(r)]) - top_ + step_;
        // The same document with that row first: its columns as full, its row at the top.
        DocumentSnapshot first = data_;
        const int row = rowOrder()[size_t(on.onPaper)];
        std::vector<QVariantList> rows = {data_.rows.row(row)};
        for (int r = 0; r < data_.rows.rowCount(); ++r)
            if (r != row) rows.push_back(data_.rows.row(r));
        if (const int by = config_.rowOrder.isEmpty() ? -1 : data_.rows.columnIndex(config_.rowOrder); by >= 0) {
            qlonglong least = 0;
            for (const QVariantList& r : rows) least = std::min(least, r.at(by).toLongLong());
            rows.front()[by] = least - 1;
        }
        first.rows = RecordSet(data_.rows.columns(), std::move(rows));
        const PagePlan single = planPage(page_, first, config_);
        if (single.onPaper.onPaper == 0) return;  // it fits nowhere
        std::optional<double> last;
        for (const PagePlan::Line& l : single.lines)
            if (l.row == 0) last = std::max(last.value_or(l.y), l.y);
        if (!last || *last + offset + letterHeight_ <= bottom_ + 0.0009)
            out << QStringLiteral("row %1 is left off (%2) though it fits: its lowest line at %3, the room ends at %4")
                       .arg(on.onPaper)
                       .arg(linesLeftOffText(on))
                       .arg(last.value_or(0) + offset)
                       .arg(bottom_);
    }

    // The header and closing fields and the captions: every letter of their
    // text printed, or the field named as cut.
    void fieldsWholeOrNamed(const PagePlan& plan, QStringList& out) const {
        QHash<QString, QString> expected;  // key: its letters
        auto on = [&](const QString& s) { return data_.switchesOn.contains(s); };
        auto named = [&](const QString& n) -> Text { return data_.values.value(n); };
        if (data_.rows.rowCount() > 0) {
            const int first = rowOrder().front();
            for (const HeaderField& f : config_.header) {
                if (!at(f.key).placed() || (f.column.isEmpty() && f.value.isEmpty())) continue;  // a time of drawing: not known here
                if (!f.whenValue.isEmpty() && !(named(f.whenValue) && !named(f.whenValue)->isEmpty())) continue;
                Text text;
                if (!f.column.isEmpty()) {
                    const int index = data_.rows.columnIndex(f.column);
                    if (index >= 0 && !data_.rows.row(first).at(index).isNull()) text = data_.rows.row(first).at(index).toString();
                } else {
                    text = named(f.value);
                }
                if (!text) continue;
                QString printed = *text;
                if (f.placement == Placement::LineBreaks) printed = split_line_breaks(*text, config_.printTextAfterLastBreak).join(u' ');
                if (f.placement == Placement::OneLine) printed = join_lines(*text);
                expected[f.key] += withoutBlanks(printed);
            }
        }
        for (const CaptionField& c : config_.captions) {
            if (!at(c.key).placed() || !std::all_of(c.switches.begin(), c.switches.end(), on)) continue;
            if (!c.whenValue.isEmpty() && !(named(c.whenValue) && !named(c.whenValue)->isEmpty())) continue;
            if (const Text t = named(c.caption)) expected[c.key] += withoutBlanks(*t);
        }
        for (const ClosingField& f : config_.closing) {
            const FieldPosition p = at(f.key);
            if (f.xOnly ? !(p.xCm() > 0) : !p.placed()) continue;
            if (!f.whenSwitch.isEmpty() && !on(f.whenSwitch)) continue;
            Text t = named(f.value);
            if (!t) continue;
            if (!f.prefixSwitch.isEmpty() && on(f.prefixSwitch)) t = f.prefix + *t;
            expected[f.key] += withoutBlanks(*t);
        }
        QHash<QString, QString> printed;
        for (const PagePlan::Line& l : plan.lines)
            if (l.row < 0) printed[l.key] += withoutBlanks(l.text);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QString left = printed.value(it.key());
            bool whole = true;
            for (const QChar ch : it.value()) {
                const qsizetype k = left.indexOf(ch);
                if (k < 0) {
                    whole = false;
                    break;
                }
                left.remove(k, 1);
            }
            if (!whole && !plan.onPaper.textsCut.contains(fieldName(it.key())))
                out << QStringLiteral("\"%1\" is not printed whole and not named").arg(it.key());
        }
    }

    PageTarget& page_;
    const DocumentSnapshot& data_;
    const RenderConfiguration& config_;
    const double pixel_;
    const QHash<QString, FieldPosition> positions_;
    const double width_, height_, letterHeight_, step_, gap_;
    QList<LineColumn> columns_;
    double top_ = 0, bottom_ = 0, lowestColumn_ = 0;
    bool oneLine_ = true;  // every line column on one Y
    QString bottomKey_;
};

}  // namespace belgeon::test
