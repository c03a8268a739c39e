#pragma once

// The print dialog of a saved document (the invoice's Form43, the waybill's
// Form45, "Yazdır"): the layout file to print with, then the preview, the
// printout or nothing. What differs between the documents is their
// DocumentPrinting.

#include "document_print/document_print.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace belgeon {

class MainWindow;

class DocumentPrintDialog : public QWidget {
    Q_OBJECT
public:
    // Its load lists the files of DIZAYNLAR and applies the document's stored
    // current one through its live print settings. `mainWindow` places it, is
    // minimised for the preview and opens the preview.
    explicit DocumentPrintDialog(const DocumentPrinting& printing, MainWindow* mainWindow = nullptr,
                                 QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Combo1's choice: the file applied to the live print settings, then stored
    // as the current layout file; a file that cannot be applied is told and
    // the former choice comes back.
    void choose(int index);
    void preview();
    void print();
    // The live print settings stay loaded for the preview just opened, until it closes.
    void handOverToPreview();

    const DocumentPrinting& printing_;
    QPointer<MainWindow> mainWindow_;
    QComboBox* list_ = nullptr;
    QPushButton* printButton_ = nullptr;
    int chosen_ = -1;
    bool shown_ = false;
    bool handedOver_ = false;
};

}  // namespace belgeon
