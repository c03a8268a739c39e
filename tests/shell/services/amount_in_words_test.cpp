// Runs under tr_TR.UTF-8 (decimal comma) and en_US.UTF-8 (decimal point).
#include "shell/services/amount_in_words.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <QLocale>

#include "db/stored_values.h"

using namespace belgeon;
using belgeon::test::decimalCommaLocale;
using belgeon::test::localeForm;

namespace {
// Expected text with '~' standing for one blank.
QString blanks(const char* s) { return QString::fromUtf8(s).replace(u'~', u' '); }
}  // namespace

TEST(AmountInWords, WorkedTable) {
    initDecimalSeparator();
    struct Case {
        const char* amount;  // Turkish form, swapped under a decimal-point locale
        const char* words;
        bool read;
    } cases[] = {
        {"1.234,56", "BİNİKİYÜZOTUZDÖRT~TL~ELLİALTI~Kr", true},
        {"100,00", "YÜZ~TL~", true},
        {"0,50", "~ELLİ~Kr", true},
        {"1.000.000,00", "BİRMİLYON~TL~", true},
        {"1.001,01", "BİNBİR~TL~BİR~Kr", true},
        {"101.000,00", "YÜZBİRBİN~TL~", true},
        {"2.000.000.000.000,00", "İKİTRİLYON~TL~", true},
        {"-1.234,56", "EksiBİNİKİYÜZOTUZDÖRT~TL~ELLİALTI~Kr", true},
        {"0,00", "~", true},
        {"0", "", true},
        {"", "", true},
        {"1234567890123456,78", "TLtl~de~Hata~YETMİŞSEKİZ~Kr", false},
        {"12,3x", "Kr~ta~Hata", false},
        // group words and the thousands rule
        {"1.000,00", "BİN~TL~", true},
        {"1.000.000.000,00", "BİRMİLYAR~TL~", true},
        {"100.000,00", "YÜZBİN~TL~", true},
        {"1.100,00", "BİNYÜZ~TL~", true},
        {"1.001.001,00", "BİRMİLYONBİNBİR~TL~", true},
        {"999.999.999.999.999,99",
         "DOKUZYÜZDOKSANDOKUZTRİLYONDOKUZYÜZDOKSANDOKUZMİLYARDOKUZYÜZDOKSANDOKUZMİLYON"
         "DOKUZYÜZDOKSANDOKUZBİNDOKUZYÜZDOKSANDOKUZ~TL~DOKSANDOKUZ~Kr",
         true},
        {"212.345,17", "İKİYÜZONİKİBİNÜÇYÜZKIRKBEŞ~TL~ONYEDİ~Kr", true},
        // decimals: at most two, cut not rounded; one digit is tenths
        {"12,5", "ONİKİ~TL~ELLİ~Kr", true},
        {"0,1", "~ON~Kr", true},
        {"7,0", "YEDİ~TL~", true},
        {"12,5x", "Kr~ta~Hata", false},
        {"12,05", "ONİKİ~TL~BEŞ~Kr", true},
        {"12,999", "ONİKİ~TL~DOKSANDOKUZ~Kr", true},
        {"12,345x", "ONİKİ~TL~OTUZDÖRT~Kr", true},
        // no separator: the whole text is the integer part
        {"250", "İKİYÜZELLİ~TL~", true},
        // integer part in error, decimals still read
        {"12a,50", "TLtl~de~Hata~ELLİ~Kr", false},
        {"1 234,50", "TLtl~de~Hata~ELLİ~Kr", false},
        {"--5,00", "TLtl~de~Hata~", false},
        // a bad decimal discards everything before it
        {"1.234,-5", "Kr~ta~Hata", false},
        {"abc,de", "Kr~ta~Hata", false},
    };
    for (const auto& c : cases) {
        const AmountWords w = yaziya_cevir(localeForm(c.amount), QStringLiteral("TL"), QStringLiteral("Kr"));
        EXPECT_EQ(w.text, blanks(c.words)) << c.amount;
        EXPECT_EQ(w.read, c.read) << c.amount;
    }
}

TEST(AmountInWords, FifteenDigitsReadSixteenDoNot) {
    initDecimalSeparator();
    const QString sep = decimalCommaLocale() ? QStringLiteral(",") : QStringLiteral(".");
    EXPECT_TRUE(
        yaziya_cevir(QStringLiteral("100000000000000") + sep + QStringLiteral("00"), "TL", "Kr").read);
    EXPECT_EQ(yaziya_cevir(QStringLiteral("100000000000000") + sep + QStringLiteral("00"), "TL", "Kr").text,
              QStringLiteral("YÜZTRİLYON TL "));
    const AmountWords sixteen =
        yaziya_cevir(QStringLiteral("1000000000000000") + sep + QStringLiteral("00"), "TL", "Kr");
    EXPECT_FALSE(sixteen.read);
    EXPECT_EQ(sixteen.text, QStringLiteral("TLtl de Hata "));
}

TEST(AmountInWords, SymbolsAreTakenAsGiven) {
    initDecimalSeparator();
    // empty symbols still get their blank; symbols are not trimmed or changed
    EXPECT_EQ(yaziya_cevir(localeForm("1.234,56"), QString(), QString()).text,
              QStringLiteral("BİNİKİYÜZOTUZDÖRT  ELLİALTI "));
    EXPECT_EQ(yaziya_cevir(localeForm("3,10"), QStringLiteral(" ytl "), QStringLiteral("kuruş")).text,
              QStringLiteral("ÜÇ  ytl  ON kuruş"));
    EXPECT_EQ(yaziya_cevir(localeForm("1x,00"), QString(), QStringLiteral("Kr")).text,
              QStringLiteral("tl de Hata "));
}

TEST(AmountInWords, OtherLocalesThousandsMarkIsNoSeparator) {
    initDecimalSeparator();
    // the mark of the other convention is a thousands mark and is dropped
    const QString other = decimalCommaLocale() ? QStringLiteral("1.5") : QStringLiteral("1,5");
    EXPECT_EQ(yaziya_cevir(other, "TL", "Kr").text, QStringLiteral("ONBEŞ TL "));
}
