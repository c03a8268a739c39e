#include "maintenance/summary_rebuild.h"

#include "db/stored_values.h"
#include "invoice/invoice_store.h"
#include "platform/context/app_context.h"

#include "fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace belgeon;
using namespace belgeon::test;

namespace {

// Amount texts as this locale stores them ("1.000,00" or "1,000.00").
QString money(const char* plain) { return formatAmount(*Decimal::fromPlain(QLatin1String(plain)), 2); }

// Display decimals (nothing: a setting that does not read) and the withholding rate.
RebuildSettings rebuildSettings(std::optional<int> decimals = 2, const QString& numerator = "1",
                                const QString& denominator = "2") {
    InvoiceSettings s;
    s.amountDecimals = decimals ? QString::number(*decimals) : QStringLiteral("x");
    s.withholdingNumerator = numerator;
    s.withholdingDenominator = denominator;
    s.format = NumberFormat::current();
    return {s};
}

class SummaryRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        initDecimalSeparator();
        path = dir.file("FATURA.MDB");
        writeFactoryDatabase(path);
    }

    // `vat`: the line's VAT rate; the totals take the VAT from it.
    void line(const QString& serino, int number, const QVariant& tutar, const QVariant& vat,
              const QVariant& iskonto = {}, bool tevkifat = false, const QString& code = "K01",
              const QString& date = "05/03/2012") {
        Database db = Database::open(path);
        db.insert("FATURALAR", {{"serino", serino}, {"FATURANO", number}, {"musterikodu", code},
                                {"ADI_SOYADI", "Müşteri " + code}, {"fatura_tarihi", date}, {"TUTAR", tutar},
                                {"vergi_orani", vat}, {"iskonto", iskonto}, {"tevkifatli", tevkifat},
                                {"alis_satis", "S"}});
    }

    bool rebuild(const RebuildSettings& s = rebuildSettings()) {
        return ozet_tablosu_olustur(Database::open(path), s, recorder.sink());
    }

    RecordSet summary() {
        return Database::open(path).query("SELECT * FROM FATURA_OZET ORDER BY rowid");
    }
    // Series and number of each summary row, in row order.
    QStringList summaryKeys() {
        const RecordSet rs = summary();
        QStringList keys;
        for (int r = 0; r < rs.rowCount(); ++r) keys << rs.text(r, "serino") + rs.text(r, "faturano");
        return keys;
    }

    TempFolder dir;
    QString path;
    RecordingSink recorder;
};

}  // namespace

TEST_F(SummaryRebuild, WorkedTotalsWithAndWithoutWithholding) {
    const struct {
        bool withholding;
        const char* numerator;
        const char* denominator;
        const char* grand;
    } cases[] = {
        {false, "1", "2", "1770"}, {true, "1", "2", "1635"}, {true, "5", "10", "1635"},
        {true, "1", "0", "1770"},  {true, "1", "", "1770"},  {true, "1", "3", "1680"},
    };
    for (const auto& c : cases) {
        {
            Database db = Database::open(path);
            db.execute("DELETE FROM FATURALAR");
        }
        line("A", 1, money("1000"), "18", {}, c.withholding);  // the first line carries the header
        line("A", 1, money("500"), "18");
        ASSERT_TRUE(rebuild(rebuildSettings(2, c.numerator, c.denominator)));
        const RecordSet rs = summary();
        ASSERT_EQ(rs.rowCount(), 1);
        EXPECT_EQ(rs.text(0, "aratoplam"), money("1500"));
        EXPECT_EQ(rs.text(0, "kdv"), money("270"));
        EXPECT_EQ(rs.text(0, "iskonto"), money("0"));
        EXPECT_EQ(rs.text(0, "geneltoplam"), money(c.grand)) << c.numerator << "/" << c.denominator;
    }
    if (appContext().decimalSeparator == u',') EXPECT_EQ(money("1635"), "1.635,00");
}

// As the invoice shows it: the subtotal net of the discount, the VAT on the net.
TEST_F(SummaryRebuild, DiscountComesOffAndEmptyAmountsAddNothing) {
    line("A", 1, money("1000"), "18", "10", true);  // a withholding invoice
    line("A", 1, "", "18", "50");
    line("A", 1, QVariant(), QVariant());
    line("A", 1, money("200"), QVariant(), QVariant());  // Null VAT and discount add nothing
    // A return: -3 x 33,33 less 12,5 % at 18, 1 x 50 at 8; its discount comes off too.
    line("A", 2, money("-99.99"), "18", localeForm("12,5"));
    line("A", 2, money("50"), "8");
    ASSERT_TRUE(rebuild());
    const RecordSet rs = summary();
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.text(0, "aratoplam"), money("1100"));
    EXPECT_EQ(rs.text(0, "iskonto"), money("100"));
    EXPECT_EQ(rs.text(0, "kdv"), money("162"));
    EXPECT_EQ(rs.text(0, "geneltoplam"), money("1181"));  // 1262 less half the VAT
    EXPECT_EQ(rs.text(1, "aratoplam"), money("-37.49"));
    EXPECT_EQ(rs.text(1, "iskonto"), money("-12.50"));
    EXPECT_EQ(rs.text(1, "kdv"), money("-11.75"));
    EXPECT_EQ(rs.text(1, "geneltoplam"), money("-49.24"));
}

