/*
 * Lists the layout files and reads or writes the layout file name kept in the AYARLAR row with id
 * 1 of the working database. Each read or write opens its own connection.
 */
#include "invoice_print/layout_choice.h"

#include "db/program_folder.h"
#include "platform/database/database.h"
#include "shell/settings_store.h"

#include <QDir>

namespace belgeon {

QStringList layoutFileChoices() {
    const QDir folder(findInFolder(programFolder(), kLayoutFolderName));
    if (!folder.exists()) return {};
    // Files only, sorted by name without regard to case.
    return folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString storedLayoutFileName() {
    return Database::open(ProgramSettings::instance().workingDatabasePath())
        .scalar(QStringLiteral("SELECT dizaynadi FROM AYARLAR WHERE id = 1"))
        .toString();
}

// If there is no row with id 1, the UPDATE matches nothing and the name is not stored.
void storeLayoutFileName(const QString& name) {
    Database::open(ProgramSettings::instance().workingDatabasePath())
        .execute(QStringLiteral("UPDATE AYARLAR SET dizaynadi = ? WHERE id = 1"), {name});
}

}  // namespace belgeon
