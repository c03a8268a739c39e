#include "layout/render_layout.h"

#include "db/stored_values.h"
#include "layout/layout_records.h"
#include "layout/placement_rules.h"
#include "platform/printing/text_boxes.h"

#include <QRectF>
#include <QTime>

#include <algorithm>
#include <numeric>
#include <vector>

namespace belgeon {

namespace {

// A text line ending this close below the printable area still counts as on it.
constexpr double kEdgeTolerance = 0.001;
// A description's lines end at least this far left of its row's next column.
constexpr double kColumnGap = 0.2;

class Drawing {
public:
    Drawing(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config)
        : target_(target), data_(data), config_(config),
          positions_(readLayoutPositions(data.layout, config.keys)),
          spacing_(lineSpacingCm(data.lineSpacing)), step_(std::max(spacing_, target.textHeight())),
          decimals_(readDecimals(data.amountDecimals)), order_(rowOrder()) {}

    LinesOnPaper run() {
        std::vector<PlacedText> rows;
        const LinesOnPaper planned = plan(&rows);
        for (const std::vector<PlacedText>* texts : {&fields_, &rows})
            for (const PlacedText& t : *texts) placeText(target_, t.x, t.y, t.text);
        return planned;
    }

    LinesOnPaper countLines() { return plan(nullptr); }

private:
    static std::optional<int> readDecimals(const QString& text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > kMostAmountDecimals) return std::nullopt;
        return n;
    }

    FieldPosition at(const QString& key) const { return positions_.value(key); }
    Text value(const QString& name) const { return data_.values.value(name); }
    bool on(const QString& name) const { return data_.switchesOn.contains(name); }
    bool hasText(const QString& name) const {
        const Text t = value(name);
        return t && !t->isEmpty();
    }

    Text cell(int row, int column) const {
        if (column < 0) return std::nullopt;
        const QVariant& v = data_.rows.row(row).at(column);
        if (v.isNull()) return std::nullopt;
        return v.toString();
    }
    int column(const QString& name) const { return name.isEmpty() ? -1 : data_.rows.columnIndex(name); }

    std::optional<QString> formatted(const std::optional<Decimal>& amount) const {
        if (!amount || !decimals_) return std::nullopt;
        return formatAmount(*amount, *decimals_);
    }

