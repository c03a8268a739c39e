#pragma once

// The preview and dialog tests: the fixture waybill A 7 on a private print
// scheduler whose default queue "Fatura" has the "Fatura" paper.

#include "platform/printing/cups_suite.h"
#include "shell/screens/print_screens_support.h"
#include "waybill_print/waybill_print_fixture.h"

#include <QImage>
#include <QRect>

namespace belgeon::test {

class WaybillScreensTest : public CupsSuite<WaybillPrintFixture<>> {
protected:
    static void SetUpTestSuite() {
        startSchedulerWithFaturaQueue();
    }
    void SetUp() override {
        CupsSuite::SetUp();
        storeFixtureWaybill();
    }

    // Only the customer code on the layout, at (x, y) cm.
    void placeOnly(double x, double y) { setLayout({layoutRow(1, QStringLiteral("MusteriKodu"), x, y)}); }
};

}  // namespace belgeon::test
