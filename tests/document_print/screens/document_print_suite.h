#pragma once

// What the print suites of both documents (the job, the dialog, the preview)
// stand on: each suite typed over the invoice's and the waybill's print
// fixtures, every test with the fixture document A 7 stored, on the one
// private print scheduler of its program (SharedCups).

#include "invoice_print/invoice_print_fixture.h"
#include "platform/printing/cups_suite.h"
#include "waybill_print/waybill_print_fixture.h"

#include <QHash>
#include <QPointF>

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
        // The "Fatura" paper reaches 14,14 cm down: the fixture's texts below
        // it stand on it here, each on a place of its own under the lines.
        const QHash<QString, QPointF> onSmallPaper = {{"Ozelkod", {2, 12}},  {"Yaziyla", {2, 12.5}},
                                                      {"Dipnot1", {2, 13}},  {"Dipnot2", {8, 13}},
                                                      {"GenelNot", {2, 13.5}}};
        QList<LayoutFieldRecord> layout = Document::fixtureLayout();
        // The rest below it (the totals) is taken off the layout: the page
        // would leave it off and ask before printing.
        for (LayoutFieldRecord& r : layout) {
            if (r.yatay.value_or(0) < 14) continue;
            r.dikey = onSmallPaper.value(*r.alan_adi).x();
            r.yatay = onSmallPaper.value(*r.alan_adi).y();
        }
        // Its printable area is 19,9 cm wide: the expense's amount ends inside it.
        for (LayoutFieldRecord& r : layout)
            if (r.alan_adi == QLatin1String("Masraf")) r.dikey = 17.5;
        this->setLayout(layout);
    }
};

}  // namespace belgeon::test
