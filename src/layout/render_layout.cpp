#include "layout/render_layout.h"

#include "db/stored_values.h"
#include "layout/placement_rules.h"
#include "platform/printing/text_boxes.h"

#include <QRectF>
#include <QTime>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

namespace belgeon {

namespace {

// A text line ending this close below the printable area still counts as on it.
constexpr double kEdgeTolerance = 0.001;

class Drawing {
public:
    Drawing(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config)
        : target_(target), data_(data), config_(config),
          positions_(readLayoutPositions(data.layout, config.keys)),
          spacing_(lineSpacingCm(data.lineSpacing)), decimals_(readDecimals(data.amountDecimals)),
          order_(rowOrder()) {}

    void run() {
        if (!order_.empty()) {
            // Only the rows that reach the paper whole and clear of the other fields.
            const int onPaper = rowsOnPaper(lineRows(0));
            header(order_.front());
            lineRows(onPaper);
        }
        captions();
        vatRows();
        closing();
    }

    LinesOnPaper countLines() {
        LinesOnPaper count;
        count.lines = int(order_.size());
        if (order_.empty()) return count;
        count.onPaper = rowsOnPaper(lineRows(0));
        return count;
    }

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

    // Every text of the fields beside the line rows goes through put(): drawn,
    // or while gathering only its boxes kept, with the Y its field is placed at.
    struct FieldText {
        QRectF box;
        double placedAt;
    };

    void put(double x, double y, const QString& text, std::optional<double> placedAt = std::nullopt) {
        if (!gathered_) {
            placeText(target_, x, y, text);
            return;
        }
        for (const QRectF& box : textBoxes(target_, x, y, text)) gathered_->push_back({box, placedAt.value_or(y)});
    }
    void putAmount(double x, double y, const QString& text) { put(amountX(target_, x, text), y, text); }
    void putCaption(double totalX, double y, const QString& text, const std::optional<QString>& amount) {
        put(captionX(target_, totalX, text, amount), y, text);
    }

    void place(Placement placement, const FieldPosition& p, double y, const QString& text) {
        switch (placement) {
        case Placement::Text: put(p.xCm(), y, text); break;
        case Placement::Amount: putAmount(p.xCm(), y, text); break;
        case Placement::Wrapped: {
            const TwoLines lines = wrap_two_lines(target_, text, p.width);
            put(p.xCm(), y, lines.first);
            if (!lines.second.isEmpty()) put(p.xCm(), y + spacing_, lines.second, y);
            break;
        }
        case Placement::LineBreaks: {
            const QStringList lines = split_line_breaks(text, config_.printTextAfterLastBreak);
            if (!gathered_) {
                placeLines(target_, p.xCm(), y, lines);
                break;
            }
            // One text line apart, as placeLines puts them.
            double lineY = y;
            for (const QString& line : lines) {
                put(p.xCm(), lineY, line, y);
                lineY += target_.textHeight() * double(textBoxes(target_, 0, 0, line).size());
            }
            break;
        }
        case Placement::OneLine: put(p.xCm(), y, join_lines(text)); break;
        case Placement::PageWide: {
            const QStringList lines = fit_to_width(target_, text, target_.scaleWidth() - p.xCm());
            for (qsizetype k = 0; k < lines.size(); ++k) put(p.xCm(), y + double(k) * spacing_, lines[k], y);
            break;
        }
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

    // Where the texts of a line row stand.
    using RowBoxes = std::vector<QRectF>;

    static bool overlap(const QRectF& a, const QRectF& b) {
        return a.left() < b.right() - kEdgeTolerance && b.left() < a.right() - kEdgeTolerance &&
               a.top() < b.bottom() - kEdgeTolerance && b.top() < a.bottom() - kEdgeTolerance;
    }

    // The texts the other fields draw from below `top` on, each field by the Y it is placed at.
    std::vector<QRectF> fieldTextsBelow(double top) {
        std::vector<FieldText> texts;
        gathered_ = &texts;
        header(order_.front());
        captions();
        vatRows();
        closing();
        gathered_ = nullptr;
        std::vector<QRectF> below;
        for (const FieldText& t : texts) {
            if (t.placedAt > top + kEdgeTolerance && t.box.width() > 0) below.push_back(t.box);
        }
        return below;
    }

    // How many rows, from the first on, reach the paper: every text of the row
    // lies within the printable area's height and on no text of a field placed
    // below the first row (a field beside the rows is met by none of them).
    int rowsOnPaper(const std::vector<RowBoxes>& rows) {
        const std::vector<Column> columns = placedColumns();
        if (rows.empty() || columns.empty()) return 0;
        double firstRow = columns.front().position.yCm();
        for (const Column& c : columns) firstRow = std::min(firstRow, c.position.yCm());
        const std::vector<QRectF> others = fieldTextsBelow(firstRow);
        const double height = target_.scaleHeight();
        int fit = 0;
        for (const RowBoxes& row : rows) {
            for (const QRectF& box : row) {
                if (box.width() <= 0) continue;
                if (box.top() < 0 || box.bottom() > height + kEdgeTolerance) return fit;
                for (const QRectF& other : others)
                    if (overlap(box, other)) return fit;
            }
            ++fit;
        }
        return fit;
    }

    // Places the line rows, drawing the first `drawn` of them, and gives where each row's texts stand.
    std::vector<RowBoxes> lineRows(int drawn) {
        std::vector<RowBoxes> rows;
        rows.reserve(order_.size());
        const std::vector<Column> columns = placedColumns();
        const int price = column(config_.net.price), discount = column(config_.net.discount),
                  quantity = column(config_.net.quantity);
        double offset = 0;
        for (int row : order_) {
            const bool draw = int(rows.size()) < drawn;
            RowBoxes boxes;
            auto text = [&](double x, double y, const QString& t) {
                if (draw) placeText(target_, x, y, t);
                for (const QRectF& box : textBoxes(target_, x, y, t)) boxes.push_back(box);
            };
            std::optional<std::pair<FieldPosition, QString>> secondLine;
            for (const Column& c : columns) {
                const double y = c.position.yCm() + offset;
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
                case LineColumn::Kind::NetPrice:
                case LineColumn::Kind::NetAmount:
                    value = netColumn(c.def->kind, cell(row, price), cell(row, discount), cell(row, quantity));
                    break;
                }
                if (!value || value->isEmpty()) continue;
                switch (c.def->kind) {
                case LineColumn::Kind::Text: text(c.position.xCm(), y, *value); break;
                case LineColumn::Kind::Description: {
                    const TwoLines lines = wrap_two_lines(target_, *value, c.position.width);
                    text(c.position.xCm(), y, lines.first);
                    if (!lines.second.isEmpty()) secondLine.emplace(c.position, lines.second);
                    break;
                }
                default:
                    text(amountX(target_, c.position.xCm(), *value), y, *value);
                    break;
                }
            }
            offset += spacing_;
            if (secondLine) {
                text(secondLine->first.xCm(), secondLine->first.yCm() + offset, secondLine->second);
                offset += spacing_;
            }
            rows.push_back(std::move(boxes));
        }
        return rows;
    }

    // The discounted unit price or line amount of a line with a discount.
    std::optional<QString> netColumn(LineColumn::Kind kind, const Text& price, const Text& discount,
                                     const Text& quantity) const {
        if (!discount || discount->isEmpty() || !price) return std::nullopt;
        const std::optional<Decimal> p = price->isEmpty() ? Decimal() : readAmount(*price);
        const std::optional<Decimal> d = Decimal::fromPlain(leadingNumberText(QString(*discount).replace(u',', u'.')));
        if (!p) return std::nullopt;
        // A discount below 0 counts as none, as in the totals.
        const Decimal net = *p - *p * std::max(d.value_or(Decimal()), Decimal()) / 100;
        if (kind == LineColumn::Kind::NetPrice) return formatted(net);
        const std::optional<Decimal> q = quantity ? readAmount(*quantity) : std::nullopt;
        if (!q) return std::nullopt;
        return formatted(net * *q);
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
            if (const Text text = value(c.caption)) putCaption(p.xCm(), p.yCm(), *text, amountOf(c.key));
        }
    }

