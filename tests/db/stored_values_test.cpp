// Runs under tr_TR.UTF-8 (decimal comma) and en_US.UTF-8 (decimal point).
#include "db/stored_values.h"
#include "platform/context/app_context.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "test_support.h"

using namespace belgeon;
using belgeon::test::decimalCommaLocale;
using belgeon::test::localeForm;

// initDecimalSeparator must run before the check, because it sets appContext().decimalSeparator
// from the locale. The expected mark comes from LC_ALL, so LC_ALL must be set or the ASSERT stops
// the test. A comma is expected only when LC_ALL begins with tr_TR; any other locale expects a
// point.
TEST(StoredValues, DecimalSeparatorComesFromTheLocale) {
    initDecimalSeparator();
    const char* lang = getenv("LC_ALL");
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(appContext().decimalSeparator, QString::fromLatin1(lang).startsWith("tr_TR") ? QChar(u',') : QChar(u'.'));
}

TEST(StoredValues, AmountsReadBackWhole) {
    initDecimalSeparator();
    // Values are compared through toPlainShort, which drops trailing zeros, so "0,50" must give
    // "0.5". "1.000" reading as 1000 shows that a mark before three digits groups, and " 7,25 "
    // shows that surrounding blanks are accepted.
    struct Case {
        const char* text;  // Turkish form, swapped under a decimal-point locale
        const char* value;
    } cases[] = {{"1.234,56", "1234.56"}, {"0,50", "0.5"},     {"-1.234.567,891", "-1234567.891"},
                 {"12", "12"},            {" 7,25 ", "7.25"}, {"1.000", "1000"}};
    for (const auto& c : cases) {
        auto v = readAmount(localeForm(c.text));
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(v->toPlainShort(), QString::fromLatin1(c.value)) << c.text;
    }
    // Each refused text gives an empty optional from readAmount, while readAmountOrZero turns the
    // same texts, the empty one included, into zero.
    for (const char* bad : {"", "abc", "12a", "1,2,3", "--1"}) {
        EXPECT_FALSE(readAmount(localeForm(bad))) << bad;
        EXPECT_TRUE(readAmountOrZero(localeForm(bad)).isZero()) << bad;
    }
}

// The quick reading of plain amounts gives what readAmount gives, rounded to
// hundredths half away from zero; it reads nothing that readAmount cannot, and
// leaves to it what is not plain.
TEST(StoredValues, AmountHundredthsAgreeWithTheAmountReader) {
    initDecimalSeparator();
    // Half cases pin the rounding. "10,005" reads as 10.005, rounds to 10.01 and times 100 gives
    // 1001, which readAmountHundredths must return. "-10,005" gives -1001, and "0,0049999" gives
    // 0. The largest text is 999999999999999999 hundredths, which still fits in a qint64.
    const char* plain[] = {"1.234,56", "0,50", "-1.234.567,891", "12", " 7,25 ", "1.000", "10,005", "-10,005",
                           "0,004", "-0,004", "0,0049999", "2,675", "+3,1", ",5", "5,", "-,995", "0", "-0",
                           "007,10", "9.999.999.999.999.999,99", "1 234,5"};
    for (const char* t : plain) {
        const QString text = localeForm(t);
        const std::optional<qint64> quick = readAmountHundredths(text);
        ASSERT_TRUE(quick) << t;
        EXPECT_EQ(Decimal(*quick), readAmount(text)->roundedHalfAwayFromZero(2) * Decimal(100)) << t;
    }
    // "99.999.999.999.999.999" is a number, but as hundredths it is about 9.99e18, past the qint64
    // limit of about 9.22e18, so the quick reading refuses it. A tab is refused even though plain
    // blanks around " 7,25 " are taken.
    const char* other[] = {"99.999.999.999.999.999", "\t5", "", "abc", "12a", "1,2,3", "--1", "-", ",", "12 TL",
                           "1-2", "٣"};
    for (const char* t : other) EXPECT_FALSE(readAmountHundredths(localeForm(t))) << t;
}

