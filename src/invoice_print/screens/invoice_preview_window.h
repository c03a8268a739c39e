#pragma once

// The invoice preview window (Form7, "Fatura Baskı Önizleme"): the invoice of
// the sales invoice screen drawn on a page canvas fitted into the window, the
// print job and the invoice picture by e-mail from its toolbar.

#include "document_print/screens/document_preview_window.h"
#include "invoice_print/invoice_picture.h"
#include "platform/context/message_sink.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace belgeon {

class InvoicePreviewWindow : public DocumentPreviewWindow {
    Q_OBJECT
public:
    // A separate window that opens maximised. Its load minimises `mainWindow`,
    // shows the print button only for "fatura" and "irsaliye" and takes the
    // customer's e-mail address into the panel's box.
    explicit InvoicePreviewWindow(QWidget* mainWindow = nullptr, QWidget* parent = nullptr);

    // Mails the canvas picture to the address in the panel's box, asking first
    // when it leaves rows off.
    PictureMail eposta(MessageSink& messages);
    void eposta();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMailPanel();

    QFrame* mailPanel_ = nullptr;
    QLineEdit* address_ = nullptr;
    QPushButton* sendButton_ = nullptr;
};

// The picture mail at the end of a print job: with the preview shown, its
// routine (the address in its box, the picture on its canvas); otherwise the
// invoice of the last copy drawn at paper size, to the customer's stored address.
void mailPictureAfterPrinting(const InvoicePrintData& lastCopy, MessageSink& messages,
                              InvoicePreviewWindow* shownPreview);

}  // namespace belgeon
