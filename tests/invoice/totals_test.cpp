#include "invoice/totals_engine.h"

#include "invoice_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace belgeon;
using belgeon::test::decimalCommaLocale;
using belgeon::test::localeForm;
using belgeon::test::totalsLine;

namespace {

InvoiceSettings baseSettings() {
    InvoiceSettings s;
    s.amountDecimals = "2";
    s.roundingDigits = "0";
    s.specialTaxRate = "10";
    s.withholdingNumerator = "1";
    s.withholdingDenominator = "2";
    s.currencySymbol = "TL";
    s.subunitSymbol = "Kr";
    s.format = NumberFormat::current();
    return s;
}


// Boxes the runs must not touch carry this text.
const QString kUntouched = "x";
TotalsBoxes untouched() {
    TotalsBoxes b;
    b.subtotal = b.discount = b.specialTax = b.vat = b.withheldVat = b.collectedVat = b.grandTotal = b.toCollect =
        b.words = kUntouched;
    return b;
}

// Two lines, special tax with VAT on it, withholding 1/2, expenses 5.
TotalsInput example() {
    TotalsInput in;
    in.lines = {totalsLine("100,00", "18", "10"), totalsLine("50,00", "8")};
    in.withholding = true;
    in.specialTax = true;
    in.expense = "5";
    in.boxes = untouched();
    return in;
}

}  // namespace

