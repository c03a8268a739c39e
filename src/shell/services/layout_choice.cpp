/*
 * Lists the layout files a print dialog can offer, and reads or writes the chosen file name in row
 * id 1 of the kind's settings table in the working database.
 */
#include "shell/services/layout_choice.h"

#include "db/program_folder.h"
#include "platform/database/database.h"
#include "shell/settings_store.h"

#include <QDir>

namespace belgeon {

QStringList layoutFileChoices() {
    const QDir folder(findInFolder(programFolder(), kLayoutFolderName));
    if (!folder.exists()) return {};
    return folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString storedLayoutFileName(LayoutKind kind) {
    // The table name comes from the kind's layout configuration; a Null column reads as an empty
    // string through toString().
    return Database::open(ProgramSettings::instance().useWorkingDatabase())
        .scalar(QStringLiteral("SELECT dizaynadi FROM %1 WHERE id = 1").arg(layoutConfiguration(kind).settingsTable))
        .toString();
}

void storeLayoutFileName(LayoutKind kind, const QString& name) {
    Database::open(ProgramSettings::instance().useWorkingDatabase())
        .execute(QStringLiteral("UPDATE %1 SET dizaynadi = ? WHERE id = 1").arg(layoutConfiguration(kind).settingsTable),
                 {name});
}

}  // namespace belgeon
