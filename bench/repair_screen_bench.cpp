// The database repair through its screen ("Başlat" pressed on the shown
// screen, its progress list painted) over years of a shop's data, beside the
// work SQLite itself does for it (the integrity check, one INSERT ... SELECT
// rebuilding the summary, VACUUM). Prints, each with its aim: the time against
// SQLite's own, the longest stretch in which the screen was not painted (and
// in which step), and the run's peak memory.
//
// A year is 47,000 invoices of five lines and 5,000 waybills of two lines,
// saved through the program's own stores in blocks that are then copied with
// their numbers and dates moved on. BELGEON_BENCH_YEARS (default 1) sets the
// years; BELGEON_BENCH_FOLDER keeps the database there between runs (made
// once per size), else it goes into a temporary folder.
#include "bench_support.h"
#include "summary_sql.h"

#include "db/program_folder.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_store.h"
#include "invoice/recompute.h"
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

constexpr int kInvoicesPerYear = 47000;
constexpr int kWaybillsPerYear = 5000;
constexpr int kLinesPerInvoice = 5;
constexpr int kBlock = 200;  // invoices and waybills saved through the stores, then copied

constexpr double kTimeAim = 1.3;            // the run against SQLite's own work
constexpr double kUnpaintedAimMs = 250;     // the longest stretch without painting
// The run's peak memory: the rebuild holds one invoice at a time, SQLite its
// page cache; what grows is the progress list, at about 35 bytes a line (one
// line per invoice), 16 MB over ten years.
constexpr double kPeakAimMb = 64;

int years() {
    const int y = qEnvironmentVariableIntValue("BELGEON_BENCH_YEARS");
    return y > 0 ? y : 1;
}

InvoiceSettings fillSettings() {
    InvoiceSettings s;
    s.amountDecimals = QStringLiteral("2");
    s.specialTaxRate = QStringLiteral("10");
    s.withholdingNumerator = QStringLiteral("1");
    s.withholdingDenominator = QStringLiteral("2");
    s.format = NumberFormat{u',', u'.'};
    return s;
}

// Invoice A/`number` of the first block, entered as the screen enters it.
InvoiceScreen blockInvoice(qint64 number) {
    InvoiceScreen s;
    s.series = QStringLiteral("A");
    s.number = QString::number(number);
    s.customerCode = QStringLiteral("M%1").arg(number % 500, 3, 10, QLatin1Char('0'));
    s.customerTitle = QStringLiteral("Çankaya Ticaret Ltd. Şti. %1").arg(number % 500);
    s.address1 = QStringLiteral("Atatürk Cad. No: %1\nKızılay").arg(number % 90);
    s.address2 = QStringLiteral("Ankara");
    s.taxOffice = QStringLiteral("Kavaklıdere");
    s.taxNumber = QStringLiteral("1234567890");
    s.invoiceDate = QStringLiteral("05.01.2016");
    s.waybillDate = QStringLiteral("05.01.2016");
    s.withholding = number % 5 == 0;
    s.expense = number % 7 == 0 ? QStringLiteral("12,50") : QString();
    return s;
}

InvoiceDraftLineRecord blockLine(const InvoiceScreen& s, int i) {
    const qint64 n = s.number.toLongLong();
    InvoiceDraftLineRecord l;
    l.Serino = s.series;
    l.faturano = n;
    l.urunkodu = QStringLiteral("P%1").arg((n * 7 + i) % 300, 4, 10, QLatin1Char('0'));
    l.aciklama = QStringLiteral("Ürün %1").arg((n * 7 + i) % 300);
    l.miktar = QString::number(1 + (n + i) % 7);
    l.birimi = QStringLiteral("Adet");
    l.br_fiyat = QStringLiteral("%1,25").arg(10 + (n + i) % 90);
    l.iskonto = i % 4 == 0 ? QStringLiteral("10") : QStringLiteral("0");
    l.VERGI_ORANI = i % 3 == 0 ? QStringLiteral("8") : QStringLiteral("18");
    l.tutar = QStringLiteral("%1,%2").arg(100 + (n * 31 + i) % 900).arg((n + i) % 100, 2, 10, QLatin1Char('0'));
    l.sahibi = 0;
    return l;
}

