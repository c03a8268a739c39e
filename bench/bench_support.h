#pragma once

// Runs the registered benchmarks and prints, for each comparison, the ratio of
// the first benchmark's real time to the second's and whether it meets its
// aim (with repetitions too). Also: a factory database filled once for a
// benchmark program.

#include "db/records.h"
#include "db/schema.h"
#include "db/stored_values.h"
#include "layout/factory.h"
#include "platform/database/database.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace belgeon::bench {

// A factory database in a temporary folder that lasts as long as the program,
// filled by `fill` in one transaction.
inline QString factoryDatabase(const std::function<void(Database&)>& fill) {
    static QTemporaryDir dir;
    static int made = 0;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("FATURA%1.MDB").arg(++made));
    writeFactoryDatabase(path);
    Database db = Database::open(path);
    Database::Transaction tx(db);
    fill(db);
    tx.commit();
    return path;
}

// Sales invoices 1..`invoices` of series A and B, `linesPerInvoice` lines each,
// with varied amounts, discounts and withholding. `asTyped` also stores the
// quantity, the unit price and the VAT-inclusive mark the screen writes.
inline void insertSalesInvoices(Database& db, int invoices, int linesPerInvoice, bool asTyped) {
    for (int n = 1; n <= invoices; ++n) {
        for (int l = 0; l < linesPerInvoice; ++l) {
            const int cents = 100000 + (n * 37 + l * 101) % 900000;
            const Decimal amount = Decimal(cents) / Decimal(100);
            NamedValues line{{QStringLiteral("serino"), n % 3 == 0 ? QStringLiteral("B") : QStringLiteral("A")},
                             {QStringLiteral("FATURANO"), n},
                             {QStringLiteral("musterikodu"), QStringLiteral("M%1").arg(n % 500)},
                             {QStringLiteral("ADI_SOYADI"), QStringLiteral("Müşteri Ünvanı %1").arg(n % 500)},
                             {QStringLiteral("fatura_tarihi"), QStringLiteral("05.01.2026")},
                             {QStringLiteral("TUTAR"), formatAmount(amount, 2)},
                             {QStringLiteral("vergi_orani"), QStringLiteral("18")},
                             {QStringLiteral("kdv_tutari"), formatAmount(amount * Decimal(18) / Decimal(100), 2)},
                             {QStringLiteral("iskonto"), l % 4 == 0 ? QStringLiteral("10") : QStringLiteral("0")},
                             {QStringLiteral("tevkifatli"), n % 5 == 0},
                             {QStringLiteral("alis_satis"), QStringLiteral("S")}};
            if (asTyped) {
                line.append({QStringLiteral("MIKTAR"), QStringLiteral("1")});
                line.append({QStringLiteral("BR_FIYAT"), formatAmount(amount, 2)});
                line.append({QStringLiteral("kdvdahil"), 1});
            }
            db.insert(tables::FATURALAR, line);
        }
    }
}

// Line `line` of waybill A/`number` to customer `customer`, as the waybill screen stores it.
inline WaybillLineRecord benchWaybillLine(const QString& number, int customer, int line) {
    WaybillLineRecord r;
    r.serino = QStringLiteral("A");
    r.irsaliye_no = number;
    r.musterikodu = QStringLiteral("M%1").arg(customer);
    r.ADI_SOYADI = QStringLiteral(" Çankaya Ticaret Ltd. Şti. %1 ").arg(customer);
    r.adresi1 = QStringLiteral("Atatürk Cad. No: %1\r\nKat 2").arg(customer % 90);
    r.vergidairesi = QStringLiteral("Kavaklıdere");
    r.irsaliye_tarihi = QStringLiteral("05.01.2026");
    r.faturalandi = false;
    r.giris_cikis = QStringLiteral("C");
    r.urunkodu = QStringLiteral("U%1").arg(line);
    r.ACIKLAMA = QStringLiteral("Ürün %1").arg(line);
    r.MIKTAR = QStringLiteral("1,00");
    r.Birimi = QStringLiteral("Adet");
    return r;
}

// A layout row placing `key` at (x, y) cm, with a width when given.
inline LayoutFieldRecord layoutPlace(qint64 id, const char* key, double x, double y,
                                     std::optional<double> width = std::nullopt) {
    LayoutFieldRecord r;
    r.id = id;
    r.alan_adi = QString::fromLatin1(key);
    r.dikey = x;
    r.yatay = y;
    r.en = width;
    return r;
}

// One comparison the program prints after its runs: `ours` beside `baseline`
// (benchmark names without their "/iterations:N" or "/repeats:N" parts), with
// the ratio aimed at and a time `ours` should stay under, where there are; no
// baseline: the time alone.
struct Comparison {
    std::string ours, baseline;
    double aim = 0;         // the ratio ours / baseline should not pass; 0: none
    double limitMs = 0;     // the time per run of ours in ms it should stay under; 0: none
};

