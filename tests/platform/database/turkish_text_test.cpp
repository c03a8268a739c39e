/*
 * Tests the Turkish text helpers: case-folding equality and its key, the list of spellings equal
 * to a text, alphabet-order comparison, and Jet-style LIKE matching with pattern checks and
 * escaping. Each test loops over a table of inputs and expected results, printing the failing row.
 * The spelling test also checks turkishSpellings against turkishEquals over code units 1 to
 * 0xFFFF, so the two must agree.
 */
#include "platform/database/turkish_text.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace belgeon;

TEST(TurkishText, CaseFoldingPairsDottedAndDotlessI) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"ISPARTA", "ısparta", true},   {"İSTANBUL", "istanbul", true}, {"ISTANBUL", "istanbul", false},
        {"ŞEKER", "şeker", true},       {"ĞÜÖÇ", "ğüöç", true},         {"Çiçek", "ÇİÇEK", true},
        {"abc", "abd", false},          {"", "", true},                 {"a", "", false},
        {"Âdem", "adem", true},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(turkishEquals(a, b), c.equal) << c.a << " vs " << c.b;
        // turkishKey must agree with turkishEquals on every row, so comparing keys gives the same
        // answer as the comparison.
        EXPECT_EQ(turkishKey(a) == turkishKey(b), c.equal) << c.a << " vs " << c.b;
    }
}

// The spellings of a text are exactly the texts the comparison holds equal to it.
TEST(TurkishText, SpellingsAreEveryTextTheComparisonHoldsEqual) {
    struct Case {
        const char* text;
        QStringList spellings;
    } cases[] = {
        {"a", {"a", "A", "â", "Â"}},
        {"i", {"i", "İ", "î", "Î"}},
        {"ı", {"ı", "I"}},
        {"I", {"ı", "I"}},
        {"ş", {"ş", "Ş"}},
        {"12", {"12"}},
        {"", {""}},
        {"Iİ", {"ıi", "ıİ", "ıî", "ıÎ", "Ii", "Iİ", "Iî", "IÎ"}},
    };
    for (auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // 256 caps the number of spellings; the last checks show that a text over the cap yields
        // an empty list.
        QStringList got = turkishSpellings(text, 256);
        for (const QString& s : got) EXPECT_TRUE(turkishEquals(s, text)) << c.text << " / " << s.toStdString();
        // The test does not fix the order of the spellings, so both lists are sorted before
        // comparing.
        got.sort();
        c.spellings.sort();
        EXPECT_EQ(got, c.spellings) << c.text;
    }
    // Against the comparison itself, over every single character.
    for (const char* one : {"a", "i", "ı", "k", "ü", "0", "-"}) {
        const QString text = QString::fromUtf8(one);
        const QStringList spellings = turkishSpellings(text, 256);
        // Every nonzero single code unit must equal the text exactly when it is among the
        // spellings, catching folding that the list misses.
        for (char32_t c = 1; c <= 0xFFFF; ++c) {
            const QString other{QChar(char16_t(c))};
            ASSERT_EQ(turkishEquals(other, text), spellings.contains(other)) << one << " / U+" << std::hex << int(c);
        }
    }
    // Too many: nothing.
    EXPECT_EQ(turkishSpellings("aaaa", 256).size(), 256);
    // Each "a" has four spellings, so "aaaa" has 4^4 = 256, which is exactly the cap and returned
    // whole; "aaaaa" would have 1024, so it gets none.
    EXPECT_TRUE(turkishSpellings("aaaaa", 256).isEmpty());
}

TEST(TurkishText, SortsInTurkishAlphabetOrder) {
    QStringList words = {"zeytin", "çam", "dut", "ceviz", "ıhlamur", "incir", "şeftali", "sarımsak",
                         "Üzüm", "uskumru", "öküz", "ot", "Ğ", "gül", "hurma", "10", "2a"};
    // The expected order puts digits first, c before ç, g before ğ, ı before i, o before ö, s
    // before ş and u before ü; case does not order, as Üzüm falls between uskumru and zeytin.
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return turkishCompare(a, b) < 0; });
    const QStringList expected = {"10", "2a", "ceviz", "çam", "dut", "gül", "Ğ", "hurma", "ıhlamur", "incir",
                                  "ot", "öküz", "sarımsak", "şeftali", "uskumru", "Üzüm", "zeytin"};
    EXPECT_EQ(words, expected);
}

TEST(TurkishText, JetLikePatterns) {
    struct Case {
        const char* value;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Işık Ltd", "*ışık*", true},      // dotless I pairs with ı
        {"İnci A.Ş.", "inci*", true},      // dotted İ pairs with i
        {"Inci", "inci", false},           // I is not i
        {"%50 indirim", "%50*", true},     // percent is an ordinary character
        {"a_b", "a_b", true},
        {"axb", "a_b", false},             // underscore is an ordinary character
        {"O'Brien", "*'Bri*", true},       // quotes are ordinary characters
        {"ABC", "A?C", true},
        {"AC", "A?C", false},
        {"A1C", "A#C", true},
        {"AxC", "A#C", false},
        {"kalem", "[jk]alem", true},
        {"kalem", "[!jk]alem", false},
        {"malem", "[a-m]alem", true},
        {"x*y", "x[*]y", true},
        {"xzy", "x[*]y", false},
        {"", "*", true},
        {"abc", "", false},
        {"aaa", "*a*a*a*", true},
        {"bbb", "*a*", false},
    };
    // In these patterns * matches any run, ? one character, # one digit, and [..] a set with !
    // negation and ranges; %, _ and quotes match only themselves, and an empty pattern matches
    // nothing but an empty value.
    for (const auto& c : cases) {
        EXPECT_EQ(jetLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.match)
            << c.value << " LIKE " << c.pattern;
    }
}

TEST(TurkishText, PatternsTheOldEngineRead) {
    for (const char* p : {"", "BOY*", "A?C", "[jk]alem", "x[*]y", "[!a-c]#", "a]b", "[[]x"})
        EXPECT_TRUE(jetPatternValid(QString::fromUtf8(p))) << p;
    // A [ with no closing ] makes a pattern invalid, while a lone ] and [[] are accepted.
    for (const char* p : {"[", "[AB", "a[b]c[", "x[*y"}) EXPECT_FALSE(jetPatternValid(QString::fromUtf8(p))) << p;
}

TEST(TurkishText, EscapedLiteralMatchesOnlyItself) {
    const QString literal = QStringLiteral("a*b?c#[d");
    // The escaped pattern matches the literal text, while its *, ? and # no longer act as
    // wildcards, so a value that only fits them does not match.
    EXPECT_TRUE(jetLike(literal, jetLikeEscape(literal)));
    EXPECT_FALSE(jetLike(QStringLiteral("aXXbYc1[d"), jetLikeEscape(literal)));
}
