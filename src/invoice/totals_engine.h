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
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace belgeon {

// What the engine reads of one draft line, texts as stored.
struct TotalsLine {
    QString amount;                   // tutar
    QString vatRate;                  // vergi_orani
    std::optional<QString> discount;  // iskonto; nothing for Null
    QString price = {};               // br_fiyat: its net price, when the net figures are asked for
};

struct TotalsInput {
    QList<TotalsLine> lines;
    bool withholding = false;  // Check1
    bool specialTax = false;   // Check2
    QString expense;           // Text24, as typed
    TotalsBoxes boxes;         // the boxes before the run: a step that cannot run leaves its box so
    bool boxesOnly = false;    // the totals boxes alone: no line VAT texts, no amount in words (the summary rebuild)
    bool netFigures = false;   // each line's net price and net amount too (the printed columns)
};

// The VAT of the lines of one rate value, as the page prints it in a row.
struct RateVat {
    QString rate;  // the rate as its first line writes it ("18", "18,0" and "18.00" are one rate)
    Decimal vat;   // the sum, rounded once to the display decimals

    bool operator==(const RateVat&) const = default;
};

struct TotalsResult {
    TotalsBoxes boxes;
    QStringList lineVat;                // kdv_tutari of each line, in order (number texts, unrounded)
    bool withholdingShown = false;      // Text8, Text23, Text25 and their labels
    bool specialTaxShown = false;       // Text26 and its label
    std::optional<int> gridDecimals;    // decimals of the grid's price and amount columns
    // The VAT rows of the page, in the lines' order: each rate's VAT summed
    // exactly and rounded once (nothing without display decimals, or for the
    // boxes alone under the sums of before).
    std::optional<QList<RateVat>> vatRates;
    // With TotalsInput::netFigures, in display form, one per line: the price
    // less its discount ("" without a price), and the line amount less its
    // share of the discount total, taken so that the lines add up to the subtotal.
    QStringList lineNetPrice, lineNetAmount;
};

// Every total from the lines. Readings: a line's amount at all its decimals
// under a decimal comma and at two under a decimal point; discount and VAT
// rate by the locale's rules (a text that is no number counts 0, a discount
// below 0 none); the boxes that make the grand total at two decimals. A
// line's discount comes off whatever its amount's sign (a return's too), and
// the subtotal and the tax base are the sums the VAT was taken on.
// With vatRoundedByRate every figure shown adds up with the figures beside it:
// each line amount is read whole under either decimal mark and taken at the
// display decimals; the subtotal is the line amounts less the discount total
// rounded once; the VAT total is the sum of each rate's VAT (one rate per
// value) rounded once; the withheld VAT is the VAT total's share rounded once
// and the collected VAT the rest; the grand total adds the figures as shown,
// the expense at the display decimals; the amount to collect is the grand
// total less the withheld VAT (with rounding on, both are rounded to R
// digits from the unrounded sums). Without withholding there is no amount to
// collect: its box is empty. Display decimals that do not read
// leave every amount box as it was; a withholding denominator of 0 leaves the
// withheld and collected VAT as they were; rounding digits that do not read
// leave the grand total and the amount to collect as they were.
TotalsResult hesapla(const TotalsInput& input, const InvoiceSettings& settings);

// The withholding switch clicked (input.withholding is its new value): the
// amount to collect or the grand total from the boxes, then hesapla.
TotalsResult withholdingSwitched(const TotalsInput& input, const InvoiceSettings& settings);
// The special-tax switch clicked: its box zero or empty, then hesapla.
TotalsResult specialTaxSwitched(const TotalsInput& input, const InvoiceSettings& settings);
// Every change of the expense box.
inline TotalsResult expenseChanged(const TotalsInput& input, const InvoiceSettings& settings) {
    return hesapla(input, settings);
}

// The money rules an invoice is issued with: every setting its totals read
// besides its lines, stored on each of its lines when it is saved, so that a
// stored invoice totals as it was issued whatever the settings say later.
// Nothing stands for a rule the invoice does not hold (lines saved before the
// rules were kept, or brought in from elsewhere): today's setting applies.
struct InvoiceRules {
    std::optional<QString> amountDecimals;          // kurus
    std::optional<bool> roundingEnabled;            // yuvarla
    std::optional<QString> roundingDigits;          // yuvarlama_hanesi
    std::optional<QString> specialTaxRate;          // ozelvergi_oran
    std::optional<bool> vatOnSpecialTax;            // otvlikdv
    std::optional<QString> withholdingNumerator;    // tevkifat_pay
    std::optional<QString> withholdingDenominator;  // tevkifat_payda
    std::optional<QString> currencySymbol;          // PARA_SEMBOLU: the amount in words
    std::optional<QString> subunitSymbol;           // ONDALIK_PARA_SEMBOLU
    std::optional<bool> vatRoundedByRate;           // kdv_oranda_yuvarla: the sums; not held: the sums of before

    bool operator==(const InvoiceRules&) const = default;
};

// The fields of an invoice line (FATURALAR) that hold the rules, in one order.
const QStringList& invoiceRuleFields();
// Whether the rule of invoiceRuleFields()[i] serves the amount in words alone
// (the currency symbols), which a run of the totals boxes alone never reads.
bool wordsOnlyRule(int i);
// The rules as stored: `value(i)` is the stored value of invoiceRuleFields()[i]
// (Null where the table lacks the field). A Null or empty value holds no rule.
InvoiceRules storedRules(const std::function<QVariant(int)>& value);
// What a save stores, in the order of invoiceRuleFields(); a rule not held is Null.
QVariantList storedValues(const InvoiceRules& rules);
// Every rule of `settings`: what an invoice issued now holds.
InvoiceRules rulesOf(const InvoiceSettings& settings);
// The settings an invoice totals with: its own rules where it holds them (the
// special-tax rate where it reads as a number), `today` elsewhere; an invoice
// that holds no summing rule keeps the sums of before.
InvoiceSettings issuedSettings(const InvoiceRules& rules, InvoiceSettings today);

// What the totals of a stored invoice read of it besides its lines (its first
// line's header fields, as stored).
struct StoredTotalsHeader {
    bool withholding = false;  // tevkifatli
    bool specialTax = false;   // ozelvergili
    QString expense;           // masraf
    QString specialTaxAmount;  // ozelvergi_tutar: the box before the run
    InvoiceRules rules;        // the money rules it was issued with
    // Its summary row as written at issue (aratoplam, kdv, geneltoplam), when it has one.
    std::optional<std::array<QString, 3>> issuedFigures;
};

// The rules of a stored invoice with the marker of its sums settled. Lines
// without one were saved by a program that did not keep it: the Windows
// program and the copies before today's sums, or a copy that summed as today
// into a file that lacked the field. Its summary row tells which: today's sums
// when they give the subtotal, VAT total and grand total (or amount to
// collect) it holds, else the sums of before. Where it settles on today's
// sums, `totals` (when given) takes the totals it compared, which are then the
// invoice's (storedInvoiceTotals with the boxes only).
InvoiceRules settledRules(const StoredTotalsHeader& header, const QList<TotalsLine>& lines,
                          const InvoiceSettings& settings, std::optional<TotalsResult>* totals = nullptr);

// The totals of a stored invoice, the one computation behind its load, its
// printouts and its summary row: hesapla on its stored lines with its own
// switches, expense and money rules (issuedSettings of `settings`); the
// starting boxes are empty but the stored special-tax amount.
TotalsResult storedInvoiceTotals(const StoredTotalsHeader& header, QList<TotalsLine> lines,
                                 const InvoiceSettings& settings, bool boxesOnly = false, bool netFigures = false);

// The amount in words of a totals box's text, with the settings' currency symbols.
QString amountWords(const QString& boxText, const InvoiceSettings& settings);

}  // namespace belgeon
