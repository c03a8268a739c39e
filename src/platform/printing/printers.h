#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace belgeon {

// Device names of the installed printers, in the print system's order.
QStringList installedPrinterNames();
// True when a printer of exactly this device name is installed.
bool isPrinterInstalled(const QString& deviceName);
// The system's default printer; empty when there is none.
QString systemDefaultPrinterName();

// The program's current printer (`currentPrinter` of the application context):
// the system default until a printout chooses another, which then stays current.
// The system default itself is never changed.
QString currentPrinterName();
// Makes the first installed printer whose device name equals `deviceName`
// (exact, case-sensitive) current. When none matches, nothing changes and the
// result is false.
bool selectPrinter(const QString& deviceName);

// The paper sizes a printer offers (from its driver), in the driver's order.
QList<QPageSize> printerPaperSizes(const QString& deviceName);
// The paper size of that printer named exactly `name`, if it has one.
std::optional<QPageSize> findPrinterPaper(const QString& deviceName, const QString& name);

// The paper chosen for the current printer; nothing: the printer's own paper.
// Choosing another printer clears it.
std::optional<QPageSize> currentPaper();
void setCurrentPaper(const std::optional<QPageSize>& paper);

}  // namespace belgeon
