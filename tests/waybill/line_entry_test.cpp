/*
 * Tests the checking and adding of one line of an outgoing waybill. planWaybillLine weighs the
 * typed boxes and the waybill's context against the work table's column limits, and it either
 * refuses with one message or gives the line record to store. addWaybillLine writes such a line
 * through a WaybillLineStore, and waybillGridRowWarning covers a row begun in the grid. Number
 * texts follow the current locale: localeForm turns each Turkish form into the form the locale
 * uses.
 */
#include "waybill/waybill_line_entry.h"
#include "waybill_fixture.h"

using namespace belgeon;
using test::localeForm;

namespace {

class LineEntryTest : public test::WaybillFixture {
protected:
    // Series "A", number "5" and title "Işık Ltd", with decimal quantities and two amount decimals
    // by default; each case changes only the fields it is about.
    WaybillLineContext context(bool decimalQuantities = true, const QString& decimals = QStringLiteral("2")) {
        return {QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("Işık Ltd"), decimalQuantities, decimals,
                NumberFormat::current()};
    }
    // The column lengths of temp_irsaliye_cikis in the fixture's database, against which
    // planWaybillLine measures every text.
    TextLimits workTable() {
        Database d = db();
        return TextLimits::of(d, tables::temp_irsaliye_cikis);
    }
};

// Only the quantity varies between cases; name, code and unit stay fixed, so a refusal can only
// come from the quantity or the context.
WaybillLineBoxes boxes(const QString& quantity) {
    return {QStringLiteral("Çay"), QStringLiteral("U1"), quantity, QStringLiteral("Kg")};
}

}  // namespace

// The checks in their order: only the first failing one speaks.
TEST_F(LineEntryTest, ChecksInTheirOrder) {
    // The third row has a quantity but no title and still gets the title message, so the title
    // check runs before the quantity check; the last row passes with a title of one space.
    const struct {
        const char* number;
        const char* title;
        const char* quantity;
        const char* message;
    } cases[] = {
        {"", "", "", "İrsaliye No giriniz!"},
        {"5", "", "", "Müşteri adı giriniz!"},
        {"5", "", "3", "Müşteri adı giriniz!"},
        {"5", "Işık", "", "Miktarı giriniz!"},
        {"5", " ", "3", nullptr},  // a blank counts as filled
    };
    for (const auto& c : cases) {
        WaybillLineContext ctx = context();
        ctx.number = QString::fromUtf8(c.number);
        ctx.customerTitle = QString::fromUtf8(c.title);
        const WaybillLinePlan plan = planWaybillLine(boxes(QString::fromUtf8(c.quantity)), ctx, workTable());
        if (c.message) {
            ASSERT_TRUE(plan.refusal) << c.message;
            EXPECT_EQ(*plan.refusal, QString::fromUtf8(c.message));
        } else {
            EXPECT_FALSE(plan.refusal);
        }
    }
}

// The quantity as stored: with decimal quantities the locale's number with the
// amount decimals, grouped; without, the number itself as the locale writes it.
// A quantity is read whole, as every typed number is, or refused.
TEST_F(LineEntryTest, QuantityText) {
    // Worked cases: with 3 places, "0,1235" is rounded to "0,124"; with 0 places, "2,5" becomes
    // "3"; without decimal quantities, "2,5" and "2.5" are both stored as the locale's "2,5", and
    // a grouped "1.234" loses its grouping to "1234".
    const struct {
        bool decimals;
        const char* places;
        QString typed;
        QString stored;
    } cases[] = {
        {true, "2", localeForm("1.234,5"), localeForm("1.234,50")},
        {true, "3", localeForm("0,1235"), localeForm("0,124")},
        {true, "0", localeForm("2,5"), "3"},
        {false, "2", "2,5", localeForm("2,5")},
        {false, "2", "2.5", localeForm("2,5")},
        {false, "2", localeForm("1.234"), "1234"},
        {false, "x", "7", "7"},  // the decimals setting is read only with decimal quantities
    };
    for (const auto& c : cases) {
        const WaybillLinePlan plan = planWaybillLine(boxes(c.typed), context(c.decimals, QString::fromLatin1(c.places)), workTable());
        ASSERT_FALSE(plan.refusal) << c.typed.toStdString();
        EXPECT_EQ(str(plan.line.miktar), c.stored) << c.typed.toStdString();
        EXPECT_EQ(str(plan.line.Serino), QStringLiteral("A"));
        EXPECT_EQ(str(plan.line.irsaliye_no), QStringLiteral("5"));
        EXPECT_EQ(str(plan.line.urunkodu), QStringLiteral("U1"));
        EXPECT_EQ(str(plan.line.aciklama), QStringLiteral("Çay"));
        EXPECT_EQ(str(plan.line.birimi), QStringLiteral("Kg"));
    }
    // In both modes, an unreadable text, even a lone space or a number followed by a unit, gets
    // the same message quoting it as typed.
    for (const bool decimals : {true, false}) {
        for (const QString& typed : {QStringLiteral("abc"), localeForm("12,5 kg"), localeForm("1.2.3"), QStringLiteral(" ")}) {
            const WaybillLinePlan plan = planWaybillLine(boxes(typed), context(decimals), workTable());
            ASSERT_TRUE(plan.refusal) << typed.toStdString();
            EXPECT_EQ(*plan.refusal, QStringLiteral("Miktar bir sayı olmalıdır: \"%1\"").arg(typed));
        }
    }
    // With decimal quantities, a decimals setting that is not a whole number, or is empty,
    // negative or 21, refuses the line; 0, 2 and 3 are taken above.
    for (const char* places : {"x", "", "-1", "21"}) {
        const WaybillLinePlan plan = planWaybillLine(boxes("3"), context(true, QString::fromLatin1(places)), workTable());
        ASSERT_TRUE(plan.refusal) << places;
        EXPECT_EQ(*plan.refusal, QStringLiteral("Ondalık Bas. Sayısı bir tam sayı olmalıdır: \"%1\"").arg(QLatin1String(places)));
    }
}

