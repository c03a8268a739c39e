/*
 * Registers Form27 as a maximised child whose factory gives each new screen print hooks for
 * Form45, and fills the shared waybill screen access with a snapshot and a new-waybill call. Every
 * lambda holds the main window through a QPointer, so once the window is gone the hooks report no
 * print dialog, open nothing, and the access yields nothing.
 */
#include "waybill/screens/waybill_registration.h"

#include "shell/screens/main_window.h"
#include "waybill/screens/waybill_entry_screen.h"

#include <QPointer>

namespace belgeon {

void registerWaybillScreens(MainWindow& window) {
    const QString form = QStringLiteral("Form27");
    const QString printDialog = QStringLiteral("Form45");
    QPointer<MainWindow> w(&window);
    window.registerScreen(
        form,
        [w, printDialog] {
            auto* screen = new WaybillEntryScreen;
            screen->printDialogAvailable = [w, printDialog] { return w && w->hasScreen(printDialog); };
            screen->openPrintDialog = [w, printDialog] {
                if (w) w->openScreen(printDialog);
            };
            return screen;
        },
        ScreenKind::MaximisedChild);

    WaybillScreenAccess& access = waybillScreenAccess();
    // The snapshot goes through loadScreen, but yeni only goes through screen; when either gives
    // no waybill screen, the snapshot is nullopt and yeni does nothing.
    access.snapshot = [w, form]() -> std::optional<WaybillScreen> {
        auto* screen = w ? qobject_cast<WaybillEntryScreen*>(w->loadScreen(form)) : nullptr;
        if (!screen) return std::nullopt;
        return screen->snapshot();
    };
    access.yeni = [w, form] {
        if (auto* screen = w ? qobject_cast<WaybillEntryScreen*>(w->screen(form)) : nullptr) screen->yeni();
    };
}

}  // namespace belgeon
