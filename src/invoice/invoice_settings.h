#pragma once

// The settings the invoice core reads, handed in by the caller at the moment
// of use (nothing here reads a global).

#include "db/stored_values.h"
#include "shell/settings_store.h"

#include <QString>

#include <optional>

namespace belgeon {

struct InvoiceSettings {
    QString defaultVatRate;          // kdv_orani: a new line's VAT rate
    QString amountDecimals;          // kurus: display decimals D, as typed
    bool roundingEnabled = false;    // yuvarla: grand total and amount to collect rounded
    QString roundingDigits;          // yuvarlama_hanesi: R
    QString specialTaxRate;          // ozelvergi_oran, in percent
    bool vatOnSpecialTax = false;    // otvlikdv: a line's VAT on its net amount plus its special tax
    QString withholdingNumerator;    // tevkifat_pay
    QString withholdingDenominator;  // tevkifat_payda
    // The sums of an invoice issued now: line amounts, the discount total and the
    // VAT of each rate rounded to D before they are added up, so that the printed
    // figures add up. Off for an invoice issued before (its lines hold no marker).
    bool vatRoundedByRate = true;    // kdv_oranda_yuvarla
    bool decimalQuantities = false;  // miktar_kurus
    bool pricesIncludeVat = false;   // KDV_otohesap
    QString currencySymbol;          // PARA_SEMBOLU, for the amount in words
    QString subunitSymbol;           // ONDALIK_PARA_SEMBOLU
    NumberFormat format;             // the locale's separators

    // D: the display decimals as a whole number 0..20, nothing when they do not read.
    std::optional<int> displayDecimals() const;
    // R: the rounding digits (leading number), nothing outside 0..20.
    std::optional<int> roundingPlaces() const;
};

// The invoice's settings from the live program settings.
inline InvoiceSettings invoiceSettings(const SettingsValues& v, const NumberFormat& format) {
    InvoiceSettings s;
    s.defaultVatRate = v.defaultVatRate;
    s.amountDecimals = v.amountDecimals;
    s.roundingEnabled = v.roundingEnabled;
    s.roundingDigits = v.roundingDigits;
    s.specialTaxRate = v.specialTaxRate;
    s.vatOnSpecialTax = v.vatOnSpecialTax;
    s.withholdingNumerator = v.withholdingNumerator;
    s.withholdingDenominator = v.withholdingDenominator;
    s.decimalQuantities = v.decimalQuantities;
    s.pricesIncludeVat = v.pricesIncludeVat;
    s.currencySymbol = v.currencySymbol;
    s.subunitSymbol = v.subunitSymbol;
    s.format = format;
    return s;
}

}  // namespace belgeon
