#pragma once

// The one renderer of a stored document (invoice, waybill, bulk invoice page)
// onto a page target, at the positions of its layout. What differs between the
// documents is data: the configuration names the keys, which field draws which
// value by which placement rule, and the switches; the snapshot holds the
// values of one drawing.

#include "db/decimal.h"
#include "db/records.h"
#include "platform/database/record_set.h"
#include "platform/printing/page_target.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace belgeon {

// One drawing's data, as plain values.
struct DocumentSnapshot {
    QList<LayoutFieldRecord> layout;  // the layout rows, in id order
    RecordSet rows;                   // the document's stored rows; the header is read from the first
    QHash<QString, Text> values;      // named texts: screen boxes, captions, notes, settings (Null: not drawn)
    QSet<QString> switchesOn;         // named switches that are on
    QString lineSpacing;              // the print settings' line spacing, as typed ("0,50")
    QString amountDecimals;           // decimals of formatted amounts, as typed ("2")
    // The VAT rows as the document's totals gave them: each rate with its VAT,
    // in the rows' order; nothing: the rows' own VAT amounts summed by rate.
    std::optional<std::vector<std::pair<QString, Decimal>>> vatRates;

    bool operator==(const DocumentSnapshot&) const = default;
};

// How a single field is put at its position (placement_rules.h). Every text
// but an amount keeps to the page's one rule for texts: its own line breaks
// start each line at X, one text line lower; a line that would pass the
// printable area's right edge (or, with Wrapped, the field's width) goes on
// below, one line spacing lower (never less than a text line), cut at a blank
// (fit_to_width); a line that would land on another field's text or pass the
// printable area, or, of a text starting above the line rows, reach into the
// rows' room, is cut off with every line after it, and said (LinesOnPaper).
// A figure or identifier (isFigure) is never cut inside.
enum class Placement {
    Text,        // left edge at X
    Amount,      // right end at X + 2
    Wrapped,     // left edge at X, within the field's width
    LineBreaks,  // split_line_breaks, left edge at X
    OneLine,     // join_lines: the text's lines on one line, left edge at X
    List,        // identifiers separated by commas, left edge at X: a line ends after a comma or a blank
};

// A field of the head of the document, drawn once when placed (X and Y not 0).
struct HeaderField {
    QString key;
    Placement placement = Placement::Text;
    QString column;       // the value: this column of the first row;
    QString value;        //   or else this named value;
    QString clockFormat;  //   or else the time of drawing in this format ("hh:mm")
    QString whenValue;    // drawn only while this named value is not empty
};

// A column of the line rows, drawn for every row whose value is not empty,
// when the key's X is not 0 (its Y is not tested), at Y + the rows' offset,
// within its column's room (render_layout).
struct LineColumn {
    enum class Kind {
        Text,             // the stored text, left edge at X, going on below within its room, a wide word broken
        Figure,           // the stored text (a rate), left edge at X, whole on one line or left off
        Amount,           // the stored text as it stands, right end at X + 2, whole or left off
        FormattedAmount,  // the stored amount with the configured decimals, right end at X + 2, whole or left off
        Description,      // as Text, within its width too; a figure in it is never broken
    };
    QString key;
    Kind kind = Kind::Text;
    QString column;  // the stored field
};

// A total's caption, caption_offset left of the total's X on its Y; drawn when
// the total's key is placed and every switch is on.
struct CaptionField {
    QString key;
    QString caption;       // the named value printed
    QStringList switches;  // all must be on
    QString whenValue;     // and this named value, when given, not empty
};

// One row per VAT rate of the document's rows (distinct non-empty rates,
// ascending as numbers), from the rate key's Y on, one line spacing apart; a
// rate whose VAT sums to 0 takes no row of its own.
struct VatRows {
    QString rateKey;       // X of the rate texts; its Y is the first row's
    QString amountKey;     // the VAT of each rate, right end at X + 2; X - 4 places the caption
    QString rateColumn;    // the rate of a stored row
    QString amountColumn;  // the VAT amount of a stored row
    QString caption;       // the named caption printed on every row
    QString captionSwitch;
    // The special tax, drawn with the VAT rows (only when there is a rate).
    QString specialSwitch;
    QString specialRateKey;    // the rate text at this key; its Y carries the caption
    QString specialAmountKey;  // the amount, right end at X + 2; X - 4 places the caption
    QString specialRate, specialCaption, specialAmount;  // named values
    QString specialCaptionSuffix;                        // printed after the caption (":")
};

// A total, the amount in words or a note, drawn when placed (or, with
// `xOnly`, when its X is above 0, at its Y whatever it is).
struct ClosingField {
    QString key;
    Placement placement = Placement::Text;  // Text or Amount
    QString value;        // the named value printed
    QString whenSwitch;   // drawn only when this switch is on
    QString prefix;       // printed before the value when `prefixSwitch` is on
    QString prefixSwitch;
    bool xOnly = false;
};

struct RenderConfiguration {
    QStringList keys;           // the keys the layout reading knows
    QString rowOrder;           // rows ordered by this numeric column; empty: as the snapshot holds them
    bool printTextAfterLastBreak = false;  // split_line_breaks prints what follows the last CR LF
    QList<HeaderField> header;  // in drawing order
    QList<LineColumn> lineColumns;
    QList<CaptionField> captions;
    std::optional<VatRows> vatRows;
    QList<ClosingField> closing;
};

// What stops the line rows: the foot of the printable area, a field (the first
// placed below the rows across their columns, which ends their room, or the
// text of another), or one of its other edges (a row's cells keep within the
// side edges, so the rows meet only the foot).
enum class RowsStop { Foot, Field, LeftEdge, RightEdge, TopEdge };

