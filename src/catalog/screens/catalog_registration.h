#pragma once

namespace belgeon {

class MainWindow;

// Registers the customer and product screens (cards Form2 and Form8, pickers
// Form41 and Form42, lists Form21 and Form26) with the main window and
// connects the catalog's hooks: the database location and the default VAT
// rate come from the settings store, the cards and pickers open through the
// window's registry and place themselves on it.
void registerCatalogScreens(MainWindow& window);

}  // namespace belgeon
