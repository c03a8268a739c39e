// Print settings read from the working database named by the settings.
#include "shell/services/print_settings.h"

#include <gtest/gtest.h>

#include "layout/factory.h"
#include "db/program_folder.h"
#include "db/schema.h"
#include "platform/database/database.h"
#include "test_support.h"

using namespace belgeon;
using namespace belgeon::test;

namespace {
class PrintSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setProgramFolder(tmp.path());
        writeFactoryDatabase(tmp.file(QStringLiteral("FATURA.MDB")));
    }
    TempFolder tmp;
};
}  // namespace

TEST_F(PrintSettingsTest, InvoiceAndWaybillRowsAreReadFromTheWorkingDatabase) {
    {
        // The handle lives in its own block, so it goes out of scope before PrintSettings::load
        // opens the same file.
        Database db = Database::open(tmp.file(QStringLiteral("FATURA.MDB")));
        // Row id 1 of AYARLAR holds the invoice settings. The values mix text, a double
        // (kopya_adeti 2.5) and booleans, to check how each kind is read back.
        db.update(tables::AYARLAR,
                  {{"yazici", "Muhasebe Yazıcısı"},
                   {"yazitipi", "Courier New"},
                   {"yaziboyutu", "11"},
                   {"form_adi", "Fatura"},
                   {"satirarasi", "0,50"},
                   {"dipnot1", "İade 7 gün"},
                   {"dipnot2", "İki"},
                   {"genelnot", "Genel"},
                   {"faturahareketleri_ust", "9,5"},
                   {"kopya_adeti", 2.5},
                   {"dizaynadi", "BENIM.TXT"},
                   {"arkaplan", "fatura.jpg"},
                   {"iskontobas", true},
                   {"kdvbas", false},
                   {"aratoplambas", true},
                   {"geneltoplambas", false},
                   {"tevkifatbas", true},
                   {"yalnizbas", true},
                   {"masrafbas", false}},
                  QStringLiteral("id = 1"));
        // The waybill settings are read from IRSALIYE_AYARLAR. Only some of its columns are set
        // here, so the rest keep their factory values, as the yazitipi check below shows.
        db.update(tables::IRSALIYE_AYARLAR,
                  {{"yazici", "Depo"},
                   {"form_adi", "Irsaliye"},
                   {"irsaliyehareketleri_ust", "7"},
                   {"kopya_adeti", 3},
                   {"dizaynadi", "IRS.TXT"}},
                  QStringLiteral("id = 1"));
    }
    // the settings name the database as stored; its name is matched without regard to case
    const PrintSettings invoice =
        PrintSettings::load(PrintSettings::Document::Invoice, QStringLiteral(" fatura.mdb "));
    // The test puts " fatura.mdb " (with spaces, in lower case) beside the stored FATURA.MDB, so
    // load must trim the name and match it without regard to case.
    EXPECT_EQ(invoice.document, PrintSettings::Document::Invoice);
    EXPECT_EQ(invoice.yazici, QStringLiteral("Muhasebe Yazıcısı"));
    EXPECT_EQ(invoice.yazitipi, QStringLiteral("Courier New"));
    EXPECT_EQ(invoice.yaziboyutu, QStringLiteral("11"));
    // fontPoints turns the text "11" of yaziboyutu into 11 points.
    EXPECT_DOUBLE_EQ(invoice.fontPoints(), 11);
    EXPECT_EQ(invoice.form_adi, QStringLiteral("Fatura"));
    // satirarasi comes back as the stored text "0,50", with no number conversion on load.
    EXPECT_EQ(invoice.satirarasi, QStringLiteral("0,50"));
    EXPECT_EQ(invoice.dipnot1, QStringLiteral("İade 7 gün"));
    EXPECT_EQ(invoice.dipnot2, QStringLiteral("İki"));
    EXPECT_EQ(invoice.genelnot, QStringLiteral("Genel"));
    // The invoice's faturahareketleri_ust is read into the shared field hareketleri_ust; the
    // waybill fills the same field from irsaliyehareketleri_ust.
    EXPECT_EQ(invoice.hareketleri_ust, QStringLiteral("9,5"));
    // The double 2.5 stored in kopya_adeti comes back as the text "2.5", and copyCount takes its
    // leading whole number, 2.
    EXPECT_EQ(invoice.kopya_adeti, QStringLiteral("2.5"));
    EXPECT_EQ(invoice.copyCount(), 2);
    EXPECT_EQ(invoice.dizaynadi, QStringLiteral("BENIM.TXT"));
    EXPECT_EQ(invoice.arkaplan, QStringLiteral("fatura.jpg"));
    // The flags are listed in the order their columns were set above, and << i names the index
    // that fails.
    const bool flags[] = {invoice.iskontobas,     invoice.kdvbas,      invoice.aratoplambas,
                          invoice.geneltoplambas, invoice.tevkifatbas, invoice.yalnizbas,
                          invoice.masrafbas};
    const bool expected[] = {true, false, true, false, true, true, false};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(flags[i], expected[i]) << i;

    const PrintSettings waybill =
        PrintSettings::load(PrintSettings::Document::Waybill, QStringLiteral("FATURA.MDB"));
    EXPECT_EQ(waybill.yazici, QStringLiteral("Depo"));
    EXPECT_EQ(waybill.form_adi, QStringLiteral("Irsaliye"));
    EXPECT_EQ(waybill.hareketleri_ust, QStringLiteral("7"));
    EXPECT_EQ(waybill.copyCount(), 3);
    EXPECT_EQ(waybill.dizaynadi, QStringLiteral("IRS.TXT"));
    EXPECT_EQ(waybill.yazitipi, QStringLiteral("Arial"));  // factory value
}

