#include "invoice/screens/wizard_registration.h"

#include "invoice/screens/invoice_wizard.h"
#include "invoice/screens/sales_invoice_screen.h"
#include "invoice/screens/waybill_picker.h"
#include "invoice/waybill_intake.h"
#include "invoice/waybill_marks.h"
#include "platform/dialogs/dialogs.h"
#include "shell/screens/main_window.h"
#include "shell/settings_store.h"

#include <QPointer>

namespace belgeon {

namespace {

const QString kInvoiceScreen = QStringLiteral("Form3");

// `irsaliye_yukle` on the invoice of the screen, under its money rules: the
// waybill's lines into its draft, its number and pair into the screen, the grid and totals afresh, the
// line strip emptied.
void takeWaybill(SalesInvoiceScreen& screen, const QString& series, const QString& number) {
    const InvoiceScreen shown = screen.invoiceScreen();
    WaybillIntakeState state{shown.customerCode, shown.series, shown.number, shown.waybillNumbers, shown.waybills};
    const WaybillIntake r = irsaliye_yukle(InvoiceDraftStore(ProgramSettings::instance().useWorkingDatabase()), series,
                                           number, state, screen.currentSettings(),
                                           [&screen](const QString& question) { return ask(&screen, question); });
    // Nobody answered a merge question (the screen closed, the program ends): nothing was taken in.
    if (r.unanswered) return;
    if (!r.message.isEmpty()) {
        msgBox(&screen, r.message);
        return;
    }
    if (r.taken) {
        screen.addWaybill(r.waybill);
        screen.reloadLines();
    }
    screen.clearLineStrip();
}

}  // namespace

void registerWizardScreens(MainWindow& window) {
    SalesInvoiceScreen::storeHooks() = waybillMarkHooks();
    QPointer<MainWindow> w(&window);
    auto loadedInvoiceScreen = [w]() -> SalesInvoiceScreen* {
        return w ? qobject_cast<SalesInvoiceScreen*>(w->screen(kInvoiceScreen)) : nullptr;
    };

    // The list of the customer on the invoice screen when it opens.
    window.registerScreen(
        QStringLiteral("Form29"),
        [loadedInvoiceScreen] {
            SalesInvoiceScreen* s = loadedInvoiceScreen();
            return new OpenWaybillPicker(ProgramSettings::instance().useWorkingDatabase(),
                                         s ? s->invoiceScreen().customerCode : QString(),
                                         [loadedInvoiceScreen](const QString& series, const QString& number) {
                                             if (SalesInvoiceScreen* s = loadedInvoiceScreen())
                                                 takeWaybill(*s, series, number);
                                         });
        },
        ScreenKind::Window);

    // The invoice screen closes first (asking about unsaved lines); while it
    // stays open the wizard does not open, so that its lines are not mixed in.
    window.registerScreen(QStringLiteral("Form13"), [w]() -> QWidget* {
        if (!w || !w->unloadScreen(kInvoiceScreen)) return nullptr;
        return new InvoiceWizard([w](const InvoiceScreen& header) {
            auto* s = w ? qobject_cast<SalesInvoiceScreen*>(w->loadScreen(kInvoiceScreen)) : nullptr;
            if (!s) return false;
            s->takeHeader(header);
            // The wizard's lines under the number handed over, with their totals.
            s->reloadLines();
            // Shown once the wizard has closed: the keyboard then goes to the
            // invoice, and closing the wizard hands it to no other window.
            QMetaObject::invokeMethod(
                w.data(), [w] { if (w) w->openScreen(kInvoiceScreen); }, Qt::QueuedConnection);
            return true;
        });
    });
}

}  // namespace belgeon
