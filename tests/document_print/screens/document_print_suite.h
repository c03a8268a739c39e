#pragma once

// What the print suites of both documents (the job, the dialog, the preview)
// stand on: each suite typed over the invoice's and the waybill's print
// fixtures, every test with the fixture document A 7 stored, on the one
// private print scheduler of its program (SharedCups).

#include "invoice_print/invoice_print_fixture.h"
#include "platform/printing/cups_suite.h"
#include "waybill_print/waybill_print_fixture.h"

#include <gtest/gtest.h>

namespace belgeon::test {

using PrintedDocuments = ::testing::Types<InvoicePrintFixture<>, WaybillPrintFixture<>>;

template <class Document>
class DocumentPrintSuite : public CupsSuite<Document> {
protected:
    using Suite = CupsSuite<Document>;

    static void SetUpTestSuite() { Suite::useSharedScheduler(); }
    void SetUp() override {
        Suite::SetUp();
        this->storeFixtureDocument();
    }
};

}  // namespace belgeon::test
