#include "invoice/totals_engine.h"

#include "db/amount_units.h"
#include "invoice/number_readings.h"
#include "shell/services/amount_in_words.h"

#include <QHash>

#include <vector>

namespace belgeon {

namespace {

const Decimal kHundredth = *Decimal::fromPlain(QStringLiteral("0.01"));
const Decimal kTenth = *Decimal::fromPlain(QStringLiteral("0.1"));
const Decimal kHalf = *Decimal::fromPlain(QStringLiteral("0.5"));

// v × numerator / denominator rounded once to `places`, ties away from zero. The
// quotient keeps 50 digits, so a share that lies on a tie may come out a hair
// beside it: the exact product decides.
Decimal shareRounded(const Decimal& v, const Decimal& numerator, Decimal denominator, int places) {
    Decimal whole = v * numerator;
    if (denominator.isNegative()) {
        whole = -whole;
        denominator = -denominator;
    }
    Decimal r = (whole / denominator).roundedHalfAwayFromZero(places);
    Decimal unit(1);
    for (int i = 0; i < places; ++i) unit = unit * kTenth;
    const Decimal half = denominator * unit * kHalf;
    const Decimal e = whole - r * denominator;  // (exact share - r) × denominator
    if (!whole.isNegative()) {
        if (e >= half) r += unit;
        else if (e < -half) r -= unit;
    } else {
        if (e <= -half) r -= unit;
        else if (e > half) r += unit;
    }
    return r;
}

// A stored amount read whole under either decimal mark (its leading number), 0 when it is none.
Decimal wholeAmount(const QString& stored, const NumberFormat& fmt) {
    return readLeadingAmount(stored, fmt).value_or(Decimal());
}

// A line's amount under the sums of before: all its decimals under a decimal comma, two under a decimal point.
Decimal lineAmount(const QString& stored, const NumberFormat& fmt) {
    return fmt.decimal == u'.' ? boxValue(stored, fmt) : wholeAmount(stored, fmt);
}

class Run {
public:
    Run(const TotalsInput& in, const InvoiceSettings& s)
        : in_(in), s_(s), fmt_(s.format), decimals_(displayDecimals(s)),
          byRate_(s.vatRoundedByRate && decimals_), rateRows_(decimals_ && (byRate_ || !in.boxesOnly)) {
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
    // A box as it shows at the display decimals, read whole (the sums of today).
    Decimal shownBox(const QString& text) const { return wholeAmount(text, fmt_).roundedHalfAwayFromZero(*decimals_); }
    // A line's amount as its sum takes it: read whole and at the display decimals under today's sums.
    Decimal amountOf(const TotalsLine& line) const {
        return byRate_ ? wholeAmount(line.amount, fmt_).roundedHalfAwayFromZero(*decimals_) : lineAmount(line.amount, fmt_);
    }

    TotalsResult result() {
        TotalsBoxes& b = out_.boxes;
        if (!in_.withholding) b.toCollect.clear();
        if (in_.lines.isEmpty()) {
            const bool grandChanged = b.grandTotal != QLatin1String("0");
            b.subtotal = b.discount = b.vat = b.taxBase = b.grandTotal = QStringLiteral("0");
            if (in_.withholding) b.toCollect = b.grandTotal;
            if (grandChanged && !in_.boxesOnly) b.words = amountWords(b.grandTotal, s_);
            return out_;
        }
        Decimal subtotal, discountTotal, vatTotal, specialTotal;
        const std::optional<Decimal> specialRate = setting(s_.specialTaxRate);
        const bool specialApplies = in_.specialTax && specialRate && decimals_;
        const std::optional<qint64> specialHundredths =
            specialApplies ? boundedUnits(*specialRate, 2, kPercentBound) : std::optional<qint64>(0);
        if (!in_.boxesOnly) out_.lineVat.reserve(in_.lines.size());
        WholeSums sums;
        for (const TotalsLine& line : in_.lines) {
            if (specialHundredths && addWhole(line, *specialHundredths, sums)) continue;
            const Decimal a = amountOf(line);
            subtotal += a;
            // A discount below 0 is none; any other is taken off whatever the amount's sign.
            const Decimal p = line.discount ? percent(*line.discount).value : Decimal();
            const Decimal cut = p > Decimal(0) ? a * p * kHundredth : Decimal();
            discountTotal += cut;
            const Decimal net = a - cut;
            Decimal special;
            if (in_.specialTax && specialRate && decimals_) {
                special = (net * *specialRate * kHundredth).roundedHalfAwayFromZero(*decimals_);
                specialTotal += special;
            }
            const Percent rate = percent(line.vatRate);
            const Decimal vat = (s_.vatOnSpecialTax ? net + special : net) * rate.value * kHundredth;
            if (!in_.boxesOnly) out_.lineVat << numberText(vat, fmt_);
            vatTotal += vat;
            if (rateRows_) rateOf(line.vatRate, rate).rest += vat;
        }
        subtotal += decimalFromUnits(sums.amount, kAmountPlaces);
        discountTotal += decimalFromUnits(sums.discount, kAmountPlaces + 4);
        specialTotal += decimalFromUnits(sums.special, kAmountPlaces + 8);
        vatTotal += decimalFromUnits(sums.vat, kAmountPlaces + 12);
        if (rateRows_) {
            // What the page prints adds up: the VAT of each rate rounded once and
            // summed, the discounts rounded once and taken off the rounded line amounts.
            Decimal byRates;
            out_.vatRates.emplace();
            out_.vatRates->reserve(qsizetype(rates_.size()));
            for (const RateSum& r : rates_) {
                const Decimal vat =
                    (decimalFromUnits(r.whole, kAmountPlaces + 12) + r.rest).roundedHalfAwayFromZero(*decimals_);
                out_.vatRates->append(RateVat{r.rate, vat});
                byRates += vat;
            }
            if (byRate_) {
                vatTotal = byRates;
                discountTotal = discountTotal.roundedHalfAwayFromZero(*decimals_);
            }
        }
        if (in_.netFigures && decimals_) netFigures();
        const Decimal net = subtotal - discountTotal;
        show(b.subtotal, net);
        show(b.discount, discountTotal);
        if (in_.specialTax) show(b.specialTax, specialTotal);
        else b.specialTax.clear();
        show(b.vat, vatTotal);
        show(b.taxBase, s_.vatOnSpecialTax ? net + specialTotal : net);
        const Decimal denominator = leadingSetting(s_.withholdingDenominator);
        std::optional<Decimal> withheld;
        if (decimals_ && !denominator.isZero()) {
            const Decimal shownVat = vatTotal.roundedHalfAwayFromZero(*decimals_);
            const Decimal numerator = leadingSetting(s_.withholdingNumerator);
            // Under today's sums the withheld share is rounded once and the collected VAT is the rest.
            if (byRate_) withheld = shareRounded(shownVat, numerator, denominator, *decimals_);
            const Decimal share = withheld ? *withheld : shownVat / denominator * numerator;
            show(b.withheldVat, share);
            show(b.collectedVat, shownVat - share);
        }
        // The boxes as shown make the grand total, at the display decimals (at two without the rates' sums).
        if (byRate_ && !withheld) withheld = shownBox(b.withheldVat);
        const Decimal grand = byRate_ ? net + vatTotal + shownBox(in_.expense) + (in_.specialTax ? specialTotal : Decimal())
                                      : box(b.subtotal) + box(b.vat) + box(in_.expense) + box(b.specialTax);
        if (in_.withholding) {
            show(b.toCollect, rounded(grand - (withheld ? *withheld : box(b.withheldVat))));
            show(b.grandTotal, rounded(grand));
            if (!in_.boxesOnly) b.words = amountWords(b.toCollect, s_);
        } else {
            b.toCollect.clear();
            show(b.grandTotal, rounded(grand));
            if (!in_.boxesOnly) b.words = amountWords(b.grandTotal, s_);
        }
        return out_;
    }

private:
    // Lines whose texts read at few decimals are summed exactly in whole units
    // (amounts at 10^-4, rates in hundredths), the same sums the decimal
    // backend makes, without it; any other line takes the backend.
    static constexpr int kAmountPlaces = 4;
    static constexpr qint64 kAmountBound = 10000000000000LL;  // 10^9 in units: no sum can overflow
    static constexpr qint64 kPercentBound = 100000;           // 1000 %
    struct WholeSums {
        __int128 amount = 0;    // 10^-4
        __int128 discount = 0;  // 10^-8
        __int128 special = 0;   // 10^-12
        __int128 vat = 0;       // 10^-16
    };
    struct Percent {
        Decimal value;
        std::optional<qint64> hundredths;
        QString key;  // its VAT row: one per value, a text that is no number by its text
    };
    // The VAT of the lines of one rate (a row of the printed page): whole units and the rest.
    struct RateSum {
        QString rate;        // as its first line writes it
        QString key;         // Percent::key
        __int128 whole = 0;  // 10^-16
        Decimal rest;
    };

    // The sum of a line's rate. Lines follow one another at few rates: the last one found is kept.
    RateSum& rateOf(const QString& text, const Percent& rate) {
        if (lastRate_ < rates_.size() && rates_[lastRate_].key == rate.key) return rates_[lastRate_];
        auto it = rateIndex_.constFind(rate.key);
        if (it == rateIndex_.constEnd()) {
            it = rateIndex_.insert(rate.key, rates_.size());
            rates_.push_back(RateSum{text, rate.key, 0, Decimal()});
        }
        lastRate_ = *it;
        return rates_[*it];
    }

    // Each line's net price, and its amount less its share of the discount
    // total: the discounts summed line by line and rounded as the total is, so
    // the lines add up to the subtotal shown.
    void netFigures() {
        const int d = *decimals_;
        Decimal cuts, cutsShown, nets, netsShown;
        out_.lineNetPrice.reserve(in_.lines.size());
        out_.lineNetAmount.reserve(in_.lines.size());
        for (const TotalsLine& line : in_.lines) {
            const Decimal a = amountOf(line);
            const Decimal p = line.discount ? percent(*line.discount).value : Decimal();
            const bool discounted = p > Decimal(0);
            Decimal net;
            if (byRate_) {
                if (discounted) cuts += a * p * kHundredth;
                const Decimal shown = cuts.roundedHalfAwayFromZero(d);
                net = a - (shown - cutsShown);
                cutsShown = shown;
            } else {
                nets += discounted ? a - a * p * kHundredth : a;
                const Decimal shown = nets.roundedHalfAwayFromZero(d);
                net = shown - netsShown;
                netsShown = shown;
            }
            out_.lineNetAmount << formatAmount(net, d, fmt_);
            const std::optional<Decimal> price = line.price.isEmpty() ? std::nullopt : readLeadingAmount(line.price, fmt_);
            out_.lineNetPrice << (price ? formatAmount(discounted ? *price - *price * p * kHundredth : *price, d, fmt_)
                                        : QString());
        }
    }

    // `units` rounded half away from zero to a multiple of 10^drop.
    static __int128 roundedUnits(__int128 units, int drop) {
        if (drop <= 0) return units;
        __int128 step = 1;
        for (int i = 0; i < drop; ++i) step *= 10;
        const __int128 magnitude = units < 0 ? -units : units;
        const __int128 rest = magnitude % step;
        const __int128 whole = magnitude - rest + (rest * 2 >= step ? step : 0);
        return units < 0 ? -whole : whole;
    }

    static std::optional<qint64> boundedUnits(const Decimal& v, int places, qint64 bound) {
        const std::optional<qint64> u = unitsOf(v, places);
        return u && *u < bound && *u > -bound ? u : std::nullopt;
    }

    // The line in whole units, as the backend loop below takes it; false when it cannot.
    bool addWhole(const TotalsLine& line, qint64 specialHundredths, WholeSums& sums) {
        std::optional<qint64> a =
            fmt_.decimal == u'.' && !byRate_ ? std::nullopt : readLeadingUnits(line.amount, fmt_, kAmountPlaces);
        if (a && byRate_) a = qint64(roundedUnits(*a, kAmountPlaces - *decimals_));
        if (!a) a = boundedUnits(amountOf(line), kAmountPlaces, kAmountBound);
        if (!a || *a >= kAmountBound || *a <= -kAmountBound) return false;
        const Percent p = line.discount ? percent(*line.discount) : Percent{Decimal(), 0};
        const Percent rate = percent(line.vatRate);
        if (!p.hundredths || !rate.hundredths) return false;
        const __int128 cut = *p.hundredths > 0 ? __int128(*a) * *p.hundredths : 0;  // 10^-8
        sums.discount += cut;
        const __int128 net = __int128(*a) * 10000 - cut;
        __int128 special = 0;  // 10^-12, rounded to the display decimals half away from zero
        if (specialHundredths) {
            special = roundedUnits(net * specialHundredths, 12 - *decimals_);
            sums.special += special;
        }
        const __int128 vat = (s_.vatOnSpecialTax ? net * 10000 + special : net * 10000) * *rate.hundredths;
        if (!in_.boxesOnly) out_.lineVat << unitsNumberText(vat, kAmountPlaces + 12, fmt_);
        sums.amount += *a;
        sums.vat += vat;
        if (rateRows_) rateOf(line.vatRate, rate).whole += vat;
        return true;
    }

    // Readings that runs on many invoices (a keystroke's, a rebuild's) repeat
    // are kept by their texts and separators, a bounded few.
    template <typename Value>
    struct Readings {
        QChar decimal, group;
        QHash<QString, Value> read;
        const Value* find(const QString& text, const NumberFormat& fmt) {
            if (decimal != fmt.decimal || group != fmt.group || read.size() > 4096) {
                read.clear();
                decimal = fmt.decimal;
                group = fmt.group;
            }
            const auto it = read.constFind(text);
            return it == read.constEnd() ? nullptr : &*it;
        }
    };

    static std::optional<int> displayDecimals(const InvoiceSettings& s) {
        static thread_local Readings<std::optional<int>> kept;
        if (const auto* d = kept.find(s.amountDecimals, s.format)) return *d;
        return *kept.read.insert(s.amountDecimals, s.displayDecimals());
    }

    std::optional<Decimal> setting(const QString& text) const {
        static thread_local Readings<std::optional<Decimal>> kept;
        if (const auto* v = kept.find(text, fmt_)) return *v;
        return *kept.read.insert(text, readAmount(text, fmt_));
    }
    Decimal leadingSetting(const QString& text) const {
        static thread_local Readings<Decimal> kept;
        if (const Decimal* v = kept.find(text, fmt_)) return *v;
        return *kept.read.insert(text, leadingDecimal(text));
    }

    // A discount or VAT rate by the locale's rules, 0 when it is no number.
    Percent percent(const QString& text) const {
        static thread_local Readings<Percent> kept;
        if (const Percent* p = kept.find(text, fmt_)) return *p;
        const std::optional<Decimal> read = readAmount(text, fmt_);
        const Decimal v = read.value_or(Decimal());
        return *kept.read.insert(
            text, Percent{v, boundedUnits(v, 2, kPercentBound), read ? v.toPlainShort() : QStringLiteral("\u0001") + text});
    }

    const TotalsInput& in_;
    const InvoiceSettings& s_;
    NumberFormat fmt_;
    std::optional<int> decimals_;
    bool byRate_;  // the sums of an invoice issued now (InvoiceSettings::vatRoundedByRate)
    bool rateRows_;  // the VAT of each rate is summed
    std::vector<RateSum> rates_;
    size_t lastRate_ = 0;
    QHash<QString, size_t> rateIndex_;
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

namespace {

// Each rule: its stored field, its member and the setting it stands for, a
// text or a switch.
struct RuleField {
    const char* field;
    std::optional<QString> InvoiceRules::*text;
    QString InvoiceSettings::*setting;
    std::optional<bool> InvoiceRules::*flag;
    bool InvoiceSettings::*switchSetting;
};
using R = InvoiceRules;
using S = InvoiceSettings;
const RuleField kRules[] = {
    {"kurus", &R::amountDecimals, &S::amountDecimals, nullptr, nullptr},
    {"yuvarla", nullptr, nullptr, &R::roundingEnabled, &S::roundingEnabled},
    {"yuvarlama_hanesi", &R::roundingDigits, &S::roundingDigits, nullptr, nullptr},
    {"ozelvergi_oran", &R::specialTaxRate, &S::specialTaxRate, nullptr, nullptr},
    {"otvlikdv", nullptr, nullptr, &R::vatOnSpecialTax, &S::vatOnSpecialTax},
    {"tevkifat_pay", &R::withholdingNumerator, &S::withholdingNumerator, nullptr, nullptr},
    {"tevkifat_payda", &R::withholdingDenominator, &S::withholdingDenominator, nullptr, nullptr},
    {"PARA_SEMBOLU", &R::currencySymbol, &S::currencySymbol, nullptr, nullptr},
    {"ONDALIK_PARA_SEMBOLU", &R::subunitSymbol, &S::subunitSymbol, nullptr, nullptr},
    {"kdv_oranda_yuvarla", nullptr, nullptr, &R::vatRoundedByRate, &S::vatRoundedByRate},
};

}  // namespace

const QStringList& invoiceRuleFields() {
    static const QStringList fields = [] {
        QStringList out;
        for (const RuleField& r : kRules) out << QLatin1String(r.field);
        return out;
    }();
    return fields;
}

bool wordsOnlyRule(int i) {
    const std::optional<QString> InvoiceRules::*member = kRules[i].text;
    return member == &R::currencySymbol || member == &R::subunitSymbol;
}

InvoiceRules storedRules(const std::function<QVariant(int)>& value) {
    InvoiceRules rules;
    int i = 0;
    for (const RuleField& r : kRules) {
        const QVariant v = value(i++);
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) continue;
        if (r.text) rules.*r.text = v.toString();
        else rules.*r.flag = v.toBool();
    }
    return rules;
}

QVariantList storedValues(const InvoiceRules& rules) {
    QVariantList out;
    for (const RuleField& r : kRules) {
        if (r.text) out << (rules.*r.text ? QVariant(*(rules.*r.text)) : QVariant());
        else out << (rules.*r.flag ? QVariant(*(rules.*r.flag)) : QVariant());
    }
    return out;
}

InvoiceRules rulesOf(const InvoiceSettings& settings) {
    InvoiceRules rules;
    for (const RuleField& r : kRules) {
        if (r.text) rules.*r.text = settings.*r.setting;
        else rules.*r.flag = settings.*r.switchSetting;
    }
    return rules;
}

InvoiceSettings issuedSettings(const InvoiceRules& rules, InvoiceSettings today) {
    const NumberFormat& fmt = today.format;
    for (const RuleField& r : kRules) {
        if (r.text) {
            const std::optional<QString>& held = rules.*r.text;
            // A rate that is no number stands for none (lines stored before the rate was kept).
            if (held && (r.text != &R::specialTaxRate || readAmount(*held, fmt))) today.*r.setting = *held;
        } else if (const std::optional<bool>& held = rules.*r.flag) {
            today.*r.switchSetting = *held;
        }
    }
    if (!rules.vatRoundedByRate) today.vatRoundedByRate = false;
    return today;
}

TotalsResult storedInvoiceTotals(const StoredTotalsHeader& header, QList<TotalsLine> lines,
                                 const InvoiceSettings& settings, bool boxesOnly, bool netFigures) {
    TotalsInput in;
    in.boxesOnly = boxesOnly;
    in.netFigures = netFigures;
    in.lines = std::move(lines);
    in.withholding = header.withholding;
    in.specialTax = header.specialTax;
    in.expense = header.expense;
    in.boxes.specialTax = header.specialTax ? header.specialTaxAmount : QString();
    return hesapla(in, issuedSettings(header.rules, settings));
}

InvoiceRules settledRules(const StoredTotalsHeader& header, const QList<TotalsLine>& lines,
                          const InvoiceSettings& settings, std::optional<TotalsResult>* totals) {
    InvoiceRules rules = header.rules;
    if (rules.vatRoundedByRate) return rules;
    rules.vatRoundedByRate = false;
    if (!header.issuedFigures) return rules;
    StoredTotalsHeader today = header;
    today.rules.vatRoundedByRate = true;
    TotalsResult todays = storedInvoiceTotals(today, lines, settings, true);
    const TotalsBoxes& b = todays.boxes;
    const NumberFormat& fmt = settings.format;
    const QString shown[3] = {b.subtotal, b.vat, header.withholding ? b.toCollect : b.grandTotal};
    for (int i = 0; i < 3; ++i) {
        if (readLeadingAmount(shown[i], fmt) != readLeadingAmount((*header.issuedFigures)[size_t(i)], fmt)) return rules;
    }
    rules.vatRoundedByRate = true;
    if (totals) *totals = std::move(todays);
    return rules;
}

TotalsResult withholdingSwitched(const TotalsInput& input, const InvoiceSettings& settings) {
    TotalsInput in = input;
    const Run run(in, settings);
    TotalsBoxes& b = in.boxes;
    const Decimal subtotal = run.box(b.subtotal), vat = run.box(b.vat);
    if (in.withholding) {
        run.show(b.toCollect, vat + subtotal - run.box(b.withheldVat));
        b.words = amountWords(b.toCollect, settings);
    } else {
        run.show(b.grandTotal, vat + subtotal);
        b.toCollect.clear();
        b.words = amountWords(b.grandTotal, settings);
    }
    return hesapla(in, settings);
}

TotalsResult specialTaxSwitched(const TotalsInput& input, const InvoiceSettings& settings) {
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
