#pragma once

// The bulk-invoicing screen on a factory database: customers, products and
// helpers to enter template lines the way a user does.

#include "bulk/bulk_template.h"
#include "bulk/screens/bulk_issue_screen.h"
#include "invoice/draft_store.h"
#include "invoice/screens/document_screen_fixture.h"

#include <QProgressBar>

namespace belgeon::test {

class BulkScreenFixture : public DocumentScreenFixture<BulkIssueScreen> {
protected:
    void SetUp() override {
        DocumentScreenFixture::SetUp();
        setting(QStringLiteral("ozelvergi_oran = 5"));
    }

    // One line through the strip, then "Satır Kaydet".
    void addLine(const QString& name, const QString& code, const QString& quantity, const QString& discount,
                 const QString& vat, const QString& price) {
        combo("Combo4")->setEditText(name);
        box("Text20")->setText(code);
        box("Text9")->setText(quantity);
        box("Text14")->setText(discount);
        box("Text21")->setText(vat);
        type("Text10", price);
        find<QPushButton>("Command2")->click();
        settle();
    }
    // The range and two lines: Kalem 100 less 10 % at VAT 18, Defter 50 at VAT 8.
    void exampleTemplate(qint64 first, qint64 last) {
        type("Text2", QString::number(first));
        type("Text18", QString::number(last));
        addLine("Kalem", "P1", "1", "10", "18", "100");
        addLine("Defter", "P2", "1", "", "8", "50");
    }
    int lines(DraftOwner owner = DraftOwner::BulkTemplate) {
        return InvoiceDraftStore(db, owner).count(DraftScope::all());
    }
    // A stored sales invoice line of a series and number.
    void storeInvoiceLine(const QString& series, qint64 number) {
        sql(QStringLiteral("INSERT INTO FATURALAR (Serino, FATURANO, alis_satis) VALUES (?, ?, 'S')"), {series, number});
    }
    void draftLine(DraftOwner owner, const QString& code) {
        sql(QStringLiteral("INSERT INTO temp (urunkodu, tutar, VERGI_ORANI, Serino, faturano, sahibi) "
                           "VALUES (?, '5', '18', 'A', 1, ?)"),
            {code, int(owner)});
    }
    QProgressBar* progress() const { return find<QProgressBar>("ProgressBar1"); }
    void run() {
        find<QPushButton>("Command5")->click();
        settle();
    }
};

}  // namespace belgeon::test
