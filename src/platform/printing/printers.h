#pragma once

#include <QList>
#include <QObject>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace belgeon {

// What the print system says of its printers.
struct PrinterList {
    QStringList names;    // device names, in the print system's order
    QString defaultName;  // the system's default printer; empty when there is none
    bool answered = true;  // false: the print server took the question and gave no answer in time
};

// How long a question to the print server is waited for.
inline constexpr std::chrono::milliseconds kPrintServerWait{3000};

// Asks the print system for its printers on a connection of its own, waiting
// at most about `wait`, and giving up at once when `cancel` turns true. A server
// that cannot be reached has no printers; one that does not answer in time has
// none either, and the list says so. Safe from any thread.
PrinterList readPrinters(std::chrono::milliseconds wait = kPrintServerWait, const std::atomic_bool* cancel = nullptr);

// The printers read on a thread of its own, so that nothing waits on the print
// server: `read` gets the list on the thread that made the reading, from its
// event loop. Destroying the reading gives the question up and waits for its
// thread (a moment); `read` is then never called.
class PrinterReading : public QObject {
public:
    PrinterReading(QObject* parent, std::function<void(const PrinterList&)> read);
    ~PrinterReading() override;

private:
    std::atomic_bool cancel_{false};
    std::thread thread_;
};

// Said where a printer is needed and the print server did not answer.
QString printServerSilentText();
// Why there is no printer to print on: the print server's silence when it
// gave no answer to the last question, else `otherwise`.
QString noPrinterText(const QString& otherwise);

// The printers as the print system lists them now (readPrinters). A server
// that did not answer is not asked again for a little while: what follows at
// once sees no printers without a wait of its own.
PrinterList currentPrinterList();

// Device names of the installed printers, in the print system's order.
QStringList installedPrinterNames();
// True when a printer of exactly this device name is installed.
bool isPrinterInstalled(const QString& deviceName);
// The system's default printer; empty when there is none.
QString systemDefaultPrinterName();
// Whether the print server answered the last question put to it.
bool printServerAnswered();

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