TEST_F(SummaryRebuild, OneRowPerSeriesAndNumberInOrderWithProgressLines) {
    line("B", 7, money("1"), "0");
    line("A", 10, money("1"), "0");
    line("A", 7, money("1"), "0");
    line("A", 2, money("1"), "0");
    line("A", 7, money("1"), "0");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(summaryKeys(), (QStringList{"A2", "A7", "A10", "B7"}));
    EXPECT_EQ(recorder.lines, (QStringList{"Fatura özet tablosu oluşturulmaya başladı...", "İşlenen fatura no: 2",
                                           "İşlenen fatura no: 7", "İşlenen fatura no: 10", "İşlenen fatura no: 7",
                                           "Fatura özet tablosu oluşturuldu."}));
    EXPECT_TRUE(recorder.selected.isEmpty());
    EXPECT_EQ(recorder.invalidations, 1);
    // A second rebuild leaves the same rows.
    const QStringList first = dump(path);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(dump(path), first);
}

TEST_F(SummaryRebuild, AmountTextsCountByTheirLeadingNumber) {
    const struct {
        const char* tutar;  // Turkish form, swapped under a decimal-point locale
        const char* counted;
        bool warned;
        const char* countedUnderPoint = nullptr;  // where a decimal point locale counts otherwise
    } cases[] = {
        // Under a decimal point the invoice counts an amount that does not read by its leading digits.
        {"12 TL", "12", false},       {"1.000,00 TL", "1000", false, "1"}, {"1.234,5", "1234.5", false},
        {" -3,25 TL", "-3.25", false}, {"7,5x", "7.5", false},         {"TL 12", "0", true},
        {"on iki", "0", true},
    };
    int number = 0;
    for (const auto& c : cases) line("A", ++number, localeForm(c.tutar), QVariant());
    ASSERT_TRUE(rebuild());
    const RecordSet rs = summary();
    ASSERT_EQ(rs.rowCount(), number);
    QStringList warned;
    for (int r = 0; r < number; ++r) {
        const char* counted = !decimalCommaLocale() && cases[r].countedUnderPoint ? cases[r].countedUnderPoint
                                                                                  : cases[r].counted;
        EXPECT_EQ(rs.text(r, "aratoplam"), money(counted)) << cases[r].tutar;
        if (cases[r].warned) warned << localeForm(cases[r].tutar);
    }
    const QStringList warnings = recorder.lines.filter("okunamayan tutar");
    ASSERT_EQ(warnings.size(), warned.size());
    for (int i = 0; i < warned.size(); ++i)
        EXPECT_TRUE(warnings[i].contains('"' + warned[i] + '"')) << warned[i].toStdString();
}

TEST_F(SummaryRebuild, SeriesGroupAndSortByTurkishRules) {
    const struct {
        const char* serino;
        int number;
        const char* tutar;
        const char* kdv;
    } lines[] = {{"a", 1, "100", "18"}, {"B", 1, "1", "0"}, {"A", 1, "50", "18"}, {"Ç", 1, "1", "0"},
                 {"c", 2, "1", "0"},    {"ı", 3, "1", "0"}, {"i", 3, "1", "0"},  {"I", 3, "2", "0"}};
    for (const auto& l : lines) line(QString::fromUtf8(l.serino), l.number, money(l.tutar), QString::fromLatin1(l.kdv));
    ASSERT_TRUE(rebuild());
    // The first stored line names the series; I pairs with ı, not with i.
    EXPECT_EQ(summaryKeys(), (QStringList{"a1", "B1", "c2", "Ç1", "ı3", "i3"}));
    const RecordSet rs = summary();
    EXPECT_EQ(rs.text(0, "aratoplam"), money("150"));
    EXPECT_EQ(rs.text(0, "kdv"), money("27"));  // 18 % of 150
    EXPECT_EQ(rs.text(4, "aratoplam"), money("3"));
}

