#pragma once

#include "maintenance/maintenance.h"

#include <QWidget>

#include <functional>

namespace belgeon::forms {
class ProgressList;
}

class QPushButton;

namespace belgeon {

// "Veritabanı Onarma" (Form20): brings the database up to date, rebuilds the
// invoice summary, checks and compacts the file, with a progress list.
class RepairScreen : public QWidget {
    Q_OBJECT
public:
    explicit RepairScreen(QWidget* parent = nullptr);

    // "Başlat": the whole run. Returns true when it ended with success.
    bool startRepair();

    // Called where the live settings must be read afresh (start and end of the run).
    std::function<void()> settingsInvalidated;
    // The program settings at the moment of use (default: the program database).
    std::function<MaintenanceSettings()> settingsSource;
    // The program's current printer and the installed printers (default: Qt's).
    std::function<QString()> currentPrinter;
    std::function<QStringList()> installedPrinters;
    // Told when a run starts and ends, so the other windows can be held still.
    std::function<void(bool busy)> busyChanged;

    forms::ProgressList* progressList() const { return list_; }

private:
    forms::ProgressList* list_;
    QPushButton* start_;
};

}  // namespace belgeon
