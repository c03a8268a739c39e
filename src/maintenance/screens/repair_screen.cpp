/*
 * Builds the repair window and drives one repair run from its Başlat button. startRepair clears
 * the list, disables the button and reports busy, then hands runRepair to a LongRun worker thread
 * while this thread flushes the progress list at each paint. The sink sends lines to the list, and
 * sends errors and settings invalidation back to the window thread. The settings and printer
 * sources are functions set in the constructor, so they can be replaced before a run.
 */
#include "maintenance/screens/repair_screen.h"
#include "platform/forms/screen_kit.h"

#include "maintenance/repair.h"
#include "db/program_folder.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/field_entry.h"
#include "platform/forms/long_run.h"
#include "platform/forms/progress_list.h"
#include "platform/printing/printers.h"

#include <QPushButton>

namespace belgeon {

RepairScreen::RepairScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form20"));
    setWindowTitle(QStringLiteral("Veritabanı Onarma"));
    setFixedSize(forms::twips(7800), forms::twips(5475));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    list_ = new forms::ProgressList(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setAccessibleName(QStringLiteral("Onarım adımları"));
    forms::setTwipsGeometry(list_, 150, 180, 5355, 5130);

    start_ = forms::button(this, QStringLiteral("Başlat"), "Command1");
    QFont bold = start_->font();
    bold.setBold(true);
    start_->setFont(bold);
    forms::setTwipsGeometry(start_, 5880, 180, 1635, 555);
    connect(start_, &QPushButton::clicked, this, [this] { startRepair(); });

    // Esc closes it whichever control has the focus, held with Shift, Ctrl or Alt too.
    forms::bindKeys(this, {{Qt::Key_Escape, [this] { close(); }}}, forms::KeyPhase::Release,
                    forms::KeyModifiers::Ignored);

    settingsSource = [] { return readProgramSettings(); };
    currentPrinter = [] { return systemDefaultPrinterName(); };
    installedPrinters = [] { return installedPrinterNames(); };
}

bool RepairScreen::startRepair() {
    // Returns false without touching the list when any LongRun is already active.
    if (forms::LongRun::active()) return false;  // one run at a time
    list_->clear();
    start_->setEnabled(false);
    if (busyChanged) busyChanged(true);
    bool ok = false;
    {
        // The run works on a thread of its own, so that the window stays
        // painted whatever step it is in; its lines show at each paint.
        forms::LongRun run;
        run.beforePaint([this] { list_->flush(); });

        MaintenanceSink sink;
        sink.line = [this](const QString& text, bool select) { list_->append(text, select); };
        sink.error = [this](const QString& text) {
            // The list is flushed first, so the lines written before the failure show behind the
            // message box.
            forms::LongRun::onWindowsThread([this, &text] {
                list_->flush();
                msgBox(this, text, MsgIcon::Critical);
            });
        };
        sink.settingsInvalidated = [this] {
            forms::LongRun::onWindowsThread([this] {
                if (settingsInvalidated) settingsInvalidated();
            });
        };

        UpgradeOptions options;
        options.programFolder = programFolder();
        options.currentPrinter = currentPrinter ? currentPrinter() : QString();
        options.installedPrinters = installedPrinters ? installedPrinters() : QStringList();

        // The worker gets a copy of settingsSource, so the run keeps using the source that was set
        // when Başlat was pressed.
        const std::function<MaintenanceSettings()> settings = settingsSource;
        run.aside([&] { ok = runRepair(options, settings, sink); });
        // A last flush after the run shows any lines appended since the final paint.
        list_->flush();
    }
    if (busyChanged) busyChanged(false);
    start_->setEnabled(true);
    return ok;
}

}  // namespace belgeon
