#pragma once

// The invoice preview window (Form7, "Fatura Baskı Önizleme"): the invoice of
// the sales invoice screen drawn on a page canvas fitted into the window, the
// print job and the invoice picture by e-mail from its toolbar.

#include "invoice_print/invoice_picture.h"
#include "platform/context/message_sink.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QAction;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace belgeon {

class PageCanvas;

class InvoicePreviewWindow : public QWidget {
    Q_OBJECT
public:
    // A separate window that opens maximised. Its load minimises `mainWindow`,
    // shows the print button only for "fatura" and "irsaliye" and takes the
    // customer's e-mail address into the panel's box.
    explicit InvoicePreviewWindow(QWidget* mainWindow = nullptr, QWidget* parent = nullptr);
    ~InvoicePreviewWindow() override;

    // The print job; its end steps reset the invoice screen, restore the main
    // window and close this window.
    void yazdir();
    // Draws the invoice on the canvas (only while the preview's document kind
    // is "fatura", and when the paper form can be selected on the printer).
    void onizleme_yazdir();
    // Mails the canvas picture to the address in the panel's box.
    PictureMail eposta(MessageSink& messages);
    void eposta();

    // The canvas's picture as drawn, and where the canvas stands (cm of the window).
    const QImage& canvasImage() const;
    QRectF canvasRectCm() const { return canvasRectCm_; }
    // The window's inner area in cm (empty while minimised).
    QSizeF innerSizeCm() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void buildMailPanel();
    // Fits the canvas to the window, clears it and draws the invoice afresh.
    void fitAndDraw();

    QPointer<QWidget> mainWindow_;
    QToolBar* toolbar_ = nullptr;
    QAction* printButton_ = nullptr;
    QAction* printSeparator_ = nullptr;
    PageCanvas* canvas_ = nullptr;
    QFrame* mailPanel_ = nullptr;
    QLineEdit* address_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QRectF canvasRectCm_;
    QSizeF pageCm_ = kDefaultPageCm;    // the paper the canvas shows (its extent)
    bool paperFailureTold_ = false;
};

// The picture mail at the end of a print job: with the preview shown, its
// routine (the address in its box, the picture on its canvas); otherwise the
// invoice of the last copy drawn at paper size, to the customer's stored address.
void mailPictureAfterPrinting(const InvoicePrintData& lastCopy, MessageSink& messages,
                              InvoicePreviewWindow* shownPreview);

}  // namespace belgeon
