#pragma once

// The data of one drawing of a stored invoice, as plain values: what the
// print job reads afresh for every copy and the preview for every drawing.

#include "document_print/document_print.h"
#include "invoice/invoice_screen.h"
#include "invoice/invoice_store.h"
#include "invoice/totals_engine.h"
#include "layout/render_layout.h"
#include "shell/services/print_settings.h"
#include "shell/settings_store.h"

#include <QHash>
#include <QString>

#include <optional>

namespace belgeon {

// Its rows: the invoice's FATURALAR rows, by ID; its layout: the DIZAYN rows;
// its print settings: the live invoice print settings.
struct InvoicePrintData : DocumentPrintData {
    // The nine total captions of settings row 1, by field name, as stored (Null
    // stays Null; a field an older database lacks reads as Null).
    QHash<QString, Text> captions;
    bool eposta_gonder = false;       // e-mail the invoice picture after printing
    QString amountDecimals;           // the invoice's own display decimals; the setting without stored lines
    QString specialTaxCaption;
    QString specialTaxRate;           // the rate the invoice was issued with; the setting without stored lines
    InvoiceScreen screen;             // the invoice as the sales invoice screen shows it
    std::optional<QList<RateVat>> vatRates;  // the VAT rows of its totals run (TotalsResult::vatRates)
};

// Reads the stored part of an invoice's drawing with bound values.
class InvoicePrintStore {
public:
    explicit InvoicePrintStore(QString databasePath) : path_(std::move(databasePath)) {}

    // The rows of the invoice of the screen's series and number (a number box
    // that does not read as an invoice number matches no row), the layout rows and the settings row,
    // with the live values handed in. The rows carry the VAT of each line as
    // the invoice's totals run gives it (storedInvoiceTotals); the amounts print
    // with the invoice's own decimals. The totals are the screen's. Throws
    // DbError when the database cannot be read.
    InvoicePrintData read(const InvoiceScreen& screen, const PrintSettings& print,
                          const SettingsValues& settings) const;
    // The same of a stored invoice as InvoiceStore::readAndTotal shows it: its
    // header and totals from the one run that gives its lines' VAT. Nothing
    // when it is not stored.
    std::optional<InvoicePrintData> readStored(const QString& series, qint64 number, const PrintSettings& print,
                                               const SettingsValues& settings) const;

private:
    static InvoicePrintData drawing(Database& db, const InvoiceScreen& screen,
                                    const std::optional<StoredInvoice>& stored, const PrintSettings& print,
                                    const SettingsValues& settings);
    QString path_;
};

// The drawing of an invoice: the 41 keys, its header, line and totals tables.
const RenderConfiguration& invoiceRenderConfiguration();
// The invoice's values under the names of that configuration.
DocumentSnapshot documentSnapshot(const InvoicePrintData& data);

}  // namespace belgeon
