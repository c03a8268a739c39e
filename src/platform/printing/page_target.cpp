#include "platform/printing/page_target.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>

#include "platform/printing/printers.h"

namespace belgeon {

namespace {
QStringList textLines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}
}  // namespace

PageTarget::PageTarget(Kind kind) : kind_(kind), font_(QStringLiteral("Arial")) {
    font_.setPointSizeF(8);
    font_.setStyleHint(QFont::SansSerif);
}

PageTarget::~PageTarget() {
    // A document that was never ended is not sent.
    if (painter_ && painter_->isActive()) {
        if (printer_) printer_->abort();
        painter_->end();
    }
}

std::unique_ptr<PageTarget> PageTarget::forCurrentPrinter() {
    return forPrinter(currentPrinterName(), currentPaper().value_or(QPageSize()));
}

std::unique_ptr<PageTarget> PageTarget::forPrinter(const QString& deviceName, const QPageSize& paper) {
    std::unique_ptr<PageTarget> t(new PageTarget(Kind::Printer));
    t->printerName_ = deviceName;
    t->paper_ = paper;
    t->configurePrinter();
    return t;
}

std::unique_ptr<PageTarget> PageTarget::forPdf(const QString& path, const QPageSize& paper,
                                               const QMarginsF& marginsCm) {
    std::unique_ptr<PageTarget> t(new PageTarget(Kind::Pdf));
    t->pdfPath_ = path;
    t->paper_ = paper.isValid() ? paper : QPageSize(QPageSize::A4);
    t->marginsCm_ = marginsCm;
    t->configurePrinter();
    return t;
}

std::unique_ptr<PageTarget> PageTarget::forCanvas(QPaintDevice* device, const QSizeF& paperCm,
                                                  const QSizeF& pixelSize) {
    std::unique_ptr<PageTarget> t(new PageTarget(Kind::Canvas));
    t->canvas_ = device;
    t->paperCm_ = paperCm;
    t->canvasPixels_ = pixelSize.isEmpty() && device ? QSizeF(device->width(), device->height()) : pixelSize;
    if (!device || paperCm.isEmpty() || t->canvasPixels_.isEmpty())
        t->error_ = QStringLiteral("Önizleme alanı kullanılamıyor.");
    return t;
}

void PageTarget::configurePrinter() {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setFullPage(false);
    if (kind_ == Kind::Pdf) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(pdfPath_);
        printer_->setPageSize(paper_);
        printer_->setPageMargins(QMarginsF(marginsCm_.left() * 10, marginsCm_.top() * 10,
                                           marginsCm_.right() * 10, marginsCm_.bottom() * 10),
                                 QPageLayout::Millimeter);
        return;
    }
    if (!isPrinterInstalled(printerName_)) {
        error_ = printerName_.isEmpty() ? QStringLiteral("Yüklü bir yazıcı yok.")
                                        : QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName_);
        return;
    }
    printer_->setPrinterName(printerName_);
    if (!printer_->isValid()) {
        error_ = QStringLiteral("Yazıcı açılamadı: %1").arg(printerName_);
        return;
    }
    if (paper_.isValid()) printer_->setPageSize(paper_);
}

QPaintDevice* PageTarget::device() const {
    if (kind_ == Kind::Canvas) return canvas_;
    return printer_.get();
}

double PageTarget::pxPerCmX() const {
    if (kind_ == Kind::Canvas) return canvasPixels_.width() / paperCm_.width();
    return printer_->resolution() / 2.54;
}

double PageTarget::pxPerCmY() const {
    if (kind_ == Kind::Canvas) return canvasPixels_.height() / paperCm_.height();
    return printer_->resolution() / 2.54;
}

