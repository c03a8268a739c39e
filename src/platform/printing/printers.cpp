#include "platform/printing/printers.h"

#include <QPrinterInfo>

namespace belgeon {

namespace {
QString chosenPrinter;  // empty: the system default
std::optional<QPageSize> chosenPaper;
}  // namespace

QStringList installedPrinterNames() { return QPrinterInfo::availablePrinterNames(); }

bool isPrinterInstalled(const QString& deviceName) {
    return !deviceName.isEmpty() && installedPrinterNames().contains(deviceName, Qt::CaseSensitive);
}

QString systemDefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

QString currentPrinterName() { return chosenPrinter.isEmpty() ? systemDefaultPrinterName() : chosenPrinter; }

bool selectPrinter(const QString& deviceName) {
    for (const QString& name : installedPrinterNames()) {
        if (name == deviceName) {
            if (name != currentPrinterName()) chosenPaper.reset();
            chosenPrinter = name;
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

std::optional<QPageSize> currentPaper() { return chosenPaper; }

void setCurrentPaper(const std::optional<QPageSize>& paper) { chosenPaper = paper; }

void resetPrinterSelection() {
    chosenPrinter.clear();
    chosenPaper.reset();
}

}  // namespace belgeon
