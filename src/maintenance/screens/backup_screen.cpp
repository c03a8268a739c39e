#include "maintenance/screens/backup_screen.h"
#include "platform/forms/screen_kit.h"

#include "maintenance/backup.h"
#include "db/program_folder.h"
#include "maintenance/screens/folder_chooser.h"
#include "platform/database/database.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/long_run.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <atomic>

namespace belgeon {

namespace {
const QString kTitle = QStringLiteral("Yedekleme");

// The entries left out, one a line, as many as a message box over `over` shows
// within half its screen's height (a box wraps a long path over several lines);
// the rest counted.
QString leftOutLines(const QStringList& leftOut, const QWidget* over) {
    constexpr qsizetype kShownAtMost = 20;
    const QScreen* screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A message box wraps its text at half the screen's width, at most 500 pixels, beside its icon.
    const int wrapWidth = std::max(100, std::min(area.width() / 2, 500) - 80);
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    int height = 0;
    QString text;
    qsizetype shown = 0;
    for (; shown < leftOut.size() && shown < kShownAtMost; ++shown) {
        height += metrics
                      .boundingRect(QRect(0, 0, wrapWidth, area.height()), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                    leftOut[shown])
                      .height();
        if (shown > 0 && height > area.height() / 2) break;
        text += u'\n' + leftOut[shown];
    }
    if (shown < leftOut.size()) text += QStringLiteral("\n... ve %1 tane daha.").arg(leftOut.size() - shown);
    return text;
}
}  // namespace

BackupScreen::BackupScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(kTitle);
    setFixedSize(forms::twips(5595), forms::twips(3090));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    lastBackup_ = forms::caption(this, QString(), nullptr, "Label2");
    forms::setTwipsGeometry(lastBackup_, 240, 60, 5145, 255);

    auto* caption = forms::caption(this, QStringLiteral("Yedekleme yapılacak yeri seçin:"), nullptr, "Label1");
    forms::setTwipsGeometry(caption, 240, 570, 2325, 225);

    target_ = new QLineEdit(this);
    target_->setObjectName(QStringLiteral("Text1"));
    forms::setTwipsGeometry(target_, 240, 840, 4065, 315);
    caption->setBuddy(target_);
    target_->setAccessibleName(caption->text());

    browse_ = forms::button(this, QStringLiteral("Gözat"), "Command1");
    forms::setTwipsGeometry(browse_, 4350, 840, 1035, 345);
    connect(browse_, &QPushButton::clicked, this, [this] { chooseFolder(); });

    start_ = forms::button(this, QStringLiteral("Yedeklemeyi Başlat"), "Command2");
    forms::setTwipsGeometry(start_, 1950, 1785, 1695, 435);
    connect(start_, &QPushButton::clicked, this, [this] { startBackup(); });

    // Esc closes it whichever control has the focus, held with Shift, Ctrl or Alt too.
    forms::bindKeys(this, {{Qt::Key_Escape, [this] { close(); }}}, forms::KeyPhase::Release,
                    forms::KeyModifiers::Ignored);

    settingsSource = [] { return readProgramSettings(); };
    now = [] { return QDateTime::currentDateTime(); };
    reset();
}

void BackupScreen::reset() {
    lastBackup_->clear();
    try {
        const BackupRecord record = readBackupRecord(useWorkingDatabase(settingsSource().databaseLocation));
        target_->setText(record.folder);
        lastBackup_->setText(QStringLiteral("Son Yedekleme: ") + record.stamp);
    } catch (const std::exception&) {
        // no database or no settings row: the boxes stay empty
    }
}

void BackupScreen::chooseFolder() {
    // Nothing chosen (cancelled, or left unanswered as the screen closed) empties the box.
    target_->setText(klasor_sec(this, QStringLiteral("Yedekleme yapılacak klasörü seçin")));
}

void BackupScreen::startBackup() {
    if (forms::LongRun::active()) return;  // one run at a time
    if (target_->text().isEmpty()) {
        msgBox(this, QStringLiteral("Yedekleme yapılacak yeri seçmelisiniz"), MsgIcon::Critical, kTitle);
        return;
    }
    browse_->setEnabled(false);
    start_->setEnabled(false);
    if (busyChanged) busyChanged(true);

    QString databasePath;
    try {
        databasePath = useWorkingDatabase(settingsSource().databaseLocation);
    } catch (const std::exception&) {
        databasePath.clear();
    }
    BackupRequest request{target_->text(), programFolder(), databasePath, now()};

    // The copy goes on a thread of its own (a large database is one long
    // step); this one shows how far it has come and takes the cancel.
    BackupResult result;
    {
        forms::LongRun run;
        QProgressDialog progress(QStringLiteral("Program klasörü yedekleniyor..."), QStringLiteral("İptal"), 0, 0, this);
        progress.setWindowTitle(kTitle);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(500);
        std::atomic<int> done{0}, total{0};
        std::atomic<bool> cancelled{false};
        QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancelled] { cancelled = true; });
        run.beforePaint([&] {
            if (progress.maximum() != total) progress.setMaximum(total);
            progress.setValue(done);
            if (progress.wasCanceled()) cancelled = true;
        });
        run.aside([&] {
            result = runBackup(request, [&](int d, int t) {
                total = t;
                done = d;
                return !cancelled;
            });
        });
        progress.reset();
    }

    // What a run that did not finish made is gone, or named where it stays.
    const QString unfinished = result.leftBehind.isEmpty()
                                   ? QStringLiteral("Yarım kalan kopya silindi.")
                                   : QStringLiteral("Yarım kalan kopya silinemedi: %1")
                                         .arg(QDir::toNativeSeparators(result.leftBehind));
    switch (result.status) {
    case BackupResult::Failed: {
        QString text = QStringLiteral("Yedekleme yapılamadı.\n%1").arg(result.error);
        if (!result.leftBehind.isEmpty()) text += u'\n' + unfinished;
        msgBox(this, text, MsgIcon::Exclamation, kTitle);
        break;
    }
    case BackupResult::Cancelled:
        msgBox(this, QStringLiteral("Yedekleme iptal edildi.\n") + unfinished, MsgIcon::Exclamation, kTitle);
        break;
    case BackupResult::Done: {
        // What the backup holds not is named, never passed over under a success.
        QString text = QStringLiteral("Yedekleme başarıyla yapıldı.");
        MsgIcon icon = MsgIcon::Information;
        if (!result.leftOut.isEmpty()) {
            text = QStringLiteral("Yedekleme yapıldı, ancak program klasöründeki şunlar yedeklenmedi:") +
                   leftOutLines(result.leftOut, this);
            icon = MsgIcon::Exclamation;
        }
        if (!result.externalDatabaseCopy.isEmpty()) {
            text += QStringLiteral("\nProgram klasörü dışındaki veritabanı (%1) da yedeklendi: %2")
                        .arg(databasePath, result.externalDatabaseCopy);
        }
        if (!result.warning.isEmpty()) {
            text += u'\n' + result.warning;
            icon = MsgIcon::Exclamation;
        }
        try {
            storeBackupRecord(databasePath, {target_->text(), result.stamp});
        } catch (const DbError& e) {
            text += QStringLiteral("\nYedekleme bilgisi ayarlara kaydedilemedi: %1").arg(e.description());
            icon = MsgIcon::Exclamation;
        }
        msgBox(this, text, icon, kTitle);
        break;
    }
    }

    browse_->setEnabled(true);
    start_->setEnabled(true);
    if (busyChanged) busyChanged(false);
}

}  // namespace belgeon
