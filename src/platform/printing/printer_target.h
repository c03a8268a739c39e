#pragma once

#include "platform/printing/page_target.h"

#include <QPageSize>
#include <QString>
#include <memory>
#include <optional>

class QPrinter;

namespace belgeon {

// A printer page: each document is one print job.
class PrinterTarget : public PageTarget {
public:
    // The program's current printer (see printers.h) with the paper selected for it.
    static std::unique_ptr<PageTarget> forCurrentPrinter();
    // A printer by device name; an empty paper takes the printer's own default paper.
    static std::unique_ptr<PageTarget> forPrinter(const QString& deviceName, const QPageSize& paper = {});

    ~PrinterTarget() override;
    QRectF printableAreaPoints() const override;

protected:
    QPaintDevice* device() const override;
    QSizeF pixelsPerCm() const override;
    QSizeF printableAreaCm() const override;
    bool readyToBegin() override;
    QString beginError() const override;
    bool hasPages() const override { return true; }
    bool startNextPage() override;
    void abandonDocument() override;
    QString refusalOfEndedDocument() const override;

private:
    PrinterTarget(const QString& deviceName, const QPageSize& paper);
    // Why the printer is not there to print on.
    QString missingPrinterText() const;

    std::unique_ptr<QPrinter> printer_;  // none when the printer is not there
    QString printerName_;
};

}  // namespace belgeon
