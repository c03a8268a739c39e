/*
 * Builds the waybill designer's kind and gives it, with the live waybill print settings, to the
 * shared LayoutDesigner, then registers Form44 with the main window. The waybill designer differs
 * from the invoice one only by this data: its texts, its settings order and the features it
 * switches off.
 */
#include "layout_designer/screens/waybill_layout_designer.h"

namespace belgeon {

namespace {

LayoutDesignerKind waybillKind() {
    using Setting = LayoutDesignerKind::Setting;
    LayoutDesignerKind s;
    s.formName = QStringLiteral("Form44");
    s.title = QStringLiteral("İrsaliye Dizaynı");
    s.paperRequester = QStringLiteral("irsaliye");
    s.outOfBounds = QStringLiteral("Alan, irsaliye ebatlarının dışına taşmamalı!");
    s.alreadyThere = QStringLiteral("Bu alan irsaliye dizaynında zaten var!\nBu alanı dizaynda göremiyorsanız, "
                                    "belirttiğiniz pozisyona taşımak için Evet'ı tıklayın.");
    s.backgroundTitle = QStringLiteral("İrsaliyenizin taranmış bir resmini seçin");
    s.backgroundCancelled = QStringLiteral("The User pressed the Cancel Button");
    // The settings panel rows top to bottom: the printer first, the design name third.
    s.settings = {Setting::Printer,  Setting::Copies,      Setting::DesignName, Setting::Font,
                  Setting::FontSize, Setting::LineSpacing, Setting::PaperForm,  Setting::LineStart};
    // flags and captionsScreen stay empty, so there is no print flags panel and no "Etiketler"
    // button; maximised stays false.
    s.paperSizeShown = false;
    s.selectionIndexShown = false;
    s.closeButton = false;
    s.mailTakesFocus = false;
    return s;
}

}  // namespace

WaybillLayoutDesigner::WaybillLayoutDesigner(QWidget* parent)
    : LayoutDesigner(LivePrintSettings::waybill(), waybillKind(), parent) {}

void registerWaybillLayoutScreens(MainWindow& window) {
    // The same "Form44" and "irsaliye" as in waybillKind(); false: the menu item shows the window
    // without activating it.
    registerLayoutDesigner(window, QStringLiteral("Form44"), QStringLiteral("irsaliye"),
                           [] { return new WaybillLayoutDesigner; }, false);
}

}  // namespace belgeon
