#include "app/register_screens.h"

#include "bulk/screens/bulk_issue_screen.h"
#include "bulk/screens/bulk_print_screen.h"
#include "catalog/screens/catalog_registration.h"
#include "document_print/screens/document_preview_window.h"
#include "document_print/screens/document_print_dialog.h"
#include "invoice/screens/invoice_list_window.h"
#include "invoice/screens/sales_invoice_screen.h"
#include "invoice/screens/wizard_registration.h"
#include "layout_designer/screens/invoice_layout_designer.h"
#include "invoice_print/invoice_print_hooks.h"
#include "invoice_print/screens/invoice_preview_window.h"
#include "maintenance/screens/backup_screen.h"
#include "maintenance/screens/repair_screen.h"
#include "platform/forms/field_entry.h"
#include "platform/printing/printers.h"
#include "reports/screens/excel_import_registration.h"
#include "reports/screens/invoice_report_screen.h"
#include "shell/screens/main_window.h"
#include "shell/screens/system_printers.h"
#include "shell/settings_store.h"
#include "waybill/screens/waybill_registration.h"
#include "layout_designer/screens/waybill_layout_designer.h"
#include "waybill_print/waybill_print_hooks.h"

#include <QPointer>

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

// The sales invoice screen and those that hand it an invoice (the invoice
// list, the report) or read it (the printout).
void registerSalesInvoice(MainWindow& window) {
    window.registerScreen(QStringLiteral("Form3"), [] { return new SalesInvoiceScreen; }, ScreenKind::MaximisedChild);
    QPointer<MainWindow> w(&window);
    // Touching the screen loads it, as its procedures are called.
    auto invoiceScreen = [w]() -> SalesInvoiceScreen* {
        return w ? qobject_cast<SalesInvoiceScreen*>(w->loadScreen(QStringLiteral("Form3"))) : nullptr;
    };
    window.registerScreen(
        QStringLiteral("Form10"),
        [invoiceScreen] {
            return new InvoiceListWindow([invoiceScreen](const QString& series, const QString& number) {
                if (SalesInvoiceScreen* s = invoiceScreen()) s->faturabul(series, number);
            });
        },
        ScreenKind::Window);
    InvoiceReportScreen::openInvoice() = [w](const QString& series, const QString& number) {
        if (auto* s = w ? qobject_cast<SalesInvoiceScreen*>(w->openScreen(QStringLiteral("Form3"))) : nullptr)
            s->faturabul(series, number);
    };
    InvoicePrintHooks& print = invoicePrintHooks();
    print.invoiceScreen = [invoiceScreen] {
        SalesInvoiceScreen* s = invoiceScreen();
        return s ? s->invoiceScreen() : InvoiceScreen{};
    };
    print.yenifatura = [invoiceScreen] {
        if (SalesInvoiceScreen* s = invoiceScreen()) s->yenifatura();
    };
}

// The end step of a print job that maximises and activates the main window.
std::function<void()> restoreMainWindow(MainWindow& window) {
    return [w = QPointer<MainWindow>(&window)] {
        if (!w) return;
        w->showMaximized();
        w->activateWindow();
    };
}

// The end step of a print job that closes its preview window.
std::function<void()> closeScreen(MainWindow& window, const QString& formName) {
    return [w = QPointer<MainWindow>(&window), formName] {
        if (w) w->unloadScreen(formName);
    };
}

// A print dialog acts on the document on its screen: it closes with that screen,
// so that it never prints what has left it.
void closeWithDocument(MainWindow& window, const QString& dialog, const QString& document) {
    QObject::connect(&window, &MainWindow::screenClosed, &window, [w = &window, dialog, document](const QString& closed) {
        if (closed == document) w->unloadScreen(dialog);
    });
}

// A document's preview window (made by `makePreview`) and print dialog, the end
// steps of its print job, and what they ask of its live print settings: the
// settings as they stand, unsaved values included (loaded when no designer
// holds them), a layout file applied to them, and their unload.
void registerPrinting(MainWindow& window, const DocumentPrinting& printing, LivePrintSettings& (*live)(),
                      LivePrintSettings& (*loaded)(), std::function<QWidget*()> makePreview) {
    window.registerScreen(printing.previewForm, std::move(makePreview), ScreenKind::Window);
    window.registerScreen(printing.dialogForm, [&window, &printing] { return new DocumentPrintDialog(printing, &window); });
    closeWithDocument(window, printing.dialogForm, printing.screenForm);

    DocumentPrintHooks& h = printing.hooks();
    h.printSettings = [loaded] { return loaded().values(); };
    h.applyLayoutFile = [live](const QString& fileName, MessageSink& messages) {
        SystemPrinters printers;
        return live().applyDesign(fileName, printers, messages);
    };
    h.unloadPrintSettings = [live] { live().unload(); };
    h.restoreMainWindow = restoreMainWindow(window);
    h.closePreview = closeScreen(window, printing.previewForm);
}

// The invoice's printing, whose preview mails the invoice picture.
void registerInvoicePrinting(MainWindow& window) {
    registerPrinting(window, invoicePrinting(), &LivePrintSettings::invoice, &loadedInvoicePrintSettings,
                     [&window] { return new InvoicePreviewWindow(&window); });
    QPointer<MainWindow> w(&window);
    invoicePrintHooks().mailPicture = [w](const InvoicePrintData& lastCopy, MessageSink& messages) {
        auto* preview = w ? qobject_cast<InvoicePreviewWindow*>(w->screen(invoicePrinting().previewForm)) : nullptr;
        mailPictureAfterPrinting(lastCopy, messages, preview && preview->isVisible() ? preview : nullptr);
    };
}

// The waybill's printing, whose preview copies the designer's canvas: the
// background picture at its place.
void registerWaybillPrinting(MainWindow& window) {
    registerPrinting(window, waybillPrinting(), &LivePrintSettings::waybill, &loadedWaybillPrintSettings,
                     [&window] { return new DocumentPreviewWindow(waybillPrinting(), &window); });
    waybillPrintHooks().designCanvas = [](double pixelsPerCm) {
        return loadedWaybillPrintSettings().canvasImage(pixelsPerCm);
    };
}

}  // namespace

void registerScreens(MainWindow& window) {
    registerMaintenance(window);
    registerCatalogScreens(window);
    registerSalesInvoice(window);
    registerWizardScreens(window);
    registerInvoiceLayoutScreens(window);
    registerInvoicePrinting(window);
    // Bulk invoicing ("Toplu Fatura Oluşturma"): the template invoice and its issue run.
    window.registerScreen(QStringLiteral("Form30"), [] { return new BulkIssueScreen; }, ScreenKind::MaximisedChild);
    // Bulk printing ("Toplu Fatura Yazdırma").
    window.registerScreen(QStringLiteral("Form31"), [&window] {
        auto* s = new BulkPrintScreen;
        forms::placeOnFirstShow(s, &window, kLiftTwips);
        return s;
    });
    // The invoice report; its double click opens the row's invoice in the sales invoice screen.
    window.registerScreen(QStringLiteral("Form12"), [] { return new InvoiceReportScreen; }, ScreenKind::MaximisedChild);
    registerWaybillScreens(window);
    registerWaybillLayoutScreens(window);
    registerWaybillPrinting(window);
    registerExcelImportScreens(window);
}

}  // namespace belgeon
