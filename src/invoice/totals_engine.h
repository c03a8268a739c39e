#pragma once

// The totals of the invoice from its lines: subtotal, discount, special tax,
// VAT, withholding, expenses, rounding and the amount in words. Pure: the
// caller hands in the lines, the switches, the boxes as they show and the
// settings, and shows what comes back.

#include "invoice/invoice_screen.h"
#include "invoice/invoice_settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

// What the engine reads of one draft line, texts as stored.
struct TotalsLine {
    QString amount;                   // tutar
    QString vatRate;                  // vergi_orani
    std::optional<QString> discount;  // iskonto; nothing for Null
};

struct TotalsInput {
    QList<TotalsLine> lines;
    bool withholding = false;  // Check1
    bool specialTax = false;   // Check2
    QString expense;           // Text24, as typed
    TotalsBoxes boxes;         // the boxes before the run: a step that cannot run leaves its box so
    bool boxesOnly = false;    // the totals boxes alone: no line VAT texts, no amount in words (the summary rebuild)
};

struct TotalsResult {
    TotalsBoxes boxes;
    QStringList lineVat;                // kdv_tutari of each line, in order (number texts, unrounded)
    bool withholdingShown = false;      // Text8, Text23, Text25 and their labels
    bool specialTaxShown = false;       // Text26 and its label
    std::optional<int> gridDecimals;    // decimals of the grid's price and amount columns
};

// Every total from the lines. Readings: a line's amount at all its decimals
// under a decimal comma and at two under a decimal point; discount and VAT
// rate by the locale's rules (a text that is no number counts 0); the boxes
// that make the grand total at two decimals. Display decimals that do not read
// leave every amount box as it was; a withholding denominator of 0 leaves the
// withheld and collected VAT as they were; rounding digits that do not read
// leave the grand total and the amount to collect as they were.
TotalsResult hesapla(const TotalsInput& input, const InvoiceSettings& settings);

// The withholding switch clicked (input.withholding is its new value): the
// amount to collect or the grand total from the boxes, then hesapla.
TotalsResult Check1_Click(const TotalsInput& input, const InvoiceSettings& settings);
// The special-tax switch clicked: its box zero or empty, then hesapla.
TotalsResult Check2_Click(const TotalsInput& input, const InvoiceSettings& settings);
// Every change of the expense box.
inline TotalsResult Text24_Change(const TotalsInput& input, const InvoiceSettings& settings) {
    return hesapla(input, settings);
}

// What the totals of a stored invoice read of it besides its lines (its first
// line's header fields, as stored).
struct StoredTotalsHeader {
    bool withholding = false;  // tevkifatli
    bool specialTax = false;   // ozelvergili
    QString expense;           // masraf
    QString specialTaxAmount;  // ozelvergi_tutar: the box before the run
    QString specialTaxRate;    // ozelvergi_oran: the rate it was issued with
};

// The special-tax rate an invoice was issued with: the rate stored on its
// lines, or the setting where that is empty or no number (lines stored
// before the rate was kept).
QString issuedSpecialTaxRate(const QString& storedRate, const InvoiceSettings& settings);

// The totals of a stored invoice, the one computation behind its load, its
// printouts and its summary row: hesapla on its stored lines with its own
// switches, expense and issued special-tax rate; the starting boxes are empty
// but the stored special-tax amount. The settings no table holds (decimals,
// rounding, VAT on special tax, withholding rate) are the caller's.
TotalsResult storedInvoiceTotals(const StoredTotalsHeader& header, QList<TotalsLine> lines,
                                 const InvoiceSettings& settings, bool boxesOnly = false);

// The amount in words of a totals box's text, with the settings' currency symbols.
QString amountWords(const QString& boxText, const InvoiceSettings& settings);

}  // namespace belgeon