// A text longer than its column is refused, naming its box.
TEST_F(LineEntryTest, TooLongTextsAreRefusedByTheirBox) {
    // The quantity case turns decimal quantities off, so the sixty nines stay as the number
    // itself; it is then the 50-character column limit that refuses them, not the reading of the
    // number.
    const struct {
        std::function<void(WaybillLineBoxes&, WaybillLineContext&)> change;
        const char* message;
    } cases[] = {
        {[](auto&, auto& c) { c.series = QStringLiteral("ABC"); }, "İrsaliye Seri No en fazla 2 karakter olabilir."},
        {[](auto&, auto& c) { c.number = QString(51, u'9'); }, "İrsaliye No en fazla 50 karakter olabilir."},
        {[](auto& b, auto&) { b.productName = QString(256, u'ş'); }, "Ürün Adı en fazla 255 karakter olabilir."},
        {[](auto& b, auto&) { b.productCode = QString(51, u'K'); }, "Ürün Kodu en fazla 50 karakter olabilir."},
        {[](auto& b, auto& c) { b.quantity = QString(60, u'9'); c.decimalQuantities = false; },
         "Miktar en fazla 50 karakter olabilir."},
        {[](auto& b, auto&) { b.unit = QString(51, u'u'); }, "Birimi en fazla 50 karakter olabilir."},
    };
    for (const auto& c : cases) {
        WaybillLineBoxes b = boxes("1");
        WaybillLineContext ctx = context();
        c.change(b, ctx);
        const WaybillLinePlan plan = planWaybillLine(b, ctx, workTable());
        ASSERT_TRUE(plan.refusal) << c.message;
        EXPECT_EQ(*plan.refusal, QString::fromUtf8(c.message));
    }
}

// Two adds of the same product give two rows with different ids, and the second row's "3" is
// stored as "3,00" under the two default decimals.
TEST_F(LineEntryTest, LinesAreAddedNeverMerged) {
    const WaybillLineStore store(path);
    const WaybillLineAdded first = addWaybillLine(store, boxes("2"), context());
    const WaybillLineAdded second = addWaybillLine(store, boxes("3"), context());
    ASSERT_FALSE(first.refusal);
    ASSERT_FALSE(second.refusal);
    EXPECT_NE(first.id, second.id);
    const auto lines = workLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(str(lines[1].miktar), localeForm("3,00"));
    // A refusal writes nothing; the checks without a database come first.
    EXPECT_EQ(*addWaybillLine(store, boxes(""), context()).refusal, QStringLiteral("Miktarı giriniz!"));
    // On a database file that does not exist, a missing number is still refused by its own
    // message, because the checks that need no database run before the store is opened; a valid
    // line then fails with "Satır eklenemedi".
    const WaybillLineStore missing(tmp.file(QStringLiteral("yok.mdb")));
    WaybillLineContext noNumber = context();
    noNumber.number.clear();
    EXPECT_EQ(*addWaybillLine(missing, boxes("1"), noNumber).refusal, QStringLiteral("İrsaliye No giriniz!"));
    EXPECT_TRUE(addWaybillLine(missing, boxes("1"), context()).refusal->startsWith(QStringLiteral("Satır eklenemedi")));
    EXPECT_EQ(workLines().size(), 2);
}

// A missing number warns before anything else; with a number, an empty title warns only while the
// second argument is false.
TEST(WaybillGridRow, WarningBeforeANewRow) {
    EXPECT_EQ(waybillGridRowWarning("", true, "X"), QStringLiteral("İrsaliye No giriniz!"));
    EXPECT_EQ(waybillGridRowWarning("5", false, ""), QStringLiteral("Müşteri adı giriniz!"));
    EXPECT_FALSE(waybillGridRowWarning("5", true, ""));
    EXPECT_FALSE(waybillGridRowWarning("5", false, "Işık"));
}