TEST_F(SummaryRebuild, HeaderFieldsFromTheFirstLine) {
    {
        Database db = Database::open(path);  // an imported table may hold longer codes
        db.changeFieldType("FATURALAR", "musterikodu", FieldDef::memo("musterikodu"));
    }
    line("A", 1, money("1"), "0", {}, false, QString(60, u'K'), "05/03/2012");
    line("A", 1, money("1"), "0", {}, false, "OTHER", "01/01/2000");
    line("A", 2, money("1"), "0", {}, false, "  K01  ", "bugün");
    ASSERT_TRUE(rebuild());
    const RecordSet rs = summary();
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.text(0, "musteri_kodu"), QString(50, u'K'));
    EXPECT_EQ(rs.text(0, "fatura_tarihi"), "05/03/2012");
    EXPECT_EQ(rs.value(0, "fatura_tarihi2").toString(), "2012-03-05");
    EXPECT_EQ(rs.text(0, "musteri_adi"), "Müşteri " + QString(60, u'K'));
    EXPECT_EQ(rs.text(0, "alis_satis"), "S");
    EXPECT_TRUE(rs.value(0, "ozelvergi").isNull());
    EXPECT_EQ(rs.text(1, "musteri_kodu"), "K01");
    EXPECT_TRUE(rs.value(1, "fatura_tarihi2").isNull());  // a date that does not read
}

TEST_F(SummaryRebuild, EmptyLinesGiveAnEmptyTableAndOnlyTheOpeningAndClosingLines) {
    {
        Database db = Database::open(path);
        db.insert("FATURA_OZET", {{"serino", "Z"}, {"faturano", 99}});
    }
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(summary().rowCount(), 0);
    EXPECT_EQ(recorder.lines,
              (QStringList{"Fatura özet tablosu oluşturulmaya başladı...", "Fatura özet tablosu oluşturuldu."}));
}

TEST_F(SummaryRebuild, UnreadableAmountsAreNamedAndCountAsZeroWithoutTouchingTheLines) {
    line("A", 1, "on iki", "18");
    line("A", 1, money("100"), "18", "x");
    const QStringList before = dump(path).filter("on iki");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(summary().text(0, "aratoplam"), money("100"));
    EXPECT_EQ(summary().text(0, "kdv"), money("18"));
    EXPECT_EQ(recorder.lines.filter("okunamayan tutar").size(), 2);
    EXPECT_TRUE(recorder.lines.filter("okunamayan tutar")[0].contains("\"on iki\""));
    EXPECT_EQ(dump(path).filter("on iki"), before);
}

TEST_F(SummaryRebuild, DecimalsThatAreNoNumberLeaveTheTotalsUnset) {
    line("A", 1, money("100"), "18");
    ASSERT_TRUE(rebuild(rebuildSettings(std::nullopt)));
    const RecordSet rs = summary();
    ASSERT_EQ(rs.rowCount(), 1);
    for (const char* f : {"aratoplam", "iskonto", "kdv", "geneltoplam"}) EXPECT_TRUE(rs.value(0, f).isNull()) << f;
    EXPECT_EQ(rs.text(0, "musteri_kodu"), "K01");
}

TEST_F(SummaryRebuild, ARefusedRowIsNamedAndTheOthersAreWritten) {
    line("A", 1, money("100"), "18");
    line("A", 2, money("100"), "18");
    {
        Database db = Database::open(path);
        db.execute("CREATE TRIGGER refuse BEFORE INSERT ON FATURA_OZET WHEN NEW.faturano=2 "
                   "BEGIN SELECT RAISE(FAIL, 'refused'); END");
    }
    EXPECT_TRUE(rebuild());
    EXPECT_EQ(recorder.lines.filter("yazılamadı").size(), 1);
    ASSERT_EQ(summary().rowCount(), 1);
    EXPECT_EQ(summary().value(0, "faturano").toInt(), 1);
}