    // The rows in drawing order: by the order column's number (stable), or as held.
    std::vector<int> rowOrder() const {
        std::vector<int> order(size_t(data_.rows.rowCount()));
        std::iota(order.begin(), order.end(), 0);
        const int by = column(config_.rowOrder);
        if (by < 0) return order;
        auto key = [&](int row) {
            const Text t = cell(row, by);
            return t ? readAmount(*t, NumberFormat{u'.', u','}) : std::nullopt;
        };
        std::vector<std::optional<Decimal>> keys;
        keys.reserve(order.size());
        for (int row : order) keys.push_back(key(row));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const auto& ka = keys[size_t(a)];
            const auto& kb = keys[size_t(b)];
            if (!kb) return bool(ka);
            return ka && *ka < *kb;
        });
        return order;
    }

    // A text line of the page, placed and not yet drawn.
    struct PlacedText {
        double x, y;
        QString text;
    };
    // Where a text of a field stands, the key of that field, and the text
    // field it belongs to (its index in texts_; -1: an amount or a caption).
    struct Obstacle {
        QRectF box;
        QString key;
        int owner = -1;
    };
    // The lines of a field's text, the first at the field's place.
    struct FieldText {
        QString key;
        std::vector<PlacedText> lines;
    };

    // Places every text of the page once: the fields' texts that reach the
    // paper into fields_, and the line rows that do (into `rows` when given),
    // counted.
    LinesOnPaper plan(std::vector<PlacedText>* rows) {
        if (!order_.empty()) header(order_.front());
        captions();
        vatRows();
        closing();
        LinesOnPaper count;
        count.textsCut = settleTexts();
        const std::vector<Column> columns = placedColumns();
        if (!order_.empty() && !columns.empty()) lineRows(columns, rows, count);
        return count;
    }

    // Amounts and captions go through put(), whole, under the key of their field.
    void put(double x, double y, const QString& text) {
        fields_.push_back({x, y, text});
        for (const QRectF& box : textBoxes(target_, x, y, text))
            if (box.width() > 0) obstacles_.push_back({box, key_});
    }
    void putAmount(double x, double y, const QString& text) { put(amountX(target_, x, text), y, text); }
    void putCaption(double totalX, double y, const QString& text, const std::optional<QString>& amount) {
        put(captionX(target_, totalX, text, amount), y, text);
    }

    // Every other text of a field goes through putText(): each of `pieces` one
    // text line below the one before, each going on below, a step lower, where
    // it would pass `right` or the printable area's right edge. What of it
    // reaches the paper is settled once every field is placed (settleTexts).
    void putText(double x, double y, const QStringList& pieces, std::optional<double> right = std::nullopt) {
        const double room = std::min(right.value_or(target_.scaleWidth()), target_.scaleWidth()) - x;
        FieldText field{key_, {}};
        double lineY = y;
        for (const QString& piece : pieces) {
            const QStringList lines = fit_to_width(target_, piece, room);
            for (qsizetype k = 0; k < lines.size(); ++k)
                field.lines.push_back({x, lineY + double(k) * step_, lines[k]});
            lineY = field.lines.back().y + target_.textHeight();
        }
        texts_.push_back(std::move(field));
    }

    void place(Placement placement, const FieldPosition& p, double y, const QString& text) {
        switch (placement) {
        case Placement::Text: putText(p.xCm(), y, textLines(text)); break;
        case Placement::Amount: putAmount(p.xCm(), y, text); break;
        case Placement::Wrapped: {
            std::optional<double> right;
            if (p.width && *p.width > 0) right = p.xCm() + *p.width;
            putText(p.xCm(), y, textLines(text), right);
            break;
        }
        case Placement::LineBreaks: {
            QStringList lines;
            for (const QString& piece : split_line_breaks(text, config_.printTextAfterLastBreak)) lines += textLines(piece);
            putText(p.xCm(), y, lines);
            break;
        }
        case Placement::OneLine: putText(p.xCm(), y, {join_lines(text)}); break;
        }
    }

    static bool overlap(const QRectF& a, const QRectF& b) {
        return a.left() < b.right() - kEdgeTolerance && b.left() < a.right() - kEdgeTolerance &&
               a.top() < b.bottom() - kEdgeTolerance && b.top() < a.bottom() - kEdgeTolerance;
    }

    // The edge of the printable area `box` passes; nothing when it lies within it.
    std::optional<RowsStop> passedEdge(const QRectF& box) const {
        if (box.left() < -kEdgeTolerance) return RowsStop::LeftEdge;
        if (box.right() > target_.scaleWidth() + kEdgeTolerance) return RowsStop::RightEdge;
        if (box.top() < -kEdgeTolerance) return RowsStop::TopEdge;
        if (box.bottom() > target_.scaleHeight() + kEdgeTolerance) return RowsStop::Foot;
        return std::nullopt;
    }

    // Each field's text keeps its lines from the first up to the one that
    // would pass the printable area or land on a text of another field: the
    // amounts and captions, the lines of the fields settled before it, and
    // the first line of those after it. The names of the fields cut.
    QStringList settleTexts() {
        for (size_t f = 0; f < texts_.size(); ++f)
            for (const QRectF& box : textBoxes(target_, texts_[f].lines.front().x, texts_[f].lines.front().y,
                                               texts_[f].lines.front().text))
                if (box.width() > 0) obstacles_.push_back({box, texts_[f].key, int(f)});
        QStringList cut;
        for (size_t f = 0; f < texts_.size(); ++f) {
            const int owner = int(f);
            auto clear = [&](const PlacedText& line) {
                for (const QRectF& box : textBoxes(target_, line.x, line.y, line.text)) {
                    if (!(box.width() > 0)) continue;
                    if (passedEdge(box)) return false;
                    for (const Obstacle& o : obstacles_)
                        if (o.owner != owner && overlap(box, o.box)) return false;
                }
                return true;
            };
            FieldText& field = texts_[f];
            const auto end = std::find_if_not(field.lines.begin(), field.lines.end(), clear);
            if (end != field.lines.end()) {
                if (!cut.contains(fieldName(field.key))) cut << fieldName(field.key);
                field.lines.erase(end, field.lines.end());
            }
            obstacles_.erase(std::remove_if(obstacles_.begin(), obstacles_.end(),
                                            [&](const Obstacle& o) { return o.owner == owner; }),
                             obstacles_.end());
            for (const PlacedText& line : field.lines) {
                fields_.push_back(line);
                for (const QRectF& box : textBoxes(target_, line.x, line.y, line.text))
                    if (box.width() > 0) obstacles_.push_back({box, field.key, owner});
            }
        }
        return cut;
    }

    Text headerText(const HeaderField& f, int first) const {
        if (!f.column.isEmpty()) return cell(first, column(f.column));
        if (!f.value.isEmpty()) return value(f.value);
        return QTime::currentTime().toString(f.clockFormat);
    }

    void header(int first) {
        for (const HeaderField& f : config_.header) {
            const FieldPosition p = at(f.key);
            if (!p.placed() || (!f.whenValue.isEmpty() && !hasText(f.whenValue))) continue;
            key_ = f.key;
            if (const Text text = headerText(f, first)) place(f.placement, p, p.yCm(), *text);
        }
    }

    struct Column {
        const LineColumn* def;
        FieldPosition position;
        int index;
    };

    std::vector<Column> placedColumns() const {
        std::vector<Column> columns;
        for (const LineColumn& c : config_.lineColumns) {
            const FieldPosition p = at(c.key);
            if (p.hasX()) columns.push_back({&c, p, column(c.column)});
        }
        return columns;
    }

    // What a text of a row standing at `box` would land on; nothing when it stands clear.
    std::optional<std::pair<RowsStop, QString>> landsOn(const QRectF& box) const {
        for (const Obstacle& o : obstacles_)
            if (overlap(box, o.box)) return std::pair(RowsStop::Field, fieldName(o.key));
        if (const std::optional<RowsStop> edge = passedEdge(box)) return std::pair(*edge, QString());
        return std::nullopt;
    }

    // The value a column draws for a row; nothing when it draws none.
    std::optional<QString> columnValue(const Column& c, int row) const {
        std::optional<QString> value;
        switch (c.def->kind) {
        case LineColumn::Kind::Text:
        case LineColumn::Kind::Amount:
        case LineColumn::Kind::Description: value = cell(row, c.index); break;
        case LineColumn::Kind::FormattedAmount: {
            const Text stored = cell(row, c.index);
            if (stored && !stored->isEmpty()) value = formatted(readAmount(*stored));
            break;
        }
        }
        if (!value || value->isEmpty()) return std::nullopt;
        return value;
    }

    // Places the line rows from the first on, each measured once, up to the
    // first whose texts would land on another field's text or on each other,
    // or pass an edge of the printable area; the texts of the rows that reach
    // the paper go to `placed`. An amount stands whole, its right end at X +
    // amount_box_width. A text column goes on below within its room: up to the
    // nearest text of the row that starts right of its X (the description
    // kColumnGap before it), the paper's edge, and for the description its
    // width. The row takes a step for each line of its tallest column.
    void lineRows(const std::vector<Column>& columns, std::vector<PlacedText>* placed, LinesOnPaper& count) {
        count.lines = int(order_.size());
        struct Cell {
            const Column* column;
            QString value;
            double left;  // where its text starts
            bool amount;
        };
        std::vector<Cell> cells;
        std::vector<PlacedText> texts;
        std::vector<Obstacle> boxes;
        double offset = 0;
        for (int row : order_) {
            cells.clear();
            texts.clear();
            boxes.clear();
            for (const Column& c : columns) {
                const std::optional<QString> value = columnValue(c, row);
                if (!value) continue;
                const bool amount = c.def->kind != LineColumn::Kind::Text && c.def->kind != LineColumn::Kind::Description;
                cells.push_back({&c, *value, amount ? amountX(target_, c.position.xCm(), *value) : c.position.xCm(), amount});
            }
            qsizetype lines = 1;
            for (const Cell& cell : cells) {
                const double x = cell.left, y = cell.column->position.yCm() + offset;
                QStringList parts = {cell.value};
                if (!cell.amount) {
                    const bool description = cell.column->def->kind == LineColumn::Kind::Description;
                    double right = target_.scaleWidth();
                    if (const std::optional<double> w = cell.column->position.width; w && *w > 0 && description)
                        right = std::min(right, x + *w);
                    for (const Cell& other : cells)
                        if (other.left > x + kEdgeTolerance)
                            right = std::min(right, other.left - (description ? kColumnGap : 0.0));
                    parts = fit_to_width(target_, cell.value, std::max(right - x, kEdgeTolerance));
                }
                for (qsizetype k = 0; k < parts.size(); ++k) {
                    texts.push_back({x, y + double(k) * step_, parts[k]});
                    for (const QRectF& box : textBoxes(target_, x, y + double(k) * step_, parts[k]))
                        if (box.width() > 0) boxes.push_back({box, cell.column->def->key});
                }
                lines = std::max(lines, parts.size());
            }
            std::optional<std::pair<RowsStop, QString>> stop;
            for (size_t i = 0; i < boxes.size() && !stop; ++i) {
                stop = landsOn(boxes[i].box);
                // An amount wider than its column reaching a text of another column of the row.
                for (size_t j = 0; j < boxes.size() && !stop; ++j)
                    if (boxes[j].key != boxes[i].key && overlap(boxes[i].box, boxes[j].box))
                        stop = std::pair(RowsStop::Field, fieldName(boxes[j].key));
            }
            if (stop) {
                count.stop = stop->first;
                count.field = stop->second;
                return;
            }
            if (placed) placed->insert(placed->end(), texts.begin(), texts.end());
            ++count.onPaper;
            offset += step_ * double(lines);
        }
    }

    // The amount a total's key prints, which its caption keeps clear of.
    std::optional<QString> amountOf(const QString& key) const {
        for (const ClosingField& f : config_.closing)
            if (f.key == key && f.placement == Placement::Amount) return closingText(f);
        for (const HeaderField& f : config_.header)
            if (f.key == key && f.placement == Placement::Amount && !order_.empty()) return headerText(f, order_.front());
        return std::nullopt;
    }

    void captions() {
        for (const CaptionField& c : config_.captions) {
            const FieldPosition p = at(c.key);
            if (!p.placed()) continue;
            if (!std::all_of(c.switches.begin(), c.switches.end(), [&](const QString& s) { return on(s); }))
                continue;
            if (!c.whenValue.isEmpty() && !hasText(c.whenValue)) continue;
            key_ = c.key;
            if (const Text text = value(c.caption)) putCaption(p.xCm(), p.yCm(), *text, amountOf(c.key));
        }
    }

    // The rates of the stored rows, each with the sum of its VAT amounts (or the sums the totals gave).
    std::vector<std::pair<QString, Decimal>> vatByRate(const VatRows& v) const {
        const int rate = column(v.rateColumn), amount = column(v.amountColumn);
        std::vector<std::pair<QString, Decimal>> rates;
        if (data_.vatRates) rates = *data_.vatRates;
        else if (rate < 0) return rates;
        QHash<QString, size_t> index;
        for (int row : order_) {
            if (data_.vatRates) break;  // the totals' own sums
            const Text r = cell(row, rate);
            if (!r || r->isEmpty()) continue;
            auto it = index.constFind(*r);
            if (it == index.constEnd()) {
                it = index.insert(*r, rates.size());
                rates.emplace_back(*r, Decimal());
            }
            if (const Text a = cell(row, amount)) rates[*it].second += readAmountOrZero(*a);
        }
        // Ascending as numbers (8 before 18); a rate that is no number after them, by its text.
        std::stable_sort(rates.begin(), rates.end(), [](const auto& a, const auto& b) {
            const auto na = readAmount(a.first), nb = readAmount(b.first);
            if (na && nb) return *na < *nb;
            if (na || nb) return bool(na);
            return a.first < b.first;
        });
        return rates;
    }

    void vatRows() {
        if (!config_.vatRows) return;
        const VatRows& v = *config_.vatRows;
        const auto rates = vatByRate(v);
        if (rates.empty()) return;
        const FieldPosition rateAt = at(v.rateKey), amountAt = at(v.amountKey);
        specialTax(v);
        const Text caption = on(v.captionSwitch) ? value(v.caption) : std::nullopt;
        double y = rateAt.yCm();
        for (const auto& [rate, sum] : rates) {
            const std::optional<QString> amount = sum.isZero() ? std::nullopt : formatted(sum);
            key_ = v.amountKey;
            if (caption && amountAt.hasX()) putCaption(amountAt.xCm(), y, *caption, amount);
            const std::optional<Decimal> rateNumber = readAmount(rate);
            key_ = v.rateKey;
            if (!(rateNumber && rateNumber->isZero()) && rateAt.hasX()) put(rateAt.xCm(), y, rate);
            if (sum.isZero()) continue;
            key_ = v.amountKey;
            if (amountAt.hasX() && amount) putAmount(amountAt.xCm(), y, *amount);
            y += step_;
        }
    }

    // Drawn once: the same texts at the same places for every rate.
    void specialTax(const VatRows& v) {
        if (!on(v.specialSwitch)) return;
        const FieldPosition rateAt = at(v.specialRateKey), amountAt = at(v.specialAmountKey);
        if (rateAt.placed()) {
            key_ = v.specialRateKey;
            if (const Text rate = value(v.specialRate)) put(rateAt.xCm(), rateAt.yCm(), *rate);
            key_ = v.specialAmountKey;
            if (const Text caption = value(v.specialCaption); caption && amountAt.hasX())
                putCaption(amountAt.xCm(), rateAt.yCm(), *caption + v.specialCaptionSuffix, value(v.specialAmount));
        }
        if (amountAt.placed()) {
            key_ = v.specialAmountKey;
            if (const Text amount = value(v.specialAmount)) putAmount(amountAt.xCm(), amountAt.yCm(), *amount);
        }
    }

    std::optional<QString> closingText(const ClosingField& f) const {
        std::optional<QString> text = value(f.value);
        if (text && !f.prefixSwitch.isEmpty() && on(f.prefixSwitch)) text = f.prefix + *text;
        return text;
    }

    void closing() {
        for (const ClosingField& f : config_.closing) {
            const FieldPosition p = at(f.key);
            if (f.xOnly ? !(p.xCm() > 0) : !p.placed()) continue;
            if (!f.whenSwitch.isEmpty() && !on(f.whenSwitch)) continue;
            key_ = f.key;
            if (const std::optional<QString> text = closingText(f)) place(f.placement, p, p.yCm(), *text);
        }
    }

    PageTarget& target_;
    const DocumentSnapshot& data_;
    const RenderConfiguration& config_;
    const QHash<QString, FieldPosition> positions_;
    const double spacing_;
    // Lines of one text, and the line rows, are this far apart: the line
    // spacing, never less than a text line.
    const double step_;
    const std::optional<int> decimals_;
    const std::vector<int> order_;
    std::vector<PlacedText> fields_;  // the texts of the fields that reach the paper
    std::vector<FieldText> texts_;    // the texts of the fields but amounts and captions, as placed
    std::vector<Obstacle> obstacles_;  // where the fields' texts stand
    QString key_;                      // the field whose texts put() and putText() place
};

}  // namespace

