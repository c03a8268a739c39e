// The database repair through its screen ("Başlat" on the offscreen platform,
// its progress list shown) over 20,000 and 40,000 invoices of five lines each,
// beside the same run with a sink that only counts its lines; prints the
// ratios: the list's cost against the run's, and the run's growth with the
// invoices.
#include "bench_support.h"

#include "db/program_folder.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "maintenance/repair.h"
#include "maintenance/screens/repair_screen.h"
#include "platform/context/app_context.h"
#include "platform/forms/progress_list.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace belgeon;

namespace {

constexpr int kLinesPerInvoice = 5;

// A program folder whose database holds `invoices` invoices; made once per size.
QString programFolderWith(int invoices) {
    static std::map<int, QString> made;
    static QTemporaryDir root;
    if (auto it = made.find(invoices); it != made.end()) return it->second;
    const QString folder = QDir(root.path()).filePath(QString::number(invoices));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("FATURA.MDB"));
    writeFactoryDatabase(path);
    Database db = Database::open(path);
    Database::Transaction tx(db);
    bench::insertSalesInvoices(db, invoices, kLinesPerInvoice, true);
    tx.commit();
    made[invoices] = folder;
    return folder;
}

// "Başlat" on the screen as the user presses it, the list shown.
void BM_RepairScreen(benchmark::State& state) {
    const int invoices = int(state.range(0));
    setProgramFolder(programFolderWith(invoices));
    RepairScreen screen;
    screen.currentPrinter = [] { return QString(); };
    screen.installedPrinters = [] { return QStringList(); };
    screen.show();
    for (auto _ : state) {
        if (!screen.Command1_Click()) state.SkipWithError("repair failed");
    }
    const forms::ProgressList* list = screen.progressList();
    // Ten lines of the run, one per invoice.
    if (list->count() != invoices + 10 || list->line(list->count() - 1) != QStringLiteral("Veritabanı onarımı tamamlandı."))
        state.SkipWithError("progress lines");
}

// The same run, its lines only counted.
void BM_RepairCountingSink(benchmark::State& state) {
    const int invoices = int(state.range(0));
    setProgramFolder(programFolderWith(invoices));
    int lines = 0;
    MaintenanceSink sink;
    sink.line = [&](const QString&, bool) { ++lines; };
    UpgradeOptions options;
    options.programFolder = programFolder();
    for (auto _ : state) {
        lines = 0;
        if (!runRepair(options, [] { return readProgramSettings(); }, sink)) state.SkipWithError("repair failed");
    }
    if (lines != invoices + 10) state.SkipWithError("progress lines");
}

}  // namespace

BENCHMARK(BM_RepairScreen)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepairCountingSink)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    appContext().decimalSeparator = u',';
    for (int invoices : {20000, 40000}) programFolderWith(invoices);  // made before any timing
    return belgeon::bench::runWithRatios(argc, argv,
                                         {{"BM_RepairScreen/20000", "BM_RepairCountingSink/20000", 1.3},
                                          {"BM_RepairScreen/40000", "BM_RepairScreen/20000", 2.4}});
}
