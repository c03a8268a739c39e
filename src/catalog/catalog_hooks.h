#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace belgeon {

// What the customer and product screens take from the rest of the program.
// The main window connects these when it starts; each has a plain default so
// that the screens run on their own (tests, tools).
struct CatalogHooks {
    // The working database location of the settings (ProgramSettings.databaseLocation).
    // Default: the current `databasePath`.
    std::function<QString()> databaseLocation;
    // The default VAT rate of a new product (ProgramSettings.defaultVatRate). Default: "".
    std::function<QString()> defaultVatRate;
    // Opens (loads, shows, activates) the customer / product card.
    std::function<void()> openCustomerCard;
    std::function<void()> openProductCard;
    // Opens (loads, shows, activates) the customer / product picker.
    std::function<void()> openCustomerPicker;
    std::function<void()> openProductPicker;
    // Puts a shown card back in its place (360 twips above the main window's
    // centre) when it resets.
    std::function<void(QWidget*)> placeCard;
    // Opens a written file with the desktop's default program. Default:
    // QDesktopServices::openUrl (set by the screens library).
    std::function<bool(const QUrl&)> openDocument;
};

CatalogHooks& catalogHooks();

// For an operation about to open the working database: copies the database
// location of the settings into `databasePath` and returns the working
// database, which the program's lock then follows (useWorkingDatabase()).
QString useCatalogDatabase();

}  // namespace belgeon
