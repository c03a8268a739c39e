#include "app/register_screens.h"

#include "catalog/screens/catalog_registration.h"
#include "maintenance/screens/backup_screen.h"
#include "maintenance/screens/repair_screen.h"
#include "platform/forms/field_entry.h"
#include "platform/printing/printers.h"
#include "reports/screens/invoice_report_screen.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"
#include "waybill/screens/waybill_registration.h"

namespace belgeon {

namespace {

// Cards, settings and the maintenance screens sit 360 twips above the middle.
constexpr int kLiftTwips = 360;

void registerMaintenance(MainWindow& window) {
    window.registerScreen(QStringLiteral("Form20"), [&window] {
        auto* s = new RepairScreen;
        s->settingsInvalidated = [] { ProgramSettings::instance().unload(); };
        s->currentPrinter = [] { return currentPrinterName(); };
        s->busyChanged = [&window](bool busy) { window.setOperationsMenuEnabled(!busy); };
        forms::placeOnFirstShow(s, &window, kLiftTwips);
        return s;
    });
    window.registerScreen(QStringLiteral("Form14"), [&window] {
        auto* s = new BackupScreen;
        s->busyChanged = [&window](bool busy) { window.setOperationsMenuEnabled(!busy); };
        forms::placeOnFirstShow(s, &window, kLiftTwips);
        return s;
    });
}

}  // namespace

void registerScreens(MainWindow& window) {
    registerMaintenance(window);
    registerCatalogScreens(window);
    // The invoice report; its double click opens the row's invoice once the
    // sales invoice screen sets InvoiceReportScreen::openInvoice().
    window.registerScreen(QStringLiteral("Form12"), [] { return new InvoiceReportScreen; }, ScreenKind::MaximisedChild);
    registerWaybillScreens(window);
}

}  // namespace belgeon
