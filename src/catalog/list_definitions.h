#pragma once

#include "catalog/catalog_stores.h"
#include "catalog/list_printout.h"
#include "catalog/picker_handover.h"
#include "catalog/record_table_model.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace belgeon {

enum class ListKind { Customers, Products };

struct ListGridColumn {
    QString caption;
    QString field;
    int widthTwips;  // the title / name column follows the window
};

// A workbook column: 1 = A.
struct ExportColumn {
    int column;
    QString header;
    QString field;
};

// Everything that differs between the customer list and the product list.
struct ListDefinition {
    QString formName;
    QString caption;
    QStringList sortEntries;
    QList<ListGridColumn> gridColumns;
    int stretchColumn;       // the column that follows the window
    int stretchLessTwips;    // its width = grid width - this
    int heightLessTwips;     // grid height = window height - this
    QPoint labelTwips, comboTwips;
    int gridTopTwips;
    bool boldCells;
    QString exportFileName;  // in the program folder
    QList<ExportColumn> exportColumns;
    QString printHeading;
    QList<PrintColumn> printColumns;
    RowSource (*source)(const QString& path, ListSort sort);
};

const ListDefinition& listDefinition(ListKind kind);
QList<GridColumn> gridColumns(const ListDefinition& def);

// The pickers' differences.
struct PickerDefinition {
    QString formName;
    QString caption;
    QString searchLabel;
    QString newButton;
    QList<GridColumn> columns;
    int clientWidthTwips;
    int searchLeftTwips, searchWidthTwips;
    int gridWidthTwips;
    int chooseLeftTwips;
    RowSource (*firstSource)(const QString& path);
    RowSource (*searchSource)(const QString& path, const QString& text);
};

const PickerDefinition& pickerDefinition(PickerKind kind);

}  // namespace belgeon
