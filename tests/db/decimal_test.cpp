// Money as plain text: reading "-1234.56" and writing it back with a set
// number of places, for small amounts and for ones past a machine integer.
#include "db/decimal.h"

#include <gtest/gtest.h>

#include <random>

using namespace belgeon;

namespace {

// Reads text that must parse; on failure it records a test failure naming the text and returns
// Decimal(0), so the caller's check still runs and fails visibly.
Decimal plain(const char* text) {
    const std::optional<Decimal> d = Decimal::fromPlain(QString::fromUtf8(text));
    EXPECT_TRUE(d) << text;
    return d.value_or(Decimal(0));
}

// Each case is read, then written at its places; e.g. "1234.565" at 2 has 5 as its third place, so
// the 6 rounds up to "1234.57". Cases past 64-bit integers check that rounding carries through
// every digit.
TEST(DecimalText, WrittenWithItsPlacesRoundedHalfAwayFromZero) {
    struct Case {
        const char* value;
        int decimals;
        const char* written;
    };
    const Case cases[] = {
        {"1234.565", 2, "1234.57"},
        {"-1234.565", 2, "-1234.57"},
        {"1234.5649", 2, "1234.56"},
        {"0.005", 2, "0.01"},
        {"-0.004", 2, "0.00"},  // no sign on a zero
        {"-0", 0, "0"},
        {"0.1", 3, "0.100"},
        {"5", 0, "5"},
        {"+7.25", 1, "7.3"},
        {"007.50", 2, "7.50"},
        {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},
        {"999999999999999999.5", 0, "1000000000000000000"},
        {"999999999999999999.49", 0, "999999999999999999"},
        {"123456789012345678", 0, "123456789012345678"},
        {"123456789012345678901234.125", 2, "123456789012345678901234.13"},
        {"-98765432109876543210.005", 2, "-98765432109876543210.01"},
        {"0.000000000000000000015", 20, "0.00000000000000000002"},
        {"12.3456", 20, "12.34560000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain(c.value).toPlain(c.decimals), QString::fromUtf8(c.written)) << c.value << " / " << c.decimals;
    }
    // "-0" reads as not negative, matching its written "0".
    EXPECT_FALSE(plain("-0").isNegative());
    // integerDigits gives the whole part's digits without sign, here 20 of them.
    EXPECT_EQ(plain("-12345678901234567890.9").integerDigits(), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(plain("42.99").integerDigits(), QStringLiteral("42"));
    // toPlainShort drops trailing zeros but keeps the sign.
    EXPECT_EQ(plain("-0.250").toPlainShort(), QStringLiteral("-0.25"));
}

TEST(DecimalText, OnlyPlainDigitsAreRead) {
    for (const char* text : {"", " ", "-", "+", ".", "-.", "1.2.3", "1,5", "1 000", "12a", "0x10", "1e5",
                             "\u0661\u0662", "--1"}) {
        EXPECT_FALSE(Decimal::fromPlain(QString::fromUtf8(text))) << text;
    }
    // Surrounding spaces pass, as does a point with digits on one side only.
    EXPECT_TRUE(Decimal::fromPlain(QStringLiteral(" 12.5 ")));
    EXPECT_TRUE(Decimal::fromPlain(QStringLiteral(".5")));
    EXPECT_TRUE(Decimal::fromPlain(QStringLiteral("5.")));
}

// Every reading equals the decimal backend's own reading of the text, and
// every writing reads back as the value rounded to its places.
TEST(DecimalText, ReadingAndWritingAgreeWithTheBackend) {
    // A fixed seed makes every run check the same texts.
    std::mt19937_64 random(20261213);
    for (int n = 0; n < 20000; ++n) {
        const int digits = 1 + int(random() % 30);
        // The point goes before the last `places` digits, so places equal to digits gives a
        // leading point such as ".57".
        const int places = int(random() % (digits + 1));
        std::string text;
        if (random() % 3 == 0) text += '-';
        for (int k = 0; k < digits; ++k) {
            if (k == digits - places && places > 0) text += '.';
            text += char('0' + random() % 10);
        }
        const std::optional<Decimal> read = Decimal::fromPlain(QString::fromStdString(text));
        ASSERT_TRUE(read) << text;
        // The backend built from the same text is the reference reading.
        EXPECT_EQ(*read, Decimal(Decimal::Backend(text))) << text;
        const int decimals = int(random() % 6);
        const QString written = read->toPlain(decimals);
        const std::optional<Decimal> back = Decimal::fromPlain(written);
        ASSERT_TRUE(back) << text << " -> " << written.toStdString();
        EXPECT_EQ(*back, read->roundedHalfAwayFromZero(decimals)) << text << " -> " << written.toStdString();
        // At 0 decimals the text has no point, so section returns an empty string of size 0,
        // matching decimals.
        EXPECT_EQ(written.section(u'.', 1).size(), decimals) << written.toStdString();
    }
}

}  // namespace