TEST_F(SummaryRebuild, AFullDiskKeepsTheFormerSummaryRows) {
    line("A", 1, money("100"), "18");
    ASSERT_TRUE(rebuild());
    const RecordSet before = summary();
    for (int n = 2; n < 400; ++n) line("A", n, money("100"), "18", {}, false, QString(50, u'K'));
    recorder = {};
    // The database may not grow: writing the new rows fails as on a full disk.
    Database db = Database::open(path);
    const qint64 pages = db.scalar("PRAGMA page_count").toLongLong();
    db.execute(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
    EXPECT_FALSE(ozet_tablosu_olustur(std::move(db), rebuildSettings(), recorder.sink()));
    EXPECT_EQ(recorder.lines.filter("oluşturulamadı").size(), 1);
    EXPECT_FALSE(recorder.lines.contains("Fatura özet tablosu oluşturuldu."));
    const RecordSet after = summary();
    ASSERT_EQ(after.rowCount(), 1);
    EXPECT_EQ(after.row(0), before.row(0));
}

// Whatever the amounts look like (more decimals, signs, zero sums, sums beyond
// 64 bits, texts with a unit), each rebuilt row is the invoice as its load
// totals it, at every number of decimals.
TEST_F(SummaryRebuild, EachRowIsTheInvoiceAsItsLoadTotalsIt) {
    struct Line {
        const char* tutar;  // Turkish form, swapped under a decimal-point locale
        const char* vat;
        const char* iskonto;
    };
    const std::vector<std::vector<Line>> invoices = {
        {{"1,005", "18", "10"}, {"2,675", "8", "0"}},
        {{"0,001", "1", "0"}, {"-0,001", "0", "0"}},
        {{"100,00", "18", "12,5"}, {"1.234,56", "18", "33,333"}},
        {{"-5,00", "18", "10"}, {"5,00", "18", "10"}},
        {{"-0,004", "0", "0"}},
        {{"1,2300", "18,00", "10,00"}, {"1,5", "+8", "7,5"}},
        {{"12 TL", "18 %", "10 %"}, {"7,5x", "1", "5"}},
        std::vector<Line>(10, {"9.999.999.999.999.999,99", "18", "99,99"}),
        {{"99.999.999.999.999.999,99", "1", "1"}},  // beyond sixteen whole digits
    };
    int number = 0;
    for (const auto& lines : invoices) {
        ++number;
        for (const Line& l : lines) line("A", number, localeForm(l.tutar), localeForm(l.vat), localeForm(l.iskonto));
    }
    {
        Database db = Database::open(path);  // special tax on one invoice, withholding on another
        db.execute("UPDATE FATURALAR SET ozelvergili = 1, ozelvergi_oran = '7', masraf = '3' WHERE FATURANO = 3");
        db.execute("UPDATE FATURALAR SET tevkifatli = 1 WHERE FATURANO = 6");
    }
    for (const int decimals : {0, 2, 3, 6}) {
        const RebuildSettings settings = rebuildSettings(decimals);
        ASSERT_TRUE(rebuild(settings));
        const RecordSet rs = summary();
        ASSERT_EQ(rs.rowCount(), int(invoices.size()));
        for (int r = 0; r < rs.rowCount(); ++r) {
            const auto loaded = InvoiceStore(path).readAndTotal("A", QString::number(r + 1), settings.invoice);
            ASSERT_TRUE(loaded);
            const TotalsBoxes& b = loaded->screen.totals;
            const QString at = QStringLiteral("invoice %1, %2 decimals").arg(r + 1).arg(decimals);
            EXPECT_EQ(rs.text(r, "aratoplam"), b.subtotal) << at.toStdString();
            EXPECT_EQ(rs.text(r, "kdv"), b.vat) << at.toStdString();
            EXPECT_EQ(rs.text(r, "iskonto"), b.discount) << at.toStdString();
            EXPECT_EQ(rs.text(r, "ozelvergi"), b.specialTax) << at.toStdString();
            EXPECT_EQ(rs.text(r, "geneltoplam"), r + 1 == 6 ? b.toCollect : b.grandTotal) << at.toStdString();
        }
    }
    // A third decimal shows where asked (a line amount counts at two decimals under a decimal point).
    EXPECT_EQ(summary().text(4, "aratoplam"), decimalCommaLocale() ? "-0,004000" : "0.000000");
    EXPECT_EQ(summary().text(2, "ozelvergi").isEmpty(), false);
}

// Invoices are told apart by series (Turkish case rules, each invoice named by
// its own first line) and number; a number the column does not hold as a whole
// number keeps the grouping of the lines in summary order.
TEST_F(SummaryRebuild, EachInvoiceIsNamedByItsOwnFirstLineAndOddNumbersKeepTheirPlace) {
    line("a", 1, money("1"), "0");
    line("A", 2, money("2"), "0");
    line("A", 1, money("4"), "0");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(summaryKeys(), (QStringList{"a1", "A2"}));
    EXPECT_EQ(summary().text(0, "aratoplam"), money("5"));

    {
        Database db = Database::open(path);
        db.execute("DELETE FROM FATURALAR");
    }
    line("B", 12, money("1"), "0");
    line("B", 13, money("2"), "0");
    {
        Database db = Database::open(path);  // a number stored as text: it sorts after every whole number
        db.insert("FATURALAR", {{"serino", "B"}, {"FATURANO", "12x"}, {"TUTAR", money("4")}, {"alis_satis", "S"}});
    }
    line("B", 12, money("8"), "0");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(summaryKeys(), (QStringList{"B12", "B13", "B12"}));
    EXPECT_EQ(summary().text(0, "aratoplam"), money("9"));
    EXPECT_EQ(summary().text(2, "aratoplam"), money("4"));
}
