#include "invoice_print/screens/invoice_preview_window.h"

#include "invoice_print/invoice_print_hooks.h"
#include "invoice_print/preview_fit.h"
#include "invoice_print/screens/invoice_print_job.h"
#include "platform/context/app_context.h"
#include "platform/database/db_error.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/printing/paper_forms.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include <cmath>

namespace belgeon {

namespace {

constexpr double kCmPerInch = 2.54;
const QString kSend = QStringLiteral("Gönder");

}  // namespace

// The page canvas (Picture1): its drawing is kept as a picture, shown on every
// repaint and saved for the mail.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Picture1")); }

    QImage& image() { return image_; }
    // A blank picture of the canvas's size at the given resolution.
    void clear(double dpiX, double dpiY) {
        image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image_.setDotsPerMeterX(int(std::lround(dpiX / kCmPerInch * 100)));
        image_.setDotsPerMeterY(int(std::lround(dpiY / kCmPerInch * 100)));
        image_.fill(Qt::white);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

InvoicePreviewWindow::InvoicePreviewWindow(QWidget* mainWindow, QWidget* parent)
    : QWidget(parent), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Fatura Baskı Önizleme"));
    setWindowFlags(Qt::Window);
    setAutoFillBackground(true);
    QPalette workspace = palette();
    workspace.setColor(QPalette::Window, palette().color(QPalette::Mid));
    setPalette(workspace);
    setMinimumSize(forms::twips(3000), forms::twips(2400));

    canvas_ = new PageCanvas(this);
    buildToolbar();
    buildMailPanel();
    // The whole screen, also where no window manager maximises it.
    if (const QScreen* shown = screen()) setGeometry(shown->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    // The load: the main window goes out of the way; the print button only for
    // a document the window can print; the customer's address in the panel.
    if (mainWindow_) mainWindow_->showMinimized();
    sendButton_->setEnabled(true);
    const QString kind = appContext().previewDocumentKind;
    const bool printable = kind == QLatin1String("fatura") || kind == QLatin1String("irsaliye");
    printButton_->setVisible(printable);
    printSeparator_->setVisible(printable);
    const auto& screen = invoicePrintHooks().invoiceScreen;
    if (screen) address_->setText(storedCustomerAddress(screen().customerCode));
}

InvoicePreviewWindow::~InvoicePreviewWindow() = default;

void InvoicePreviewWindow::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setAutoFillBackground(true);
    printButton_ = toolbar_->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("&Yazdır"));
    printButton_->setObjectName(QStringLiteral("Button1"));
    printSeparator_ = toolbar_->addSeparator();
    printSeparator_->setObjectName(QStringLiteral("Button2"));
    QAction* mail = toolbar_->addAction(QIcon::fromTheme(QStringLiteral("mail-send")), QStringLiteral("E-Posta"));
    mail->setObjectName(QStringLiteral("Button3"));
    toolbar_->addSeparator()->setObjectName(QStringLiteral("Button4"));
    QAction* close = toolbar_->addAction(QIcon::fromTheme(QStringLiteral("window-close")), QStringLiteral("Kapat"));
    close->setObjectName(QStringLiteral("Button5"));
    toolbar_->addSeparator()->setObjectName(QStringLiteral("Button6"));

    connect(printButton_, &QAction::triggered, this, &InvoicePreviewWindow::yazdir);
    connect(mail, &QAction::triggered, this, [this] {
        mailPanel_->show();
        mailPanel_->raise();
        address_->setFocus();
    });
    // "Kapat": a new invoice, the main window back (not activated), this window gone.
    connect(close, &QAction::triggered, this, [this] {
        if (const auto& reset = invoicePrintHooks().yenifatura) reset();
        if (mainWindow_) mainWindow_->showMaximized();
        QWidget::close();
    });
}

void InvoicePreviewWindow::buildMailPanel() {
    mailPanel_ = new QFrame(this);
    mailPanel_->setObjectName(QStringLiteral("Picture8"));
    mailPanel_->setFrameShape(QFrame::Panel);
    mailPanel_->setFrameShadow(QFrame::Raised);
    mailPanel_->setAutoFillBackground(true);
    auto* label = new QLabel(QStringLiteral("E-Posta adresini girin:"), mailPanel_);
    label->setObjectName(QStringLiteral("Label13"));
    forms::setTwipsGeometry(label, 120, 90, 3000, 255);
    address_ = new QLineEdit(mailPanel_);
    address_->setObjectName(QStringLiteral("txtemail"));
    forms::setTwipsGeometry(address_, 120, 375, 3600, 315);
    forms::labelFor(address_, label);
    sendButton_ = new QPushButton(kSend, mailPanel_);
    sendButton_->setObjectName(QStringLiteral("Command7"));
    forms::setTwipsGeometry(sendButton_, 3840, 345, 1455, 375);
    auto* hide = new QPushButton(QStringLiteral("X"), mailPanel_);
    hide->setObjectName(QStringLiteral("Command8"));
    hide->setAccessibleName(QStringLiteral("E-posta panelini kapat"));
    forms::setTwipsGeometry(hide, 5370, 345, 375, 375);
    mailPanel_->resize(forms::twips(5865), forms::twips(840));
    mailPanel_->hide();

    connect(sendButton_, &QPushButton::clicked, this, qOverload<>(&InvoicePreviewWindow::eposta));
    // The typed address stays in the box.
    connect(hide, &QPushButton::clicked, mailPanel_, &QWidget::hide);
}

