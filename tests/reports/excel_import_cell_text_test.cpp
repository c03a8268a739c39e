/*
 * Checks that importCellText gives each kind of workbook cell the text an import stores, and that
 * an error cell gives a refusal instead of text. Numbers are written with the running locale's
 * decimal separator. The builders set cells field by field, and dateCell makes either a Date-typed
 * cell or a Number cell whose dateFormat flag marks it as shown as a date.
 */
#include "reports/excel_import_cell_text.h"

#include "db/stored_values.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace belgeon;
using Type = WorkbookCell::Type;

namespace {

WorkbookCell cell(Type type, const QString& text = {}, double number = 0) {
    WorkbookCell c;
    c.type = type;
    c.text = text;
    c.number = number;
    return c;
}
WorkbookCell number(double n) { return cell(Type::Number, {}, n); }
// An .xls date cell, or with a serial an .xlsx number shown as a date.
WorkbookCell dateCell(const QDateTime& at, std::optional<double> serial = std::nullopt) {
    // With a serial, the cell is a Number holding that serial with dateFormat true; without one,
    // it is a Date cell with dateFormat false. Both carry the expected moment in dateTime.
    WorkbookCell c = serial ? number(*serial) : cell(Type::Date);
    c.dateFormat = bool(serial);
    c.dateTime = at;
    return c;
}
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

// Each kind of cell under the locale's separators: the decimal separator and
// the date separator of the running locale.
TEST(ImportCellText, EveryKindOfCellGivesItsText) {
    // The expected texts are built from this same separator (through localeForm, or replace in the
    // sixteen-digit case), so the test holds under any system locale.
    const QChar separator = NumberFormat::fromLocale(QLocale::system()).decimal;
    const QString day = formatTypedDate(QDate(2025, 3, 5));
    // Numbers keep at most 15 significant digits. 1234567890123456 has 16, so it becomes
    // 1.23456789012346E+15 in exponent form, and 0.1 + 0.2 drops its trailing binary digits to
    // give 0.3. 0.0001 stays decimal while 0.00001 becomes 1E-05. The serial 0.378472 is about
    // 9.083 hours, shown as 09:05:00, and -3 under a date format is no day, so its number text is
    // kept.
    const struct {
        const char* what;
        WorkbookCell cell;
        QString text;
    } cases[] = {
        {"empty", cell(Type::Empty), QString()},
        {"text as stored", cell(Type::Text, QStringLiteral(" İĞÜŞÖÇ ığüşöç 0012 ")),
         QStringLiteral(" İĞÜŞÖÇ ığüşöç 0012 ")},
        {"a half", number(1.5), test::localeForm("1,5")},
        {"whole number without grouping", number(1234567890), QStringLiteral("1234567890")},
        {"fifteen digits", number(123456789012345), QStringLiteral("123456789012345")},
        {"sixteen digits", number(1234567890123456), QStringLiteral("1,23456789012346E+15").replace(u',', separator)},
        {"binary noise cut at 15 digits", number(0.1 + 0.2), test::localeForm("0,3")},
        {"negative", number(-2.25), test::localeForm("-2,25")},
        {"small", number(0.0001), test::localeForm("0,0001")},
        {"smaller", number(0.00001), QStringLiteral("1E-05")},
        {"negative zero", number(-0.0), QStringLiteral("0")},
        {"date", dateCell(at(2025, 3, 5)), day},
        {"date and time", dateCell(at(2025, 3, 5, 14, 30)), day + QStringLiteral(" 14:30:00")},
        {"number shown as a date", dateCell(at(2025, 3, 5, 14, 30), 45721 + 14.5 / 24), day + QStringLiteral(" 14:30:00")},
        {"time alone", dateCell(at(1899, 12, 31, 9, 5), 0.378472), QStringLiteral("09:05:00")},
        {"date format on a number that is no day", dateCell(QDateTime(), -3), QStringLiteral("-3")},
        {"true", cell(Type::Boolean, {}, 1), QStringLiteral("True")},
        {"false", cell(Type::Boolean, {}, 0), QStringLiteral("False")},
    };
    for (const auto& c : cases) {
        const CellText t = importCellText(c.cell, separator);
        EXPECT_TRUE(t.ok()) << c.what;
        EXPECT_EQ(t.text, c.text) << c.what;
    }
}

// The refusal quotes the cell's own error text, here #N/A, and the text stays empty.
TEST(ImportCellText, AnErrorValueGivesNoText) {
    const CellText t = importCellText(cell(Type::Error, QStringLiteral("#N/A")), u',');
    EXPECT_FALSE(t.ok());
    EXPECT_TRUE(t.text.isEmpty());
    EXPECT_EQ(t.refusal, QStringLiteral("hücrede hata değeri var (#N/A)"));
}

}  // namespace
