/*
 * Adds an e-mail panel to the shared preview window. The toolbar's E-Posta action shows the panel,
 * and its send button mails the canvas picture to the typed address. eposta keeps the button's
 * text and enabled state in step with the send and guards against the window closing while a send
 * or a question is open. mailPictureAfterPrinting is the end step of a print job: it uses the
 * shown preview's routine, or draws the last copy itself when no preview is shown.
 */
#include "invoice_print/screens/invoice_preview_window.h"
#include "platform/forms/screen_kit.h"

#include "invoice_print/invoice_print_hooks.h"
#include "layout/preview_canvas.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>

namespace belgeon {

namespace {

const QString kSend = QStringLiteral("Gönder");

}  // namespace

InvoicePreviewWindow::InvoicePreviewWindow(QWidget* mainWindow, QWidget* parent)
    : DocumentPreviewWindow(invoicePrinting(), mainWindow, parent) {
    // "E-Posta" between "&Yazdır" and "Kapat", each followed by a separator.
    QAction* mail = new QAction(QIcon::fromTheme(QStringLiteral("mail-send")), QStringLiteral("E-Posta"), this);
    toolbar()->insertAction(closeButton(), mail);
    toolbar()->insertSeparator(closeButton());
    toolbar()->addSeparator();
    numberButtons();
    buildMailPanel();
    connect(mail, &QAction::triggered, this, [this] {
        mailPanel_->show();
        mailPanel_->raise();
        address_->setFocus();
    });

    // The load takes the customer's address into the panel.
    sendButton_->setEnabled(true);
    const auto& screen = invoicePrintHooks().invoiceScreen;
    // Without the screen hook, the address box starts empty.
    if (screen) address_->setText(storedCustomerAddress(screen().customerCode));
}

// Controls are placed in twips. The panel stays hidden until E-Posta is triggered.
void InvoicePreviewWindow::buildMailPanel() {
    mailPanel_ = new QFrame(this);
    mailPanel_->setObjectName(QStringLiteral("Picture8"));
    mailPanel_->setFrameShape(QFrame::Panel);
    mailPanel_->setFrameShadow(QFrame::Raised);
    mailPanel_->setAutoFillBackground(true);
    auto* label = forms::caption(mailPanel_, QStringLiteral("E-Posta adresini girin:"), nullptr, "Label13");
    forms::setTwipsGeometry(label, 120, 90, 3000, 255);
    address_ = new QLineEdit(mailPanel_);
    address_->setObjectName(QStringLiteral("txtemail"));
    forms::setTwipsGeometry(address_, 120, 375, 3600, 315);
    forms::labelFor(address_, label);
    sendButton_ = forms::button(mailPanel_, kSend, "Command7");
    forms::setTwipsGeometry(sendButton_, 3840, 345, 1455, 375);
    auto* hide = forms::button(mailPanel_, QStringLiteral("X"), "Command8");
    hide->setAccessibleName(QStringLiteral("E-posta panelini kapat"));
    forms::setTwipsGeometry(hide, 5370, 345, 375, 375);
    mailPanel_->resize(forms::twips(5865), forms::twips(840));
    // The panel sits just below the toolbar. resizeEvent places it again, because the toolbar's
    // height can change.
    mailPanel_->move(forms::twips(120), toolbar()->height() + forms::twips(60));
    mailPanel_->hide();

    connect(sendButton_, &QPushButton::clicked, this, qOverload<>(&InvoicePreviewWindow::eposta));
    // The typed address stays in the box.
    connect(hide, &QPushButton::clicked, mailPanel_, &QWidget::hide);
}

void InvoicePreviewWindow::resizeEvent(QResizeEvent* event) {
    DocumentPreviewWindow::resizeEvent(event);
    // Guards the time before buildMailPanel has run, while mailPanel_ is still null.
    if (mailPanel_) mailPanel_->move(forms::twips(120), toolbar()->height() + forms::twips(60));
}

PictureMail InvoicePreviewWindow::eposta(MessageSink& messages) {
    // The window may close, and go, while a box of the mail or the send is open.
    const QPointer<InvoicePreviewWindow> self(this);
    // The callback passed here switches the send button to its sending, disabled state. It does
    // nothing once the window is gone.
    const PictureMail outcome = mailInvoicePicture({canvasImage(), canvasLines()}, address_->text(), messages, [self] {
        if (!self) return;
        self->sendButton_->setText(QStringLiteral("Gönderiliyor..."));
        self->sendButton_->setEnabled(false);
        self->sendButton_->repaint();
    });
    // If the window closed during the send, no member may be touched.
    if (!self) return outcome;
    switch (outcome) {
    // Every outcome other than Unanswered puts the send button back to "Gönder" and enables it
    // again.
    case PictureMail::Unanswered: return outcome;  // the window closed under the question: left as it is
    case PictureMail::AddressRefused:
    case PictureMail::Declined:
    case PictureMail::NotWritten:
    case PictureMail::NotSent:
    case PictureMail::Sent: break;
    }
    sendButton_->setText(kSend);
    sendButton_->setEnabled(true);
    // A refused address brings the window back to the front. Only a sent mail hides the panel, so
    // after other outcomes the typed address can be tried again.
    if (outcome == PictureMail::AddressRefused) activateWindow();
    if (outcome == PictureMail::Sent) mailPanel_->hide();
    return outcome;
}

// The button's slot form, which shows its messages in dialogs over this window.
void InvoicePreviewWindow::eposta() {
    DialogMessageSink messages(this);
    eposta(messages);
}

void mailPictureAfterPrinting(const InvoicePrintData& lastCopy, MessageSink& messages,
                              InvoicePreviewWindow* shownPreview) {
    if (shownPreview) {
        shownPreview->eposta(messages);
        return;
    }
    // When the paper size does not read, kDefaultPageCm is used.
    const QSizeF paper = paperSizeCm(lastCopy.print).value_or(kDefaultPageCm);
    mailInvoicePicture(invoicePicture(lastCopy, paper), storedCustomerAddress(lastCopy.screen.customerCode),
                       messages);
}

}  // namespace belgeon
