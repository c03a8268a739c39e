#include "layout/render_layout.h"

#include "db/stored_values.h"
#include "layout/layout_records.h"
#include "layout/placement_rules.h"
#include "platform/printing/text_boxes.h"

#include <QRectF>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

namespace belgeon {

namespace {

// A text ending this close beyond the printable area, or reaching this far into another, still counts as clear of it.
constexpr double kEdgeTolerance = 0.001;

bool overlap(const QRectF& a, const QRectF& b) {
    return a.left() < b.right() - kEdgeTolerance && b.left() < a.right() - kEdgeTolerance &&
           a.top() < b.bottom() - kEdgeTolerance && b.top() < a.bottom() - kEdgeTolerance;
}

// One text line of the plan: where printText draws it from, and the field it belongs to.
struct Mark {
    double x = 0, y = 0;
    QString text;
    double width = 0;  // its advance, cm
    QString key;       // the field's key
    int owner = -1;    // the planned field it belongs to (-1: a line row's column)
    int row = -1;      // a line row's, the row's place from the first (-1: a field's)
    // Where its letters stand, measured when another text comes near.
    mutable std::optional<QRectF> ink;
    mutable std::optional<QList<QRectF>> letters;
};

// A planned field: a figure, an amount, a caption or a VAT row is placed whole
// or left off (its parts); a text line by line, each line up to its room.
struct Planned {
    QString key;
    std::vector<Mark> parts;       // placed whole
    bool takesFollowing = false;   // left off, so are the items of this kind after it (VAT rows)
    bool text = false;
    double x = 0, y = 0;
    double limit = 0;              // a text's lines end left of this (its width, the paper's edge)
    QStringList pieces;            // a text's own lines, each one text line below the one before
    int piece = 0;
    QString rest;                  // what of the current piece is not yet placed
    double lineY = 0;              // where the current piece starts
    std::optional<double> lastY;   // the last line placed of the current piece
    bool ended = false, cut = false;
    bool settled = false;          // its first line (or the whole of it) is placed or left off
    int linesPlaced = 0;           // a text's lines that reach the paper
    WideWords wide = WideWords::Keep;  // how its lines are cut (a list after its commas too)
};

class Drawing {
public:
    Drawing(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config)
        : target_(target), data_(data), config_(config),
          positions_(readLayoutPositions(data.layout, config.keys)),
          spacing_(lineSpacingCm(data.lineSpacing)), step_(std::max(spacing_, target.textHeight())),
          letterHeight_(target.letterHeight()), pad_(0.1 * target.letterHeight()),
          blank_(target.textWidth(QStringLiteral(" "))),
          width_(target.scaleWidth()), height_(target.scaleHeight()),
          decimals_(readDecimals(data.amountDecimals)), order_(rowOrder()) {}

