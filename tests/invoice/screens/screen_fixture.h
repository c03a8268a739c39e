#pragma once

// The sales invoice screen on the document screens' fixture, with helpers to
// store invoices and to enter lines through its strip.

#include "document_screen_fixture.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_store.h"
#include "invoice/recompute.h"
#include "invoice/screens/sales_invoice_screen.h"

namespace belgeon::test {

class SalesInvoiceFixture : public DocumentScreenFixture<SalesInvoiceScreen> {
protected:
    void TearDown() override {
        DocumentScreenFixture::TearDown();
        SalesInvoiceScreen::storeHooks() = InvoiceStoreHooks{};
    }

    // A stored sales invoice of one line per amount, saved through the core as the screen saves.
    void storeInvoice(const QString& series, qint64 number, const QStringList& amounts = {QStringLiteral("10")},
                      const QString& title = QStringLiteral("Kayıtlı Müşteri")) {
        InvoiceScreen s;
        s.series = series;
        s.number = QString::number(number);
        s.customerTitle = title;
        s.invoiceDate = QStringLiteral("05.03.2012");
        const InvoiceSettings settings = invoiceSettings(belgeon::settings(), NumberFormat::current());
        const InvoiceDraftStore drafts(db, DraftOwner::BulkTemplate);
        for (const QString& a : amounts) {
            LineStrip strip;
            strip.quantity = QStringLiteral("1");
            strip.amount = a;
            strip.vatRate = QStringLiteral("18");
            ASSERT_FALSE(urunekle(drafts, strip, {series, s.number, title, false}, settings,
                                  [](const QString&) { return Reply::No; })
                             .refusal);
        }
        s.totals = recomputeTotals(drafts, DraftScope::of(s.key().value()), s, settings).totals.boxes;
        const StoreOutcome r = InvoiceStore(db, DraftOwner::BulkTemplate).save(s, std::nullopt, InvoiceRules{});
        ASSERT_TRUE(r.done) << r.message.toStdString();
    }
    int draftLines() { return InvoiceDraftStore(db).count(DraftScope::all()); }

    // One line through the strip: name, code, quantity, discount, VAT rate, amount; then "Satır Kaydet".
    void addLine(const QString& name, const QString& code, const QString& quantity, const QString& discount,
                 const QString& vat, const QString& amount) {
        combo("Combo4")->setEditText(name);
        box("Text20")->setText(code);
        type("Text9", quantity);
        box("Text14")->setText(discount);
        box("Text21")->setText(vat);
        type("Text28", amount);
        find<QPushButton>("Command2")->click();
        settle();
    }
};

}  // namespace belgeon::test