TEST(Totals, BoxesOfSmallInvoicesAsATable) {
    struct Case {
        const char* name;
        TotalsInput input;
        InvoiceSettings settings;
        std::vector<std::pair<QString TotalsBoxes::*, const char*>> expected;
    };
    InvoiceSettings vatOnSpecial = baseSettings();
    vatOnSpecial.vatOnSpecialTax = true;
    InvoiceSettings roundedR0 = vatOnSpecial;
    roundedR0.roundingEnabled = true;
    InvoiceSettings noRound = baseSettings();
    InvoiceSettings rounding = baseSettings();
    rounding.roundingEnabled = true;
    InvoiceSettings threeDecimals = baseSettings();
    threeDecimals.amountDecimals = "3";
    InvoiceSettings threeDecimalsBefore = threeDecimals;
    threeDecimalsBefore.vatRoundedByRate = false;
    auto single = [](const char* amount, const char* expense = "") {
        TotalsInput in;
        in.lines = {totalsLine(amount, "0")};
        in.expense = localeForm(expense);
        in.boxes = untouched();
        return in;
    };
    auto lines = [](QList<TotalsLine> lines) {
        TotalsInput in;
        in.lines = std::move(lines);
        in.boxes = untouched();
        return in;
    };
    using B = TotalsBoxes;
    const std::vector<Case> cases = {
        {"example", example(), vatOnSpecial,
         {{&B::subtotal, "140,00"}, {&B::discount, "10,00"}, {&B::specialTax, "14,00"}, {&B::vat, "22,22"},
          {&B::withheldVat, "11,11"}, {&B::collectedVat, "11,11"}, {&B::grandTotal, "181,22"},
          {&B::toCollect, "170,11"}, {&B::taxBase, "154,00"}}},
        // The tax base is what the VAT was taken on: the subtotal after the
        // discounts, with the special tax only where the VAT is taken on it.
        {"special tax not under VAT", example(), noRound,
         {{&B::subtotal, "140,00"}, {&B::specialTax, "14,00"}, {&B::vat, "20,20"}, {&B::taxBase, "140,00"}}},
        {"a base of 1.000,00 after 100,00 off", lines({totalsLine("500", "18", "20"), totalsLine("600", "18")}),
         noRound,
         {{&B::subtotal, "1.000,00"}, {&B::discount, "100,00"}, {&B::vat, "180,00"}, {&B::taxBase, "1.000,00"},
          {&B::grandTotal, "1.180,00"}}},
        {"a base of 4.215,50 after 90,00 off", lines({totalsLine("900", "8", "10"), totalsLine("3.405,50", "8")}),
         noRound,
         {{&B::subtotal, "4.215,50"}, {&B::discount, "90,00"}, {&B::vat, "337,24"}, {&B::taxBase, "4.215,50"},
          {&B::grandTotal, "4.552,74"}}},
        // A return's discount comes off as a sale's: -3 x 33,33 less 12,5 % at 18, 1 x 50 at 8.
        {"a return with a discount", lines({totalsLine("-99,99", "18", "12,5"), totalsLine("50", "8")}), noRound,
         {{&B::subtotal, "-37,49"}, {&B::discount, "-12,50"}, {&B::vat, "-11,75"}, {&B::taxBase, "-37,49"},
          {&B::grandTotal, "-49,24"}}},
        {"example rounded to R = 0", example(), roundedR0,
         {{&TotalsBoxes::grandTotal, "181,00"}, {&TotalsBoxes::toCollect, "170,00"}}},
        {"160.5 to the even digit", single("160,50"), rounding, {{&TotalsBoxes::grandTotal, "160,00"}}},
        {"161.5 to the even digit", single("161,50"), rounding, {{&TotalsBoxes::grandTotal, "162,00"}}},
        {"D = 3, summed as before: the boxes at two decimals", single("10,125"), threeDecimalsBefore,
         {{&TotalsBoxes::grandTotal, "10,130"}}},
        {"D = 3 sums the boxes as shown", lines({totalsLine("10,1", "5")}), threeDecimals,
         {{&B::subtotal, "10,100"}, {&B::vat, "0,505"}, {&B::grandTotal, "10,605"}}},
        {"expense with a point counts as grouped", single("100", "12.5"), noRound,
         {{&TotalsBoxes::grandTotal, "225,00"}}},
        {"expense with a comma counts its decimals", single("100", "12,5"), noRound,
         {{&TotalsBoxes::grandTotal, "112,50"}}},
        {"expense that is no number counts 0", single("100", "yok"), noRound, {{&TotalsBoxes::grandTotal, "100,00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TotalsResult r = hesapla(c.input, c.settings);
        for (const auto& [box, text] : c.expected) EXPECT_EQ(r.boxes.*box, localeForm(text));
    }
    const TotalsResult r = hesapla(example(), vatOnSpecial);
    EXPECT_EQ(r.lineVat, (QStringList{localeForm("17,82"), localeForm("4,4")}));
    EXPECT_EQ(r.boxes.words, amountWords(r.boxes.toCollect, vatOnSpecial));  // words of the amount to collect
    EXPECT_FALSE(r.boxes.words.isEmpty());
    EXPECT_TRUE(r.withholdingShown);
    EXPECT_TRUE(r.specialTaxShown);
    EXPECT_EQ(r.gridDecimals, 2);
}

// A line's amount is read whole under either decimal mark; an invoice issued
// before keeps the reading it was issued with: two decimals under a point.
TEST(Totals, LineAmountsUnderEachLocale) {
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "issued before" : "issued now");
        InvoiceSettings s = baseSettings();
        s.amountDecimals = "3";
        s.vatRoundedByRate = !before;
        TotalsInput in;
        in.lines = {totalsLine("10,125", "100"), totalsLine("1,005", "0")};
        in.boxes = untouched();
        const TotalsResult r = hesapla(in, s);
        const bool twoDecimals = before && !decimalCommaLocale();
        EXPECT_EQ(r.boxes.subtotal, localeForm(twoDecimals ? "11,140" : "11,130"));
        EXPECT_EQ(r.boxes.vat, localeForm(twoDecimals ? "10,130" : "10,125"));
    }
}

TEST(Totals, DiscountAndRateReadings) {
    TotalsInput in;
    in.lines = {totalsLine("100", "10", std::nullopt), totalsLine("100", "10", "2,5"), totalsLine("100", "yok", "abc"),
                totalsLine("100", "10", "-10")};
    in.boxes = untouched();
    const TotalsResult r = hesapla(in, baseSettings());
    // Null, a text that is no number and a negative discount give no discount
    // (the VAT too is on the whole amount); 2,5 takes 2.5 %.
    EXPECT_EQ(r.boxes.discount, localeForm("2,50"));
    EXPECT_EQ(r.lineVat, (QStringList{"10", localeForm("9,75"), "0", "10"}));
    EXPECT_EQ(r.boxes.subtotal, localeForm("397,50"));
    EXPECT_EQ(r.boxes.taxBase, localeForm("397,50"));
}

TEST(Totals, NoLineKeepsTheOtherBoxes) {
    TotalsInput in = example();
    in.lines.clear();
    const TotalsResult r = hesapla(in, baseSettings());
    EXPECT_EQ(r.boxes.subtotal, "0");
    EXPECT_EQ(r.boxes.discount, "0");
    EXPECT_EQ(r.boxes.vat, "0");
    EXPECT_EQ(r.boxes.grandTotal, "0");
    for (const QString& kept : {r.boxes.withheldVat, r.boxes.collectedVat, r.boxes.specialTax})
        EXPECT_EQ(kept, kUntouched);
    // No lines, nothing to collect: "0" under withholding, no amount at all without it.
    EXPECT_EQ(r.boxes.toCollect, in.withholding ? QStringLiteral("0") : QString());
    in.withholding = !in.withholding;
    EXPECT_EQ(hesapla(in, baseSettings()).boxes.toCollect, in.withholding ? QStringLiteral("0") : QString());
    EXPECT_EQ(r.boxes.words, "");  // follows the grand total, "0" in words
    EXPECT_TRUE(r.lineVat.isEmpty());
}

// Settings that do not read leave the boxes their step would write.
TEST(Totals, BadSettingsLeaveTheirBoxes) {
    InvoiceSettings badDecimals = baseSettings();
    badDecimals.amountDecimals = "iki";
    TotalsResult r = hesapla(example(), badDecimals);
    EXPECT_EQ(r.boxes.subtotal, kUntouched);
    EXPECT_EQ(r.boxes.grandTotal, kUntouched);
    EXPECT_EQ(r.lineVat.size(), 2);  // the lines still get their VAT
    EXPECT_FALSE(r.gridDecimals);

    InvoiceSettings zeroDenominator = baseSettings();
    zeroDenominator.withholdingDenominator = "";
    TotalsInput in = example();
    in.boxes.withheldVat = localeForm("1,00");
    r = hesapla(in, zeroDenominator);
    EXPECT_EQ(r.boxes.withheldVat, localeForm("1,00"));
    EXPECT_EQ(r.boxes.collectedVat, kUntouched);
    EXPECT_EQ(r.boxes.toCollect, localeForm("178,20"));  // 140 + 20.20 + 5 + 14 - 1, VAT not on the special tax
    EXPECT_EQ(r.boxes.vat, localeForm("20,20"));

    InvoiceSettings badRate = baseSettings();
    badRate.specialTaxRate = "on";
    r = hesapla(example(), badRate);
    EXPECT_EQ(r.boxes.specialTax, localeForm("0,00"));

    InvoiceSettings badDigits = baseSettings();
    badDigits.roundingEnabled = true;
    badDigits.roundingDigits = "-1";
    r = hesapla(example(), badDigits);
    EXPECT_EQ(r.boxes.grandTotal, kUntouched);
    EXPECT_EQ(r.boxes.vat, localeForm("20,20"));
}

// Each switch and the expense box, by what it does to the boxes.
TEST(Totals, SwitchHandlers) {
    const InvoiceSettings s = baseSettings();
    using Handler = TotalsResult (*)(const TotalsInput&, const InvoiceSettings&);
    struct Case {
        const char* name;
        Handler handler;
        TotalsInput input;
        bool withholdingShown, specialTaxShown;
        std::vector<std::pair<QString TotalsBoxes::*, const char*>> expected;
        QString TotalsBoxes::*words;  // the box the words follow
    };
    auto with = [](bool withholding, bool specialTax, const char* expense = "5", bool lines = true) {
        TotalsInput in = example();
        in.withholding = withholding;
        in.specialTax = specialTax;
        in.expense = localeForm(expense);
        in.boxes.toCollect = localeForm("1,00");
        if (!lines) {
            in.lines.clear();
            in.boxes.subtotal = localeForm("100,00");
            in.boxes.vat = localeForm("18,00");
            in.boxes.withheldVat = localeForm("9,00");
        }
        return in;
    };
    using B = TotalsBoxes;
    const std::vector<Case> cases = {
        // Withholding off: the words follow the grand total, there is no amount to collect (its
        // box empties), the withheld VAT is still computed while hidden.
        {"withholding off", &withholdingSwitched, with(false, true), false, true,
         {{&B::grandTotal, "179,20"}, {&B::toCollect, ""}, {&B::withheldVat, "10,10"}}, &B::grandTotal},
        {"expense without withholding", &expenseChanged, with(false, true, "15"), false, true,
         {{&B::grandTotal, "189,20"}, {&B::toCollect, ""}}, &B::grandTotal},
        {"withholding on", &withholdingSwitched, with(true, true), true, true,
         {{&B::grandTotal, "179,20"}, {&B::toCollect, "169,10"}, {&B::withheldVat, "10,10"}}, &B::toCollect},
        // Ticked without lines: the grand total shows "0", and so does the amount to collect.
        {"withholding on, no lines", &withholdingSwitched, with(true, true, "5", false), true, true,
         {{&B::grandTotal, "0"}, {&B::toCollect, "0"}}, &B::grandTotal},
        // Special tax off: its box empties and it leaves the grand total.
        {"special tax off", &specialTaxSwitched, with(false, false), false, false,
         {{&B::specialTax, ""}, {&B::grandTotal, "165,20"}}, &B::grandTotal},
        {"special tax on", &specialTaxSwitched, with(false, true), false, true,
         {{&B::specialTax, "14,00"}, {&B::grandTotal, "179,20"}}, &B::grandTotal},
        {"special tax on, no lines", &specialTaxSwitched, with(false, true, "5", false), false, true,
         {{&B::specialTax, "0,00"}}, &B::grandTotal},
        {"special tax off, no lines", &specialTaxSwitched, with(false, false, "5", false), false, false,
         {{&B::specialTax, ""}}, &B::grandTotal},
        // Every change of the expense box moves the grand total; a text that is no number counts 0.
        {"expense 15", &expenseChanged, with(false, true, "15"), false, true, {{&B::grandTotal, "189,20"}},
         &B::grandTotal},
        {"expense abc", &expenseChanged, with(false, true, "abc"), false, true, {{&B::grandTotal, "174,20"}},
         &B::grandTotal},
        {"expense under withholding", &expenseChanged, with(true, true, "15"), true, true,
         {{&B::grandTotal, "189,20"}, {&B::toCollect, "179,10"}}, &B::toCollect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TotalsResult r = c.handler(c.input, s);
        EXPECT_EQ(r.withholdingShown, c.withholdingShown);
        EXPECT_EQ(r.specialTaxShown, c.specialTaxShown);
        for (const auto& [box, text] : c.expected) EXPECT_EQ(r.boxes.*box, localeForm(text));
        EXPECT_EQ(r.boxes.words, amountWords(r.boxes.*(c.words), s));
    }
}

// Lines of few decimals are summed in whole units, others by the decimal
// backend: each case mixes them, at the ties of the special tax's rounding,
// with negative amounts, a VAT text of seven decimals and an amount past what
// the units hold; by the sums of an invoice issued now and of one issued before.
TEST(Totals, WholeUnitAndBackendLinesSumAlike) {
    struct Case {
        const char* name;
        QList<TotalsLine> lines;
        bool vatOnSpecial;
        const char* decimals;
        const char *subtotal, *discount, *specialTax, *vat;
        QStringList lineVat;
        const char* taxBase = nullptr;  // nothing: the subtotal
        bool before = true;             // the sums of an invoice issued before
    };
    const std::vector<Case> cases = {
        {"ties of the special tax", {totalsLine("0,05", "18"), totalsLine("-0,05", "8"), totalsLine("0,15", "18", "50")},
         false, "2", "0,08", "0,08", "0,01", "0,02", {"0,009", "-0,004", "0,0135"}},
        {"VAT on the special tax, no decimals", {totalsLine("12,35", "18", "10"), totalsLine("7,45", "1", "2,5")}, true,
         "0", "18", "1", "2", "2", {"2,1807", "0,0826375"}, "20"},
        {"an amount past the units", {totalsLine("12345678901234,5", "18"), totalsLine("2,5", "8", "10")}, false, "2",
         "12.345.678.901.236,75", "0,25", "1.234.567.890.123,68", "2.222.222.202.222,39", {"2222222202222,21", "0,18"}},
        // Returns with discounts on both paths: each discount comes off.
        {"returns with discounts",
         {totalsLine("-99,99", "18", "12,5"), totalsLine("50", "8"), totalsLine("-12345678901234,5", "18", "10")},
         false, "2", "-11.111.111.011.148,54", "-1.234.567.890.135,95", "-1.111.111.101.114,86",
         "-1.999.999.982.011,74", {"-15,748425", "4", "-1999999981999,99"}},
        // Issued now: the line amounts as shown, the discount total rounded before it comes off.
        {"ties of the special tax, now",
         {totalsLine("0,05", "18"), totalsLine("-0,05", "8"), totalsLine("0,15", "18", "50")}, false, "2", "0,07",
         "0,08", "0,01", "0,02", {"0,009", "-0,004", "0,0135"}, nullptr, false},
        {"VAT on the special tax, no decimals, now", {totalsLine("12,35", "18", "10"), totalsLine("7,45", "1", "2,5")},
         true, "0", "18", "1", "2", "2", {"2,124", "0,07825"}, "20", false},
        {"an amount past the units, now", {totalsLine("12345678901234,5", "18"), totalsLine("2,5", "8", "10")}, false,
         "2", "12.345.678.901.236,75", "0,25", "1.234.567.890.123,68", "2.222.222.202.222,39",
         {"2222222202222,21", "0,18"}, nullptr, false},
        {"returns with discounts, now",
         {totalsLine("-99,99", "18", "12,5"), totalsLine("50", "8"), totalsLine("-12345678901234,5", "18", "10")},
         false, "2", "-11.111.111.011.148,54", "-1.234.567.890.135,95", "-1.111.111.101.114,86",
         "-1.999.999.982.011,74", {"-15,748425", "4", "-1999999981999,99"}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceSettings s = baseSettings();
        s.vatOnSpecialTax = c.vatOnSpecial;
        s.amountDecimals = c.decimals;
        s.vatRoundedByRate = !c.before;
        TotalsInput in = example();
        in.lines = c.lines;
        const TotalsResult r = hesapla(in, s);
        EXPECT_EQ(r.boxes.subtotal, localeForm(c.subtotal));
        EXPECT_EQ(r.boxes.discount, localeForm(c.discount));
        EXPECT_EQ(r.boxes.specialTax, localeForm(c.specialTax));
        EXPECT_EQ(r.boxes.vat, localeForm(c.vat));
        EXPECT_EQ(r.boxes.taxBase, localeForm(c.taxBase ? c.taxBase : c.subtotal));
        QStringList lineVat;
        for (const QString& v : c.lineVat) lineVat << localeForm(v.toUtf8().constData());
        EXPECT_EQ(r.lineVat, lineVat);
    }
}

// The figures of a page add up: each rate's VAT (the stored lines' VAT by
// their rate text, rounded once, as the page's VAT rows take it) sums to the
// VAT total; the line amounts as shown less the discount total make the
// subtotal; subtotal, VAT, special tax and expenses make the grand total. An
// invoice of water at 1 % and two goods at 20 % with discounts whose amounts
// hold more decimals than they show, and a return with special tax and
// withholding, each on both summing paths: a special-tax rate of more decimals
// than the whole units hold takes every line to the decimal backend. Without
// the marker an invoice issued before keeps the figures it was issued with.
TEST(Totals, PrintedFiguresAddUp) {
    struct Case {
        const char* name;
        QList<TotalsLine> lines;
        bool withholding;
        bool rounded;  // the sums of an invoice issued now
        QStringList rows;  // the VAT of each rate, ascending
        const char *subtotal, *discount, *vat, *specialTax, *grandTotal, *toCollect;
    };
    const QList<TotalsLine> invoice19 = {totalsLine("385,0049", "1", "10"), totalsLine("87,0001", "20"),
                                         totalsLine("1375,0001", "20", "2,5")};
    const QList<TotalsLine> aReturn = {totalsLine("21,49", "1"), totalsLine("108,99", "10", "10,04"),
                                       totalsLine("-174,15", "20")};
    const std::vector<Case> cases = {
        {"invoice 19", invoice19, false, true, {"3,47", "285,53"}, "1.774,12", "72,88", "289,00", "177,41",
         "2.240,53", nullptr},
        {"invoice 19 issued before", invoice19, false, false, {"3,47", "285,53"}, "1.774,13", "72,88", "288,99",
         "177,41", "2.240,53", nullptr},
        {"a return", aReturn, true, true, {"0,21", "9,80", "-34,83"}, "-54,61", "10,94", "-24,82", "-5,47", "-84,90",
         "-72,49"},
        {"a return issued before", aReturn, true, false, {"0,21", "9,80", "-34,83"}, "-54,61", "10,94", "-24,81",
         "-5,47", "-84,89", "-72,48"},
    };
    for (const Case& c : cases) {
        for (const char* specialRate : {"10", "10,0000001"}) {
            SCOPED_TRACE(std::string(c.name) + ", special tax at " + specialRate);
            InvoiceSettings s = baseSettings();
            s.specialTaxRate = localeForm(specialRate);
            s.vatRoundedByRate = c.rounded;
            TotalsInput in;
            in.lines = c.lines;
            in.specialTax = true;
            in.withholding = c.withholding;
            in.boxes = untouched();
            const TotalsResult r = hesapla(in, s);
            const TotalsBoxes& b = r.boxes;
            EXPECT_EQ(b.subtotal, localeForm(c.subtotal));
            EXPECT_EQ(b.discount, localeForm(c.discount));
            EXPECT_EQ(b.vat, localeForm(c.vat));
            EXPECT_EQ(b.specialTax, localeForm(c.specialTax));
            EXPECT_EQ(b.grandTotal, localeForm(c.grandTotal));
            if (c.toCollect) EXPECT_EQ(b.toCollect, localeForm(c.toCollect));
            // The rows as the page takes them from the lines' VAT.
            ASSERT_EQ(r.lineVat.size(), c.lines.size());
            std::map<Decimal, Decimal> byRate;
            for (int i = 0; i < c.lines.size(); ++i)
                byRate[readAmountOrZero(c.lines[i].vatRate)] += readAmountOrZero(r.lineVat[i]);
            QStringList rows;
            Decimal rowSum, lineSum;
            for (const auto& [rate, vat] : byRate) {
                rows << formatAmount(vat, 2);
                rowSum += vat.roundedHalfAwayFromZero(2);
            }
            QStringList wanted;
            for (const QString& row : c.rows) wanted << localeForm(row.toUtf8().constData());
            EXPECT_EQ(rows, wanted);
            for (const TotalsLine& l : c.lines) lineSum += readAmountOrZero(l.amount).roundedHalfAwayFromZero(2);
            const auto shown = [](const QString& box) { return readAmountOrZero(box); };
            if (!c.rounded) {
                EXPECT_NE(rowSum, shown(b.vat)) << "the rows of before part from their total";
                continue;
            }
            EXPECT_EQ(rowSum, shown(b.vat)) << "the rows make the VAT total";
            EXPECT_EQ(lineSum - shown(b.discount), shown(b.subtotal)) << "the lines less the discount";
            EXPECT_EQ(shown(b.subtotal) + shown(b.vat) + shown(b.specialTax), shown(b.grandTotal));
            if (c.withholding) EXPECT_EQ(shown(b.grandTotal) - shown(b.withheldVat), shown(b.toCollect));
        }
    }
}
