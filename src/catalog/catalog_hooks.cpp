#include "catalog/catalog_hooks.h"

#include "db/program_folder.h"
#include "db/stored_values.h"

namespace belgeon {

CatalogHooks& catalogHooks() {
    static CatalogHooks hooks;
    return hooks;
}

QString catalogDatabasePath() {
    const auto& location = catalogHooks().databaseLocation;
    if (location) databasePath = location();
    return resolveDatabasePath(databasePath.trimmed());
}

}  // namespace belgeon
