#include "db/number_writing.h"

#include "db/amount_units.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "db/typed_number.h"
#include "platform/database/database.h"
#include "test_support.h"

#include <QHash>

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

using namespace belgeon;

namespace {

const FieldWritings kLine = FieldWritings::lineField();
FieldWritings summaryAt(std::optional<int> decimals) { return FieldWritings::summaryField(decimals); }

const NumberFormat kComma{u',', u'.'};
const NumberFormat kPoint{u'.', u','};

}  // namespace

// What one stored figure tells, by the writings its field may hold: the cases
// the program met, each a row.
TEST(NumberWriting, AFigureTellsTheMarkThatEveryWritingOfItsFieldGivesItWith) {
    const struct {
        const char* text;
        FieldWritings writings;
        char mark;  // 0: nothing told
    } figures[] = {
        // A line's unit price at 0 decimals as the sales screen writes it: a number text, or
        // an amount at 0 decimals grouped by a comma as the bulk template writes it.
        {"125,625", kLine, 0},
        {"180,9", kLine, ','},
        {"1005", kLine, 0},
        // A card's price as typed, kept by a waybill taken in.
        {"1.500", kLine, 0},
        // Ten years: the oldest at 0 decimals, the newer plainly at 2.
        {"1.170", kLine, 0},
        {"1.170,00", kLine, ','},
        {"834,00", kLine, ','},
        {"1,234.50", kLine, '.'},
        {"1.234.567", kLine, ','},
        {"1,234,567.5", kLine, '.'},
        {"0,125", kLine, ','},  // no writing groups a whole part that begins with 0
        {"-3,5", kLine, ','},
        {"12.345,6", kLine, ','},
        {"1.2.3", kLine, 0},
        {"1.23,4", kLine, 0},
        {"12 TL", kLine, 0},
        {"", kLine, 0},
        {",5", kLine, 0},
        {"5,", kLine, 0},
        // A summary's formatted amount at the decimals its invoice was issued with.
        {"1.005", summaryAt(0), ','},
        {"1,005", summaryAt(0), '.'},
        {"1.206", summaryAt(0), ','},
        {"125,625", summaryAt(3), ','},
        {"1.234,500", summaryAt(3), ','},
        {"1,005", summaryAt(2), 0},
        {"1.005,00", summaryAt(2), ','},
        {"12,50", summaryAt(2), ','},
        {"1234,50", summaryAt(2), 0},  // a formatted amount groups its thousands
        // ... and at decimals not known.
        {"1.005", summaryAt(std::nullopt), 0},
        {"1.234,50", summaryAt(std::nullopt), ','},
        {"12,5", summaryAt(std::nullopt), ','},
    };
    for (const auto& f : figures) {
        const std::optional<QChar> mark = markTold(QString::fromLatin1(f.text), f.writings);
        if (f.mark) EXPECT_EQ(mark, QChar(QLatin1Char(f.mark))) << f.text;
        else EXPECT_FALSE(mark) << f.text << " told " << QString(mark.value_or(u' ')).toStdString();
    }
}

namespace {

// A figure: whole units of 10^-places, often around the marks' places
// (under 1, over 1.000 and 1.000.000).
rc::Gen<Decimal> figures() {
    return rc::gen::apply(
        [](qint64 whole, int places, int fraction, bool negative) {
            qint64 units = whole;
            for (int i = 0; i < places; ++i) units *= 10;
            qint64 scale = 1;
            for (int i = 0; i < places; ++i) scale *= 10;
            units += fraction % scale;
            return decimalFromUnits(negative ? -units : units, places);
        },
        rc::gen::oneOf(rc::gen::inRange<qint64>(0, 2), rc::gen::inRange<qint64>(0, 1000),
                       rc::gen::inRange<qint64>(999, 1002000), rc::gen::inRange<qint64>(999000, 1000000000)),
        rc::gen::inRange(0, 7), rc::gen::inRange(0, 10000000), rc::gen::weightedElement<bool>({{9, false}, {1, true}}));
}

}  // namespace