TEST_F(PrintSettingsTest, AnotherDatabaseNamedByTheSettingsIsTheOneRead) {
    const QString other = tmp.file(QStringLiteral("baska.mdb"));
    writeFactoryDatabase(other);
    {
        Database db = Database::open(other);
        db.update(tables::AYARLAR, {{"yazici", "Diğer"}}, QStringLiteral("id = 1"));
    }
    // load reads whatever database path it is given, so the "Diğer" written to the other file is
    // the value that comes back.
    EXPECT_EQ(PrintSettings::load(PrintSettings::Document::Invoice, other).yazici, QStringLiteral("Diğer"));
    // A database file that does not exist makes load throw DbError rather than return defaults.
    EXPECT_THROW(PrintSettings::load(PrintSettings::Document::Invoice, tmp.file(QStringLiteral("yok.mdb"))),
                 DbError);
    {
        Database db = Database::open(other);
        db.execute(QStringLiteral("delete from AYARLAR"));
    }
    // With no AYARLAR row left, load yields empty fields, and copyCount falls back to 1 because
    // the text is empty.
    const PrintSettings empty = PrintSettings::load(PrintSettings::Document::Invoice, other);
    EXPECT_TRUE(empty.yazici.isEmpty());
    EXPECT_EQ(empty.copyCount(), 1);
}

TEST_F(PrintSettingsTest, CopiesAreTheLeadingWholeNumber) {
    struct Case {
        const char* text;
        int copies;
    } cases[] = {{"", 1},  {"1", 1},   {"3", 3},  {"2.5", 2}, {"2,5", 2}, {" 4", 4},
                 {"0", 0}, {"iki", 0}, {"-2", 0}, {"7x", 7},  {".9", 0},  {"99999999999", 2147483647}};
    for (const auto& c : cases) {
        // A default PrintSettings with only kopya_adeti set needs no database.
        PrintSettings s;
        s.kopya_adeti = QString::fromUtf8(c.text);
        EXPECT_EQ(s.copyCount(), c.copies) << c.text;
    }
}

// paperSizeCm gives a size only when both sides parse as positive numbers in the locale's form. A
// side that is empty, unparsable, zero or negative gives nullopt.
TEST(PaperSize, ThePaperSizeReadsInTheLocalesFormAndOnlyWhenPositive) {
    struct Case {
        QString width, height;
        std::optional<QSizeF> size;
    } cases[] = {
        {"21", localeForm("29,7"), QSizeF(21, 29.7)},
        {localeForm("20,99"), localeForm("14,993"), QSizeF(20.99, 14.993)},
        {"", "29", std::nullopt},
        {"21", "abc", std::nullopt},
        {"0", "29", std::nullopt},
        {"21", "-3", std::nullopt},
    };
    for (const Case& c : cases) {
        PrintSettings print;
        print.paperWidth = c.width;
        print.paperHeight = c.height;
        const auto size = paperSizeCm(print);
        // ASSERT ends the test on a mismatch, before c.size or size is dereferenced below.
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.width.toStdString() << " x " << c.height.toStdString();
        if (size) {
            EXPECT_DOUBLE_EQ(size->width(), c.size->width());
            EXPECT_DOUBLE_EQ(size->height(), c.size->height());
        }
    }
}
