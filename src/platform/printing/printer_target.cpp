#include "platform/printing/printer_target.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include "platform/printing/printers.h"

namespace belgeon {

PrinterTarget::PrinterTarget(const QString& deviceName, const QPageSize& paper) : printerName_(deviceName) {
    // A printer of Qt's asks the print server as it is made, with no end to its
    // patience: made only for a printer the server listed just now.
    if (!isPrinterInstalled(printerName_)) {
        setError(missingPrinterText());
        return;
    }
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setFullPage(false);
    printer_->setPrinterName(printerName_);
    if (!printer_->isValid()) {
        setError(QStringLiteral("Yazıcı açılamadı: %1").arg(printerName_));
        return;
    }
    // No paper form: the printer's own default paper. Qt would keep the paper of
    // the printer it started with (A4), whatever this one holds.
    printer_->setPageSize(paper.isValid() ? paper : QPrinterInfo::printerInfo(printerName_).defaultPageSize());
    // The origin is the corner of what this printer can reach on this paper,
    // whatever edge it declares: Qt would keep its own default margins, or those
    // of the printer it started with.
    const QPageLayout layout = printer_->pageLayout();
    printer_->setPageMargins(layout.minimumMargins(), layout.units());
}

PrinterTarget::~PrinterTarget() { abandon(); }

std::unique_ptr<PageTarget> PrinterTarget::forCurrentPrinter() {
    return forPrinter(currentPrinterName(), currentPaper().value_or(QPageSize()));
}

std::unique_ptr<PageTarget> PrinterTarget::forPrinter(const QString& deviceName, const QPageSize& paper) {
    return std::unique_ptr<PageTarget>(new PrinterTarget(deviceName, paper));
}

QString PrinterTarget::missingPrinterText() const {
    return noPrinterText(printerName_.isEmpty() ? QStringLiteral("Yüklü bir yazıcı yok.")
                                                : QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName_));
}

QRectF PrinterTarget::printableAreaPoints() const {
    return printer_ ? printer_->pageLayout().paintRect(QPageLayout::Point) : QRectF();
}

QPaintDevice* PrinterTarget::device() const { return printer_.get(); }

QSizeF PrinterTarget::pixelsPerCm() const {
    if (!printer_) return {1, 1};
    const double perCm = printer_->resolution() / 2.54;
    return {perCm, perCm};
}

QSizeF PrinterTarget::printableAreaCm() const {
    // As far as the printer reaches in its own units: the points of its page, no
    // further than its pixels. The nominal paper in millimetres may pass that edge.
    if (!printer_) return {};
    const QSizeF points = printableAreaPoints().size() / kPointsPerCm;
    const QSizeF perCm = pixelsPerCm();
    const QSizeF pixels(printer_->width() / perCm.width(), printer_->height() / perCm.height());
    return points.boundedTo(pixels);
}

bool PrinterTarget::readyToBegin() {
    if (printer_ && isPrinterInstalled(printerName_)) return true;
    setError(missingPrinterText());
    return false;
}

QString PrinterTarget::beginError() const { return QStringLiteral("Yazdırma başlatılamadı: %1").arg(printerName_); }

bool PrinterTarget::startNextPage() { return printer_ && printer_->newPage(); }

void PrinterTarget::abandonDocument() {
    if (printer_) printer_->abort();
}

QString PrinterTarget::refusalOfEndedDocument() const {
    // Qt hands the ended document to the print system (its last request in this
    // thread) without telling whether the job was taken: ask the print system.
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return {};
    return QStringLiteral("Yazıcı \"%1\" işi kabul etmedi: %2")
        .arg(printerName_, QString::fromUtf8(cupsLastErrorString()));
}

}  // namespace belgeon
