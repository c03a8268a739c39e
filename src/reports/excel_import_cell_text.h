#pragma once

// The text an import takes from a workbook cell.

#include "platform/workbook/workbook_reader.h"

#include <QChar>
#include <QLocale>
#include <QString>

namespace belgeon {

struct CellText {
    QString text;
    // Why the cell gives no text (an error value); empty when it gives one.
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

// The text of a cell under the user's regional settings:
//   empty                 ""
//   text                  as stored
//   number                its general form: at most 15 significant digits,
//                         `decimalSeparator`, no grouping ("1,5", "1E+20")
//   date                  "dd/mm/yyyy" (the locale's date separator), then
//                         " HH:mm:ss" unless midnight; a time alone (day 0 of
//                         the 1900 calendar) as "HH:mm:ss"
//   boolean               "True" or "False"
//   error value           no text: the row it stands in is refused
CellText importCellText(const WorkbookCell& cell, QChar decimalSeparator, const QLocale& locale = QLocale::system());

// A number in its general form (see above).
QString generalNumberText(double value, QChar decimalSeparator);

}  // namespace belgeon
