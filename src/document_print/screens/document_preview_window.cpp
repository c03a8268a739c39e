#include "document_print/screens/document_preview_window.h"

#include "document_print/screens/document_print_job.h"

#include "layout/preview_canvas.h"
#include "platform/context/app_context.h"
#include "platform/database/db_error.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/printing/paper_forms.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace belgeon {

namespace {

constexpr double kCmPerInch = 2.54;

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

DocumentPreviewWindow::DocumentPreviewWindow(const DocumentPrinting& printing, QWidget* mainWindow, QWidget* parent)
    : QWidget(parent), printing_(printing), mainWindow_(mainWindow), pageCm_(kDefaultPageCm) {
    setObjectName(printing_.previewForm);
    setWindowTitle(printing_.previewTitle);
    setWindowFlags(Qt::Window);
    setAutoFillBackground(true);
    QPalette workspace = palette();
    workspace.setColor(QPalette::Window, palette().color(QPalette::Mid));
    setPalette(workspace);
    setMinimumSize(forms::twips(3000), forms::twips(2400));

    canvas_ = new PageCanvas(this);
    buildToolbar();
    leftOffNotice_ = new QLabel(this);
    leftOffNotice_->setObjectName(QStringLiteral("leftOffNotice"));
    leftOffNotice_->setWordWrap(true);
    QPalette warning = leftOffNotice_->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    leftOffNotice_->setPalette(warning);
    leftOffNotice_->hide();
    if (printing_.previewMaximised) {
        // The whole screen, also where no window manager maximises it.
        if (const QScreen* shown = screen()) setGeometry(shown->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    } else {
        resize(forms::twips(printing_.previewInnerTwips.width()), forms::twips(printing_.previewInnerTwips.height()));
        if (const QScreen* shown = screen()) move(shown->availableGeometry().center() - rect().center());
    }

    // The load: the main window out of the way when this window's to do; the
    // print button only for a document a preview can print.
    if (printing_.previewMinimisesMainWindow && mainWindow_) mainWindow_->showMinimized();
    const QString kind = appContext().previewDocumentKind;
    const bool printable = kind == QLatin1String("fatura") || kind == QLatin1String("irsaliye");
    printButton_->setVisible(printable);
    printSeparator_->setVisible(printable);
}

DocumentPreviewWindow::~DocumentPreviewWindow() = default;

void DocumentPreviewWindow::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setAutoFillBackground(true);
    printButton_ = toolbar_->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("&Yazdır"));
    printSeparator_ = toolbar_->addSeparator();
    closeButton_ = toolbar_->addAction(QIcon::fromTheme(QStringLiteral("window-close")), QStringLiteral("Kapat"));
    numberButtons();

    connect(printButton_, &QAction::triggered, this, &DocumentPreviewWindow::yazdir);
    // "Kapat": a new document, the main window back (not activated), this window gone.
    connect(closeButton_, &QAction::triggered, this, [this] {
        if (printing_.reset) printing_.reset();
        if (mainWindow_) mainWindow_->showMaximized();
        QWidget::close();
    });
}

void DocumentPreviewWindow::numberButtons() {
    int n = 0;
    QWidget* previous = nullptr;
    for (QAction* action : toolbar_->actions()) {
        action->setObjectName(QStringLiteral("Button%1").arg(++n));
        // Tab reaches the buttons in the toolbar's order (a toolbar's own buttons take no focus).
        auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action));
        if (!button) continue;
        button->setFocusPolicy(Qt::TabFocus);
        if (previous) setTabOrder(previous, button);
        previous = button;
    }
}

const QImage& DocumentPreviewWindow::canvasImage() const { return canvas_->image(); }

QSizeF DocumentPreviewWindow::innerSizeCm() const {
    if (isMinimized()) return {0, 0};
    return {width() * kCmPerInch / logicalDpiX(), height() * kCmPerInch / logicalDpiY()};
}

void DocumentPreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    toolbar_->setGeometry(0, 0, width(), toolbar_->sizeHint().height());
    fitAndDraw();
}

void DocumentPreviewWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising changes no size; the page is fitted again all the same.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) fitAndDraw();
}

void DocumentPreviewWindow::fitAndDraw() {
    // The paper's size when it reads; otherwise the canvas keeps its last size.
    std::optional<QSizeF> paper;
    try {
        paper = paperSizeCm(currentPrintSettings(printing_));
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

void DocumentPreviewWindow::onizleme_yazdir() {
    canvasLines_ = {};
    std::optional<LinesOnPaper> printout;
    try {
        paintDesignCanvas(printing_, canvas_->image(), pageCm_);
        if (appContext().previewDocumentKind == printing_.kind) {
            const PrintSettings print = currentPrintSettings(printing_);
            const PaperFormAnswer::Answer& answer = printerAnswer_.forForm(print.form_adi);
            if (!answer.selected) {
                // Told once: every later sizing would only say it again.
                if (!paperFailureTold_) {
                    paperFailureTold_ = true;
                    DialogMessageSink messages(this);
                    showPaperFormFailure(messages);
                }
            } else {
                // A fresh snapshot; the page is planned again only where it differs from the kept plans'.
                const DocumentDrawing drawing = printing_.drawing();
                canvasLines_ = plans_.drawCanvas(canvas_->image(), pageCm_, drawing.snapshot, printing_.configuration());
                // What the printout would leave off, counted as the print job counts it.
                printout = plans_.printout(answer.printout, drawing, printing_.configuration());
            }
        }
    } catch (const DbError&) {
        // A drawing that cannot read its data leaves the page as far as it got.
    }
    canvas_->update();
    const bool leavesOff = printout && printout->leavesOff();
    leftOffNotice_->setText(leavesOff ? QStringLiteral("Bu belgenin %1").arg(linesLeftOffText(*printout)) : QString());
    leftOffNotice_->setVisible(leavesOff);
    if (!leavesOff) return;
    // The toolbar's row right of its buttons, a line more below it where the text needs it.
    const int left = toolbar_->sizeHint().width() + forms::twips(120);
    const int noticeWidth = std::max(1, width() - left - forms::twips(120));
    leftOffNotice_->setGeometry(left, 0, noticeWidth,
                                std::max(toolbar_->height(), leftOffNotice_->heightForWidth(noticeWidth)));
    leftOffNotice_->raise();
}

void DocumentPreviewWindow::yazdir() {
    DialogMessageSink messages(this);
    DocumentPrintJob(printing_, messages).yazdir();
}

void DocumentPreviewWindow::closeEvent(QCloseEvent* event) {
    // However the window goes, the document's screen starts anew.
    if (printing_.reset) printing_.reset();
    event->accept();
}

}  // namespace belgeon
