#pragma once

// The number writing of a database: the decimal mark its stored figures are
// written with, what a stored figure tells of it, and where it is kept.
//
// The program writes two kinds of figure, each with the database's decimal
// mark (the other mark groups):
//   a number text: no group marks, up to 15 significant digits ("125,625",
//     "1005"); an amount written without grouping ("1234,50") reads alike;
//   a formatted amount: group marks between threes, the decimals of the
//     invoice's settings ("1.005" at 0 decimals, "1.234,50" at 2).
// A number typed into a box or a grid cell is kept in the locale's notation as
// typed: grouped or not, any decimals.
//
// Which door writes which field in which kind:
//   invoice lines (FATURALAR, and the draft lines they are copied from)
//     BR_FIYAT   number text: the sales screen's strip (priced by the amount),
//                a price the sales grid derives, a merged line;
//                formatted: the bulk template, the wizard, a waybill taken in,
//                a price the bulk grid derives;
//                as typed: an edited grid cell, a card's price taken in when
//                the decimals setting does not read, an imported text cell
//     TUTAR      number text: the strip, the sales grid; formatted: a merged
//                line, the bulk template, the wizard, a waybill taken in, the
//                bulk grid; as typed: an edited grid cell, an imported text cell
//     MIKTAR     number text (decimal quantities off), formatted (on); as
//                typed: an edited grid cell, a waybill's quantity taken in,
//                an imported text cell
//     kdv_tutari number text: the totals, the wizard; as typed: an imported
//                text cell
//     (an imported number cell is a number text in every field)
//   invoice summaries (FATURA_OZET) aratoplam, iskonto, kdv, geneltoplam:
//     formatted at the invoice's decimals: the sales and bulk saves (from the
//     totals boxes) and the summary rebuild
// So a line field may hold any of the three, and a summary field only
// formatted amounts.

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

class Database;

// The writings a stored field may hold.
struct FieldWritings {
    bool numberText = false;               // number texts (and amounts written without grouping)
    bool anyNotation = false;              // the locale's notation, grouped or not, at any decimals
    std::optional<int> formattedDecimals;  // formatted amounts at these decimals

    static FieldWritings lineField() { return {true, true, std::nullopt}; }
    // A summary figure: formatted at `decimals`; nothing: at decimals not known.
    static FieldWritings summaryField(std::optional<int> decimals) {
        return decimals ? FieldWritings{false, false, decimals} : FieldWritings{false, true, std::nullopt};
    }
};

// The decimal mark a stored figure tells: the one mark that every writing of
// the field able to give the text uses. Nothing when writings with either mark
// give it (a line field's "125,625" is a number text with a decimal comma or
// an amount at 0 decimals grouped by a comma), and when none gives it.
std::optional<QChar> markTold(const QString& text, const FieldWritings& writings);

// What a database's stored figures tell of its decimal mark, read from rows
// spread over each table at a bounded cost.
//   certain: a figure that tells by the writings its field may hold, the
//     summary's at the decimals its invoice's lines record; the lines decide,
//     the summary only when no line tells;
//   weak: the summary's figures whose decimals are not recorded, read at the
//     decimals setting; used only when nothing is certain.
struct WritingEvidence {
    std::optional<QChar> certain;  // the mark certain evidence tells; nothing when none (or split)
    bool split = false;            // certain evidence of the deciding table tells both marks
    QStringList commaRows, pointRows;  // a few of the figures telling each mark ("A seri 12 numaralı fatura: TUTAR \"1.234,50\"")
    std::optional<QChar> weak;     // what the weak evidence tells, where it agrees
    qint64 rowsRead = 0;           // how many rows were stepped over

    // The mark to read and write the database with; nothing when split or
    // when nothing tells (the caller's choice then).
    std::optional<QChar> decided() const {
        if (split) return std::nullopt;
        return certain ? certain : weak;
    }
};
// `settingsDecimals`: the decimals setting (nothing when it does not read).
WritingEvidence readWritingEvidence(Database& db, std::optional<int> settingsDecimals);

// The number writing kept in the database (its decimal mark), if one is kept.
std::optional<QChar> keptDecimalMark(Database& db);
// Keeps `mark` as the database's number writing. A file whose header slot the
// program does not own is left alone (false). Throws DbError when it cannot be written.
bool keepDecimalMark(Database& db, QChar mark);

}  // namespace belgeon
