// The database repair through its screen ("Başlat" pressed on the shown
// screen, its progress list painted) over years of a shop's data, beside the
// work SQLite itself does for it (the integrity check, one INSERT ... SELECT
// rebuilding the summary, VACUUM). Prints, each with its aim: the time against
// SQLite's own, the longest stretch in which the screen was not painted (and
// in which step), and the run's peak memory. The years of data: bench_years.h
// (BELGEON_BENCH_YEARS, BELGEON_BENCH_FOLDER).
#include "bench_support.h"
#include "bench_years.h"
#include "peak_memory.h"
#include "summary_sql.h"

#include "db/program_folder.h"
#include "maintenance/repair.h"
#include "maintenance/screens/repair_screen.h"
#include "platform/context/app_context.h"
#include "platform/forms/progress_list.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace belgeon;

namespace {

using bench::kInvoicesPerYear;
using bench::PeakMemory;
using bench::programFolderForYears;
using bench::years;

constexpr double kTimeAim = 1.3;            // the run against SQLite's own work
constexpr double kUnpaintedAimMs = 250;     // the longest stretch without painting
// The run's peak memory: the rebuild holds one invoice at a time, SQLite its
// page cache; what grows is the progress list, at about 35 bytes a line (one
// line per invoice), 16 MB over ten years.
constexpr double kPeakAimMb = 64;

std::map<std::string, double>& measured() {
    static std::map<std::string, double> m;
    return m;
}
// How long each step of the run took, in ms, in order, by the form of the years repaired.
using StepTimes = std::map<std::string, std::vector<std::pair<QString, qint64>>>;
StepTimes& stepTimes() {
    static StepTimes t;
    return t;
}
StepTimes& sqliteTimes() {
    static StepTimes t;
    return t;
}
QString& unpaintedStep() {
    static QString s;
    return s;
}

// ---------------------------------------------------------------- the screen

// Paints of the progress list while a timer asks for one every 20 ms, and the
// longest time between two of them, with the step of the run it fell in (the
// steps are told from the thread that runs the repair).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* painted) {
        painted->installEventFilter(this);
        QObject::connect(&ask_, &QTimer::timeout, painted, [painted] { painted->update(); });
        ask_.start(20);
        clock_.start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted();
        return QObject::eventFilter(watched, event);
    }
    // The stretch up to the end counts too.
    void end() {
        ask_.stop();
        painted();
    }
    void enter(const QString& step) {
        const QMutexLocker locked(&lock_);
        steps_.push_back({step_, inStep_.isValid() ? inStep_.restart() : 0});
        step_ = step;
        inStep_.start();
    }
    qint64 longestMs() const { return longest_; }
    const QString& longestStep() const { return longestStep_; }
    // How long each step took, in order.
    std::vector<std::pair<QString, qint64>> steps() {
        const QMutexLocker locked(&lock_);
        auto all = steps_;
        all.push_back({step_, inStep_.elapsed()});
        return all;
    }

private:
    void painted() {
        const qint64 now = clock_.elapsed();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            const QMutexLocker locked(&lock_);
            longestStep_ = step_;
        }
        last_ = now;
    }

    QTimer ask_;
    QElapsedTimer clock_, inStep_;
    qint64 last_ = 0, longest_ = 0;
    QMutex lock_;
    QString step_ = QStringLiteral("start"), longestStep_;
    std::vector<std::pair<QString, qint64>> steps_;
};

// A copy of the older years' program folder, made afresh for each run of the repair.
QString olderCopy() {
    static QTemporaryDir dir;
    const QString source = bench::programFolderForOlderYears();
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("onarim"));
    QDir(folder).removeRecursively();
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("DIZAYNLAR")));
    for (const QString& name : {QStringLiteral("FATURA.MDB"), QStringLiteral("DIZAYNLAR/DIZAYN.TXT"),
                                QStringLiteral("DIZAYNLAR/IRSALIYE_DIZAYN.TXT")})
        QFile::copy(QDir(source).filePath(name), QDir(folder).filePath(name));
    return folder;
}

// The repair through its screen on the folder `folder()` gives for each run.
void repairThroughScreen(benchmark::State& state, const std::function<QString()>& folder, const char* key) {
    setProgramFolder(folder());
    RepairScreen screen;
    screen.currentPrinter = [] { return QString(); };
    screen.installedPrinters = [] { return QStringList(); };
    screen.show();
    QCoreApplication::processEvents();
    auto* start = screen.findChild<QPushButton*>(QStringLiteral("Command1"));
    const forms::ProgressList* list = screen.progressList();
    for (auto _ : state) {
        state.PauseTiming();
        setProgramFolder(folder());
        state.ResumeTiming();
        PaintWatch watch(screen.progressList()->viewport());
        repairStepHook() = [&](const QString& step) { watch.enter(step); };
        const PeakMemory peak;
        start->click();
        watch.end();
        repairStepHook() = nullptr;
        stepTimes()[key] = watch.steps();
        // The worst of the runs (a later run reuses the memory an earlier one took).
        measured()["peak"] = std::max(measured()["peak"], peak.mb());
        if (double(watch.longestMs()) >= measured()["unpainted"]) {
            measured()["unpainted"] = double(watch.longestMs());
            unpaintedStep() = watch.longestStep();
        }
    }
    const qint64 invoices = qint64(kInvoicesPerYear) * years();
    // Ten lines of the run and one per invoice.
    if (list->count() != invoices + 10 || list->line(list->count() - 1) != QStringLiteral("Veritabanı onarımı tamamlandı."))
        state.SkipWithError("progress lines");
}