// Whatever the program writes with one mark never tells the other: a number
// text, an amount formatted at any decimals with grouping or without, a typed
// number kept as typed; and a formatted amount tells its mark wherever its
// decimals or its groups show it.
RC_GTEST_PROP(NumberWriting, WhatTheProgramWritesNeverTellsTheOtherMark, ()) {
    const Decimal value = *figures();
    const int decimals = *rc::gen::inRange(0, 5);
    const NumberFormat fmt = *rc::gen::element(kComma, kPoint);
    auto never = [&](const QString& text, const FieldWritings& w, const char* what) {
        const auto told = markTold(text, w);
        RC_ASSERT_FALSE(told && *told != fmt.decimal);
        (void)what;
        return told;
    };
    never(numberText(value, fmt), kLine, "number text");
    const QString grouped = formatAmount(value, decimals, fmt);
    const QString plain = formatAmount(value, decimals, fmt, false);
    never(grouped, kLine, "formatted");
    never(plain, kLine, "formatted without grouping");
    const auto summary = never(grouped, summaryAt(decimals), "summary");
    never(grouped, summaryAt(std::nullopt), "summary of decimals not known");
    if (const auto typed = readTypedNumber(grouped, fmt)) never(typed->text, kLine, "typed");
    // Certain where it shows: decimals other than three, or groups at 0 decimals.
    const Decimal rounded = value.roundedHalfAwayFromZero(decimals);
    if ((decimals > 0 && decimals != 3) || (decimals == 0 && rounded.abs() >= Decimal(1000)))
        RC_ASSERT(summary == std::optional<QChar>(fmt.decimal));
}

namespace {

// A database of the schema whose lines and summary rows are made by SQL.
class Evidence : public ::testing::Test {
protected:
    void SetUp() override {
        path = tmp.file(QStringLiteral("fatura.mdb"));
        Database db = Database::create(path);
        createSchema(db);
    }
    // `count` lines of figures TUTAR and BR_FIYAT, at `kurus` (nothing: Null).
    void lines(int count, const char* amount, const char* price, const char* kurus, int firstNumber = 1) {
        Database::open(path).execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                           "INSERT INTO FATURALAR (Serino, FATURANO, TUTAR, BR_FIYAT, kurus) "
                           "SELECT 'A', ? + i / 5, ?, ?, ? FROM n"),
            {count, firstNumber, QString::fromLatin1(amount), QString::fromLatin1(price),
             kurus ? QVariant(QString::fromLatin1(kurus)) : QVariant()});
    }
    void summary(int number, const char* total) {
        Database::open(path).execute(
            QStringLiteral("INSERT INTO FATURA_OZET (Serino, faturano, aratoplam, geneltoplam) VALUES ('A', ?, ?, ?)"),
            {number, QString::fromLatin1(total), QString::fromLatin1(total)});
    }
    WritingEvidence read(std::optional<int> decimals) {
        Database db = Database::open(path);
        return readWritingEvidence(db, decimals);
    }

    test::TempFolder tmp;
    QString path;
};

}  // namespace

// Lines telling both marks split the file, each mark named by a few of its figures.
TEST_F(Evidence, LinesTellingBothMarksSplitTheFileAndNameTheirFigures) {
    lines(3, "100,05", "100,05", nullptr);
    lines(2, "1,234.50", "1000", nullptr, 40);
    const WritingEvidence e = read(2);
    EXPECT_TRUE(e.split);
    EXPECT_FALSE(e.decided());
    ASSERT_FALSE(e.commaRows.isEmpty());
    EXPECT_EQ(e.commaRows.first(), QStringLiteral("A seri 1 numaralı fatura: TUTAR \"100,05\""));
    ASSERT_EQ(e.pointRows.size(), 2);
    EXPECT_EQ(e.pointRows.first(), QStringLiteral("A seri 40 numaralı fatura: TUTAR \"1,234.50\""));
    EXPECT_LE(e.commaRows.size(), 3);
}