    PagePlan run() {
        std::vector<Mark> rows;
        PagePlan page;
        page.fontName = target_.fontName();
        page.fontSize = target_.fontSize();
        page.onPaper = plan(&rows);
        page.lines.reserve(marks_.size() + rows.size());
        for (const std::vector<Mark>* texts : {&marks_, &rows})
            for (const Mark& t : *texts) page.lines.push_back({t.x, t.y, t.text, t.key, t.row});
        return page;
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

    // ------------------------------------------------------------ letters

    Mark mark(double x, double y, const QString& text, const QString& key, int owner) const {
        Mark m;
        m.x = x;
        m.y = y;
        m.text = text;
        m.width = target_.textWidth(text);
        m.key = key;
        m.owner = owner;
        return m;
    }
    // A box sure to hold the line's letters: its advance and the font's ascent to descent, with a margin.
    QRectF outline(const Mark& m) const {
        return {m.x - pad_, m.y - pad_, m.width + 2 * pad_, letterHeight_ + 2 * pad_};
    }
    const QRectF& ink(const Mark& m) const {
        if (!m.ink) m.ink = target_.letterBox(m.text).translated(m.x, m.y);
        return *m.ink;
    }
    const QList<QRectF>& letters(const Mark& m) const {
        if (!m.letters) {
            QList<QRectF> boxes = target_.eachLetterBox(m.text);
            for (QRectF& b : boxes) b.translate(m.x, m.y);
            m.letters = std::move(boxes);
        }
        return *m.letters;
    }
    // Two lines meet where a letter of one would touch a letter of the other.
    bool meets(const Mark& a, const Mark& b) const {
        if (!overlap(outline(a), outline(b)) || !overlap(ink(a), ink(b))) return false;
        const QRectF& inkB = ink(b);
        for (const QRectF& la : letters(a)) {
            if (!overlap(la, inkB)) continue;
            for (const QRectF& lb : letters(b))
                if (overlap(la, lb)) return true;
        }
        return false;
    }

    // Two lines of a row crowd each other where their letters meet, or stand
    // side by side less than a blank apart (they would read as one).
    bool crowds(const Mark& a, const Mark& b) const {
        if (meets(a, b)) return true;
        const QRectF &inkA = ink(a), &inkB = ink(b);
        if (inkA.isEmpty() || inkB.isEmpty() || inkA.bottom() <= inkB.top() || inkB.bottom() <= inkA.top()) return false;
        const double apart = inkA.left() < inkB.left() ? inkB.left() - inkA.right() : inkA.left() - inkB.right();
        return apart < blank_ - kEdgeTolerance;
    }

    // The edge of the printable area the line's letters pass; nothing when they lie within it.
    std::optional<RowsStop> passedEdge(const Mark& m) const {
        const QRectF sure = outline(m);
        if (sure.left() >= 0 && sure.top() >= 0 && sure.right() <= width_ && sure.bottom() <= height_) return std::nullopt;
        const QRectF& letters = ink(m);
        if (letters.isEmpty()) return std::nullopt;
        if (std::min(m.x, letters.left()) < -kEdgeTolerance) return RowsStop::LeftEdge;
        // Its last letter's advance, blanks after it left out.
        qsizetype end = m.text.size();
        while (end > 0 && m.text.at(end - 1).isSpace()) --end;
        const double right = end == m.text.size() ? m.x + m.width : m.x + target_.textWidth(m.text.left(end));
        if (std::max(right, letters.right()) > width_ + kEdgeTolerance) return RowsStop::RightEdge;
        if (letters.top() < -kEdgeTolerance) return RowsStop::TopEdge;
        if (letters.bottom() > height_ + kEdgeTolerance) return RowsStop::Foot;
        return std::nullopt;
    }

    // The planned line `m` meets, of another field; nothing when it stands clear.
    const Mark* landsOn(const Mark& m) const {
        for (const Mark& o : marks_)
            if (o.owner != m.owner && meets(m, o)) return &o;
        return nullptr;
    }

    // ------------------------------------------------------------ the plan

    // Plans every text of the page once, in one order, each inside the
    // printable area and over no text planned before it: the first line of
    // every field (the header, the captions, the closing fields) or the whole
    // of a figure, then the VAT rows, then what follows of each text, then the line
    // rows (into `rows` when given), counted.
    LinesOnPaper plan(std::vector<Mark>* rows) {
        const std::vector<Column> columns = placedColumns();
        if (!order_.empty() && !columns.empty()) rowsRoom_ = roomOfRows(columns);
        if (!order_.empty()) header(order_.front());
        captions();
        vatRows();
        closing();
        // The VAT rows after every other field's first line: a row that would
        // land on a total is left off, not the total.
        for (const bool vatRow : {false, true}) {
            for (size_t i = 0; i < planned_.size(); ++i) {
                if (planned_[i].takesFollowing != vatRow) continue;
                if (planned_[i].text) placeLines(int(i), true);
                else placeWhole(int(i));
                planned_[i].settled = true;
            }
        }
        for (size_t i = 0; i < planned_.size(); ++i)
            if (planned_[i].text) placeLines(int(i), false);
        LinesOnPaper count;
        QStringList partly;  // a field of several pieces (a VAT row of several rates) some of which print
        for (const Planned& p : planned_) {
            const QString name = fieldName(p.key);
            if (!p.cut) {
                if (!p.parts.empty() || p.linesPlaced > 0) partly << name;
                continue;
            }
            if (!count.textsCut.contains(name)) count.textsCut << name;
            if (p.linesPlaced > 0) partly << name;
        }
        for (const QString& name : count.textsCut)
            if (!partly.contains(name)) count.leftOffWhole << name;
        if (!order_.empty() && !columns.empty()) lineRows(columns, rows, count);
        return count;
    }

    // A figure, an amount or a caption, whole, under the field of `key`.
    void whole(const QString& key, std::vector<std::pair<QPointF, QString>> parts, bool takesFollowing = false) {
        Planned p;
        p.key = key;
        p.takesFollowing = takesFollowing;
        for (const auto& [at, text] : parts) p.parts.push_back(mark(at.x(), at.y(), text, key, int(planned_.size())));
        planned_.push_back(std::move(p));
    }
    void wholeAmount(const QString& key, double x, double y, const QString& text) {
        whole(key, {{QPointF(amountX(target_, x, text), y), text}});
    }
    void wholeCaption(const QString& key, double totalX, double y, const QString& text, const std::optional<QString>& amount) {
        whole(key, {{QPointF(captionX(target_, totalX, text, amount), y), text}});
    }

    // A text of `key`: each of `pieces` one text line below the one before,
    // each going on below, a step lower, where it would pass `right` or the
    // printable area's right edge.
    void text(const QString& key, double x, double y, const QStringList& pieces, std::optional<double> right = std::nullopt) {
        Planned p;
        p.key = key;
        p.text = true;
        p.x = x;
        p.y = p.lineY = y;
        p.limit = std::min(right.value_or(width_), width_);
        p.pieces = pieces.isEmpty() ? QStringList{QString()} : pieces;
        p.rest = p.pieces.front();
        planned_.push_back(std::move(p));
    }

    void place(const QString& key, Placement placement, const FieldPosition& p, double y, const QString& value) {
        switch (placement) {
        case Placement::Text: text(key, p.xCm(), y, textLines(value)); break;
        case Placement::Amount: wholeAmount(key, p.xCm(), y, value); break;
        case Placement::Wrapped: {
            std::optional<double> right;
            if (p.width && *p.width > 0) right = p.xCm() + *p.width;
            text(key, p.xCm(), y, textLines(value), right);
            break;
        }
        case Placement::LineBreaks: {
            QStringList lines;
            for (const QString& piece : split_line_breaks(value, config_.printTextAfterLastBreak)) lines += textLines(piece);
            text(key, p.xCm(), y, lines);
            break;
        }
        case Placement::OneLine: text(key, p.xCm(), y, {join_lines(value)}); break;
        case Placement::List:
            text(key, p.xCm(), y, textLines(value));
            planned_.back().wide = WideWords::Commas;
            break;
        }
    }

    void placeWhole(int index) {
        Planned& p = planned_[size_t(index)];
        if (p.cut) return;
        bool clear = true;
        for (size_t k = 0; k < p.parts.size() && clear; ++k) {
            const Mark& m = p.parts[k];
            if (m.text.trimmed().isEmpty()) continue;
            clear = !passedEdge(m) && !landsOn(m);
            for (size_t j = 0; j < k && clear; ++j) clear = !meets(m, p.parts[j]);
        }
        if (clear) {
            for (const Mark& m : p.parts)
                if (!m.text.trimmed().isEmpty()) marks_.push_back(m);
            return;
        }
        p.cut = true;
        if (p.takesFollowing)
            for (size_t j = size_t(index) + 1; j < planned_.size(); ++j)
                if (planned_[j].takesFollowing && planned_[j].key == p.key) planned_[j].cut = true;
    }

    // Where the room of a line of `owner` at (x, y) that would hold `text`
    // ends: at `limit`, or at the nearest text to its right whose letters
    // share the height of the text's letters. With `ahead`, the fields not
    // yet placed count by their first lines.
    double roomEnd(int owner, double x, double y, const QString& text, double limit, bool ahead) const {
        double right = limit;
        std::optional<QRectF> band;  // the text's letters, measured when another text comes near
        auto consider = [&](const Mark& m) {
            if (m.owner == owner || m.x <= x + kEdgeTolerance || m.x >= right) return;
            if (m.y + letterHeight_ + pad_ <= y - pad_ || m.y - pad_ >= y + letterHeight_ + pad_) return;
            if (!band) band = target_.letterBox(text).translated(x, y);
            const QRectF& letters = ink(m);
            if (letters.isEmpty() || letters.bottom() <= band->top() || letters.top() >= band->bottom()) return;
            right = std::min(right, std::min(m.x, letters.left()));
        };
        for (const Mark& m : marks_) consider(m);
        if (ahead) {
            for (size_t j = 0; j < planned_.size(); ++j) {
                const Planned& p = planned_[j];
                if (p.settled || p.cut || int(j) == owner) continue;
                if (!p.text) {
                    for (const Mark& m : p.parts) consider(m);
                } else if (!p.rest.trimmed().isEmpty()) {
                    consider(firstLine(int(j)));
                }
            }
        }
        return right;
    }
    // The first line of a text not yet placed, as far as another's room goes: where it starts, and its letters' height.
    const Mark& firstLine(int index) const {
        auto it = firstLines_.find(index);
        if (it == firstLines_.end()) {
            const Planned& p = planned_[size_t(index)];
            Mark m;
            m.x = p.x;
            m.y = p.y;
            m.text = p.rest;
            m.key = p.key;
            m.owner = index;
            it = firstLines_.emplace(index, std::move(m)).first;
        }
        return it->second;
    }

    // Places the lines of a text from where it stands: with `firstOnly` its
    // first line only. A line that would pass the printable area or land on a
    // planned text ends the text there; a figure that fits on no line too.
    void placeLines(int index, bool firstOnly) {
        Planned& p = planned_[size_t(index)];
        bool placedOne = false;
        while (!p.ended && !p.cut) {
            if (p.lastY && p.rest.isEmpty()) {  // this piece is done: the next one line lower
                if (++p.piece >= p.pieces.size()) {
                    p.ended = true;
                    break;
                }
                p.rest = p.pieces[p.piece];
                p.lineY = *p.lastY + target_.textHeight();
                p.lastY.reset();
            }
            if (firstOnly && placedOne) break;
            const double y = p.lastY ? *p.lastY + step_ : p.lineY;
            placedOne = true;
            if (p.rest.trimmed().isEmpty()) {  // an empty line takes its place and draws nothing
                p.lastY = y;
                p.rest.clear();
                continue;
            }
            const double right = roomEnd(index, p.x, y, p.rest, p.limit, firstOnly);
            const LineFill fill = fill_line(target_, p.rest, right - p.x, p.wide);
            if (fill.line.isEmpty()) {
                p.cut = true;
                break;
            }
            Mark m = mark(p.x, y, fill.line, p.key, index);
            if (entersRowsRoom(p, m) || passedEdge(m) || landsOn(m)) {
                p.cut = true;
                break;
            }
            marks_.push_back(std::move(m));
            ++p.linesPlaced;
            p.lastY = y;
            p.rest = p.rest.mid(fill.used);
        }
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
            if (const Text text = headerText(f, first)) place(f.key, f.placement, p, p.yCm(), *text);
        }
    }

