#pragma once

#include "reports/excel_import_definitions.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace belgeon {

// The Excel import screens: a workbook, a first and a last sheet row, the start
// button, the staging boxes that show the row being read, and the progress bar.
// One screen per ImportDefinition; the subclasses below only place their boxes.
class ExcelImportScreen : public QWidget {
    Q_OBJECT
public:
    // A staging box's place below the line: the box name and its width in twips.
    struct BoxPlace {
        const char* box;
        int widthTwips;
    };

    // "Gözat": the expected column order, then the file dialog; a cancelled
    // dialog puts back the name chosen last on this screen.
    void chooseFile();
    // "Aktarmayı Başlat": the checks, then the run and its closing message.
    void startImport();

    const ImportDefinition& definition() const { return definition_; }

protected:
    // `lines`: boxes one per line, labels to their left; `row`: boxes side by
    // side in one row under them, labels above.
    ExcelImportScreen(const ImportDefinition& definition, const QList<BoxPlace>& lines,
                      const QList<BoxPlace>& row = {});

private:
    friend class ScreenProgress;
    void showRow(int row, const QStringList& boxes);

    const ImportDefinition& definition_;
    QLineEdit* file_;
    QLineEdit* firstRow_;
    QLineEdit* lastRow_;
    QPushButton* start_;
    QProgressBar* progress_;
    QList<QLineEdit*> staging_;  // in the definition's staged order
    QString chosenFile_;         // the name the file dialog gave last
};

// "EXCELL 'den Müşteri Listesi Aktarma" (Form16).
class CustomerImportScreen : public ExcelImportScreen {
    Q_OBJECT
public:
    CustomerImportScreen();
};

// "EXCELL 'den Ürün Listesi Aktarma" (Form17).
class ProductImportScreen : public ExcelImportScreen {
    Q_OBJECT
public:
    ProductImportScreen();
};

// "EXCELL 'den Fatura Listesi Aktarma" (Form18).
class InvoiceLineImportScreen : public ExcelImportScreen {
    Q_OBJECT
public:
    InvoiceLineImportScreen();
};

}  // namespace belgeon
