/*
 * Wires the catalog screens into the main window. Each form name gets a factory: cards and pickers
 * are placed relative to the window on their first show, and lists open as maximised children. It
 * then fills the catalog hooks, so catalog code can read the settings and open screens by form
 * name without holding the window.
 */
#include "catalog/screens/catalog_registration.h"

#include "catalog/catalog_hooks.h"
#include "catalog/screens/catalog_list_screen.h"
#include "catalog/screens/catalog_picker.h"
#include "catalog/screens/customer_card.h"
#include "catalog/screens/product_card.h"
#include "platform/forms/field_entry.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"

#include <QPointer>

namespace belgeon {

void registerCatalogScreens(MainWindow& window) {
    // Cards sit 360 twips above the middle of the main window, pickers in it.
    constexpr int kCardLift = 360, kPickerLift = 0;
    // The factories copy placed, which holds a reference to window, so each factory relies on that
    // window still existing when it runs.
    auto placed = [&window](QWidget* screen, int lift) {
        forms::placeOnFirstShow(screen, &window, lift);
        return screen;
    };
    window.registerScreen(QStringLiteral("Form2"), [placed] { return placed(new CustomerCard, kCardLift); });
    window.registerScreen(QStringLiteral("Form8"), [placed] { return placed(new ProductCard, kCardLift); });
    window.registerScreen(QStringLiteral("Form41"),
                          [placed] { return placed(new CatalogPicker(PickerKind::Customer), kPickerLift); });
    window.registerScreen(QStringLiteral("Form42"),
                          [placed] { return placed(new CatalogPicker(PickerKind::Product), kPickerLift); });
    window.registerScreen(QStringLiteral("Form21"), [] { return new CatalogListScreen(ListKind::Customers); },
                          ScreenKind::MaximisedChild);
    window.registerScreen(QStringLiteral("Form26"), [] { return new CatalogListScreen(ListKind::Products); },
                          ScreenKind::MaximisedChild);

    CatalogHooks& h = catalogHooks();
    h.databaseLocation = [] { return settings().databaseLocation; };
    h.defaultVatRate = [] { return settings().defaultVatRate; };
    // The hooks are global and can be called after the window is gone. The QPointer then reads as
    // null, so the opener does nothing instead of calling a destroyed window.
    QPointer<MainWindow> w(&window);
    // form is always a string literal here, so the pointer the inner lambda keeps stays valid for
    // the program's life.
    auto opener = [w](const char* form) {
        return [w, form] {
            if (w) w->openScreen(QLatin1String(form));
        };
    };
    h.openCustomerCard = opener("Form2");
    h.openProductCard = opener("Form8");
    h.openCustomerPicker = opener("Form41");
    h.openProductPicker = opener("Form42");
    // A card's reset puts it back in its place.
    h.placeCard = [w](QWidget* screen) { forms::placeOnMainWindow(screen, w, kCardLift); };
}

}  // namespace belgeon
