#include "invoice/invoice_screen.h"
#include "invoice/number_readings.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace belgeon;
using belgeon::test::localeForm;

namespace {

Decimal dec(const char* plain) { return *Decimal::fromPlain(QString::fromLatin1(plain)); }
NumberFormat fmt() { return NumberFormat::current(); }

}  // namespace

// The readings of stored and shown texts, on the texts that tell them apart,
// written as the locale writes them where the reading follows the locale.
TEST(Readings, EachReadingByItsRule) {
    // comma: either mark as the decimal point, never both.
    EXPECT_EQ(commaReading("12.5"), dec("12.5"));
    EXPECT_EQ(commaReading("12,5"), dec("12.5"));
    EXPECT_EQ(commaReading(" 100 "), dec("100"));
    EXPECT_FALSE(commaReading("1.234,5"));
    EXPECT_FALSE(commaReading("abc"));
    EXPECT_FALSE(commaReading(""));
    // two-decimal normal form: no grouping, half away from zero; no number stays.
    EXPECT_EQ(twoDecimalNormalForm(localeForm("1.234,567"), fmt()), localeForm("1234,57"));
    EXPECT_EQ(twoDecimalNormalForm(localeForm("-0,125"), fmt()), localeForm("-0,13"));
    EXPECT_EQ(twoDecimalNormalForm("abc", fmt()), "abc");
    // box value: at two decimals; a grouping mark typed as a point is a grouping mark.
    for (const auto& [text, value] : {std::pair{"12.5", "125"}, {"12,5", "12.5"}, {"10,125", "10.13"},
                                      {"1.234,56", "1234.56"}, {"5 TL", "5"}, {"abc", "0"}, {"", "0"}}) {
        EXPECT_EQ(boxValue(localeForm(text), fmt()), dec(value)) << text;
    }
}

TEST(Readings, NumberTextHasFifteenSignificantDigitsAndNoGrouping) {
    for (const auto& [value, text] : {std::pair{"12.5", "12,5"}, {"100", "100"}, {"17.82", "17,82"},
                                      {"-2.5", "-2,5"}, {"0.00001", "0,00001"}, {"0.0000001", "0,0000001"}, {"1234567.5", "1234567,5"},
                                      {"123456789012345678", "123456789012346000"}, {"0", "0"}}) {
        EXPECT_EQ(numberText(dec(value), fmt()), localeForm(text)) << value;
    }
    EXPECT_EQ(numberText(Decimal(10) / Decimal(3), fmt()), localeForm("3,33333333333333"));
    EXPECT_EQ(numberText(Decimal(3) * (Decimal(10) / Decimal(3)), fmt()), "10");
}

TEST(Readings, InvoiceNumbersAndCountSettings) {
    EXPECT_EQ(readInvoiceNumber("12"), 12);
    EXPECT_EQ(readInvoiceNumber(" 7 "), 7);
    EXPECT_EQ(readInvoiceNumber("2147483647"), 2147483647);
    EXPECT_EQ(readInvoiceNumber("007"), 7);  // leading zeros read as the number
    EXPECT_EQ(readInvoiceNumber("0000000000012"), 12);
    EXPECT_EQ(readInvoiceNumber("0"), 0);
    // What a looser numeric test took, and the query cannot use as a number.
    for (const char* bad : {"", " ", "abc", "1.5", "1,5", "5,5", "12a", "1e3", "-3", "+3", "2147483648",
                            "99999999999999", "1 2"}) {
        EXPECT_FALSE(readInvoiceNumber(bad)) << bad;
    }
    EXPECT_EQ(wholeSetting(dec("2")), 2);
    EXPECT_EQ(wholeSetting(dec("2.5")), 2);  // whole by ties to even
    EXPECT_EQ(wholeSetting(dec("3.5")), 4);
    EXPECT_FALSE(wholeSetting(dec("-1")));
    EXPECT_FALSE(wholeSetting(dec("21")));
    EXPECT_FALSE(wholeSetting(std::nullopt));
}
