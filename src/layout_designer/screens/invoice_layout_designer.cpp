/*
 * Describes the invoice version of the layout designer and registers it. invoiceKind fills a
 * LayoutDesignerKind with the invoice's form name, title, messages, setting rows, print flags and
 * captions screen. InvoiceLayoutDesigner builds the shared designer from that kind over
 * LivePrintSettings::invoice(). registerInvoiceLayoutScreens makes it a screen of the main window.
 */
#include "layout_designer/screens/invoice_layout_designer.h"


namespace belgeon {

namespace {

LayoutDesignerKind invoiceKind() {
    using Setting = LayoutDesignerKind::Setting;
    LayoutDesignerKind s;
    s.formName = QStringLiteral("Form4");
    s.title = QStringLiteral("Fatura Dizaynı");
    s.maximised = true;
    s.paperRequester = QStringLiteral("fatura");
    s.outOfBounds = QStringLiteral("Alan, fatura ebatlarının dışına taşmamalı!");
    s.alreadyThere = QStringLiteral("Bu alan fatura dizaynında zaten var!\nBu alanı dizaynda göremiyorsanız, belirtilen "
                                    "pozisyona taşımak için Evet'ı tıklayın.");
    s.backgroundTitle = QStringLiteral("Faturanızın taranmış bir resmini seçin");
    s.backgroundToolTip = QStringLiteral("Fatura resmini dizayn ekranının altına yerleştir.");
    // All eight settings are used. Their order here is the order of the rows in the settings
    // panel.
    s.settings = {Setting::DesignName, Setting::Printer,   Setting::Copies,    Setting::Font,
                  Setting::FontSize,   Setting::PaperForm, Setting::LineStart, Setting::LineSpacing};
    // The subtotal flag lives in kdvbas, the VAT flag in aratoplambas.
    s.flags = {{QStringLiteral("Toplam İskonto yazısı faturaya basılsın"), &PrintSettings::iskontobas},
               {QStringLiteral("Ara Toplam yazısı faturaya basılsın"), &PrintSettings::kdvbas},
               {QStringLiteral("K.D.V yazısı faturaya basılsın"), &PrintSettings::aratoplambas},
               {QStringLiteral("Genel Toplam yazısı faturaya basılsın"), &PrintSettings::geneltoplambas},
               {QStringLiteral("Tevkifat yazısı faturaya basılsın"), &PrintSettings::tevkifatbas},
               {QStringLiteral("Yazı ile okunuşta, \"Yalnız\" başlığı basılsın"), &PrintSettings::yalnizbas},
               {QStringLiteral("Masraf yazısı faturaya basılsın"), &PrintSettings::masrafbas}};
    // A non-empty captions screen adds the "Etiketler" button, which opens Form22.
    s.captionsScreen = QStringLiteral("Form22");
    return s;
}

}  // namespace

InvoiceLayoutDesigner::InvoiceLayoutDesigner(QWidget* parent)
    : LayoutDesigner(LivePrintSettings::invoice(), invoiceKind(), parent) {}

void registerInvoiceLayoutScreens(MainWindow& window) {
    // The requester "fatura" must match invoiceKind's paperRequester, so that the chooser's choice
    // reaches this designer.
    registerLayoutDesigner(window, QStringLiteral("Form4"), QStringLiteral("fatura"),
                           [] { return new InvoiceLayoutDesigner; }, true);
}

}  // namespace belgeon