// Whether an amount reads by the leading-number rule is told without reading
// it, as the reader itself tells it: every short text of signs, separators,
// blanks, digits and letters.
TEST(StoredValues, TellingALeadingAmountAgreesWithReadingIt) {
    initDecimalSeparator();
    for (const char* t : {"12 TL", "1.000,00 TL", " -5", "\t+,5", "-,", "TL 12", "--1", ",-5", "", " "}) {
        const QString text = localeForm(t);
        EXPECT_EQ(hasLeadingAmount(text), readLeadingAmount(text).has_value()) << t;
    }
    // The alphabet has ten characters: two digits, both separators as literals (so both are in
    // play under either locale), two signs, a space, a tab, a letter and a no-break space.
    // Recursing while the size is under 4 checks every text of length 0 to 4, which is
    // 1+10+100+1000+10000 = 11111 texts.
    const QString alphabet = QStringLiteral("07.,-+ \ta\u00A0");
    // The lambda is held in a std::function so it can call itself through the captured reference.
    std::function<void(const QString&)> every = [&](const QString& text) {
        EXPECT_EQ(hasLeadingAmount(text), readLeadingAmount(text).has_value()) << text.toStdString();
        if (text.size() < 4)
            for (QChar c : alphabet) every(text + c);
    };
    every(QString());
}

// The exact reading gives readAmount's value as hundredths only when nothing
// is rounded away; the scaled formatter writes what formatAmount writes.
TEST(StoredValues, ExactHundredthsAndScaledFormattingAgreeWithTheDecimalType) {
    initDecimalSeparator();
    const char* plain[] = {"1.234,56", "0,50", "-1.234.567,89", "12", " 7,25 ", "1.000", "10,000", "-0",
                           "+3,1", ",5", "5,", "007,10", "9.999.999.999.999.999,99", "1 234,5"};
    for (const char* t : plain) {
        const QString text = localeForm(t);
        const std::optional<qint64> exact = readExactHundredths(text);
        ASSERT_TRUE(exact) << t;
        // Unlike the quick reading, no rounding is applied, so the result must equal readAmount
        // times 100 exactly.
        EXPECT_EQ(Decimal(*exact), *readAmount(text) * Decimal(100)) << t;
    }
    // "10,005", which the quick reading takes as 1001, is refused here because a digit would be
    // rounded away.
    for (const char* t : {"10,005", "0,004", "-0,0049", "2,675", "12 TL", "", "abc", "99.999.999.999.999.999"})
        EXPECT_FALSE(readExactHundredths(localeForm(t))) << t;

    const struct {
        qint64 units;
        int scale;
    } values[] = {{0, 2},       {5, 2},      {-5, 2},       {123456, 2},  {-123456, 2}, {-4, 3},
                  {1005, 3},    {2675, 3},   {-2675, 3},    {999999, 6},  {-500000, 6}, {123456789012, 4},
                  {INT64_MAX, 2}, {INT64_MIN, 2}, {INT64_MIN, 6}, {7, 0}};
    for (const auto& v : values) {
        // The divisor is built as "1" followed by scale zeros. For example, {2675, 3} becomes 2675
        // / 1000 = 2.675, and scale 0 divides by 1.
        const Decimal value = Decimal(v.units) / Decimal(QString("1" + QString(v.scale, u'0')).toLongLong());
        // The decimal counts -1 and 20 lie outside the usual range, yet both formatters must still
        // agree on them. Together with the INT64_MAX and INT64_MIN units, that makes 16 values × 7
        // counts × 2 grouping settings = 224 comparisons.
        for (int decimals : {-1, 0, 1, 2, 3, 6, 20}) {
            for (bool grouping : {true, false}) {
                EXPECT_EQ(formatScaledAmount(v.units, v.scale, decimals, NumberFormat::current(), grouping),
                          formatAmount(value, decimals, NumberFormat::current(), grouping))
                    << v.units << "e-" << v.scale << " with " << decimals;
            }
        }
    }
}