    struct Column {
        const LineColumn* def;
        FieldPosition position;
        int index;
        // Its room on its line (columnRooms): a word cell or a figure starts
        // at X and ends left of `right`; an amount ends at `right`. `limit`:
        // where it ends whatever the column after it.
        double right = 0, limit = 0;
        std::optional<size_t> previous, next;  // the columns before and after it on its line
        bool filled = false;                   // some row of the document has a value in it
        bool amount() const {
            return def->kind == LineColumn::Kind::Amount || def->kind == LineColumn::Kind::FormattedAmount;
        }
    };

    std::vector<Column> placedColumns() const {
        std::vector<Column> columns;
        for (const LineColumn& c : config_.lineColumns) {
            const FieldPosition p = at(c.key);
            if (!p.hasX()) continue;
            columns.push_back({&c, p, column(c.column)});
            for (int row : order_)
                if (columnValue(columns.back(), row)) {
                    columns.back().filled = true;
                    break;
                }
        }
        columnRooms(columns);
        return columns;
    }

    // The room of every column, from the layout: the columns whose letters
    // share a height stand on one line, ordered by X; each owns its line from
    // its X to the next column's X less a blank of the font (a reader sees a
    // space between two columns), never past the printable area's right
    // edge; a description also within its width, an amount also within its
    // box (it ends there, right-aligned). A column that no row of the
    // document fills takes no room from the one before it.
    void columnRooms(std::vector<Column>& columns) const {
        for (size_t i = 0; i < columns.size(); ++i) {
            Column& c = columns[i];
            const double x = c.position.xCm();
            for (size_t j = 0; j < columns.size(); ++j) {
                if (j == i || !columns[j].filled ||
                    std::abs(columns[j].position.yCm() - c.position.yCm()) >= letterHeight_)
                    continue;
                auto before = [&](size_t a, size_t b) {  // by X, then in the configuration's order
                    const double xa = columns[a].position.xCm(), xb = columns[b].position.xCm();
                    return xa < xb || (xa == xb && a < b);
                };
                if (before(i, j) && (!c.next || before(j, *c.next))) c.next = j;
                if (before(j, i) && (!c.previous || before(*c.previous, j))) c.previous = j;
            }
            c.limit = width_;
            if (c.amount()) c.limit = std::min(c.limit, x + kAmountBoxWidth);
            else if (const std::optional<double> w = c.position.width;
                     w && *w > 0 && c.def->kind == LineColumn::Kind::Description)
                c.limit = std::min(c.limit, x + *w);
            c.right = c.next ? std::min(c.limit, columns[*c.next].position.xCm() - blank_) : c.limit;
        }
    }

