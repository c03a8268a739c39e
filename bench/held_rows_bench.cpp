// The rows the report and the invoice list hold, over years of a shop's data
// (bench_years.h: BELGEON_BENCH_YEARS, BELGEON_BENCH_FOLDER): the report
// opened from the main window's menu, then the user going to another screen
// and coming back to it (which reads the report again), several times; and the
// invoice list opened. Prints, each beside its aim: the peak resident memory
// above the empty program (the main window shown, no screen open), the bytes
// held per row, and how far the memory rises while the user comes back,
// against how far it rose when the report opened.
#include "bench_support.h"
#include "bench_years.h"
#include "peak_memory.h"

#include "app/register_screens.h"
#include "catalog/record_table_model.h"
#include "db/program_folder.h"
#include "invoice/screens/invoice_list_window.h"
#include "platform/context/app_context.h"
#include "platform/database/compact_rows.h"
#include "reports/invoice_report_model.h"
#include "reports/screens/invoice_report_screen.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>

using namespace belgeon;

namespace {

constexpr double kBytesPerRowAim = 150;
constexpr double kAboveEmptyAimMb = 100;
constexpr int kComingBack = 3;

std::map<std::string, double>& measured() {
    static std::map<std::string, double> m;
    return m;
}

double residentMb() { return bench::statusKb("VmRSS:") / 1024.0; }

// The report from the menu, another screen made active and the report again, `kComingBack` times.
void BM_ReportOpenAndComingBack(benchmark::State& state) {
    for (auto _ : state) {
        MainWindow window;
        registerScreens(window);
        window.registerScreen(QStringLiteral("Baska"), [] { return new QWidget; }, ScreenKind::MaximisedChild);
        window.resize(1300, 900);
        window.show();
        QCoreApplication::processEvents();
        const double empty = residentMb();
        double openPeak = 0, backRise = 0, backPeak = 0;
        {
            const bench::PeakMemory peak;
            window.menuItem(QStringLiteral("fatura_raporlari"))->trigger();
            QCoreApplication::processEvents();
            openPeak = peak.mb();
        }
        auto* report = qobject_cast<InvoiceReportScreen*>(window.screen(QStringLiteral("Form12")));
        if (!report || report->model()->rowCount() == 0) {
            state.SkipWithError("no report rows");
            return;
        }
        for (int i = 0; i < kComingBack; ++i) {
            window.openScreen(QStringLiteral("Baska"));
            QCoreApplication::processEvents();
            const double before = residentMb();
            const bench::PeakMemory peak;
            window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(report->parentWidget()));
            QCoreApplication::processEvents();
            backRise = std::max(backRise, peak.mb());
            backPeak = std::max(backPeak, before + peak.mb() - empty);
        }
        const double rows = report->model()->rowCount();
        measured()["report rows"] = rows;
        measured()["report bytes per row"] = double(report->model()->rows().bytes()) / rows;
        measured()["report open peak"] = openPeak;
        measured()["report back rise"] = backRise;
        measured()["report back peak"] = backPeak;
        measured()["report held"] = residentMb() - empty;
    }
}

// The list opened once before, so that what the process loads once (the
// collation, the fonts, the widget style) is not counted for its rows, then
// opened again: the memory it holds, with what its query used and gave back
// returned to the system before each reading (the allocator keeps freed memory
// resident, and how much of it a later screen takes over is chance).
void BM_InvoiceListOpen(benchmark::State& state) {
    for (auto _ : state) {
        { InvoiceListWindow warm(nullptr); }
        QCoreApplication::processEvents();
        malloc_trim(0);
        const double empty = residentMb();
        const bench::PeakMemory peak;
        InvoiceListWindow list(nullptr);
        QCoreApplication::processEvents();
        const double rows = list.model()->rowCount();
        if (rows == 0) state.SkipWithError("no invoice list rows");
        measured()["list rows"] = rows;
        measured()["list peak"] = peak.mb();
        measured()["list held untrimmed"] = residentMb() - empty;
        malloc_trim(0);
        measured()["list held"] = residentMb() - empty;
        measured()["list row bytes"] = double(list.model()->rows().bytes());
        measured()["list live rows"] = double(CompactRows::liveRows());
    }
}

void verdict(const char* what, double value, const char* unit, double aim) {
    std::printf("%s = %.1f %s, aim <= %.0f %s: %s\n", what, value, unit, aim, unit, value <= aim ? "met" : "NOT MET");
}

}  // namespace

BENCHMARK(BM_ReportOpenAndComingBack)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InvoiceListOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    appContext().decimalSeparator = u',';
    setProgramFolder(bench::programFolderForYears());  // made before any measuring
    ProgramSettings::instance().unload();
    const int result = bench::runWithRatios(argc, argv, {});
    auto& m = measured();
    std::printf("%d years of data\n", bench::years());
    if (m.count("report rows")) {
        std::printf("report: %.0f rows, %.1f MB held after coming back\n", m["report rows"], m["report held"]);
        verdict("report bytes held per row", m["report bytes per row"], "B", kBytesPerRowAim);
        verdict("report opening, peak memory above the empty program", m["report open peak"], "MB",
                kAboveEmptyAimMb);
        verdict("report coming back, peak memory above the empty program", m["report back peak"], "MB",
                kAboveEmptyAimMb);
        std::printf("report coming back (%d times), peak memory above the level before it = %.1f MB, aim <= the "
                    "opening's %.1f MB: %s\n",
                    kComingBack, m["report back rise"], m["report open peak"],
                    m["report back rise"] <= m["report open peak"] ? "met" : "NOT MET");
    }
    if (m.count("list rows")) {
        std::printf("invoice list: %.0f rows, %.1f MB held\n", m["list rows"], m["list held"]);
        verdict("invoice list, peak memory above the program before it", m["list peak"], "MB", kAboveEmptyAimMb);
        std::printf("invoice list: the rows themselves %.1f B a row; %.1f MB resident before freed memory is "
                    "given back\n",
                    m["list row bytes"] / m["list rows"], m["list held untrimmed"]);
        verdict("invoice list bytes held per row", m["list held"] * 1048576.0 / m["list rows"], "B", kBytesPerRowAim);
    }
    return result;
}
