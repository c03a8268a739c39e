#include "invoice/totals_engine.h"

#include "invoice/number_readings.h"
#include "shell/services/amount_in_words.h"

#include <QHash>

namespace belgeon {

namespace {

const Decimal kHundredth = *Decimal::fromPlain(QStringLiteral("0.01"));

// A line's amount: all its decimals under a decimal comma, two under a decimal point.
Decimal lineAmount(const QString& stored, const NumberFormat& fmt) {
    return fmt.decimal == u'.' ? boxValue(stored, fmt) : readLeadingAmount(stored, fmt).value_or(Decimal());
}

class Run {
public:
    Run(const TotalsInput& in, const InvoiceSettings& s)
        : in_(in), s_(s), fmt_(s.format), decimals_(s.displayDecimals()) {
        out_.boxes = in.boxes;
        out_.withholdingShown = in.withholding;
        out_.specialTaxShown = in.specialTax;
        out_.gridDecimals = decimals_;
    }

    // Writes a box in display form; without display decimals the box keeps its text.
    void show(QString& box, const std::optional<Decimal>& value) const {
        if (decimals_ && value) box = formatAmount(*value, *decimals_, fmt_);
    }
    // A grand total rounded to R digits when rounding is on (ties to even).
    std::optional<Decimal> rounded(const Decimal& v) const {
        if (!s_.roundingEnabled) return v;
        const auto places = s_.roundingPlaces();
        if (!places) return std::nullopt;
        return v.roundedHalfEven(*places);
    }
    Decimal box(const QString& text) const { return boxValue(text, fmt_); }

    TotalsResult result() {
        TotalsBoxes& b = out_.boxes;
        if (in_.lines.isEmpty()) {
            const bool grandChanged = b.grandTotal != QLatin1String("0");
            b.subtotal = b.discount = b.vat = b.grandTotal = QStringLiteral("0");
            if (grandChanged && !in_.boxesOnly) b.words = amountWords(b.grandTotal, s_);
            return out_;
        }
        Decimal subtotal, discountTotal, vatTotal, specialTotal;
        const std::optional<Decimal> specialRate = readAmount(s_.specialTaxRate, fmt_);
        if (!in_.boxesOnly) out_.lineVat.reserve(in_.lines.size());
        for (const TotalsLine& line : in_.lines) {
            const Decimal a = lineAmount(line.amount, fmt_);
            subtotal += a;
            const Decimal p = line.discount ? percent(*line.discount) : Decimal();
            const Decimal cut = p.isZero() ? Decimal() : a * p * kHundredth;
            if (p > Decimal(0)) discountTotal += cut;
            const Decimal net = a - cut;
            Decimal special;
            if (in_.specialTax && specialRate && decimals_) {
                special = (net * *specialRate * kHundredth).roundedHalfAwayFromZero(*decimals_);
                specialTotal += special;
            }
            const Decimal rate = percent(line.vatRate);
            const Decimal vat = (s_.vatOnSpecialTax ? net + special : net) * rate * kHundredth;
            if (!in_.boxesOnly) out_.lineVat << numberText(vat, fmt_);
            vatTotal += vat;
        }
        show(b.subtotal, discountTotal > Decimal(0) ? subtotal - discountTotal : subtotal);
        show(b.discount, discountTotal);
        if (in_.specialTax) show(b.specialTax, specialTotal);
        else b.specialTax.clear();
        show(b.vat, vatTotal);
        const Decimal denominator = leadingDecimal(s_.withholdingDenominator);
        if (decimals_ && !denominator.isZero()) {
            const Decimal shownVat = vatTotal.roundedHalfAwayFromZero(*decimals_);
            const Decimal withheld = shownVat / denominator * leadingDecimal(s_.withholdingNumerator);
            show(b.withheldVat, withheld);
            show(b.collectedVat, shownVat - withheld);
        }
        const Decimal grand = box(b.subtotal) + box(b.vat) + box(in_.expense) + box(b.specialTax);
        if (in_.withholding) {
            show(b.toCollect, rounded(grand - box(b.withheldVat)));
            show(b.grandTotal, rounded(grand));
            if (!in_.boxesOnly) b.words = amountWords(b.toCollect, s_);
        } else {
            show(b.grandTotal, rounded(grand));
            if (!in_.boxesOnly) b.words = amountWords(b.grandTotal, s_);
        }
        return out_;
    }

private:
    // A discount or VAT rate by the locale's rules, 0 when it is no number; the
    // few distinct texts of an invoice are read once.
    Decimal percent(const QString& text) {
        const auto it = percents_.constFind(text);
        if (it != percents_.constEnd()) return *it;
        const Decimal v = readAmount(text, fmt_).value_or(Decimal());
        percents_.insert(text, v);
        return v;
    }

    QHash<QString, Decimal> percents_;
    const TotalsInput& in_;
    const InvoiceSettings& s_;
    NumberFormat fmt_;
    std::optional<int> decimals_;
    TotalsResult out_;
};

}  // namespace

std::optional<int> InvoiceSettings::displayDecimals() const { return wholeSetting(readAmount(amountDecimals, format)); }

std::optional<int> InvoiceSettings::roundingPlaces() const { return wholeSetting(leadingDecimal(roundingDigits)); }

QString amountWords(const QString& boxText, const InvoiceSettings& settings) {
    return yaziya_cevir(boxText, settings.currencySymbol, settings.subunitSymbol).text;
}

TotalsResult hesapla(const TotalsInput& input, const InvoiceSettings& settings) {
    return Run(input, settings).result();
}

QString issuedSpecialTaxRate(const QString& storedRate, const InvoiceSettings& settings) {
    return readAmount(storedRate, settings.format) ? storedRate : settings.specialTaxRate;
}

TotalsResult storedInvoiceTotals(const StoredTotalsHeader& header, QList<TotalsLine> lines,
                                 const InvoiceSettings& settings, bool boxesOnly) {
    TotalsInput in;
    in.boxesOnly = boxesOnly;
    in.lines = std::move(lines);
    in.withholding = header.withholding;
    in.specialTax = header.specialTax;
    in.expense = header.expense;
    in.boxes.specialTax = header.specialTax ? header.specialTaxAmount : QString();
    InvoiceSettings issued = settings;
    issued.specialTaxRate = issuedSpecialTaxRate(header.specialTaxRate, settings);
    return hesapla(in, issued);
}

TotalsResult Check1_Click(const TotalsInput& input, const InvoiceSettings& settings) {
    TotalsInput in = input;
    const Run run(in, settings);
    TotalsBoxes& b = in.boxes;
    const Decimal subtotal = run.box(b.subtotal), vat = run.box(b.vat);
    if (in.withholding) {
        run.show(b.toCollect, vat + subtotal - run.box(b.withheldVat));
        b.words = amountWords(b.toCollect, settings);
    } else {
        run.show(b.grandTotal, vat + subtotal);
        b.words = amountWords(b.grandTotal, settings);
    }
    return hesapla(in, settings);
}

TotalsResult Check2_Click(const TotalsInput& input, const InvoiceSettings& settings) {
    TotalsInput in = input;
    if (in.specialTax) {
        const Run run(in, settings);
        run.show(in.boxes.specialTax, Decimal());
    } else {
        in.boxes.specialTax.clear();
    }
    return hesapla(in, settings);
}

}  // namespace belgeon