TEST(StoredValues, AmountsFormattedWithDecimalsAndGrouping) {
    initDecimalSeparator();
    struct Case {
        const char* plain;
        int decimals;
        const char* text;  // Turkish form
    } cases[] = {
        {"1234.5", 2, "1.234,50"},   {"1.005", 2, "1,01"},      {"2.675", 2, "2,68"},
        {"-2.675", 2, "-2,68"},      {"0.004", 2, "0,00"},       {"-0.004", 2, "0,00"},
        {"1234567.891", 0, "1.234.568"}, {"999.995", 2, "1.000,00"}, {"12", 3, "12,000"},
        {"100", 2, "100,00"},        {"123456", 2, "123.456,00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatAmount(*Decimal::fromPlain(c.plain), c.decimals), localeForm(c.text)) << c.plain;
    }
    // With grouping off, the thousands mark is left out while the decimal comma stays.
    EXPECT_EQ(formatAmount(*Decimal::fromPlain("1234.5"), 2, NumberFormat::current(), false), localeForm("1234,50"));
    // What is written reads back as the same number.
    const Decimal d = *Decimal::fromPlain("98765.43");
    EXPECT_EQ(*readAmount(formatAmount(d, 2)), d);
}

// Only plain forms are used here, so no initDecimalSeparator call is needed. toPlainShort drops
// trailing zeros, so "1.005" rounded half-even to 2 places shows as "1". "0.125" gives 0.13 away
// from zero but 0.12 half-even, because 2 is even.
TEST(StoredValues, RoundingRules) {
    struct Case {
        const char* v;
        int n;
        const char* away;
        const char* even;
    } cases[] = {{"2.5", 0, "3", "2"},       {"3.5", 0, "4", "4"},       {"-2.5", 0, "-3", "-2"},
                 {"1.005", 2, "1.01", "1"},  {"1.015", 2, "1.02", "1.02"}, {"0.125", 2, "0.13", "0.12"},
                 {"7.3", 0, "7", "7"}};
    for (const auto& c : cases) {
        const Decimal v = *Decimal::fromPlain(c.v);
        EXPECT_EQ(v.roundedHalfAwayFromZero(c.n).toPlainShort(), c.away) << c.v;
        EXPECT_EQ(v.roundedHalfEven(c.n).toPlainShort(), c.even) << c.v;
    }
    // Whatever digits the product carries past the tenth place, rounding to ten places must bring
    // it back to exactly 1.
    EXPECT_EQ((Decimal(1) / Decimal(3) * Decimal(3)).roundedHalfAwayFromZero(10).toPlainShort(), "1");
}

// For a zero divisor, including "-0.00", dividedBy returns an empty optional while operator/
// throws DivisionByZero. For any other divisor the two must give the same quotient.
TEST(StoredValues, DivisionByZeroIsLeftToTheCaller) {
    const struct {
        const char* dividend;
        const char* divisor;
        const char* quotient;  // nullptr: the divisor is zero
    } cases[] = {{"10", "4", "2.5"},   {"-7.5", "2.5", "-3"}, {"1.18", "1.18", "1"}, {"0", "3", "0"},
                 {"5", "0", nullptr},  {"5", "-0.00", nullptr}, {"0", "0", nullptr}};
    for (const auto& c : cases) {
        const Decimal a = *Decimal::fromPlain(c.dividend);
        const Decimal b = *Decimal::fromPlain(c.divisor);
        const std::optional<Decimal> q = a.dividedBy(b);
        if (c.quotient) {
            ASSERT_TRUE(q.has_value()) << c.dividend << " / " << c.divisor;
            EXPECT_EQ(q->toPlainShort(), c.quotient);
            EXPECT_EQ(a / b, *q);
        } else {
            EXPECT_FALSE(q.has_value()) << c.dividend << " / " << c.divisor;
            EXPECT_THROW(a / b, DivisionByZero) << c.dividend << " / " << c.divisor;
        }
    }
}

TEST(StoredValues, TypedDates) {
    // The written separator follows the locale: a dot under a decimal comma and a slash otherwise.
    const QChar sep = dateSeparator();
    EXPECT_EQ(sep, decimalCommaLocale() ? QChar(u'.') : QChar(u'/'));
    EXPECT_EQ(formatTypedDate(QDate(2026, 1, 5)), QString("05") + sep + "01" + sep + "2026");
    struct Case {
        const char* text;
        QDate date;
    } cases[] = {{"05.01.2026", QDate(2026, 1, 5)}, {"5/1/2026", QDate(2026, 1, 5)}, {"31-12-99", QDate(1999, 12, 31)},
                 {"01.02.26", QDate(2026, 2, 1)},   {"29.02.2024", QDate(2024, 2, 29)}};
    for (const auto& c : cases) EXPECT_EQ(readTypedDate(c.text), c.date) << c.text;
    // Refused texts include an impossible day, year-first order and month 13. summaryDateValue
    // returns a null QDate for each of them.
    for (const char* bad : {"", "31.02.2026", "2026-01-05", "yarın", "05.13.2026"}) {
        EXPECT_FALSE(readTypedDate(bad)) << bad;
        EXPECT_TRUE(summaryDateValue(bad).isNull()) << bad;
    }
    EXPECT_EQ(readTypedDate(todayText()), QDate::currentDate());
}
