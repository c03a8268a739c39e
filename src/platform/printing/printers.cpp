#include "platform/printing/printers.h"

#include <QElapsedTimer>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <thread>

#include "platform/context/app_context.h"

namespace belgeon {

namespace {

// The question's connection gives up once the time is out or the caller cancels.
struct Patience {
    QElapsedTimer clock;
    qint64 waitMs;
    const std::atomic_bool* cancel;
    bool gaveUp = false;

    bool over() const { return clock.elapsed() >= waitMs || (cancel && cancel->load()); }
};

int keepWaiting(http_t*, void* data) {
    auto* patience = static_cast<Patience*>(data);
    if (patience->over()) patience->gaveUp = true;
    return patience->gaveUp ? 0 : 1;
}

// How often a wait on the server looks at the clock and at the cancel.
constexpr double kLookEverySeconds = 0.2;

// The server the print library of the asking thread uses, and its port.
struct PrintServer {
    QByteArray name = cupsServer();
    int port = ippPort();
};

PrinterList askServer(const PrintServer& server, std::chrono::milliseconds wait, const std::atomic_bool* cancel) {
    PrinterList list;
    Patience patience{{}, qint64(wait.count()), cancel};
    patience.clock.start();
    cupsSetServer(server.name.constData());
    ippSetPort(server.port);
    int cancelConnect = 0;
    http_t* http = httpConnect2(server.name.constData(), server.port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                int(wait.count()), &cancelConnect);
    if (!http) return list;  // no server to reach: no printers
    httpSetTimeout(http, kLookEverySeconds, keepWaiting, &patience);
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    for (int i = 0; i < count; ++i) {
        // Named as Qt names its print devices.
        QString name = QString::fromLocal8Bit(dests[i].name);
        if (dests[i].instance) name += u'/' + QString::fromLocal8Bit(dests[i].instance);
        list.names << name;
        if (dests[i].is_default && list.defaultName.isEmpty()) list.defaultName = name;
    }
    cupsFreeDests(count, dests);
    httpClose(http);
    if (patience.gaveUp) list = PrinterList{{}, {}, false};
    return list;
}

struct LastSilence {
    QElapsedTimer since;  // invalid: the server answered the last question
};

LastSilence& lastSilence() {
    static LastSilence silence;
    return silence;
}

// A server that gave no answer is not asked again for this long.
constexpr qint64 kSilenceHeldMs = 10000;

void noteAnswer(const PrinterList& list) {
    if (list.answered)
        lastSilence().since.invalidate();
    else
        lastSilence().since.start();
}

}  // namespace

PrinterList readPrinters(std::chrono::milliseconds wait, const std::atomic_bool* cancel) {
    // Asked on a thread of its own: the print library keeps the last error of
    // each thread, which a printout reads after Qt ends its job.
    const PrintServer server;
    PrinterList list;
    std::thread([&] { list = askServer(server, wait, cancel); }).join();
    return list;
}

QString printServerSilentText() {
    return QStringLiteral("Yazıcı sunucusu yanıt vermiyor; yazıcılar okunamadı.");
}

QString noPrinterText(const QString& otherwise) {
    return printServerAnswered() ? otherwise : printServerSilentText();
}

PrinterList currentPrinterList() {
    LastSilence& silence = lastSilence();
    if (silence.since.isValid() && silence.since.elapsed() < kSilenceHeldMs) return PrinterList{{}, {}, false};
    PrinterList list = readPrinters();
    noteAnswer(list);
    return list;
}

PrinterReading::PrinterReading(QObject* parent, std::function<void(const PrinterList&)> read) : QObject(parent) {
    thread_ = std::thread([this, server = PrintServer(), read = std::move(read)] {
        const PrinterList list = askServer(server, kPrintServerWait, &cancel_);
        if (cancel_) return;
        QMetaObject::invokeMethod(
            this,
            [list, read] {
                noteAnswer(list);
                read(list);
            },
            Qt::QueuedConnection);
    });
}

PrinterReading::~PrinterReading() {
    cancel_ = true;
    thread_.join();
}

bool printServerAnswered() { return !lastSilence().since.isValid(); }

QStringList installedPrinterNames() { return currentPrinterList().names; }

bool isPrinterInstalled(const QString& deviceName) {
    return !deviceName.isEmpty() && installedPrinterNames().contains(deviceName, Qt::CaseSensitive);
}

QString systemDefaultPrinterName() { return currentPrinterList().defaultName; }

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
    // Qt asks the print server with no end to its patience: only a printer it listed just now.
    if (!isPrinterInstalled(deviceName)) return {};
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
