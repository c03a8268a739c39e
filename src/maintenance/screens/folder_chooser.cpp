#include "maintenance/screens/folder_chooser.h"

#include "platform/dialogs/dialogs.h"

#include <QFileInfo>

namespace belgeon {

QString klasor_sec(const QString& title) {
    const QString chosen = dialogs().existingFolder(title, QString());
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return {};
    return QFileInfo(chosen).absoluteFilePath();
}

}  // namespace belgeon
