#pragma once

// The peak of the process's resident memory over a stretch of a benchmark, and
// the largest peak of each benchmark printed beside its aim.

#include <QByteArray>
#include <QFile>
#include <QList>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace belgeon::bench {

inline qint64 statusKb(const char* field) {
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

// The largest peak of each benchmark, in MB.
inline std::map<std::string, double>& peaks() {
    static std::map<std::string, double> p;
    return p;
}
inline void notePeak(const std::string& name, const PeakMemory& peak) {
    double& most = peaks()[name];
    most = std::max(most, peak.mb());
}

// A run's peak noted under `name`, counted from memory the runs before gave
// back, or nothing measured for none: giving memory back slows the run after,
// so the timed runs measure none.
class NotedPeak {
public:
    explicit NotedPeak(const char* name) : name_(name) {
        if (!name_) return;
        malloc_trim(0);  // what earlier runs freed no longer counts as resident
        peak_.emplace();
    }
    void note() const {
        if (name_) notePeak(name_, *peak_);
    }

private:
    const char* name_;
    std::optional<PeakMemory> peak_;
};

struct PeakAim {
    std::string name;
    double aimMb = 0;  // 0: none, a figure to compare with
};
inline void printPeaks(const std::vector<PeakAim>& aims) {
    for (const PeakAim& a : aims) {
        const auto it = peaks().find(a.name);
        if (it == peaks().end()) continue;  // not run (a filter)
        std::printf("peak memory %s = %.1f MB", a.name.c_str(), it->second);
        if (a.aimMb > 0) std::printf(", aim under %.0f MB: %s", a.aimMb, it->second < a.aimMb ? "met" : "NOT MET");
        std::printf("\n");
    }
}

}  // namespace belgeon::bench
