#pragma once

// The preview window of a printed document (the invoice's Form7, the
// waybill's Form77): the document drawn on a page canvas fitted into the
// window, printed or closed from its toolbar. What differs between the
// documents is their DocumentPrinting.

#include "document_print/document_print.h"
#include "document_print/preview_plans.h"
#include "platform/printing/paper_forms.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QToolBar;

namespace belgeon {

class PageCanvas;

class DocumentPreviewWindow : public QWidget {
    Q_OBJECT
public:
    // A separate window. Its load shows the print button only for "fatura" and
    // "irsaliye", and minimises `mainWindow` when the document's printing says so.
    explicit DocumentPreviewWindow(const DocumentPrinting& printing, QWidget* mainWindow = nullptr,
                                   QWidget* parent = nullptr);
    ~DocumentPreviewWindow() override;

    // The print job.
    void yazdir();
    // Paints the designer's canvas and draws the document on the canvas (the
    // document only while the preview's document kind is its own, and when
    // the paper form can be selected on the printer). The document is read
    // afresh; its page is planned again only when it, the canvas, the printer
    // or the paper form changed since the last drawing.
    void onizleme_yazdir();

    // The canvas's picture as drawn, and where the canvas stands (cm of the window).
    const QImage& canvasImage() const;
    // The line rows of the canvas's drawing and how many of them it holds.
    const LinesOnPaper& canvasLines() const { return canvasLines_; }
    QRectF canvasRectCm() const { return canvasRectCm_; }
    // The window's inner area in cm (empty while minimised).
    QSizeF innerSizeCm() const;

protected:
    QToolBar* toolbar() const { return toolbar_; }
    // "Kapat": further buttons go before it.
    QAction* closeButton() const { return closeButton_; }
    // Names the toolbar's buttons and separators "Button1", "Button2", ... in
    // order, and puts the buttons in the tab order in that order.
    void numberButtons();
    QWidget* mainWindow() const { return mainWindow_; }

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    // Fits the canvas to the window, clears it and draws afresh.
    void fitAndDraw();

    const DocumentPrinting& printing_;
    QPointer<QWidget> mainWindow_;
    QToolBar* toolbar_ = nullptr;
    QAction* printButton_ = nullptr;
    QAction* printSeparator_ = nullptr;
    QAction* closeButton_ = nullptr;
    PageCanvas* canvas_ = nullptr;
    // Beside the toolbar, while the printout would leave rows off: what it leaves off.
    QLabel* leftOffNotice_ = nullptr;
    // The print server's answer for the printer and paper form of the drawings
    // (and the page the notice counts the printout's rows on): asked when
    // either changes, never for a drawing alone.
    PaperFormAnswer printerAnswer_;
    // The canvas's plan and the printout's count, kept while what they depend on stays.
    PreviewPlans plans_;
    LinesOnPaper canvasLines_;
    QRectF canvasRectCm_;
    QSizeF pageCm_;  // the paper the canvas shows (its extent)
    bool paperFailureTold_ = false;
};

}  // namespace belgeon
