// The totals of an invoice issued now against an exact model in fractions:
// many seeded random invoices (every decimals setting 0-4, signed lines with
// discounts, amounts up to 10^13, every withholding fraction the settings
// take, special tax with and without VAT on it, expenses of more decimals than
// shown, rounding on and off), each figure the engine shows equal to the
// model's and every figure adding up with the figures shown beside it. Then a
// table of invoices that once parted from their own figures. Each line's net
// price and net amount (the printed net columns) against the model, the net
// amounts adding up to the subtotal; and the line amounts the wizard and the
// sales screen store for the same boxes, against the model at every decimals
// setting. Runs under tr_TR.UTF-8 and en_US.UTF-8.
#include "invoice/totals_engine.h"
#include "invoice/wizard.h"

#include "invoice_fixture.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace belgeon;
using belgeon::test::localeForm;
using belgeon::test::totalsLine;
using Q = boost::multiprecision::cpp_rational;
using Z = boost::multiprecision::cpp_int;

namespace {

Z pow10(int n) {
    Z p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// `q` to `places` decimals: ties away from zero, or to the even digit.
Q rounded(const Q& q, int places, bool tiesToEven = false) {
    const Q scaled = q * Q(pow10(places));
    const Z num = boost::multiprecision::numerator(scaled), den = boost::multiprecision::denominator(scaled);
    const Z mag = num < 0 ? Z(-num) : num;
    Z whole = mag / den;
    const Z twice = (mag % den) * 2;
    if (twice > den || (twice == den && (!tiesToEven || whole % 2 == 1))) whole += 1;
    return Q(num < 0 ? Z(-whole) : whole, pow10(places));
}

// "-123.45" as a fraction.
Q plainValue(const QString& plain) {
    QString digits = plain;
    const bool negative = digits.startsWith(u'-');
    if (negative) digits.remove(0, 1);
    const qsizetype point = digits.indexOf(u'.');
    const int places = point < 0 ? 0 : int(digits.size() - point - 1);
    digits.remove(u'.');
    while (digits.startsWith(u'0')) digits.remove(0, 1);  // a leading 0 would read as octal
    const Q v(Z(digits.isEmpty() ? std::string("0") : digits.toStdString()), pow10(places));
    return negative ? Q(-v) : v;
}

Q fraction(const Decimal& d) { return plainValue(d.toPlainShort()); }

// A box as the user reads it, which must show exactly `places` decimals.
Q shown(const QString& box, int places) {
    const std::optional<Decimal> v = readAmount(box);
    EXPECT_TRUE(v) << box.toStdString();
    const qsizetype mark = box.indexOf(NumberFormat::current().decimal);
    EXPECT_EQ(mark < 0 ? 0 : box.size() - mark - 1, places) << box.toStdString();
    return v ? fraction(*v) : Q(0);
}

// `units` × 10^-places as the program stores a number: no grouping, the locale's mark.
QString stored(const Z& units, int places) {
    const Z mag = units < 0 ? Z(-units) : units;
    std::string digits = mag.str();
    if (places > 0) {
        if (int(digits.size()) <= places) digits.insert(0, size_t(places + 1 - int(digits.size())), '0');
        digits.insert(digits.size() - size_t(places), 1, '.');
    }
    QString text = QString::fromStdString((units < 0 ? "-" : "") + digits);
    return text.replace(u'.', NumberFormat::current().decimal);
}

Q valueOf(const QString& storedText) {
    QString plain = storedText;
    return plainValue(plain.replace(NumberFormat::current().decimal, u'.'));
}

struct ModelLine {
    Q amount, discount, rate;  // discount in percent, none below 0
    std::optional<Q> price;    // its unit price, when it has one
};

// What the model says of an invoice issued now.
struct Model {
    Q subtotal, discount, specialTax, vat, taxBase, withheld, collected, grandTotal, toCollect;
    std::vector<std::pair<QString, Q>> rows;
    // Each line's net price, and its amount less the discount total's growth at it.
    std::vector<std::optional<Q>> netPrices;
    std::vector<Q> netAmounts;
};

struct Invoice {
    TotalsInput input;
    InvoiceSettings settings;
    std::vector<ModelLine> lines;
    int decimals = 2;
    Q specialRate, expense;
    int numerator = 1, denominator = 2;
    std::optional<int> roundingDigits;
};

Model model(const Invoice& inv) {
    const int d = inv.decimals;
    Model m;
    Q amounts, cuts, special;
    std::vector<std::pair<Q, Q>> byRate;  // rate value, VAT
    for (size_t i = 0; i < inv.lines.size(); ++i) {
        const ModelLine& l = inv.lines[i];
        const Q a = rounded(l.amount, d);
        amounts += a;
        const Q cut = l.discount > 0 ? a * l.discount / 100 : Q(0);
        m.netAmounts.push_back(a - (rounded(cuts + cut, d) - rounded(cuts, d)));
        m.netPrices.push_back(l.price ? std::optional<Q>(rounded(*l.price - *l.price * l.discount / 100, d)) : std::nullopt);
        cuts += cut;
        const Q net = a - cut;
        const Q s = inv.input.specialTax ? rounded(net * inv.specialRate / 100, d) : Q(0);
        special += s;
        const Q vat = (inv.settings.vatOnSpecialTax ? net + s : net) * l.rate / 100;
        auto it = std::find_if(byRate.begin(), byRate.end(), [&](const auto& r) { return r.first == l.rate; });
        if (it == byRate.end()) {
            byRate.emplace_back(l.rate, vat);
            m.rows.emplace_back(inv.input.lines[qsizetype(i)].vatRate, Q(0));
        } else {
            it->second += vat;
        }
    }
    for (size_t k = 0; k < byRate.size(); ++k) {
        m.rows[k].second = rounded(byRate[k].second, d);
        m.vat += m.rows[k].second;
    }
    m.discount = rounded(cuts, d);
    m.subtotal = amounts - m.discount;
    m.specialTax = special;
    m.taxBase = inv.settings.vatOnSpecialTax ? m.subtotal + special : m.subtotal;
    m.withheld = rounded(m.vat * inv.numerator / inv.denominator, d);
    m.collected = m.vat - m.withheld;
    const Q grand = m.subtotal + m.vat + rounded(inv.expense, d) + special;
    const auto roundedGrand = [&](const Q& v) {
        return rounded(inv.roundingDigits ? rounded(v, *inv.roundingDigits, true) : v, d);
    };
    m.grandTotal = roundedGrand(grand);
    m.toCollect = roundedGrand(grand - m.withheld);
    return m;
}

class Dice {
public:
    explicit Dice(unsigned seed) : rng_(seed) {}
    int below(int n) { return int(rng_() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }
    // A whole number below 10^digits.
    Z digits(int digits) {
        Z z = 0;
        for (int i = 0; i < digits; ++i) z = z * 10 + below(10);
        return z;
    }

private:
    std::mt19937 rng_;
};

Invoice randomInvoice(Dice& dice, int numerator, int denominator) {
    Invoice inv;
    inv.decimals = dice.below(5);
    inv.numerator = numerator;
    inv.denominator = denominator;
    InvoiceSettings& s = inv.settings;
    s.format = NumberFormat::current();
    s.amountDecimals = QString::number(inv.decimals);
    s.withholdingNumerator = QString::number(numerator);
    s.withholdingDenominator = QString::number(denominator);
    static const char* const kSpecialRates[] = {"10", "7,5", "0,5", "12,25", "15"};
    const char* special = kSpecialRates[dice.below(5)];
    s.specialTaxRate = localeForm(special);
    inv.specialRate = valueOf(s.specialTaxRate);
    s.vatOnSpecialTax = dice.chance(50);
    if (dice.chance(20)) {
        inv.roundingDigits = dice.below(5);
        s.roundingEnabled = true;
        s.roundingDigits = QString::number(*inv.roundingDigits);
    }
    TotalsInput& in = inv.input;
    in.netFigures = true;
    in.withholding = dice.chance(70);
    in.specialTax = dice.chance(50);
    if (dice.chance(70)) {
        const int places = dice.below(7);
        in.expense = stored(dice.digits(1 + dice.below(7 + places)), places);
        inv.expense = valueOf(in.expense);
    }
    static const char* const kRates[] = {"0", "1", "8", "10", "18", "20", "18,0", "18,00", "8,5", "1,25"};
    const int count = 1 + dice.below(6);
    for (int i = 0; i < count; ++i) {
        ModelLine l;
        const int places = dice.below(7);
        // Up to 10^13 whole, of 0 to 6 decimals; every fifth line a return.
        Z units = dice.digits(1 + dice.below(13 + places));
        if (dice.chance(20)) units = -units;
        TotalsLine t;
        t.amount = stored(units, places);
        l.amount = valueOf(t.amount);
        if (dice.chance(80)) {
            const int pricePlaces = dice.below(5);
            t.price = stored(dice.digits(1 + dice.below(8 + pricePlaces)), pricePlaces);
            l.price = valueOf(t.price);
        }
        t.vatRate = localeForm(kRates[dice.below(10)]);
        l.rate = valueOf(t.vatRate);
        const int kind = dice.below(10);
        if (kind < 3) {
            t.discount = std::nullopt;
        } else if (kind < 5) {
            t.discount = QStringLiteral("0");
        } else if (kind < 6) {
            t.discount = localeForm("-5");  // below 0: none
        } else {
            t.discount = stored(dice.below(10001), 2);
            l.discount = valueOf(*t.discount);
        }
        in.lines << t;
        inv.lines.push_back(l);
    }
    return inv;
}

// Every figure of the run against the model, and each against the figures shown beside it.
void expectExact(const Invoice& inv, const TotalsResult& r) {
    const Model m = model(inv);
    const int d = inv.decimals;
    const TotalsBoxes& b = r.boxes;
    const Q subtotal = shown(b.subtotal, d), discount = shown(b.discount, d), vat = shown(b.vat, d),
            withheld = shown(b.withheldVat, d), collected = shown(b.collectedVat, d), grand = shown(b.grandTotal, d);
    const Q special = inv.input.specialTax ? shown(b.specialTax, d) : Q(0);
    EXPECT_EQ(subtotal, m.subtotal) << b.subtotal.toStdString();
    EXPECT_EQ(discount, m.discount) << b.discount.toStdString();
    EXPECT_EQ(vat, m.vat) << b.vat.toStdString();
    EXPECT_EQ(special, m.specialTax) << b.specialTax.toStdString();
    EXPECT_EQ(shown(b.taxBase, d), m.taxBase) << b.taxBase.toStdString();
    EXPECT_EQ(withheld, m.withheld) << b.withheldVat.toStdString();
    EXPECT_EQ(collected, m.collected) << b.collectedVat.toStdString();
    EXPECT_EQ(grand, m.grandTotal) << b.grandTotal.toStdString();
    if (inv.input.withholding) EXPECT_EQ(shown(b.toCollect, d), m.toCollect) << b.toCollect.toStdString();
    ASSERT_TRUE(r.vatRates);
    ASSERT_EQ(r.vatRates->size(), qsizetype(m.rows.size()));
    Q rows;
    for (size_t k = 0; k < m.rows.size(); ++k) {
        const RateVat& row = (*r.vatRates)[qsizetype(k)];
        EXPECT_EQ(row.rate, m.rows[k].first);
        EXPECT_EQ(fraction(row.vat), m.rows[k].second) << row.vat.toPlainShort().toStdString();
        rows += rounded(fraction(row.vat), d);
    }
    // What a page and a screen show adds up.
    EXPECT_EQ(rows, vat) << "the VAT rows make the VAT total";
    EXPECT_EQ(collected, vat - withheld) << "collected VAT is the VAT total less the withheld";
    Q lines;
    for (const TotalsLine& l : inv.input.lines) lines += shown(formatAmount(readAmountOrZero(l.amount), d), d);
    EXPECT_EQ(subtotal, lines - discount) << "the subtotal is the shown line amounts less the discount";
    // The net columns: each line's figures as the model takes them, the net amounts adding up to the subtotal.
    EXPECT_EQ(r.lineNetAmount.size(), qsizetype(m.netAmounts.size()));
    EXPECT_EQ(r.lineNetPrice.size(), qsizetype(m.netPrices.size()));
    Q nets;
    for (qsizetype k = 0; k < r.lineNetAmount.size() && k < qsizetype(m.netAmounts.size()); ++k) {
        EXPECT_EQ(shown(r.lineNetAmount[k], d), m.netAmounts[size_t(k)]) << r.lineNetAmount[k].toStdString();
        nets += shown(r.lineNetAmount[k], d);
        const std::optional<Q>& price = m.netPrices[size_t(k)];
        if (price) EXPECT_EQ(shown(r.lineNetPrice[k], d), *price) << r.lineNetPrice[k].toStdString();
        else EXPECT_EQ(r.lineNetPrice[k], QString());
    }
    EXPECT_EQ(nets, subtotal) << "the net amounts add up to the subtotal";
    if (inv.roundingDigits) return;  // the rounding of the grand totals is a figure of its own
    const Q expense = shown(formatAmount(readAmountOrZero(inv.input.expense), d), d);
    EXPECT_EQ(grand, subtotal + vat + expense + special) << "the grand total adds the shown figures";
    if (inv.input.withholding)
        EXPECT_EQ(shown(b.toCollect, d), grand - withheld) << "the amount to collect is the grand total less the withheld";
}

}  // namespace

// One random invoice for every withholding fraction the settings take (1/1 to 99/99).
TEST(ExactTotals, RandomInvoicesAgreeWithTheModelInFractions) {
    Dice dice(20261214);
    for (int denominator = 1; denominator <= 99; ++denominator) {
        for (int numerator = 1; numerator <= denominator; ++numerator) {
            const Invoice inv = randomInvoice(dice, numerator, denominator);
            SCOPED_TRACE(QStringLiteral("withholding %1/%2, decimals %3, first line %4")
                             .arg(numerator)
                             .arg(denominator)
                             .arg(inv.decimals)
                             .arg(inv.input.lines.front().amount)
                             .toStdString());
            expectExact(inv, hesapla(inv.input, inv.settings));
            if (HasFailure()) return;  // one invoice's story is enough to read
        }
    }
}

// Invoices whose shown figures once parted (Turkish forms).
TEST(ExactTotals, FiguresThatOnceDidNotAddUp) {
    struct Case {
        const char* name;
        const char* decimals;
        const char *numerator, *denominator;
        QList<TotalsLine> lines;
        const char* expense;
        const char *vat, *withheld, *collected, *grandTotal, *toCollect;
        QStringList rows;
        const char* lastRate = nullptr;  // the last line's rate, written another way
    };
    const std::vector<Case> cases = {
        {"withholding 5/10 of 100,05", "2", "5", "10", {totalsLine("100,05", "18")}, "", "18,01", "9,01", "9,00",
         "118,06", "109,05", {"18,01"}},
        {"withholding 3/10 of 517,55", "2", "3", "10", {totalsLine("2875,28", "18")}, "", "517,55", "155,27", "362,28",
         "3.392,83", "3.237,56", {"517,55"}},
        {"withholding 3/10 of a return", "2", "3", "10", {totalsLine("-65,28", "18")}, "", "-11,75", "-3,53", "-8,22",
         "-77,03", "-73,50", {"-11,75"}},
        {"three decimals, withholding 1/2", "3", "1", "2", {totalsLine("1,005", "18"), totalsLine("2,333", "18")}, "",
         "0,601", "0,301", "0,300", "3,939", "3,638", {"0,601"}},
        {"an expense of more decimals at three", "3", "1", "2", {totalsLine("1,005", "0")}, "1,2345", "0,000", "0,000",
         "0,000", "2,240", "2,240", {"0,000"}},
        {"an expense of three decimals at one", "1", "1", "2", {totalsLine("10", "0")}, "2,249", "0,0", "0,0", "0,0",
         "12,2", "12,2", {"0,0"}},
        {"a large amount less 33,33 %", "2", "1", "2", {totalsLine("94340826828,70", "18", "33,33")}, "",
         "11.321.465.264,40", "5.660.732.632,20", "5.660.732.632,20", "74.218.494.511,09", "68.557.761.878,89",
         {"11.321.465.264,40"}},
        {"one rate written two ways", "2", "1", "2", {totalsLine("0,03", "18"), totalsLine("0,03", "18")}, "", "0,01",
         "0,01", "0,00", "0,07", "0,06", {"0,01"}, "18,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceSettings s;
        s.format = NumberFormat::current();
        s.amountDecimals = c.decimals;
        s.withholdingNumerator = c.numerator;
        s.withholdingDenominator = c.denominator;
        TotalsInput in;
        in.lines = c.lines;
        if (c.lastRate) in.lines.back().vatRate = localeForm(c.lastRate);
        in.withholding = true;
        in.expense = localeForm(c.expense);
        const TotalsResult r = hesapla(in, s);
        EXPECT_EQ(r.boxes.vat, localeForm(c.vat));
        EXPECT_EQ(r.boxes.withheldVat, localeForm(c.withheld));
        EXPECT_EQ(r.boxes.collectedVat, localeForm(c.collected));
        EXPECT_EQ(r.boxes.grandTotal, localeForm(c.grandTotal));
        EXPECT_EQ(r.boxes.toCollect, localeForm(c.toCollect));
        ASSERT_TRUE(r.vatRates);
        QStringList rows;
        for (const RateVat& row : *r.vatRates) rows << formatAmount(row.vat, *s.displayDecimals());
        QStringList wanted;
        for (const QString& row : c.rows) wanted << localeForm(row.toUtf8().constData());
        EXPECT_EQ(rows, wanted);
    }
}

// The line amounts of the wizard and of the sales screen, typed with the same
// boxes (prices with VAT or without, at every decimals setting): each the
// model's quantity times price at the shown decimals, the price less its VAT
// first at those decimals, and the invoice of those lines the same through
// either door.
TEST(ExactTotals, TheWizardsLinesAreTheSalesScreensAtEveryDecimals) {
    Dice dice(20261215);
    for (int round = 0; round < 300; ++round) {
        const int d = dice.below(5);
        InvoiceSettings s;
        s.format = NumberFormat::current();
        s.amountDecimals = QString::number(d);
        const bool inclusive = dice.chance(40);
        static const char* const kRates[] = {"0", "1", "8", "18", "20"};
        const QString rate = QString::fromLatin1(kRates[dice.below(5)]);
        const int quantityPlaces = dice.below(3), pricePlaces = dice.below(5);
        const QString quantity = stored(1 + dice.digits(1 + dice.below(3)), quantityPlaces);
        const QString price = stored(dice.digits(1 + dice.below(6 + pricePlaces)), pricePlaces);
        SCOPED_TRACE(QStringLiteral("%1 x %2 at %3 %%, %4 decimals%5")
                         .arg(quantity, price, rate)
                         .arg(d)
                         .arg(inclusive ? ", price with VAT" : "")
                         .toStdString());
        const WizardLinePlan wizard =
            planWizardLine({"P1", "Ürün", quantity, "Adet", rate, price}, {"5", "Müşteri", "A", inclusive}, s);
        ASSERT_FALSE(wizard.refusal) << wizard.refusal->message.toStdString();
        LineStrip strip;
        strip.productName = QStringLiteral("Ürün");
        strip.quantity = quantity;
        strip.vatRate = rate;
        strip.price = price;
        const LinePlan sales = planLine(strip, {"A", "5", "Müşteri", inclusive, PricedBy::UnitPrice}, s,
                                        [](const QString&) { return std::nullopt; }, [](const QString&) { return Reply::No; });
        ASSERT_FALSE(sales.refusal) << sales.refusal->message.toStdString();
        ASSERT_TRUE(sales.newLine);
        Q unit = valueOf(price);
        if (inclusive) unit = rounded(unit / (1 + valueOf(rate) / 100), d);
        const Q amount = rounded(valueOf(quantity) * unit, d);
        EXPECT_EQ(shown(str(wizard.line.tutar), d), amount) << str(wizard.line.tutar).toStdString();
        EXPECT_EQ(str(wizard.line.tutar), str(sales.newLine->tutar));
        EXPECT_EQ(str(wizard.line.br_fiyat), str(sales.newLine->br_fiyat));
        TotalsInput byWizard, bySales;
        byWizard.lines << TotalsLine{str(wizard.line.tutar), str(wizard.line.VERGI_ORANI), str(wizard.line.iskonto)};
        bySales.lines << TotalsLine{str(sales.newLine->tutar), str(sales.newLine->VERGI_ORANI), str(sales.newLine->iskonto)};
        EXPECT_EQ(hesapla(byWizard, s).boxes, hesapla(bySales, s).boxes);
        if (HasFailure()) return;
    }
}
