// Runs under tr_TR.UTF-8 (decimal comma) and en_US.UTF-8 (decimal point): the
// texts are written in their Turkish form and swapped under a decimal point.
#include "db/typed_number.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

using namespace belgeon;
using belgeon::test::localeForm;

namespace {

Decimal dec(const char* plain) { return *Decimal::fromPlain(QString::fromLatin1(plain)); }

}  // namespace

// A typed number is read whole, as the locale writes it or with its one
// non-grouping mark as the decimal mark; anything else is no number.
TEST(TypedNumber, ReadWholeOrNotAtAll) {
    initDecimalSeparator();
    const struct {
        const char* typed;  // Turkish form
        const char* value;
        const char* text;   // Turkish form of what is kept
    } accepted[] = {
        {"12", "12", "12"},
        {"1.234,5", "1234.5", "1.234,5"},
        {"1234,5", "1234.5", "1234,5"},
        {"1.250", "1250", "1.250"},  // a grouping mark before three digits groups
        {"999.999.999,99", "999999999.99", "999.999.999,99"},
        {"-2,5", "-2.5", "-2,5"},
        {"+3", "3", "3"},  // a plus sign is no part of the kept text
        {" 7,25 ", "7.25", "7,25"},
        {",5", "0.5", ",5"},
        {"007", "7", "007"},
        // Without the locale's decimal mark, a mark that cannot group is the decimal mark.
        {"2.5", "2.5", "2,5"},
        {"12.50", "12.5", "12,50"},
        {"1.5", "1.5", "1,5"},
        {"7.5", "7.5", "7,5"},
        {"0.5", "0.5", "0,5"},
        {"1234.5", "1234.5", "1234,5"},
        {"1.2345", "1.2345", "1,2345"},
        {".5", "0.5", ",5"},
        {"-1.5", "-1.5", "-1,5"},
        // A zero is kept without its sign.
        {"-0", "0", "0"},
        {"-0,00", "0", "0,00"},
        {"+0", "0", "0"},
        {"-0.5", "-0.5", "-0,5"},
    };
    for (const auto& c : accepted) {
        const auto n = readTypedNumber(localeForm(c.typed));
        ASSERT_TRUE(n) << c.typed;
        EXPECT_EQ(n->value, dec(c.value)) << c.typed;
        EXPECT_EQ(n->text, localeForm(c.text)) << c.typed;
        // What is kept reads back as the same number, typed or stored.
        EXPECT_EQ(readTypedNumber(n->text)->value, n->value) << c.typed;
        EXPECT_EQ(readAmount(n->text), n->value) << c.typed;
    }
    for (const char* refused :
         {"", "  ", "abc", "%18", "18%", "12a", "1.2.3", "12,5,6", "2,345.67", "1234.567", "12.34.567", "1.23,4",
          ".500", "1..5", "5,", ",", ".", "-", "--1", "1 234", "1e5", "1,2.3", "١٢",
          // One sign, in front, in every notation.
          "++18.5", "+-5.5", "-+5.5", "--5.5", "++18,5", "+-5,5", "--1.250", "+-1.250,5", "++3", "+-3", "-+3",
          "1.-5", "1,-5", "5-", "5.5-", "1+.5", "+ 5"}) {
        EXPECT_FALSE(readTypedNumber(localeForm(refused))) << refused;
    }
}

// Every text the reading takes is kept as a text that reads back as the same
// number, by the typed reading and by the stored reading, and is kept as it is.
TEST(TypedNumber, EveryTakenTextReadsBackAsTheSameNumber) {
    initDecimalSeparator();
    const QString alphabet = QStringLiteral("015.,+- ");
    const int longest = 6;
    int taken = 0;
    std::vector<int> at;  // the letters of the text, as indexes into the alphabet
    QString text;
    for (int length = 1; length <= longest; ++length) {
        at.assign(size_t(length), 0);
        for (;;) {
            text.resize(length);
            for (int i = 0; i < length; ++i) text[i] = alphabet[at[size_t(i)]];
            if (const auto n = readTypedNumber(text)) {
                ++taken;
                const auto again = readTypedNumber(n->text);
                ASSERT_TRUE(again) << text.toStdString() << " kept as " << n->text.toStdString();
                ASSERT_EQ(again->value, n->value) << text.toStdString();
                ASSERT_EQ(again->text, n->text) << text.toStdString();
                ASSERT_EQ(readAmount(n->text), n->value) << text.toStdString() << " kept as " << n->text.toStdString();
                ASSERT_FALSE(n->text.contains(u'+')) << text.toStdString();
                ASSERT_FALSE(n->value.isZero() && n->text.contains(u'-')) << text.toStdString();
            }
            int k = length - 1;
            while (k >= 0 && ++at[size_t(k)] == alphabet.size()) at[size_t(k--)] = 0;
            if (k < 0) break;
        }
    }
    EXPECT_GT(taken, 1000);  // the run reached the numbers
}

