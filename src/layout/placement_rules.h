#pragma once

// The placement rules every printed document shares: where a field of the
// layout stands, and how a text, an amount, a caption, a text too wide for its
// field and a text of several lines are put on the page. Centimetres on the
// page target throughout.

#include "db/records.h"
#include "platform/printing/page_target.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

// An amount ends this far right of its field's X (amount_box_width).
inline constexpr double kAmountBoxWidth = 2;
// A total's caption starts this far left of the total's X (caption_offset).
inline constexpr double kCaptionOffset = 4;
// At least this much blank between a caption and its amount.
inline constexpr double kCaptionGap = 0.2;

// One field of the layout as stored: X (dikey), Y (yatay) and width (en); each
// may hold no value. A key without a layout row has none of them.
struct FieldPosition {
    std::optional<double> x, y, width;

    // X is set and not 0: enough for a line column, a VAT row and the like.
    bool hasX() const { return x && *x != 0; }
    // X and Y are both set and not 0: a header field, a total or a note is drawn.
    bool placed() const { return hasX() && y && *y != 0; }
    double xCm() const { return x.value_or(0); }
    double yCm() const { return y.value_or(0); }
};

// The positions of `keys` from the layout rows (in id order): keys match
// exactly, letter case included; a later row of a key replaces an earlier one;
// rows of other keys are ignored.
QHash<QString, FieldPosition> readLayoutPositions(const QList<LayoutFieldRecord>& rows, const QStringList& keys);

// The line spacing a new installation delivers, as its settings hold it.
QString deliveredLineSpacing();
// Why the line spacing box refuses `text`, naming the box: the spacing is a
// number above 0, read with "," or "." as its decimal mark whatever the locale
// ("0,50" and "0.50" are half a centimetre). Nothing when it reads.
std::optional<QString> lineSpacingRefusal(const QString& text);
// The line spacing as the settings and the layout files are read: `text`
// when the box would take it, else the delivered spacing.
QString lineSpacingOrDelivered(const QString& text);
// The line spacing of the print settings in cm, read as the box reads it; an
// empty, zero, negative or unreadable text is the delivered spacing.
double lineSpacingCm(const QString& text);

// A text with its left edge at X.
void placeText(PageTarget& target, double x, double y, const QString& text);
// An amount whose right end lands at X + amount_box_width, whatever its width.
void placeAmount(PageTarget& target, double x, double y, const QString& text);
// Where placeAmount puts the amount's left edge.
double amountX(const PageTarget& target, double x, const QString& text);
// A total's caption, starting caption_offset left of the total's X (not clamped
// at the page edge); when `amount`, the total's text, reaches that far left,
// the caption moves left to end kCaptionGap before it.
void placeCaption(PageTarget& target, double totalX, double y, const QString& text,
                  const std::optional<QString>& amount = std::nullopt);
// Where placeCaption puts the caption's left edge.
double captionX(const PageTarget& target, double totalX, const QString& text,
                const std::optional<QString>& amount = std::nullopt);

// A figure: a word of digits with the marks an amount, a date, a number or a
// time is written with ("1.234,56", "14.12.2026", "14:35", "%18", "7001,"),
// letters among them too ("GIB2026000000123", "F-12"): a document's number is
// an identifier. A figure is printed whole or not at all.
bool isFigure(const QString& word);

// What becomes of a word wider than a whole line: a figure stays whole
// (Keep), or every word is cut inside at the last character that fits
// (Break: a cell of a line row keeps to its column). With Commas the text is
// a list of identifiers ("7001,7002,GIB2026000000123"): a line may also end
// after a comma, each identifier kept whole.
enum class WideWords { Keep, Break, Commas };

// The beginning of one line of text that a line `width` cm wide holds: the
// words up to the last that fits whole, cut at a blank (which is dropped).
// Where even the first word is wider than `width`, a word of prose is cut
// inside at the last character that fits, and a figure gives nothing.
struct LineFill {
    QString line;       // what the line holds; empty: nothing fits
    qsizetype used = 0; // the characters of the text it takes, the blank at the cut included
};
LineFill fill_line(const PageTarget& target, const QString& text, double width, WideWords wide = WideWords::Keep);

// fit_to_width: the text as lines no wider than `width` in the target's
// current font: each of its own lines (cut at CR LF, LF or CR) starts a line,
// and a line too wide is cut at the last blank that fits (the blank is
// dropped); where the word after that blank is wider than `width` itself, the
// line is filled and cut inside it at the last character that fits, unless it
// is a figure, which stands whole on a line of its own. With a width of
// nothing the text's own lines are kept whole. With WideWords::Break a figure
// too is cut inside.
QStringList fit_to_width(const PageTarget& target, const QString& text, double width,
                         WideWords wide = WideWords::Keep);

// split_line_breaks: the pieces of a text cut at each CR LF (an empty piece
// between two of them is an empty line). A text without CR LF is one piece.
// The text after the last CR LF is a piece of its own only with `keepTail`
// (and when it is not empty).
QStringList split_line_breaks(const QString& text, bool keepTail);
// join_lines: the lines of a text (cut at CR LF, LF or CR), each trimmed, on
// one line with one blank between two; blank lines are left out.
QString join_lines(const QString& text);

}  // namespace belgeon
