#pragma once

// Runs the registered benchmarks and prints, for each pair named in `ratios`,
// the ratio of the first benchmark's real time to the second's. Also: a
// factory database filled once for a benchmark program.

#include "db/records.h"
#include "layout/factory.h"
#include "platform/database/database.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        for (const auto& [ours, raw] : pairs) {
            auto a = times_.find(ours), b = times_.find(raw);
            if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
            std::printf("ratio %s / %s = %.2f\n", ours.c_str(), raw.c_str(), a->second / b->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

inline int runWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

}  // namespace belgeon::bench
