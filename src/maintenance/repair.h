#pragma once

// The repair run: upgrade, summary rebuild, then integrity check and compaction.

#include "maintenance/maintenance.h"
#include "maintenance/upgrade.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace belgeon {

class RepairError : public std::runtime_error {
public:
    explicit RepairError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The name of the compacted copy, written next to the database.
inline const QString kCompactFileName = QStringLiteral("fatura01.mdb");

// Checks the database at `path` and replaces it by a compacted copy: the copy is
// written next to it as fatura01.mdb, checked, and renamed over the database in
// one step. On any failure the database is left as it was and the copy removed;
// throws RepairError saying what failed.
void compactDatabase(const QString& path);

// Test seam: called before each step of the compaction ("check", "compact",
// "verify", "replace"); throwing from it simulates a failure there.
std::function<void(const QString& step)>& compactionHook();

// The whole run behind "Başlat". `settings` gives the program settings at the
// moment of use. Returns true when every step succeeded and the closing line
// "Veritabanı onarımı tamamlandı." was written.
bool runRepair(const UpgradeOptions& options, const std::function<MaintenanceSettings()>& settings,
               const MaintenanceSink& sink);

}  // namespace belgeon