// The lines decide; the summary tells only where no line does, certainly at
// the decimals its invoice's lines record, weakly at the setting's where they
// record none; nothing told leaves the choice to the caller.
TEST_F(Evidence, TheLinesDecideBeforeTheSummaryAndTheSummaryByItsInvoicesDecimals) {
    const struct {
        const char* name;
        const char* amount;  // TUTAR and BR_FIYAT of invoice 1's lines
        const char* kurus;
        const char* total;   // its summary
        std::optional<int> setting;
        std::optional<char> certain, weak;
    } cases[] = {
        {"lines tell", "100,05", "2", "10,005.00", 2, ',', std::nullopt},
        {"0 decimals recorded", "125,625", "0", "1.005", 2, ',', std::nullopt},
        {"0 decimals recorded, English", "125.625", "0", "1,005", 3, '.', std::nullopt},
        {"3 decimals recorded", "1.500", "3", "1,500", 0, ',', std::nullopt},
        {"none recorded: the setting's", "1005", nullptr, "1.005", 0, std::nullopt, ','},
        {"none recorded, at a setting it does not fit", "1005", nullptr, "1.005", 2, std::nullopt, std::nullopt},
        {"whole amounts tell nothing", "100", "2", "118", 2, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Database::open(path).execute(QStringLiteral("DELETE FROM FATURALAR"));
        Database::open(path).execute(QStringLiteral("DELETE FROM FATURA_OZET"));
        lines(2, c.amount, c.amount, c.kurus);
        summary(1, c.total);
        const WritingEvidence e = read(c.setting);
        EXPECT_FALSE(e.split);
        EXPECT_EQ(e.certain, c.certain ? std::optional<QChar>(QLatin1Char(*c.certain)) : std::nullopt);
        EXPECT_EQ(e.weak, c.weak ? std::optional<QChar>(QLatin1Char(*c.weak)) : std::nullopt);
    }
}

// Ten years whose oldest lines, at 0 decimals, tell nothing and whose newer
// ones tell plainly: read from rows spread over the whole file, never its
// oldest alone, and at a bounded cost.
TEST_F(Evidence, RowsAreReadFromTheWholeFileAtABoundedCost) {
    lines(25000, "1.170", "125,625", "0");
    lines(235004, "1.170,00", "834,00", "2", 5001);
    const WritingEvidence e = read(2);
    EXPECT_EQ(e.certain, QChar(u','));
    EXPECT_FALSE(e.split);
    EXPECT_LT(e.rowsRead, 40000);
}

// A file whose figures tell nothing is read at the same bounded cost: the rows
// stepped over, told or not, are counted (the bounds of every range read).
TEST_F(Evidence, AFileWhoseFiguresTellNothingIsReadAtTheSameBoundedCost) {
    lines(200000, "1170", "1170", "0");
    Database::open(path).execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                       "INSERT INTO FATURA_OZET (Serino, faturano, aratoplam, geneltoplam) SELECT 'A', i, '834', '984' FROM n"));
    QHash<QString, qint64> stepped;
    Database::preparedHook() = [&](const QString& sql, const QVariantList& params) {
        if (!sql.contains(QLatin1String("rowid >= ?")) || params.size() < 2) return;
        const QString table = sql.contains(QLatin1String("FATURA_OZET")) ? QStringLiteral("summary") : QStringLiteral("lines");
        stepped[table] += params[params.size() - 1].toLongLong() - params[params.size() - 2].toLongLong();
    };
    const WritingEvidence e = read(0);
    Database::preparedHook() = nullptr;
    EXPECT_FALSE(e.decided());
    EXPECT_GT(stepped.value("lines"), 0);
    EXPECT_LE(stepped.value("lines"), 32768);
    EXPECT_GT(stepped.value("summary"), 0);
    EXPECT_LE(stepped.value("summary"), 32768);
}

// The number writing is kept in the file, and a slot the program does not own is left alone.
TEST(NumberWriting, IsKeptInTheDatabase) {
    test::TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("fatura.mdb"));
    {
        Database db = Database::create(path);
        createSchema(db);
        EXPECT_FALSE(keptDecimalMark(db));
        EXPECT_TRUE(keepDecimalMark(db, u','));
    }
    {
        Database db = Database::open(path);
        EXPECT_EQ(keptDecimalMark(db), QChar(u','));
        EXPECT_TRUE(keepDecimalMark(db, u'.'));
        EXPECT_EQ(keptDecimalMark(db), QChar(u'.'));
        db.execute(QStringLiteral("PRAGMA user_version = 7"));
        EXPECT_FALSE(keptDecimalMark(db));
        EXPECT_FALSE(keepDecimalMark(db, u','));
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);
    }
}