// What of a document reaches the paper: how many of its line rows, and which
// fields' texts are cut.
struct LinesOnPaper {
    int lines = 0;    // the document's line rows; 0 when the layout places no line column
    int onPaper = 0;  // those, from the first on, whose every text lies within the rows' room and the
                      //   printable area and on no text of another field
    RowsStop stop = RowsStop::Foot;  // what the first row left off would pass or land on
    QString field;                   // with RowsStop::Field: the name of that field (fieldName)
    QStringList textsCut;            // the names (fieldName) of the fields whose text is cut, in drawing order
    QStringList leftOffWhole;        // of those, the fields of which nothing reaches the paper
    // A cell of a row that reaches the paper, left off alone or cut: its column's name and in how many rows.
    struct Cells {
        QString column;
        int rows = 0;
        bool operator==(const Cells&) const = default;
    };
    QList<Cells> cellsLeftOff;  // in the columns' order
    QList<Cells> cellsCut;      // word cells cut at a whole line, in the columns' order
    int left() const { return lines - onPaper; }
    bool leavesOff() const {
        return left() > 0 || !textsCut.isEmpty() || !cellsLeftOff.isEmpty() || !cellsCut.isEmpty();
    }
};

// A page planned once: every text line it draws, where (cm, from the
// printable area's corner), in drawing order, what it leaves off, and the
// font it was measured in. The drawing, the question and the counts of that
// page read this one value.
struct PagePlan {
    struct Line {
        double x = 0, y = 0;
        QString text;
        QString key;   // the field's key, or the line column's
        int row = -1;  // a line row's place from the first; -1: a field's
    };
    std::vector<Line> lines;
    LinesOnPaper onPaper;
    QString fontName;
    double fontSize = 0;
};

// Plans the document on `target` in its current font, as render_layout draws it.
PagePlan planPage(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config);
// Paints a plan on the target it was made on (or one of the same printable
// area and resolution), in the font it was measured in.
void paintPlan(PageTarget& target, const PagePlan& plan);
// How many pages this process has planned (planPage, render_layout and
// linesOnPaper alike): what shows that a kept plan was painted again unplanned.
int pagesPlanned();
// The times of drawing the configuration's header prints (clockFormat), as
// they read now: a plan made while they read otherwise is out of date.
QStringList clockTexts(const RenderConfiguration& config);

// Draws the document in its target's current font: the header fields, the
// line rows, the total captions, the VAT rows and the closing fields. Of the
// texts of the fields only what linesOnPaper leaves on the paper is drawn:
// the amounts and captions whole, the other texts up to their first line that
// would land on another field's text, pass the printable area or (starting
// above the rows) reach into the rows' room. Of the line rows only those
// linesOnPaper counts. The rows' room is the layout's: from the highest
// column down to the top of the first field, caption or total placed below
// it across the columns, whether or not that prints anything here; a row
// with a letter at or below that, or that would land on a text of another
// field or pass the printable area, is left off with every row after it. A
// row is never left off for its own cells: each keeps to its column's room
// (from its X to the next column's X less a visible gap, never past the
// printable edge). A word cell goes on below within it (a line spacing,
// never less than a text line, apart), a word wider than the room broken
// inside it, to a bounded height, cut at a whole line beyond it; a figure
// (a rate, an amount) prints whole in its room or is left off alone; each
// is named. The row takes the height of its tallest column. A value that is
// Null or does not read draws nothing in its place; a snapshot without
// stored rows draws the captions, VAT rows and closing fields only. Nothing
// is thrown and the page is not ended. Gives what linesOnPaper gives for the
// same page, from the one placing it drew.
LinesOnPaper render_layout(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config);

// Counts the line rows as render_layout places them on `target` in its
// current font, against the edges of the target's printable area and every
// text the header, the captions, the VAT rows and the closing fields draw,
// each where its span meets the row's texts across and down; and names the
// fields whose text render_layout cuts. Draws nothing.
LinesOnPaper linesOnPaper(PageTarget& target, const DocumentSnapshot& data, const RenderConfiguration& config);
// What is left off: "N satırından K tanesi kağıda sığıyor; kalan M satır
// yazdırılmayacak.", with what stops the rows before "yazdırılmayacak" when it
// is not the paper's foot (kalan M satır "Fatura Notları" alanının üzerine
// geleceği için yazdırılmayacak); then, for the cells left off, "\"Miktar\"
// sütununun 2 satırdaki değeri sütununa sığmıyor; yazdırılmayacak."; then, for
// the word cells cut, "\"Ürün Açıklaması\" sütununun 1 satırdaki metni
// sütununa sığmıyor; sığmayan kısmı yazdırılmayacak."; then, for the texts cut
// in part, "\"Dipnot 1\" alanının metni yerine sığmıyor;
// sığmayan kısmı yazdırılmayacak." (several fields: "\"Dipnot 1\", \"Genel
// Not\" alanlarının metni ..."); then, for the fields left off whole,
// "\"Ara Toplam\" alanı yerine sığmıyor; hiç yazdırılmayacak." (several:
// "\"Ara Toplam\", \"Genel Toplam\" alanları yerine sığmıyor; hiçbiri
// yazdırılmayacak."). Empty when nothing is left off.
QString linesLeftOffText(const LinesOnPaper& lines);
// Asked before paper when anything is left off: "Bu belgenin " + linesLeftOffText
// + " Yine de yazdırılsın mı?"
QString linesLeftOffQuestion(const LinesOnPaper& lines);

}  // namespace belgeon