    // The value a column draws for a row; nothing when it draws none.
    std::optional<QString> columnValue(const Column& c, int row) const {
        std::optional<QString> value;
        switch (c.def->kind) {
        case LineColumn::Kind::Text:
        case LineColumn::Kind::Figure:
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

    // The room of the line rows, from the layout. It runs from the
    // highest column's Y down to the top of the first field, caption or
    // total placed below that Y across the columns (from the leftmost
    // column's X to the end of the rightmost room), whether or not it prints
    // anything on this document; without one, down to the printable area's
    // foot. A field stands across the columns by its place: a text from its
    // X to the paper's edge (a title within its width), an amount over its
    // box, a caption over the caption_offset left of its total.
    struct RowsRoom {
        double top = 0, left = 0, right = 0, bottom = 0;
        QString field;  // the key of the field it ends at; empty: the foot
    };
    RowsRoom roomOfRows(const std::vector<Column>& columns) const {
        RowsRoom room;
        room.top = columns.front().position.yCm();
        room.left = columns.front().position.xCm();
        room.right = columns.front().right;
        for (const Column& c : columns) {
            room.top = std::min(room.top, c.position.yCm());
            room.left = std::min(room.left, c.position.xCm());
            room.right = std::max(room.right, c.right);
        }
        room.bottom = height_;
        auto below = [&](const QString& key, double y, double left, double right) {
            if (!(y > room.top + kEdgeTolerance) || !(y < room.bottom)) return;
            if (!(left < room.right - kEdgeTolerance && right > room.left + kEdgeTolerance)) return;
            room.bottom = y;
            room.field = key;
        };
        auto field = [&](const QString& key, Placement placement, const FieldPosition& p, double y) {
            const double x = p.xCm();
            switch (placement) {
            case Placement::Amount: below(key, y, x, x + kAmountBoxWidth); break;
            case Placement::Wrapped: below(key, y, x, p.width && *p.width > 0 ? x + *p.width : width_); break;
            default: below(key, y, x, width_); break;
            }
        };
        for (const HeaderField& f : config_.header)
            if (const FieldPosition p = at(f.key); p.placed()) field(f.key, f.placement, p, p.yCm());
        for (const CaptionField& c : config_.captions)
            if (const FieldPosition p = at(c.key); p.placed()) below(c.key, p.yCm(), p.xCm() - kCaptionOffset, p.xCm());
        for (const ClosingField& f : config_.closing) {
            const FieldPosition p = at(f.key);
            if (f.xOnly ? p.xCm() > 0 : p.placed()) field(f.key, f.placement, p, p.yCm());
        }
        if (config_.vatRows) {
            const VatRows& v = *config_.vatRows;
            const FieldPosition rate = at(v.rateKey), amount = at(v.amountKey);
            if (rate.hasX()) below(v.amountKey, rate.yCm(), rate.xCm(), width_);
            if (amount.hasX()) below(v.amountKey, rate.yCm(), amount.xCm() - kCaptionOffset, amount.xCm() + kAmountBoxWidth);
            const FieldPosition specialRate = at(v.specialRateKey), specialAmount = at(v.specialAmountKey);
            if (specialRate.placed()) {
                below(v.specialRateKey, specialRate.yCm(), specialRate.xCm(), width_);
                if (specialAmount.hasX())
                    below(v.specialAmountKey, specialRate.yCm(), specialAmount.xCm() - kCaptionOffset, specialAmount.xCm());
            }
            if (specialAmount.placed())
                below(v.specialAmountKey, specialAmount.yCm(), specialAmount.xCm(), specialAmount.xCm() + kAmountBoxWidth);
        }
        return room;
    }
    // A text planned before the rows that starts above them stops above their room.
    bool entersRowsRoom(const Planned& p, const Mark& m) const {
        if (!rowsRoom_ || !(p.y < rowsRoom_->top - kEdgeTolerance)) return false;
        return m.y + letterHeight_ > rowsRoom_->top + kEdgeTolerance && m.x < rowsRoom_->right - kEdgeTolerance &&
               m.x + m.width > rowsRoom_->left + kEdgeTolerance;
    }

    // The lines of a word cell in a room `room` cm wide: its own lines, each
    // cut at the last blank that fits (a word wider than the room broken
    // inside it; with WideWords::Keep a figure never), up to `most` lines.
    // Cut where a line would hold nothing or more than the room, or beyond
    // `most`, before a figure (a code of digits) that would stand there in
    // part; blank lines at its end take no place.
    struct CellLines {
        QStringList lines;
        bool cut = false;
    };
    CellLines wrapCell(const QString& value, double room, WideWords wide, int most, bool edge) const {
        CellLines out;
        for (const QString& own : textLines(value)) {
            QString rest = own;
            do {
                LineFill f = fill_line(target_, rest, room, wide);
                // Letters whose ink passes their advance take that much more room.
                if (!f.line.isEmpty() && reach(f.line, edge) > room + kEdgeTolerance)
                    f = fill_line(target_, rest, room - (reach(f.line, edge) - target_.textWidth(f.line.trimmed())), wide);
                if (f.line.isEmpty() && !rest.isEmpty()) {
                    out.cut = true;
                    break;
                }
                if (reach(f.line, edge) > room + kEdgeTolerance) {
                    out.cut = true;
                    break;
                }
                out.lines << f.line;
                rest = rest.mid(f.used);
            } while (!rest.isEmpty());
            if (out.cut) break;
        }
        while (!out.lines.isEmpty() && out.lines.last().trimmed().isEmpty()) out.lines.removeLast();
        if (out.lines.size() > most) {
            out.lines.resize(most);
            out.cut = true;
        }
        if (out.cut) dropPartOfFigure(out, value);
        while (!out.lines.isEmpty() && out.lines.last().trimmed().isEmpty()) out.lines.removeLast();
        return out;
    }
    // Where a cell is cut inside a figure (broken over its lines), the part of
    // it that would stand is left out too: a code prints whole or not at all.
    static void dropPartOfFigure(CellLines& out, const QString& value) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QStringList pieces;
        for (const QString& line : out.lines) pieces += line.split(blanks, Qt::SkipEmptyParts);
        qsizetype next = 0;
        qsizetype part = 0;  // the characters of the figure the cut falls in that would stand
        for (const QString& word : value.split(blanks, Qt::SkipEmptyParts)) {
            QString read;
            while (next < pieces.size() && read.size() < word.size() && word.startsWith(read + pieces[next]))
                read += pieces[next++];
            if (read == word) continue;
            if (isFigure(word)) part = read.size();
            break;
        }
        while (part > 0 && !out.lines.isEmpty()) {
            QString& last = out.lines.last();
            while (!last.isEmpty() && last.back().isSpace()) last.chop(1);
            const qsizetype n = std::min(part, last.size());
            last.chop(n);
            part -= n;
            while (!last.isEmpty() && last.back().isSpace()) last.chop(1);
            if (last.isEmpty()) out.lines.removeLast();
        }
    }
    // How far right of where it starts a line takes the paper: its letters'
    // advance, blanks after them left out, or the ink of its last letter where
    // that reaches further; `byEdge` (a line that ends by the printable
    // area's edge): the ink of all its letters as the edge is judged by.
    double reach(const QString& line, bool byEdge = false) const {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace()) --end;
        if (end == 0) return 0;
        const double advance = target_.textWidth(line.left(end));
        if (byEdge) return std::max(advance, target_.letterBox(line).right());
        const double lastInk = target_.letterBox(line.mid(end - 1, 1)).right();
        const double lastAdvance = target_.textWidth(line.mid(end - 1, 1));
        return lastInk > lastAdvance ? advance + lastInk - lastAdvance : advance;
    }
    // Whether a room ending at `right` ends by the printable area's edge.
    bool byEdge(double right) const { return right > width_ - blank_; }
    double advanceEnd(const Mark& m) const { return m.x + reach(m.text); }