bool PageTarget::ensureBegun() {
    if (failed()) return false;
    if (painter_ && painter_->isActive()) return true;
    if (kind_ == Kind::Printer && !isPrinterInstalled(printerName_)) {
        error_ = QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName_);
        return false;
    }
    if (!painter_) painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device())) {
        error_ = kind_ == Kind::Pdf ? QStringLiteral("PDF dosyası yazılamadı: %1").arg(pdfPath_)
                                    : QStringLiteral("Yazdırma başlatılamadı: %1").arg(printerName_);
        return false;
    }
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    return true;
}

void PageTarget::setFontName(const QString& name) { font_.setFamily(name); }

void PageTarget::setFontSize(double points) {
    if (points > 0) font_.setPointSizeF(points);
}

void PageTarget::setFont(const QString& name, double points) {
    setFontName(name);
    setFontSize(points);
}

void PageTarget::setFontBold(bool bold) { font_.setBold(bold); }

QFont PageTarget::deviceFont() const {
    QPaintDevice* d = device();
    return d ? QFont(font_, d) : font_;
}

double PageTarget::textHeight() const {
    if (!device()) return 0;
    const QFontMetricsF fm(font_, device());
    return fm.lineSpacing() / pxPerCmY();
}

double PageTarget::textWidth(const QString& text) const {
    if (!device()) return 0;
    const QFontMetricsF fm(font_, device());
    double widest = 0;
    for (const QString& line : textLines(text)) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest / pxPerCmX();
}

void PageTarget::printText(const QString& text) {
    const QStringList lines = textLines(text);
    const double lineHeight = textHeight();
    const bool drawing = ensureBegun();
    double ascent = 0;
    if (drawing) {
        painter_->setFont(deviceFont());
        painter_->setPen(Qt::black);
        ascent = QFontMetricsF(font_, device()).ascent();
    }
    for (int i = 0; i < lines.size(); ++i) {
        const double x = i == 0 ? x_ : 0;
        if (drawing && !lines[i].isEmpty())
            painter_->drawText(QPointF(x * pxPerCmX(), y_ * pxPerCmY() + ascent), lines[i]);
        y_ += lineHeight;
    }
    x_ = 0;
}

void PageTarget::drawLine(double x1, double y1, double x2, double y2, const QColor& color) {
    if (!ensureBegun()) return;
    QPen pen(color);
    pen.setWidth(0);
    painter_->setPen(pen);
    painter_->drawLine(QPointF(x1 * pxPerCmX(), y1 * pxPerCmY()), QPointF(x2 * pxPerCmX(), y2 * pxPerCmY()));
}

void PageTarget::drawImage(const QImage& image, double x, double y, double width, double height) {
    if (image.isNull() || !ensureBegun()) return;
    painter_->drawImage(QRectF(x * pxPerCmX(), y * pxPerCmY(), width * pxPerCmX(), height * pxPerCmY()),
                        image);
}

bool PageTarget::newPage() {
    if (kind_ == Kind::Canvas || !ensureBegun()) return false;
    if (!printer_->newPage()) {
        error_ = QStringLiteral("Yeni sayfa başlatılamadı.");
        return false;
    }
    x_ = 0;
    y_ = 0;
    return true;
}

bool PageTarget::endDocument() {
    if (painter_ && painter_->isActive()) {
        if (!painter_->end() && !failed()) error_ = QStringLiteral("Yazdırma tamamlanamadı.");
    }
    x_ = 0;
    y_ = 0;
    return !failed();
}

double PageTarget::scaleWidth() const {
    if (kind_ == Kind::Canvas) return paperCm_.width();
    return printer_->pageLayout().paintRect(QPageLayout::Millimeter).width() / 10.0;
}

double PageTarget::scaleHeight() const {
    if (kind_ == Kind::Canvas) return paperCm_.height();
    return printer_->pageLayout().paintRect(QPageLayout::Millimeter).height() / 10.0;
}

QRectF PageTarget::printableAreaPoints() const {
    if (kind_ == Kind::Canvas) return QRectF(QPointF(0, 0), paperCm_ * kPointsPerCm);
    return printer_->pageLayout().paintRect(QPageLayout::Point);
}

}  // namespace belgeon
