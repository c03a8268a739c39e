/*
 * Implements the shared placement rules. Layout positions are picked from stored rows. Every
 * line-spacing entry point goes through one reader, so the refusal, the fallback and the
 * centimetre value always agree. Amounts and captions get their left edge from measured text
 * widths, and captionX builds on amountX. Wrapping has two layers: fill_line finds one line by a
 * binary search over measured prefix widths, and fit_to_width calls it again on what remains of
 * each own line.
 */
#include "layout/placement_rules.h"

#include "db/stored_values.h"
#include "platform/printing/text_boxes.h"

#include <QRegularExpression>

#include <algorithm>

namespace belgeon {

QHash<QString, FieldPosition> readLayoutPositions(const QList<LayoutFieldRecord>& rows, const QStringList& keys) {
    QHash<QString, FieldPosition> positions;
    positions.reserve(keys.size());
    for (const LayoutFieldRecord& row : rows) {
        // Rows with no key name, or with a key not asked for, are skipped; insert replaces, so the
        // last matching row wins.
        if (!row.alan_adi || !keys.contains(*row.alan_adi)) continue;
        positions.insert(*row.alan_adi, FieldPosition{row.dikey, row.yatay, row.en});
    }
    return positions;
}

namespace {
// The spacing in cm as every path reads it, the designer's arrows too: "," or
// "." as the decimal mark, whatever the locale; nothing unless above 0.
std::optional<Decimal> lineSpacingValue(const QString& text) {
    const std::optional<Decimal> d = commaReading(text);
    // The negated comparison turns zero and negatives alike into nothing.
    if (!d || !(*d > Decimal(0))) return std::nullopt;
    return d;
}
}  // namespace

QString deliveredLineSpacing() { return QStringLiteral("0,50"); }

std::optional<QString> lineSpacingRefusal(const QString& text) {
    if (lineSpacingValue(text)) return std::nullopt;
    return QStringLiteral("Satırlar Arası Boşluk (cm) sıfırdan büyük bir sayı olmalıdır: \"%1\"").arg(text);
}

QString lineSpacingOrDelivered(const QString& text) {
    // The accepted text is returned as typed, so "0.50" stays "0.50" and is not rewritten to the
    // delivered form.
    return lineSpacingRefusal(text) ? deliveredLineSpacing() : text;
}

double lineSpacingCm(const QString& text) {
    // The fallback is dereferenced unchecked, so deliveredLineSpacing has to stay a text that
    // reads above 0.
    return lineSpacingValue(text).value_or(*lineSpacingValue(deliveredLineSpacing())).toDouble();
}

void placeText(PageTarget& target, double x, double y, const QString& text) {
    target.setX(x);
    target.setY(y);
    target.printText(text);
}

double amountX(const PageTarget& target, double x, const QString& text) {
    // Right-aligns the text: for x 10 and a text 1.3 cm wide this gives 10 + 2 - 1.3 = 10.7, so
    // the text ends at 12.
    return x + kAmountBoxWidth - target.textWidth(text);
}

void placeAmount(PageTarget& target, double x, double y, const QString& text) {
    placeText(target, amountX(target, x, text), y, text);
}

double captionX(const PageTarget& target, double totalX, const QString& text, const std::optional<QString>& amount) {
    double x = totalX - kCaptionOffset;
    // For totalX 15 and an amount 1.5 cm wide, the amount starts at 15.5. A caption 3 cm wide
    // gives 12.3, so the offset's 11 stays; a caption 5 cm wide gives 10.3, which wins.
    if (amount) x = std::min(x, amountX(target, totalX, *amount) - kCaptionGap - target.textWidth(text));
    return x;
}

void placeCaption(PageTarget& target, double totalX, double y, const QString& text,
                  const std::optional<QString>& amount) {
    placeText(target, captionX(target, totalX, text, amount), y, text);
}

bool isFigure(const QString& word) {
    bool digit = false;
    for (const QChar c : word) {
        if (c.isDigit()) digit = true;
        else if (!c.isLetter() && !QStringView(u".,:/-+%").contains(c)) return false;
    }
    // An empty word, or one with no digit, returns false.
    return digit;
}

LineFill fill_line(const PageTarget& target, const QString& text, double width, WideWords wide) {
    // An empty text, or one that fits whole, comes back with used equal to its size, which ends
    // fit_to_width's loop.
    if (text.isEmpty() || target.textWidth(text) <= width) return {text, text.size()};
    // The longest beginning that fits.
    qsizetype fit = 0;
    // The range stops at size - 1 because the whole text is already known not to fit; fit stays 0
    // when not even one character fits.
    for (qsizetype low = 1, high = text.size() - 1; low <= high;) {
        const qsizetype mid = (low + high) / 2;
        if (target.textWidth(text.left(mid)) <= width) {
            fit = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // The search starts at index fit, so a blank just past the fitting prefix also counts as a cut
    // point.
    qsizetype blank = text.lastIndexOf(u' ', fit);
    // A list goes on after its last comma that fits, where that comes after the last blank.
    if (const qsizetype comma = fit > 0 ? text.lastIndexOf(u',', fit - 1) : -1;
        wide == WideWords::Commas && comma >= 0 && comma > blank) {
        // A blank right after the comma is consumed, so the next line does not start with it.
        const qsizetype used = comma + 1 < text.size() && text.at(comma + 1) == u' ' ? comma + 2 : comma + 1;
        return {text.left(comma + 1), used};
    }
    // At the last blank that fits, unless the word after it fits on no line:
    // then a word of prose fills the line.
    const qsizetype wordStart = blank >= 0 ? blank + 1 : 0;
    const qsizetype wordEnd = text.indexOf(u' ', wordStart);
    const QString word = text.mid(wordStart, wordEnd < 0 ? -1 : wordEnd - wordStart);
    // Raising fit to 1 makes a line take at least one character, so the caller always advances:
    // for "abcdefg hi" with room for "abc", the result is "abc" with used 3.
    if (target.textWidth(word) > width && (wide == WideWords::Break || !isFigure(word))) return {text.left(std::max<qsizetype>(fit, 1)), std::max<qsizetype>(fit, 1)};
    // blank > 0, not >= 0: a leading blank would give an empty line.
    if (blank > 0) return {text.left(blank), blank + 1};
    // An empty line with used 0 means a figure too wide to stand on any line; the caller must
    // handle it.
    return {};
}

QStringList fit_to_width(const PageTarget& target, const QString& text, double width, WideWords wide) {
    QStringList lines;
    for (const QString& own : textLines(text)) {
        // A width of zero, a negative width or NaN keeps each own line whole.
        if (!(width > 0)) {
            lines << own;
            continue;
        }
        QString rest = own;
        // A do-while loop, so an empty own line still yields one empty line.
        do {
            LineFill f = fill_line(target, rest, width, wide);
            if (f.line.isEmpty() && !rest.isEmpty()) {
                // A figure wider than the width stands whole on its own line.
                const qsizetype end = rest.indexOf(u' ');
                // Without this, used would stay 0 and the loop would never end; the blank after
                // the figure is consumed.
                f = {rest.left(end < 0 ? rest.size() : end), end < 0 ? rest.size() : end + 1};
            }
            lines << f.line;
            rest = rest.mid(f.used);
        } while (!rest.isEmpty());
    }
    return lines;
}

QStringList split_line_breaks(const QString& text, bool keepTail) {
    static const QString crlf = QStringLiteral("\r\n");
    QStringList pieces;
    qsizetype from = 0;
    // Only CR LF splits the text; a lone LF or CR stays inside its piece.
    for (qsizetype at = text.indexOf(crlf); at >= 0; at = text.indexOf(crlf, from)) {
        pieces.append(text.mid(from, at - from));
        from = at + 2;
    }
    if (pieces.isEmpty()) return {text};
    // For "a\r\nb" this gives ["a"], or ["a","b"] with keepTail; a text ending in CR LF gets no
    // empty tail piece.
    if (keepTail && from < text.size()) pieces.append(text.mid(from));
    return pieces;
}

QString join_lines(const QString& text) {
    // CR LF is tried first, so it counts as one break and not as two.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    QStringList lines;
    for (const QString& line : text.split(lineBreak)) {
        if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
    }
    return lines.join(u' ');
}

}  // namespace belgeon
