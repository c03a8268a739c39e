#pragma once

// The print dialog of a saved document (the invoice's Form43, the waybill's
// Form45, "Yazdır"): the layout file to print with, then the preview, the
// printout or nothing. What differs between the documents is its configuration.

#include "layout/layout_records.h"
#include "platform/context/message_sink.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;

namespace belgeon {

class MainWindow;

struct PrintDialogConfiguration {
    QString formName;     // the dialog's form name ("Form43")
    LayoutKind layoutKind = LayoutKind::Invoice;  // whose current layout file it stores
    QString previewKind;  // the preview document kind its preview sets ("fatura")
    QString previewForm;  // the preview window it opens ("Form7")
    QString title;        // the title of its own messages
    // Applies the layout file `fileName` of DIZAYNLAR to the live print
    // settings and the layout table; false, told to `messages`, with nothing
    // changed, when it cannot be applied.
    std::function<bool(const QString& fileName, MessageSink& messages)> applyLayoutFile;
    // Drops the live print settings: the next reader loads them afresh. Run
    // when the dialog closes, or, after "Önizleme", when that preview closes.
    std::function<void()> unloadPrintSettings;
    // The print job.
    std::function<void()> print;
};

class LayoutPrintDialog : public QWidget {
    Q_OBJECT
public:
    // Its load lists the files of DIZAYNLAR and applies the stored current one.
    // `mainWindow` places it, is minimised for the preview and opens the preview.
    explicit LayoutPrintDialog(PrintDialogConfiguration configuration, MainWindow* mainWindow = nullptr,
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

    PrintDialogConfiguration configuration_;
    QPointer<MainWindow> mainWindow_;
    QComboBox* list_ = nullptr;
    QPushButton* printButton_ = nullptr;
    int chosen_ = -1;
    bool shown_ = false;
    bool handedOver_ = false;
};

}  // namespace belgeon
