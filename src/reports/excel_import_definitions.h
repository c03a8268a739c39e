#pragma once

// What each Excel import screen reads and where it stores it: one definition
// per screen, run by the one import frame (excel_import.h).

#include <QList>
#include <QString>
#include <QVariant>

namespace belgeon {

// One sheet column the import reads.
struct ImportColumn {
    int column = 0;       // sheet column, from 1
    QString heading;      // its name in the browse list and in the run's reasons
    QString box;          // the staging box that shows it; empty: read directly
    QString label;        // the box's label
    int maxLength = 0;    // the box's maximum length: the text is cut to it; 0: none
    QString field;        // the field it is stored in
    // Columns naming the same field are joined in order, each followed by its suffix.
    QString suffix;
};

// A column heading a sheet may carry beyond the import's own, and the field it
// names (the list export's headings); an empty field: a column no import reads.
struct ImportHeading {
    QString heading;
    QString field;
};

// A field every stored row gets, whatever the sheet holds.
struct ImportFixedValue {
    QString field;
    QVariant value;
};

struct ImportDefinition {
    QString formName;     // "Form16"
    QString caption;
    int widthTwips = 0;   // client area
    int heightTwips = 0;

    QString table;
    QList<ImportColumn> columns;  // in the order the boxes are filled
    QList<ImportFixedValue> fixedValues;
    // Further headings that name fields; the columns' own headings name theirs.
    QList<ImportHeading> otherHeadings;
    // A field whose non-empty values may be stored once only (the record's code),
    // compared as the cards compare codes; empty: none. `uniqueName` names it in
    // the reasons ("Müşteri kodu").
    QString uniqueField;
    QString uniqueName;

    // Texts of the screen.
    QString browseList;       // the column list shown before the file dialog: the order read
    QString firstRowMessage;  // first-row box empty
    QString lastRowMessage;   // last-row box empty
    QString successText;      // every row of the range stored

    // The sheet columns read: the highest column number.
    int lastColumn() const;
    // The columns that have a staging box, in filling order.
    QList<ImportColumn> stagedColumns() const;
};

// The three screens' imports.
const ImportDefinition& customerImport();     // Form16, MUSTERI
const ImportDefinition& productImport();      // Form17, STOK
const ImportDefinition& invoiceLineImport();  // Form18, FATURALAR

}  // namespace belgeon