LinesOnPaper render_layout(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config) {
    return Drawing(target, data, config).run();
}

LinesOnPaper linesOnPaper(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config) {
    return Drawing(target, data, config).countLines();
}

QString linesLeftOffText(const LinesOnPaper& lines) {
    QStringList said;
    if (lines.left() > 0) {
        QString why;
        switch (lines.stop) {
        case RowsStop::Foot: break;
        case RowsStop::Field: why = QStringLiteral("\"%1\" alanının üzerine geleceği için ").arg(lines.field); break;
        case RowsStop::LeftEdge: why = QStringLiteral("kağıdın sol kenarını aşacağı için "); break;
        case RowsStop::RightEdge: why = QStringLiteral("kağıdın sağ kenarını aşacağı için "); break;
        case RowsStop::TopEdge: why = QStringLiteral("kağıdın üst kenarını aşacağı için "); break;
        }
        said << QStringLiteral("%1 satırından %2 tanesi kağıda sığıyor; kalan %3 satır %4yazdırılmayacak.")
                    .arg(lines.lines)
                    .arg(lines.onPaper)
                    .arg(lines.left())
                    .arg(why);
    }
    if (!lines.textsCut.isEmpty()) {
        QStringList named;
        for (const QString& field : lines.textsCut) named << QStringLiteral("\"%1\"").arg(field);
        said << (lines.textsCut.size() == 1
                     ? QStringLiteral("%1 alanının metni yerine sığmıyor; sığmayan kısmı yazdırılmayacak.")
                     : QStringLiteral("%1 alanlarının metni yerine sığmıyor; sığmayan kısımları yazdırılmayacak."))
                    .arg(named.join(QStringLiteral(", ")));
    }
    return said.join(u' ');
}

QString linesLeftOffQuestion(const LinesOnPaper& lines) {
    return QStringLiteral("Bu belgenin %1 Yine de yazdırılsın mı?").arg(linesLeftOffText(lines));
}

}  // namespace belgeon