// Keeps every timed repetition of each benchmark (seconds per iteration) and
// prints the comparisons: with repetitions or rounds, the ratio of the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            if (r.error_occurred) {
                failed_.insert(name);
                continue;
            }
            if (r.iterations <= 0) continue;
            times_[name].push_back(r.real_accumulated_time / double(r.iterations));
            cpuTimes_[name].push_back(r.cpu_accumulated_time / double(r.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints the comparisons; false when one with an aim was run and not
    // measured (a side skipped with an error): its aim can be neither met nor missed.
    bool printComparisons(const std::vector<Comparison>& comparisons) const {
        bool measured = true;
        for (const Comparison& c : comparisons) {
            const bool aimed = c.aim > 0 || c.limitMs > 0;
            const std::optional<double> a = median(times_, c.ours), b = median(times_, c.baseline);
            const bool ran = a || b || failed_.count(c.ours) || (!c.baseline.empty() && failed_.count(c.baseline));
            if (c.baseline.empty()) {  // a time alone
                if (a) printTime(c, *a);
                else if (ran) {
                    std::printf("time %s: not measured\n", c.ours.c_str());
                    measured = measured && !aimed;
                }
                continue;
            }
            if (!ran) continue;  // neither was run (a filter)
            if (!a || !b || *b <= 0) {
                std::printf("ratio %s / %s: not measured%s\n", c.ours.c_str(), c.baseline.c_str(),
                            aimed ? ", its aim NOT MEASURED" : "");
                measured = measured && !aimed;
                continue;
            }
            const double ratio = *a / *b;
            const size_t n = std::min(times_.at(c.ours).size(), times_.at(c.baseline).size());
            std::printf("ratio %s / %s = %.2f", c.ours.c_str(), c.baseline.c_str(), ratio);
            if (n > 1) std::printf(" (medians of %zu runs)", n);
            // On a busy machine the real times wait for the processor; their CPU times do not.
            const std::optional<double> ac = median(cpuTimes_, c.ours), bc = median(cpuTimes_, c.baseline);
            if (ac && bc && *bc > 0) std::printf(" [CPU times %.2f]", *ac / *bc);
            if (c.aim > 0) std::printf(", aim <= %.2f: %s", c.aim, ratio <= c.aim ? "met" : "NOT MET");
            std::printf("\n");
            printTime(c, *a);
        }
        return measured;
    }

private:
    static void printTime(const Comparison& c, double seconds) {
        const double ms = seconds * 1000;
        if (!(c.limitMs > 0)) {
            if (c.baseline.empty()) std::printf("time %s = %.3f ms\n", c.ours.c_str(), ms);
            return;
        }
        std::printf("time %s = %.3f ms, aim under %.1f ms: %s\n", c.ours.c_str(), ms, c.limitMs,
                    ms < c.limitMs ? "met" : "NOT MET");
    }
    static std::optional<double> median(const std::map<std::string, std::vector<double>>& times,
                                        const std::string& name) {
        auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return std::nullopt;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        const size_t n = t.size();
        return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> times_, cpuTimes_;
    std::set<std::string> failed_;  // skipped with an error in a run
};

// Runs the benchmarks and prints the comparisons; 1 when an aim went unmeasured.
inline int runWithRatios(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool measured = reporter.printComparisons(comparisons);
    benchmark::Shutdown();
    return measured ? 0 : 1;
}

// The same in `rounds` rounds: each round runs the benchmarks of `order` one
// after the other (a benchmark beside its baseline), so that the two take
// turns under the same load, and a comparison reads the medians of the
// rounds. --benchmark_filter still chooses among them.
inline int runAlternately(int argc, char** argv, const std::vector<std::string>& order, int rounds,
                          const std::vector<Comparison>& comparisons) {
    benchmark::Initialize(&argc, argv);
    const std::string filter = benchmark::GetBenchmarkFilter();
    const bool all = filter.empty() || filter == "." || filter == "all";
    const bool negative = !all && filter.front() == '-';
    const std::regex chosen(all ? std::string(".") : negative ? filter.substr(1) : filter);
    RatioReporter reporter;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& name : order) {
            if (!all && std::regex_search(name, chosen) == negative) continue;
            benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "$");
        }
    }
    std::printf("%d rounds, the benchmarks taking turns in each\n", rounds);
    const bool measured = reporter.printComparisons(comparisons);
    benchmark::Shutdown();
    return measured ? 0 : 1;
}

}  // namespace belgeon::bench