    // Places the line rows from the first on, each measured once, while they
    // fit their room (roomOfRows): a row whose letters would reach the
    // room's end, land on another field's text or pass the printable area is
    // left off with every row after it. Each cell keeps to its column's room
    // (columnRooms), and a row is never left off for its own cells:
    //   - an amount ends at its room's end; the amounts that stand within
    //     their box (from their X) are placed first, from the right;
    //   - a word cell (code, unit, description) goes on below within its
    //     room, a word wider than the room broken inside it (a figure in a
    //     description never), as far as the rows' room goes while every row
    //     of the document fits it; where they do not all fit, to at most half
    //     the lines the room holds (at least one), so that no cell takes the
    //     page from the rows after it. What does not fit is cut at a whole
    //     line and named, and a code cut inside is left out whole. A figure
    //     (a VAT rate) stands whole on its first line or is left off alone
    //     and named;
    //   - before an amount's box, a cell's room runs on over what that
    //     amount leaves free of its box in this row (a gap before its text;
    //     all of the box when the row has none there);
    //   - an amount wider than its box reaches left over what the column
    //     before it leaves free on its line (past that column's text and a
    //     gap), never past that column's X nor the paper's left edge, or is
    //     left off alone and named;
    //   - a column whose room holds nothing (placed past the edge, or on
    //     another column) loses its cells alone;
    //   - a cell that would meet a cell of its row on another line, or stand
    //     beside it less than a blank apart, is cut before it, or left off.
    // A row spans from its highest column to its lowest column's last line,
    // and the next row starts a step below that. The texts of the rows that
    // reach the paper go to `placed`.
    void lineRows(const std::vector<Column>& columns, std::vector<Mark>* placed, LinesOnPaper& count) {
        const RowsRoom& room = *rowsRoom_;
        const double roomHeight = room.bottom - room.top - letterHeight_;
        const int roomLines = roomHeight < -kEdgeTolerance ? 0 : int(std::floor(roomHeight / step_ + kEdgeTolerance)) + 1;
        std::vector<Mark> texts;
        LinesOnPaper rows = placeRows(columns, placed ? &texts : nullptr, std::max(1, roomLines));
        if (rows.left() > 0) {
            texts.clear();
            rows = placeRows(columns, placed ? &texts : nullptr, std::max(1, roomLines / 2));
        }
        rows.textsCut = count.textsCut;
        rows.leftOffWhole = count.leftOffWhole;
        count = rows;
        if (placed) placed->insert(placed->end(), texts.begin(), texts.end());
    }
    // The rows as lineRows places them, a word cell to at most `mostLines` lines.
    LinesOnPaper placeRows(const std::vector<Column>& columns, std::vector<Mark>* placed, int mostLines) const {
        LinesOnPaper count;
        count.lines = int(order_.size());
        struct Cell {
            size_t column;
            QString value;
            bool off = false, cut = false;
            std::vector<Mark> texts;
            double right = 0;  // an amount's: where it ends
        };
        const RowsRoom& room = *rowsRoom_;
        double bottom = room.top;
        for (const Column& c : columns) bottom = std::max(bottom, c.position.yCm());
        std::vector<int> offInRows(columns.size(), 0), cutInRows(columns.size(), 0);
        std::vector<Cell> cells;
        std::vector<Cell*> byColumn(columns.size());
        double offset = 0;
        for (int row : order_) {
            cells.clear();
            for (size_t k = 0; k < columns.size(); ++k)
                if (std::optional<QString> value = columnValue(columns[k], row)) cells.push_back({k, *value});
            std::fill(byColumn.begin(), byColumn.end(), nullptr);
            for (Cell& cell : cells) byColumn[cell.column] = &cell;
            const int rowIndex = count.onPaper;
            auto text = [&](const Cell& cell, double x, double y, const QString& line) {
                Mark m = mark(x, y, line, columns[cell.column].def->key, -1);
                m.row = rowIndex;
                return m;
            };
            // Where a cell's room ends in this row: at its own room's end, or
            // before an amount's box over what that amount leaves free of it.
            auto roomEnd = [&](const Column& c) {
                double right = c.right;
                if (c.next && columns[*c.next].amount()) {
                    const Column& n = columns[*c.next];
                    if (const Cell* a = byColumn[*c.next]; !a) right = std::min(c.limit, n.right);
                    else if (!a->texts.empty()) right = std::min(c.limit, a->texts.front().x - blank_);
                    right = std::max(right, c.right);
                }
                return right;
            };
            // The amounts that stand within their own box, from the right: each ends at its room's end.
            std::vector<Cell*> amounts, overflowing;
            for (Cell& cell : cells)
                if (columns[cell.column].amount()) amounts.push_back(&cell);
            std::stable_sort(amounts.begin(), amounts.end(), [&](const Cell* a, const Cell* b) {
                return columns[a->column].position.xCm() > columns[b->column].position.xCm();
            });
            for (Cell* cell : amounts) {
                const Column& c = columns[cell->column];
                cell->right = roomEnd(c);
                if (cell->right <= c.position.xCm() + kEdgeTolerance || textLines(cell->value).size() > 1) {
                    cell->off = true;  // its room holds nothing
                    continue;
                }
                const double left = cell->right - reach(cell->value, byEdge(cell->right));
                if (left >= c.position.xCm() - kEdgeTolerance) cell->texts.push_back(text(*cell, left, c.position.yCm() + offset, cell->value));
                else overflowing.push_back(cell);
            }
            // The word cells and figures, each from its X within its room.
            for (Cell& cell : cells) {
                const Column& c = columns[cell.column];
                if (c.amount()) continue;
                const double right = roomEnd(c);
                const double x = c.position.xCm(), y = c.position.yCm() + offset, roomWidth = right - x;
                if (x < -kEdgeTolerance || roomWidth <= kEdgeTolerance) {
                    cell.off = true;
                    continue;
                }
                if (c.def->kind == LineColumn::Kind::Figure) {
                    if (textLines(cell.value).size() > 1 || reach(cell.value, byEdge(right)) > roomWidth + kEdgeTolerance)
                        cell.off = true;
                    else
                        cell.texts.push_back(text(cell, x, y, cell.value));
                    continue;
                }
                const bool description = c.def->kind == LineColumn::Kind::Description;
                const CellLines lines =
                    wrapCell(cell.value, roomWidth, description ? WideWords::Keep : WideWords::Break, mostLines, byEdge(right));
                for (qsizetype k = 0; k < lines.lines.size(); ++k)
                    if (!lines.lines[k].trimmed().isEmpty()) cell.texts.push_back(text(cell, x, y + double(k) * step_, lines.lines[k]));
                cell.off = cell.texts.empty();
                cell.cut = lines.cut && !cell.off;
            }
            // The amounts wider than their box, from the left: each reaches left
            // over what the columns before it leave free on its line (their
            // texts and a blank), never past the column before it.
            std::stable_sort(overflowing.begin(), overflowing.end(), [&](const Cell* a, const Cell* b) {
                return columns[a->column].position.xCm() < columns[b->column].position.xCm();
            });
            for (Cell* cell : overflowing) {
                const Column& c = columns[cell->column];
                const double left = cell->right - reach(cell->value, byEdge(cell->right));
                double leftmost = c.previous ? columns[*c.previous].position.xCm() : 0;
                for (const Cell& before : cells) {
                    const Column& b = columns[before.column];
                    if (&before == cell || before.texts.empty() || b.position.xCm() > c.position.xCm() ||
                        std::abs(b.position.yCm() - c.position.yCm()) >= letterHeight_)
                        continue;
                    leftmost = std::max(leftmost, advanceEnd(before.texts.front()) + blank_);
                }
                if (left < leftmost - kEdgeTolerance) cell->off = true;
                else cell->texts.push_back(text(*cell, left, c.position.yCm() + offset, cell->value));
            }
            // A cell that meets a cell of its row kept before it, or (from
            // another line of columns, whose rooms do not part them) crowds
            // it: cut before it, or left off.
            for (size_t i = 0; i < cells.size(); ++i) {
                Cell& cell = cells[i];
                if (cell.off) continue;
                size_t keep = cell.texts.size();
                for (size_t j = 0; j < i; ++j) {
                    if (cells[j].off) continue;
                    const bool oneLine = std::abs(columns[cells[j].column].position.yCm() -
                                                  columns[cell.column].position.yCm()) < letterHeight_;
                    for (size_t a = 0; a < keep; ++a)
                        for (const Mark& b : cells[j].texts)
                            if (a < keep && (oneLine ? meets(cell.texts[a], b) : crowds(cell.texts[a], b))) keep = a;
                }
                if (keep == cell.texts.size()) continue;
                const LineColumn::Kind kind = columns[cell.column].def->kind;
                if (keep == 0 || (kind != LineColumn::Kind::Text && kind != LineColumn::Kind::Description)) {
                    cell.off = true;
                } else {
                    cell.texts.resize(keep);
                    cell.cut = true;
                }
            }
            double lowest = bottom + offset;  // the y of the row's lowest line
            std::optional<std::pair<RowsStop, QString>> stop;
            for (const Cell& cell : cells) {
                if (cell.off) continue;
                for (size_t i = 0; i < cell.texts.size() && !stop; ++i) {
                    const Mark& m = cell.texts[i];
                    lowest = std::max(lowest, m.y);
                    if (const Mark* o = landsOn(m)) stop = std::pair(RowsStop::Field, fieldName(o->key));
                    else if (m.y + letterHeight_ > room.bottom + kEdgeTolerance && !room.field.isEmpty())
                        stop = std::pair(RowsStop::Field, fieldName(room.field));
                    else if (const std::optional<RowsStop> edge = passedEdge(m)) stop = std::pair(*edge, QString());
                }
            }
            if (stop) {
                count.stop = stop->first;
                count.field = stop->second;
                break;
            }
            for (const Cell& cell : cells) {
                if (cell.off) ++offInRows[cell.column];
                else if (cell.cut) ++cutInRows[cell.column];
                if (!cell.off && placed) placed->insert(placed->end(), cell.texts.begin(), cell.texts.end());
            }
            ++count.onPaper;
            offset = lowest - room.top + step_;
        }
        for (size_t k = 0; k < columns.size(); ++k) {
            if (offInRows[k] > 0) count.cellsLeftOff.push_back({fieldName(columns[k].def->key), offInRows[k]});
            if (cutInRows[k] > 0) count.cellsCut.push_back({fieldName(columns[k].def->key), cutInRows[k]});
        }
        return count;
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
            if (const Text text = value(c.caption)) wholeCaption(c.key, p.xCm(), p.yCm(), *text, amountOf(c.key));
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

    // One row per rate with VAT: its caption, rate and amount, placed whole;
    // a row that does not fit is left off with every row after it. A rate
    // whose VAT sums to 0 takes no row and draws nothing.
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
            if (sum.isZero()) continue;
            const std::optional<QString> amount = formatted(sum);
            std::vector<std::pair<QPointF, QString>> parts;
            if (caption && amountAt.hasX()) parts.push_back({QPointF(captionX(target_, amountAt.xCm(), *caption, amount), y), *caption});
            const std::optional<Decimal> rateNumber = readAmount(rate);
            if (!(rateNumber && rateNumber->isZero()) && rateAt.hasX()) parts.push_back({QPointF(rateAt.xCm(), y), rate});
            if (amountAt.hasX() && amount) parts.push_back({QPointF(amountX(target_, amountAt.xCm(), *amount), y), *amount});
            whole(v.amountKey, std::move(parts), true);
            y += step_;
        }
    }

