#pragma once

// The preview and dialog tests: the fixture invoice A 7 of customer M001 (with
// an e-mail address), on a private print scheduler whose default queue
// "Fatura" has the "Fatura" paper.

#include "invoice_print/invoice_print_fixture.h"
#include "platform/printing/cups_suite.h"

#include <QImage>
#include <QRect>

namespace belgeon::test {

class InvoiceScreensTest : public CupsSuite<InvoicePrintFixture<>> {
protected:
    static void SetUpTestSuite() {
        startScheduler([](PrivateCups& c) {
            c.addPdfFilePrinter(QStringLiteral("Fatura"));
            c.setDefault(QStringLiteral("Fatura"));
        });
    }
    void SetUp() override {
        CupsSuite::SetUp();
        storeFixtureInvoice();
        exec("INSERT INTO MUSTERI (KODU, ADI_SOYADI, eposta) VALUES ('M001', 'Işık', 'musteri@ornek.com.tr')");
    }

    // Only the customer code on the layout, at (x, y) cm.
    void placeOnly(double x, double y) { setLayout({layoutRow(1, QStringLiteral("MusteriKodu"), x, y)}); }

    // The box of every pixel that is not white.
    static QRect ink(const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160) box |= QRect(x, y, 1, 1);
        return box;
    }
};

}  // namespace belgeon::test
