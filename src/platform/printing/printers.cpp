#include "platform/printing/printers.h"

#include <QPrinterInfo>

#include "platform/context/app_context.h"

namespace belgeon {

QStringList installedPrinterNames() { return QPrinterInfo::availablePrinterNames(); }

bool isPrinterInstalled(const QString& deviceName) {
    return !deviceName.isEmpty() && installedPrinterNames().contains(deviceName, Qt::CaseSensitive);
}

QString systemDefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

QString currentPrinterName() {
    const QString& chosen = appContext().currentPrinter;
    return chosen.isEmpty() ? systemDefaultPrinterName() : chosen;
}

bool selectPrinter(const QString& deviceName) {
    for (const QString& name : installedPrinterNames()) {
        if (name == deviceName) {
            if (name != currentPrinterName()) appContext().currentPaper.reset();
            appContext().currentPrinter = name;
            return true;
        }
    }
    return false;
}

QList<QPageSize> printerPaperSizes(const QString& deviceName) {
    if (deviceName.isEmpty()) return {};
    const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
    if (info.isNull()) return {};
    return info.supportedPageSizes();
}

std::optional<QPageSize> findPrinterPaper(const QString& deviceName, const QString& name) {
    for (const QPageSize& size : printerPaperSizes(deviceName)) {
        if (size.name() == name) return size;
    }
    return std::nullopt;
}

std::optional<QPageSize> currentPaper() { return appContext().currentPaper; }

void setCurrentPaper(const std::optional<QPageSize>& paper) { appContext().currentPaper = paper; }

}  // namespace belgeon