// Copies the first block `copies` times: copy k goes to series A or B in
// turn, its numbers after the block's earlier copies in that series, its
// dates on through the years.
void copyBlock(Database& db, const QString& table, const QString& numberField, const QStringList& dateFields,
               int copies) {
    const qint64 last = db.scalar(QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(table)).toLongLong();
    const QDate first(2016, 1, 5);
    Database::Transaction tx(db);
    for (int k = 1; k <= copies; ++k) {
        const QString series = k % 2 == 0 ? QStringLiteral("A") : QStringLiteral("B");
        const qint64 shift = qint64(k / 2) * kBlock;
        const QString date = first.addDays(qint64(k) * 365 * years() / (copies + 1)).toString(QStringLiteral("dd.MM.yyyy"));
        QStringList names, values;
        QVariantList params;
        for (const FieldDef& f : db.fields(table)) {
            if (f.autoIncrement) continue;
            const QString name = QStringLiteral("\"%1\"").arg(f.name);
            names << name;
            if (f.name.compare(QLatin1String("serino"), Qt::CaseInsensitive) == 0) {
                values << QStringLiteral("?");
                params << series;
            } else if (dateFields.contains(f.name, Qt::CaseInsensitive)) {
                values << QStringLiteral("?");
                params << date;
            } else if (f.name.compare(numberField, Qt::CaseInsensitive) == 0) {
                values << (f.isText() ? QStringLiteral("CAST(CAST(%1 AS INTEGER) + ? AS TEXT)")
                                                   : QStringLiteral("%1 + ?"))
                              .arg(name);
                params << shift;
            } else {
                values << name;
            }
        }
        params << last;
        db.execute(QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %3 FROM \"%1\" WHERE rowid <= ?")
                       .arg(table, names.join(u','), values.join(u',')),
                   params);
    }
    tx.commit();
}

// A program folder whose database holds `years` of invoices and waybills.
QString programFolderForYears() {
    static QTemporaryDir temporary;
    const QString root = qEnvironmentVariableIsEmpty("BELGEON_BENCH_FOLDER")
                             ? temporary.path()
                             : qEnvironmentVariable("BELGEON_BENCH_FOLDER");
    const QString folder = QDir(root).filePath(QStringLiteral("onarim-%1-yil").arg(years()));
    const QString path = QDir(folder).filePath(QStringLiteral("FATURA.MDB"));
    const QString made = QDir(folder).filePath(QStringLiteral("tamam"));
    if (QFile::exists(made)) return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    writeFactoryDatabase(path);
    setProgramFolder(folder);
    std::fprintf(stderr, "making %d years of data in %s ...\n", years(), qPrintable(folder));

    // The first block through the stores: each invoice's lines entered, totalled and saved.
    const InvoiceSettings settings = fillSettings();
    const InvoiceStore store(path);
    {
        Database db = Database::open(path);
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        for (int n = 1; n <= kBlock; ++n) {
            InvoiceScreen s = blockInvoice(n);
            {
                Database::Transaction tx(db);
                for (int i = 0; i < kLinesPerInvoice; ++i) db.insert(tables::temp, recordValues(blockLine(s, i)));
                tx.commit();
            }
            s.totals = recomputeTotals(InvoiceDraftStore(path), DraftScope::of(s.series, s.number), s, settings).totals.boxes;
            const StoreOutcome r = store.save(db, s, std::nullopt, rulesOf(settings));
            if (!r.done) {
                std::fprintf(stderr, "invoice %d not saved: %s\n", n, qPrintable(r.message));
                std::exit(1);
            }
        }
        Database::Transaction tx(db);
        for (int n = 1; n <= kBlock; ++n) {
            for (int line = 1; line <= 2; ++line)
                db.insert(tables::irsaliyeler, recordValues(bench::benchWaybillLine(QString::number(n), n % 500, line)));
        }
        tx.commit();
    }
    // The rest as copies of that block.
    {
        Database db = Database::open(path);
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        const int invoiceCopies = kInvoicesPerYear * years() / kBlock - 1;
        const int waybillCopies = kWaybillsPerYear * years() / kBlock - 1;
        copyBlock(db, tables::FATURALAR, QStringLiteral("FATURANO"),
                  {QStringLiteral("fatura_tarihi"), QStringLiteral("irsaliye_tarihi")}, invoiceCopies);
        copyBlock(db, tables::FATURA_OZET, QStringLiteral("faturano"), {QStringLiteral("fatura_tarihi")}, invoiceCopies);
        copyBlock(db, tables::irsaliyeler, QStringLiteral("irsaliye_no"), {QStringLiteral("irsaliye_tarihi")},
                  waybillCopies);
        db.execute(QStringLiteral("UPDATE FATURA_OZET SET fatura_tarihi2 = substr(fatura_tarihi, 7, 4) || '-' || "
                                  "substr(fatura_tarihi, 4, 2) || '-' || substr(fatura_tarihi, 1, 2)"));
    }
    QFile mark(made);
    mark.open(QIODevice::WriteOnly);
    std::fprintf(stderr, "made: %lld lines, %lld waybill lines, %.0f MB\n",
                 Database::open(path).scalar(QStringLiteral("SELECT count(*) FROM FATURALAR")).toLongLong(),
                 Database::open(path).scalar(QStringLiteral("SELECT count(*) FROM irsaliyeler")).toLongLong(),
                 QFileInfo(path).size() / 1048576.0);
    return folder;
}

