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

// Compacts the database at `path` in place, in one transaction under an
// exclusive lock, so that connections that other programs hold keep their
// file. Waits a few seconds for other connections to let the file go. On any
// failure the database is left as it was; throws RepairError saying what
// failed. No file but the database and its journal is touched.
void compactDatabase(const QString& path);

// Test seam: called before each step of the run ("check", "upgrade",
// "rebuild", "compact"); throwing from it simulates a failure there.
std::function<void(const QString& step)>& repairStepHook();

// The whole run behind "Başlat". `settings` gives the program settings at the
// moment of use. Returns true when every step succeeded and the closing line
// "Veritabanı onarımı tamamlandı." was written.
bool runRepair(const UpgradeOptions& options, const std::function<MaintenanceSettings()>& settings,
               const MaintenanceSink& sink);

}  // namespace belgeon