const QImage& InvoicePreviewWindow::canvasImage() const { return canvas_->image(); }

QSizeF InvoicePreviewWindow::innerSizeCm() const {
    if (isMinimized()) return {0, 0};
    return {width() * kCmPerInch / logicalDpiX(), height() * kCmPerInch / logicalDpiY()};
}

void InvoicePreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    toolbar_->setGeometry(0, 0, width(), toolbar_->sizeHint().height());
    mailPanel_->move(forms::twips(120), toolbar_->height() + forms::twips(60));
    fitAndDraw();
}

void InvoicePreviewWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising changes no size; the page is fitted again all the same.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) fitAndDraw();
}

void InvoicePreviewWindow::fitAndDraw() {
    // The paper's size when it reads; otherwise the canvas keeps its last size.
    std::optional<QSizeF> paper;
    try {
        paper = paperSizeCm(currentInvoicePrintSettings());
    } catch (const DbError&) {
    }
    if (paper) pageCm_ = *paper;
    const QSizeF start = paper ? *paper : (canvasRectCm_.isEmpty() ? pageCm_ : canvasRectCm_.size());
    canvasRectCm_ = fitCanvas(start, innerSizeCm());
    const double perCmX = logicalDpiX() / kCmPerInch, perCmY = logicalDpiY() / kCmPerInch;
    canvas_->setGeometry(int(std::lround(canvasRectCm_.left() * perCmX)), int(std::lround(canvasRectCm_.top() * perCmY)),
                         int(std::lround(canvasRectCm_.width() * perCmX)),
                         int(std::lround(canvasRectCm_.height() * perCmY)));
    canvas_->lower();
    canvas_->clear(logicalDpiX(), logicalDpiY());
    onizleme_yazdir();
}

void InvoicePreviewWindow::onizleme_yazdir() {
    if (appContext().previewDocumentKind == QLatin1String("fatura")) {
        try {
            if (kagit_formu_sec(currentInvoicePrintSettings().form_adi).result == 0) {
                // Told once: every later sizing would only say it again.
                if (!paperFailureTold_) {
                    paperFailureTold_ = true;
                    DialogMessageSink messages;
                    showPaperFormFailure(messages);
                }
            } else {
                drawInvoicePreview(canvas_->image(), pageCm_, currentInvoicePrintData());
            }
        } catch (const DbError&) {
            // A drawing that cannot read its data leaves the page blank.
        }
    }
    canvas_->update();
}

void InvoicePreviewWindow::yazdir() {
    DialogMessageSink messages;
    InvoicePrintJob(messages).yazdir();
}

PictureMail InvoicePreviewWindow::eposta(MessageSink& messages) {
    const PictureMail outcome = mailInvoicePicture(canvas_->image(), address_->text(), messages, [this] {
        sendButton_->setText(QStringLiteral("Gönderiliyor..."));
        sendButton_->setEnabled(false);
        sendButton_->repaint();
    });
    sendButton_->setText(kSend);
    sendButton_->setEnabled(true);
    if (outcome == PictureMail::AddressRefused) activateWindow();
    if (outcome == PictureMail::Sent) mailPanel_->hide();
    return outcome;
}

void InvoicePreviewWindow::eposta() {
    DialogMessageSink messages;
    eposta(messages);
}

void InvoicePreviewWindow::closeEvent(QCloseEvent* event) {
    // However the window goes, the invoice screen starts anew.
    if (const auto& reset = invoicePrintHooks().yenifatura) reset();
    event->accept();
}

void mailPictureAfterPrinting(const InvoicePrintData& lastCopy, MessageSink& messages,
                              InvoicePreviewWindow* shownPreview) {
    if (shownPreview) {
        shownPreview->eposta(messages);
        return;
    }
    const QSizeF paper = paperSizeCm(lastCopy.print).value_or(kDefaultPageCm);
    mailInvoicePicture(invoicePicture(lastCopy, paper), storedCustomerAddress(lastCopy.screen.customerCode),
                       messages);
}

}  // namespace belgeon
