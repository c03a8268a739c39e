/*
 * Registers the three Excel import screens with the main window under Form16, Form17 and Form18,
 * each given as a lambda that builds a new screen.
 */
#include "reports/screens/excel_import_registration.h"

#include "reports/screens/excel_import_screen.h"
#include "shell/screens/main_window.h"

namespace belgeon {

void registerExcelImportScreens(MainWindow& window) {
    window.registerScreen(QStringLiteral("Form16"), [] { return new CustomerImportScreen; });
    window.registerScreen(QStringLiteral("Form17"), [] { return new ProductImportScreen; });
    window.registerScreen(QStringLiteral("Form18"), [] { return new InvoiceLineImportScreen; });
}

}  // namespace belgeon
