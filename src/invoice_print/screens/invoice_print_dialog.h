#pragma once

// The invoice print dialog (Form43, "Yazdır"): after a save, the layout file
// to print with, then the preview, the printout or nothing.

#include <QPointer>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace belgeon {

class MainWindow;

class InvoicePrintDialog : public QWidget {
    Q_OBJECT
public:
    // Its load lists the files of DIZAYNLAR and applies the stored current one.
    // `mainWindow` places it, is minimised for the preview and opens Form7.
    explicit InvoicePrintDialog(MainWindow* mainWindow = nullptr, QWidget* parent = nullptr);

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

    QPointer<MainWindow> mainWindow_;
    QComboBox* list_ = nullptr;
    QPushButton* printButton_ = nullptr;
    int chosen_ = -1;
    bool shown_ = false;
};

}  // namespace belgeon
