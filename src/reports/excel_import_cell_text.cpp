/*
 * Turns a workbook cell into the text an import checks. Dates are shown in the locale's typed-date
 * form, numbers in a general form with the given decimal separator, and booleans as True or False,
 * while an unreadable date or an error cell gives a refusal reason instead of text.
 */
#include "reports/excel_import_cell_text.h"

#include "db/stored_values.h"

#include <charconv>
#include <cmath>

namespace belgeon {

namespace {

// Day 0 of the 1900 calendar, shown for a time alone.
const QDate kDayZero(1899, 12, 31);

// A time-only cell carries day zero and shows just its clock: 1899-12-31 08:30 gives "08:30:00". A
// time of midnight shows just the date.
QString dateText(const QDateTime& at, const QLocale& locale) {
    const QTime time = at.time();
    const QString clock = time.toString(QStringLiteral("HH:mm:ss"));
    if (at.date() == kDayZero) return clock;
    const QString day = formatTypedDate(at.date(), locale);
    return time == QTime(0, 0) ? day : day + u' ' + clock;
}

}  // namespace

QString generalNumberText(double value, QChar decimalSeparator) {
    // Zero, the infinities and NaN all give "0".
    if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
    // Fixed notation up to 15 digits before the point, 1E+15 beyond, 1E-05 below 0.0001.
    char digits[32];
    // Each byte maps to one character, so the string is sized exactly: 1234.5 with ',' gives
    // "1234,5", and 1e20 gives "1E+20".
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
    QString s(end - digits, Qt::Uninitialized);
    QChar* out = s.data();
    for (const char* c = digits; c != end; ++c, ++out) {
        *out = *c == '.' ? decimalSeparator : (*c == 'e' ? QChar(u'E') : QChar(QLatin1Char(*c)));
    }
    return s;
}

CellText importCellText(const WorkbookCell& cell, QChar decimalSeparator, const QLocale& locale) {
    using Type = WorkbookCell::Type;
    // A cell for which isDate() holds and whose dateTime is valid is shown as a date before the
    // type switch; a Date cell with an invalid dateTime reaches the refusal below.
    if (cell.isDate() && cell.dateTime.isValid()) return {dateText(cell.dateTime, locale), {}};
    switch (cell.type) {
    case Type::Empty: return {};
    case Type::Text: return {cell.text, {}};
    case Type::Number: return {generalNumberText(cell.number, decimalSeparator), {}};
    // A boolean keeps its value in number, and any nonzero value is True.
    case Type::Boolean: return {cell.number != 0 ? QStringLiteral("True") : QStringLiteral("False"), {}};
    case Type::Date: return {{}, QStringLiteral("hücredeki tarih okunamadı")};
    case Type::Error: return {{}, QStringLiteral("hücrede hata değeri var (%1)").arg(cell.text)};
    }
    return {};
}

}  // namespace belgeon
