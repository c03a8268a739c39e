#pragma once

// Runs the registered benchmarks and prints, for each pair named in `ratios`,
// the ratio of the first benchmark's real time to the second's. Also: a
// factory database filled once for a benchmark program, and a query stepped
// through the raw SQLite C API for the comparisons.

#include "layout/factory.h"
#include "platform/database/database.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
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

// The raw query: prepare, bind one text when given, step, copy each value out as text.
inline std::vector<QVariantList> rawRows(sqlite3* db, const char* sql, const QString& bound = {}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (!bound.isNull()) sqlite3_bind_text16(st, 1, bound.utf16(), int(bound.size() * 2), SQLITE_TRANSIENT);
    std::vector<QVariantList> rows;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_NULL) row << QVariant();
            else
                row << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, c)),
                                          sqlite3_column_bytes16(st, c) / 2);
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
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
