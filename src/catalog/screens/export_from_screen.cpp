#include "catalog/screens/export_from_screen.h"

#include "catalog/catalog_hooks.h"
#include "catalog/list_export.h"
#include "platform/dialogs/dialogs.h"
#include "platform/forms/long_run.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace belgeon::catalogui {

void exportFromScreen(QWidget* screen, const std::function<ExportResult(const Progress& progress)>& write) {
    ExportResult result;
    {
        if (forms::LongRun::active()) return;  // one run at a time
        forms::LongRunWithProgress run(screen, QStringLiteral("Excel dosyası yazılıyor..."));
        result = write([&run](int done, int total) { run.step(done, total); });
    }
    if (!result.ok) {
        msgBox(screen, exportFailedMessage(result), MsgIcon::Critical);
        return;
    }
    // Unanswered, the list has closed or the program ends: the workbook is written, nothing more starts.
    if (const QString skipped = exportSkippedMessage(result);
        !skipped.isEmpty() && msgBox(screen, skipped, MsgIcon::Exclamation) == Notice::Unanswered)
        return;
    // The program is ending: the workbook is written, nothing more starts.
    if (forms::LongRun::endWaiting()) return;
    const QUrl url = QUrl::fromLocalFile(result.path);
    const bool opened = catalogHooks().openDocument ? catalogHooks().openDocument(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        msgBox(screen, QStringLiteral("Excel dosyası yazıldı (%1), ancak açacak bir program bulunamadı.")
                   .arg(QDir::toNativeSeparators(result.path)),
               MsgIcon::Exclamation);
    }
}

}  // namespace belgeon::catalogui