    // Drawn once: the same texts at the same places for every rate.
    void specialTax(const VatRows& v) {
        if (!on(v.specialSwitch)) return;
        const FieldPosition rateAt = at(v.specialRateKey), amountAt = at(v.specialAmountKey);
        if (rateAt.placed()) {
            if (const Text rate = value(v.specialRate)) whole(v.specialRateKey, {{QPointF(rateAt.xCm(), rateAt.yCm()), *rate}});
            if (const Text caption = value(v.specialCaption); caption && amountAt.hasX())
                wholeCaption(v.specialAmountKey, amountAt.xCm(), rateAt.yCm(), *caption + v.specialCaptionSuffix,
                             value(v.specialAmount));
        }
        if (amountAt.placed()) {
            if (const Text amount = value(v.specialAmount)) wholeAmount(v.specialAmountKey, amountAt.xCm(), amountAt.yCm(), *amount);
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
            if (const std::optional<QString> text = closingText(f)) place(f.key, f.placement, p, p.yCm(), *text);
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
    const double letterHeight_, pad_;
    // A blank's width: the least a reader sees as a space (between a column's room and the next column).
    const double blank_;
    const double width_, height_;  // of the printable area
    const std::optional<int> decimals_;
    const std::vector<int> order_;
    std::vector<Planned> planned_;  // the fields, in the plan's order
    std::vector<Mark> marks_;       // the fields' text lines that reach the paper
    mutable std::map<int, Mark> firstLines_;
    std::optional<RowsRoom> rowsRoom_;  // where the line rows stand (roomOfRows); nothing without rows
};

}  // namespace

namespace {

std::atomic<int> planned{0};

}  // namespace

PagePlan planPage(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config) {
    ++planned;
    return Drawing(target, data, config).run();
}

int pagesPlanned() { return planned.load(); }

QStringList clockTexts(const RenderConfiguration& config) {
    QStringList texts;
    const QTime now = QTime::currentTime();
    for (const HeaderField& f : config.header)
        if (f.column.isEmpty() && f.value.isEmpty()) texts << now.toString(f.clockFormat);
    return texts;
}

void paintPlan(PageTarget& target, const PagePlan& plan) {
    target.setFont(plan.fontName, plan.fontSize);
    for (const PagePlan::Line& line : plan.lines) placeText(target, line.x, line.y, line.text);
}

LinesOnPaper render_layout(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config) {
    const PagePlan plan = planPage(target, data, config);
    paintPlan(target, plan);
    return plan.onPaper;
}

LinesOnPaper linesOnPaper(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config) {
    ++planned;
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
    for (const LinesOnPaper::Cells& c : lines.cellsLeftOff)
        said << (c.rows == 1 ? QStringLiteral("\"%1\" sütununun 1 satırdaki değeri sütununa sığmıyor; yazdırılmayacak.")
                                   .arg(c.column)
                             : QStringLiteral("\"%1\" sütununun %2 satırdaki değerleri sütununa sığmıyor; yazdırılmayacak.")
                                   .arg(c.column)
                                   .arg(c.rows));
    for (const LinesOnPaper::Cells& c : lines.cellsCut)
        said << (c.rows == 1 ? QStringLiteral("\"%1\" sütununun 1 satırdaki metni sütununa sığmıyor; sığmayan kısmı "
                                              "yazdırılmayacak.")
                                   .arg(c.column)
                             : QStringLiteral("\"%1\" sütununun %2 satırdaki metinleri sütununa sığmıyor; sığmayan "
                                              "kısımları yazdırılmayacak.")
                                   .arg(c.column)
                                   .arg(c.rows));
    QStringList inPart, whole;
    for (const QString& field : lines.textsCut)
        (lines.leftOffWhole.contains(field) ? whole : inPart) << QStringLiteral("\"%1\"").arg(field);
    if (!inPart.isEmpty())
        said << (inPart.size() == 1
                     ? QStringLiteral("%1 alanının metni yerine sığmıyor; sığmayan kısmı yazdırılmayacak.")
                     : QStringLiteral("%1 alanlarının metni yerine sığmıyor; sığmayan kısımları yazdırılmayacak."))
                    .arg(inPart.join(QStringLiteral(", ")));
    if (!whole.isEmpty())
        said << (whole.size() == 1 ? QStringLiteral("%1 alanı yerine sığmıyor; hiç yazdırılmayacak.")
                                   : QStringLiteral("%1 alanları yerine sığmıyor; hiçbiri yazdırılmayacak."))
                    .arg(whole.join(QStringLiteral(", ")));
    return said.join(u' ');
}

QString linesLeftOffQuestion(const LinesOnPaper& lines) {
    return QStringLiteral("Bu belgenin %1 Yine de yazdırılsın mı?").arg(linesLeftOffText(lines));
}

}  // namespace belgeon