// A box refuses what is no number, and a rate, a discount or a measure out of its range,
// naming itself and the text.
TEST(TypedNumber, ABoxRefusesWithItsMessage) {
    initDecimalSeparator();
    const NumberBox any{"Miktar"};
    const NumberBox rate{"KDV%", NumberRange::NotNegative};
    const NumberBox discount{"İsk.%", NumberRange::Percent, true};
    const NumberBox measure{"Boşluk (cm)", NumberRange::Positive};
    const struct {
        const NumberBox* box;
        const char* typed;  // Turkish form
        const char* value;  // nothing: refused with the message
        const char* message;
    } cases[] = {
        {&any, "-2", "-2", nullptr},
        {&any, "", nullptr, "Miktar bir sayı olmalıdır: \"\""},
        {&any, "1.2.3", nullptr, "Miktar bir sayı olmalıdır: \"1.2.3\""},
        {&rate, "0", "0", nullptr},
        {&rate, "7.5", "7.5", nullptr},
        {&rate, "-5", nullptr, "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"-5\""},
        {&rate, "%18", nullptr, "KDV% sıfır ya da sıfırdan büyük bir sayı olmalıdır: \"%18\""},
        {&discount, "", "0", nullptr},
        {&discount, "100", "100", nullptr},
        {&discount, "12.5", "12.5", nullptr},
        {&discount, "150", nullptr, "İsk.% 0 ile 100 arasında bir sayı olmalıdır: \"150\""},
        {&discount, "100,01", nullptr, "İsk.% 0 ile 100 arasında bir sayı olmalıdır: \"100,01\""},
        {&discount, "-1", nullptr, "İsk.% 0 ile 100 arasında bir sayı olmalıdır: \"-1\""},
        {&measure, "0,5", "0.5", nullptr},
        {&measure, "0", nullptr, "Boşluk (cm) sıfırdan büyük bir sayı olmalıdır: \"0\""},
        {&measure, "-0,5", nullptr, "Boşluk (cm) sıfırdan büyük bir sayı olmalıdır: \"-0,5\""},
        {&measure, "", nullptr, "Boşluk (cm) sıfırdan büyük bir sayı olmalıdır: \"\""},
    };
    for (const auto& c : cases) {
        const QString typed = localeForm(c.typed);
        const BoxReading r = readNumberBox(typed, *c.box);
        if (c.value) {
            ASSERT_TRUE(r.number) << c.typed;
            EXPECT_EQ(r.number->value, dec(c.value)) << c.typed;
            EXPECT_TRUE(r.refusal.isEmpty()) << c.typed;
        } else {
            EXPECT_FALSE(r.number) << c.typed;
            EXPECT_EQ(r.refusal, QString::fromUtf8(c.message).replace(QString::fromUtf8(c.typed), typed)) << c.typed;
        }
    }
    EXPECT_EQ(readNumberBox("  ", discount).number->text, "");  // an empty box keeps its empty text
    EXPECT_EQ(wholeNumberRefusal("Ondalık Bas. Sayısı", "25", 0, 15),
              "Ondalık Bas. Sayısı 0 ile 15 arasında bir tam sayı olmalıdır: \"25\"");
}

// A count of the settings is digits within its range, nothing else.
TEST(TypedNumber, AWholeNumberIsDigitsWithinItsRange) {
    const struct {
        const char* typed;
        int most;
        std::optional<int> value;
    } cases[] = {
        {"0", 15, 0},
        {" 15 ", 15, 15},
        {"007", 9, 7},
        {"16", 15, std::nullopt},
        {"10", 9, std::nullopt},
        {"2,5", 15, std::nullopt},
        {"2.5", 15, std::nullopt},
        {"+3", 15, std::nullopt},
        {"-1", 15, std::nullopt},
        {"", 15, std::nullopt},
        {"0015", 15, std::nullopt},
        {"3x", 15, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readWholeNumber(c.typed, 0, c.most), c.value) << c.typed;
}