// ---------------------------------------------------------------- memory

qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The peak of the resident memory from now on, above what it is now.
class PeakMemory {
public:
    PeakMemory() {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");  // the peak starts again from here
        startKb_ = statusKb("VmRSS:");
    }
    double mb() const { return (statusKb("VmHWM:") - startKb_) / 1024.0; }

private:
    qint64 startKb_;
};

std::map<std::string, double>& measured() {
    static std::map<std::string, double> m;
    return m;
}
// How long each step of the run took, in ms, in order.
std::vector<std::pair<QString, qint64>>& stepTimes() {
    static std::vector<std::pair<QString, qint64>> t;
    return t;
}
std::vector<std::pair<QString, qint64>>& sqliteTimes() {
    static std::vector<std::pair<QString, qint64>> t;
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

void BM_RepairScreen(benchmark::State& state) {
    const QString folder = programFolderForYears();
    setProgramFolder(folder);
    RepairScreen screen;
    screen.currentPrinter = [] { return QString(); };
    screen.installedPrinters = [] { return QStringList(); };
    screen.show();
    QCoreApplication::processEvents();
    auto* start = screen.findChild<QPushButton*>(QStringLiteral("Command1"));
    const forms::ProgressList* list = screen.progressList();
    for (auto _ : state) {
        PaintWatch watch(screen.progressList()->viewport());
        repairStepHook() = [&](const QString& step) { watch.enter(step); };
        const PeakMemory peak;
        start->click();
        watch.end();
        repairStepHook() = nullptr;
        stepTimes() = watch.steps();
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

// SQLite's own work for the same run: the integrity check, the summary
// emptied and rebuilt by one INSERT ... SELECT in one transaction, VACUUM.
void BM_SqliteOwnWork(benchmark::State& state) {
    const QString path = QDir(programFolderForYears()).filePath(QStringLiteral("FATURA.MDB"));
    for (auto _ : state) {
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
        sqliteTimes().clear();  // the last run's
        run("PRAGMA integrity_check");
        sqliteTimes().push_back({QStringLiteral("check"), clock.restart()});
        run("BEGIN IMMEDIATE");
        run("DELETE FROM FATURA_OZET");
        run(bench::kSummaryInsertSelect);
        run("COMMIT");
        sqliteTimes().push_back({QStringLiteral("rebuild"), clock.restart()});
        run("VACUUM");
        sqliteTimes().push_back({QStringLiteral("compact"), clock.restart()});
        sqlite3_close(db);
        measured()["sqlite peak"] = std::max(measured()["sqlite peak"], peak.mb());
    }
}

}  // namespace

BENCHMARK(BM_SqliteOwnWork)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepairScreen)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    appContext().decimalSeparator = u',';
    programFolderForYears();  // made before any timing
    const int result = bench::runWithRatios(argc, argv, {{"BM_RepairScreen", "BM_SqliteOwnWork", kTimeAim}});
    auto steps = [](const char* what, const std::vector<std::pair<QString, qint64>>& times) {
        std::printf("%s by step:", what);
        for (const auto& [step, ms] : times) std::printf(" %s %lld ms;", qPrintable(step), ms);
        std::printf("\n");
    };
    if (!stepTimes().empty()) steps("the run", stepTimes());
    if (!sqliteTimes().empty()) steps("SQLite's own work", sqliteTimes());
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
