/*
 * Gives the one program-wide CatalogNotifier, created on first use.
 */
#include "catalog/catalog_notifier.h"

namespace belgeon {

CatalogNotifier& catalogNotifier() {
    static CatalogNotifier notifier;
    return notifier;
}

}  // namespace belgeon
