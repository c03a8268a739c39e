/*
 * A fixed-size backup window. On opening, it shows the folder and time of the last backup from the
 * stored record. The user picks a target folder and starts runBackup, which runs with a modal
 * progress dialog and can be cancelled. Each of the three outcomes is reported in a message box,
 * and only a successful backup stores the record again. settingsSource and now supply the settings
 * and the time stamp. The optional busyChanged callback is told when work starts and ends.
 */
#include "db/screens/backup_screen.h"

#include "db/maintenance/backup.h"
#include "db/program_folder.h"
#include "db/screens/folder_chooser.h"
#include "platform/database/database.h"
#include "platform/dialogs/dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

namespace belgeon {

namespace {
// Divides by 15 and rounds to the nearest whole number: tw(5595) = 5602 / 15 = 373 and tw(255) =
// 262 / 15 = 17.
int tw(int twips) { return (twips + 7) / 15; }
const QString kTitle = QStringLiteral("Yedekleme");
}  // namespace

BackupScreen::BackupScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(kTitle);
    // With the conversion above, the window is 373 by 206 pixels.
    setFixedSize(tw(5595), tw(3090));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    lastBackup_ = new QLabel(this);
    lastBackup_->setObjectName(QStringLiteral("Label2"));
    lastBackup_->setGeometry(tw(240), tw(60), tw(5145), tw(255));

    auto* caption = new QLabel(QStringLiteral("Yedekleme yapılacak yeri seçin:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->setGeometry(tw(240), tw(570), tw(2325), tw(225));
    caption->adjustSize();  // the caption grows rather than being cut

    target_ = new QLineEdit(this);
    target_->setObjectName(QStringLiteral("Text1"));
    target_->setGeometry(tw(240), tw(840), tw(4065), tw(315));
    caption->setBuddy(target_);
    target_->setAccessibleName(caption->text());

    browse_ = new QPushButton(QStringLiteral("Gözat"), this);
    browse_->setObjectName(QStringLiteral("Command1"));
    browse_->setGeometry(tw(4350), tw(840), tw(1035), tw(345));
    connect(browse_, &QPushButton::clicked, this, [this] { Command1_Click(); });

    start_ = new QPushButton(QStringLiteral("Yedeklemeyi Başlat"), this);
    start_->setObjectName(QStringLiteral("Command2"));
    start_->setGeometry(tw(1950), tw(1785), tw(1695), tw(435));
    connect(start_, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // The filter goes on the window and on each control, so an Escape release is caught whichever
    // of the four has focus.
    for (QObject* o : {static_cast<QObject*>(this), static_cast<QObject*>(target_), static_cast<QObject*>(browse_),
                       static_cast<QObject*>(start_)}) {
        o->installEventFilter(this);
    }

    // Both functions are set before Form_Load, because Form_Load reads settingsSource. Replacing
    // them later only affects later clicks.
    settingsSource = [] { return readProgramSettings(); };
    now = [] { return QDateTime::currentDateTime(); };
    Form_Load();
}

void BackupScreen::Form_Load() {
    // Clearing first means that if the read fails on a reload, no stale stamp is left showing.
    lastBackup_->clear();
    try {
        const BackupRecord record = readBackupRecord(configuredDatabasePath(settingsSource()));
        target_->setText(record.folder);
        lastBackup_->setText(QStringLiteral("Son Yedekleme: ") + record.stamp);
    } catch (const std::exception&) {
        // no database or no settings row: the boxes stay empty
    }
}

void BackupScreen::Command1_Click() {
    target_->setText(klasor_sec(QStringLiteral("Yedekleme yapılacak klasörü seçin")));
}

void BackupScreen::Command2_Click() {
    if (target_->text().isEmpty()) {
        msgBox(QStringLiteral("Yedekleme yapılacak yeri seçmelisiniz"), MsgButtons::Ok, MsgIcon::Critical, kTitle);
        return;
    }
    // The buttons stay disabled while processEvents runs inside the backup, so a second backup
    // cannot start. They are enabled again after every outcome.
    browse_->setEnabled(false);
    start_->setEnabled(false);
    if (busyChanged) busyChanged(true);

    QString databasePath;
    try {
        databasePath = configuredDatabasePath(settingsSource());
    } catch (const std::exception&) {
        // If the settings cannot be read, the backup still goes ahead with an empty database path.
        databasePath.clear();
    }
    BackupRequest request{target_->text(), programFolder(), databasePath, now()};

    // With a range of 0 to 0, the dialog shows a busy bar until the first callback sets the real
    // total. It appears only if the work takes longer than 500 ms.
    QProgressDialog progress(QStringLiteral("Program klasörü yedekleniyor..."), QStringLiteral("İptal"), 0, 0, this);
    progress.setWindowTitle(kTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    const BackupResult result = runBackup(request, [&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        // Until the modal progress window shows, no window takes input.
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        // The callback returns false once Cancel has been pressed, so runBackup learns of the
        // cancel.
        return !progress.wasCanceled();
    });
    // reset hides the progress dialog before any message box opens.
    progress.reset();

    switch (result.status) {
    case BackupResult::Failed:
        msgBox(QStringLiteral("Yedekleme yapılamadı.\n%1").arg(result.error), MsgButtons::Ok, MsgIcon::Exclamation,
               kTitle);
        break;
    case BackupResult::Cancelled:
        msgBox(QStringLiteral("Yedekleme iptal edildi."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        break;
    case BackupResult::Done: {
        QString text = QStringLiteral("Yedekleme başarıyla yapıldı.");
        if (!result.externalDatabaseCopy.isEmpty()) {
            text += QStringLiteral("\nProgram klasörü dışındaki veritabanı (%1) da yedeklendi: %2")
                        .arg(databasePath, result.externalDatabaseCopy);
        }
        MsgIcon icon = MsgIcon::Information;
        // The record is stored only when the backup is done. If storing it fails, the backup is
        // still reported as done, but with a warning icon and the reason added to the message.
        try {
            storeBackupRecord(databasePath, {target_->text(), result.stamp});
        } catch (const DbError& e) {
            text += QStringLiteral("\nYedekleme bilgisi ayarlara kaydedilemedi: %1").arg(e.description());
            icon = MsgIcon::Exclamation;
        }
        msgBox(text, MsgButtons::Ok, icon, kTitle);
        break;
    }
    }

    browse_->setEnabled(true);
    start_->setEnabled(true);
    if (busyChanged) busyChanged(false);
}

bool BackupScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only the release of Escape closes the window, and the event is consumed. Every other event
    // is passed on.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace belgeon
