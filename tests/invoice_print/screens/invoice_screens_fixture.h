#pragma once

// The preview and dialog tests: the fixture invoice A 7 of customer M001 (with
// an e-mail address), on a private print scheduler whose default queue
// "Fatura" has the "Fatura" paper.

#include "invoice_print/invoice_print_fixture.h"
#include "platform/printing/cups_suite.h"
#include "shell/screens/print_screens_support.h"

#include <QImage>
#include <QRect>

namespace belgeon::test {

class InvoiceScreensTest : public CupsSuite<InvoicePrintFixture<>> {
protected:
    static void SetUpTestSuite() {
        startSchedulerWithFaturaQueue();
    }
    void SetUp() override {
        CupsSuite::SetUp();
        storeFixtureInvoice();
        exec("INSERT INTO MUSTERI (KODU, ADI_SOYADI, eposta) VALUES ('M001', 'Işık', 'musteri@ornek.com.tr')");
    }

    // Only the customer code on the layout, at (x, y) cm.
    void placeOnly(double x, double y) { setLayout({layoutRow(1, QStringLiteral("MusteriKodu"), x, y)}); }
};

}  // namespace belgeon::test