void BM_RepairScreen(benchmark::State& state) { repairThroughScreen(state, programFolderForYears, "current"); }

// The same on the older form of the years: the fields the build before
// lacked are added in place, as the start adds them.
void BM_RepairScreenOlder(benchmark::State& state) { repairThroughScreen(state, olderCopy, "older"); }

// SQLite's own work for the same run: the integrity check, on the older form
// the fields added by ALTER TABLE, the summary emptied and rebuilt by one
// INSERT ... SELECT in one transaction, VACUUM.
void sqliteOwnWork(benchmark::State& state, const std::function<QString()>& folder, const char* key) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = QDir(folder()).filePath(QStringLiteral("FATURA.MDB"));
        state.ResumeTiming();
        const PeakMemory peak;
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        auto run = [&](const char* sql) {
            char* error = nullptr;
            if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
                state.SkipWithError(error ? error : "sqlite");
                sqlite3_free(error);
            }
        };
        QElapsedTimer clock;
        clock.start();
        std::vector<std::pair<QString, qint64>>& times = sqliteTimes()[key];
        times.clear();  // the last run's
        run("PRAGMA integrity_check");
        times.push_back({QStringLiteral("check"), clock.restart()});
        if (QLatin1String(key) == QLatin1String("older")) {
            run("BEGIN IMMEDIATE");
            for (const NeededField& n : fieldsNeededAtStart()) {
                run(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\"")
                        .arg(n.table, n.field.name)
                        .toUtf8()
                        .constData());
            }
            run("COMMIT");
            times.push_back({QStringLiteral("fields"), clock.restart()});
        }
        run("BEGIN IMMEDIATE");
        run("DELETE FROM FATURA_OZET");
        run(bench::kSummaryInsertSelect);
        run("COMMIT");
        times.push_back({QStringLiteral("rebuild"), clock.restart()});
        run("VACUUM");
        times.push_back({QStringLiteral("compact"), clock.restart()});
        sqlite3_close(db);
        measured()["sqlite peak"] = std::max(measured()["sqlite peak"], peak.mb());
    }
}

void BM_SqliteOwnWork(benchmark::State& state) { sqliteOwnWork(state, programFolderForYears, "current"); }
void BM_SqliteOwnWorkOlder(benchmark::State& state) { sqliteOwnWork(state, olderCopy, "older"); }

}  // namespace

BENCHMARK(BM_SqliteOwnWork)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepairScreen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteOwnWorkOlder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepairScreenOlder)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    appContext().decimalSeparator = u',';
    programFolderForYears();  // made before any timing
    bench::programFolderForOlderYears();
    std::printf("aim: the repair of %d years, and of their older form whose fields it adds, within %.1f times "
                "SQLite's own work\n",
                years(), kTimeAim);
    const int result = bench::runWithRatios(argc, argv,
                                            {{"BM_RepairScreen", "BM_SqliteOwnWork", kTimeAim},
                                             {"BM_RepairScreenOlder", "BM_SqliteOwnWorkOlder", kTimeAim}});
    auto steps = [](const std::string& what, const std::vector<std::pair<QString, qint64>>& times) {
        std::printf("%s by step:", what.c_str());
        for (const auto& [step, ms] : times) std::printf(" %s %lld ms;", qPrintable(step), ms);
        std::printf("\n");
    };
    for (const auto& [key, times] : stepTimes()) steps("the run (" + key + ")", times);
    for (const auto& [key, times] : sqliteTimes()) steps("SQLite's own work (" + key + ")", times);
    if (measured().count("unpainted")) {
        const double ms = measured()["unpainted"];
        std::printf("longest stretch without painting = %.0f ms (step \"%s\"), aim <= %.0f ms: %s\n", ms,
                    qPrintable(unpaintedStep()), kUnpaintedAimMs, ms <= kUnpaintedAimMs ? "met" : "NOT MET");
        const double mb = measured()["peak"];
        std::printf("peak memory of the run = %.1f MB (SQLite's own work: %.1f MB), aim <= %.0f MB: %s\n", mb,
                    measured()["sqlite peak"], kPeakAimMb, mb <= kPeakAimMb ? "met" : "NOT MET");
    }
    return result;
}
