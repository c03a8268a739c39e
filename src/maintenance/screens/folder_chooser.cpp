/*
 * Wraps the platform folder dialog, so callers get either the absolute path of an existing
 * directory or an empty string.
 */
#include "maintenance/screens/folder_chooser.h"

#include "platform/dialogs/dialogs.h"

#include <QFileInfo>

namespace belgeon {

QString klasor_sec(QWidget* asker, const QString& title) {
    const QString chosen = dialogs().existingFolder(asker, title, QString());
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return {};
    return QFileInfo(chosen).absoluteFilePath();
}

}  // namespace belgeon
