#include "reports/invoice_report_totals.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::localeForm;

namespace {

// A row whose five amounts are the same stored text (Null: no value).
InvoiceSummaryRecord row(const Text& amount) {
    InvoiceSummaryRecord r;
    r.aratoplam = r.iskonto = r.kdv = r.ozelvergi = r.geneltoplam = amount;
    return r;
}

Text stored(const char* turkishForm) { return localeForm(turkishForm); }

}  // namespace

// Amounts are stored with the separators of the locale; each is read whole
// and added as its row shows it; the sum is shown at the amount decimals (half
// away from zero), grouped: rows issued at two decimals add up to what they
// show whatever the setting is now.
TEST(ReportTotals, ToplaAddsEveryAmountOfEveryRowWholeAndShowsTheSum) {
    struct Case {
        std::vector<Text> amounts;
        const char* decimals;
        const char* expected;  // Turkish form
    } cases[] = {
        {{stored("1.234,56"), stored("10,005"), stored("-5,00")}, "2", "1.239,57"},
        {{stored("1.234,56"), stored("10,005"), stored("-5,00")}, "3", "1.239,565"},
        {{stored("1,005"), stored("1,005"), stored("1,005")}, "3", "3,015"},
        {{stored("1,005"), stored("1,005"), stored("1,005")}, "2", "3,02"},
        {{stored("1,5"), stored("2,5"), stored("-0,5")}, "0", "4"},
        {{stored("1,5"), stored("2,5"), stored("-1,5")}, "0", "3"},
        // Invoices of 10,50 issued at two decimals, the setting at 0 since.
        {{stored("10,50"), stored("10,50")}, "0", "21"},
        {std::vector<Text>(100, stored("10,50")), "0", "1.050"},
        {std::vector<Text>(3, stored("0,333")), "2", "1,00"},
        {{}, "2", "0,00"},
        {{std::nullopt, std::nullopt}, "2", "0,00"},
        {{stored("12 TL"), stored("abc"), QString()}, "2", "12,00"},
        {{stored("-0,005"), stored("-1.000.000,50")}, "2", "-1.000.000,51"},
        {{stored("0,004"), stored("0,004"), stored("0,004")}, "2", "0,01"},
        {{stored("999.999.999.999,99"), stored("0,01")}, "0", "1.000.000.000.000"},
        // Sums beyond the range of whole hundredths, and amounts too long for it.
        {std::vector<Text>(10, stored("9.999.999.999.999.999,99")), "2", "99.999.999.999.999.999,90"},
        {{stored("123.456.789.012.345.678,905"), stored("-1,00")}, "2", "123.456.789.012.345.677,91"},
    };
    for (const Case& c : cases) {
        std::vector<InvoiceSummaryRecord> rows;
        for (const Text& a : c.amounts) rows.push_back(row(a));
        const auto texts = totalTexts(rows, QString::fromLatin1(c.decimals));
        ASSERT_TRUE(texts);
        const QString expected = localeForm(c.expected);
        for (const QString& t : {texts->aratoplam, texts->iskonto, texts->kdv, texts->ozelvergi, texts->geneltoplam})
            EXPECT_EQ(t, expected) << c.expected << " with " << c.decimals << " decimals";
    }
}

TEST(ReportTotals, EachFieldAddsIntoItsOwnTotal) {
    InvoiceSummaryRecord r;
    r.aratoplam = localeForm("1,00");
    r.iskonto = localeForm("2,00");
    r.kdv = localeForm("3,00");
    r.ozelvergi = std::nullopt;  // older rows have none
    r.geneltoplam = localeForm("5,00");
    const auto texts = totalTexts({r, r}, QStringLiteral("2"));
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->aratoplam, localeForm("2,00"));
    EXPECT_EQ(texts->iskonto, localeForm("4,00"));
    EXPECT_EQ(texts->kdv, localeForm("6,00"));
    EXPECT_EQ(texts->ozelvergi, localeForm("0,00"));
    EXPECT_EQ(texts->geneltoplam, localeForm("10,00"));
}

TEST(ReportTotals, AmountDecimalsThatAreNoNumberGiveNoTexts) {
    for (const char* d : {"", "iki", "-1"}) EXPECT_FALSE(totalTexts({row(QStringLiteral("1"))}, d)) << d;
}