    // The rates of the stored rows, each with the sum of its VAT amounts.
    std::vector<std::pair<QString, Decimal>> vatByRate(const VatRows& v) const {
        const int rate = column(v.rateColumn), amount = column(v.amountColumn);
        std::vector<std::pair<QString, Decimal>> rates;
        if (rate < 0) return rates;
        QHash<QString, size_t> index;
        for (int row : order_) {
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
            if (caption && amountAt.hasX()) putCaption(amountAt.xCm(), y, *caption, amount);
            const std::optional<Decimal> rateNumber = readAmount(rate);
            if (!(rateNumber && rateNumber->isZero()) && rateAt.hasX()) put(rateAt.xCm(), y, rate);
            if (sum.isZero()) continue;
            if (amountAt.hasX() && amount) putAmount(amountAt.xCm(), y, *amount);
            y += spacing_;
        }
    }

    // Drawn once: the same texts at the same places for every rate.
    void specialTax(const VatRows& v) {
        if (!on(v.specialSwitch)) return;
        const FieldPosition rateAt = at(v.specialRateKey), amountAt = at(v.specialAmountKey);
        if (rateAt.placed()) {
            if (const Text rate = value(v.specialRate)) put(rateAt.xCm(), rateAt.yCm(), *rate);
            if (const Text caption = value(v.specialCaption); caption && amountAt.hasX())
                putCaption(amountAt.xCm(), rateAt.yCm(), *caption + v.specialCaptionSuffix, value(v.specialAmount));
        }
        if (amountAt.placed()) {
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
            if (const std::optional<QString> text = closingText(f)) place(f.placement, p, p.yCm(), *text);
        }
    }

    PageTarget& target_;
    const DocumentSnapshot& data_;
    const RenderConfiguration& config_;
    const QHash<QString, FieldPosition> positions_;
    const double spacing_;
    const std::optional<int> decimals_;
    const std::vector<int> order_;
    std::vector<FieldText>* gathered_ = nullptr;
};

}  // namespace

void render_layout(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config) {
    Drawing(target, data, config).run();
}

LinesOnPaper linesOnPaper(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config) {
    return Drawing(target, data, config).countLines();
}

QString linesLeftOffText(const LinesOnPaper& lines) {
    return QStringLiteral("%1 satırından %2 tanesi kağıda sığıyor; kalan %3 satır yazdırılmayacak.")
        .arg(lines.lines)
        .arg(lines.onPaper)
        .arg(lines.left());
}

QString linesLeftOffQuestion(const LinesOnPaper& lines) {
    return QStringLiteral("Bu belgenin %1 Yine de yazdırılsın mı?").arg(linesLeftOffText(lines));
}

}  // namespace belgeon
