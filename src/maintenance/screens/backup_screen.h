#pragma once

#include "maintenance/maintenance.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace belgeon {

// "Yedekleme" (Form14): copies the program folder into a chosen folder.
class BackupScreen : public QWidget {
    Q_OBJECT
public:
    explicit BackupScreen(QWidget* parent = nullptr);

    // The reset, also the load: the target folder and the last backup's time from the settings row.
    void reset();
    // "Gözat": the folder chooser.
    void chooseFolder();
    // "Yedeklemeyi Başlat": the backup.
    void startBackup();

    // The program settings at the moment of use (default: the program database).
    std::function<MaintenanceSettings()> settingsSource;
    // The clock (tests set it).
    std::function<QDateTime()> now;
    // Told when the copy starts and ends: the "&İşlemler" menu is disabled meanwhile.
    std::function<void(bool busy)> busyChanged;

private:
    QLabel* lastBackup_;
    QLineEdit* target_;
    QPushButton* browse_;
    QPushButton* start_;
};

}  // namespace belgeon
