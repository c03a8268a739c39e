/*
 * Holds the one shared CatalogHooks and uses it to choose the working database.
 */
#include "catalog/catalog_hooks.h"

#include "db/program_folder.h"
#include "platform/context/app_context.h"

namespace belgeon {

CatalogHooks& catalogHooks() {
    static CatalogHooks hooks;
    return hooks;
}

QString useCatalogDatabase() {
    const auto& location = catalogHooks().databaseLocation;
    QString& databasePath = appContext().databasePath;
    // With no hook, the stored databasePath is kept. Only its trimmed form reaches
    // useWorkingDatabase.
    if (location) databasePath = location();
    return useWorkingDatabase(databasePath.trimmed());
}

}  // namespace belgeon
