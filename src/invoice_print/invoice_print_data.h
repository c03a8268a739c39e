#pragma once

// The data of one drawing of a stored invoice, as plain values: what the
// print job reads afresh for every copy and the preview for every drawing.

#include "db/records.h"
#include "invoice/invoice_screen.h"
#include "layout/render_layout.h"
#include "platform/database/record_set.h"
#include "shell/services/print_settings.h"
#include "shell/settings_store.h"

#include <QHash>
#include <QList>
#include <QString>

namespace belgeon {

struct InvoicePrintData {
    RecordSet rows;                   // the invoice's FATURALAR rows, by ID
    QList<LayoutFieldRecord> layout;  // the DIZAYN rows, by id
    // The nine total captions of settings row 1, by field name, as stored (Null
    // stays Null; a field an older database lacks reads as Null).
    QHash<QString, Text> captions;
    bool eposta_gonder = false;       // e-mail the invoice picture after printing
    PrintSettings print;              // the live invoice print settings
    QString amountDecimals;           // ProgramSettings, as typed
    QString specialTaxCaption;
    QString specialTaxRate;           // the rate the invoice was issued with; the setting without stored lines
    InvoiceScreen screen;             // the invoice as the sales invoice screen shows it
};

// Reads the stored part of an invoice's drawing with bound values.
class InvoicePrintStore {
public:
    explicit InvoicePrintStore(QString databasePath) : path_(std::move(databasePath)) {}

    // The rows of the invoice of the screen's series and number (a number box
    // that does not read as an invoice number matches no row), the layout rows and the settings row,
    // with the live values handed in. Throws DbError when the database cannot
    // be read.
    InvoicePrintData read(const InvoiceScreen& screen, const PrintSettings& print,
                          const SettingsValues& settings) const;

private:
    QString path_;
};

// The drawing of an invoice: the 41 keys, its header, line and totals tables.
const RenderConfiguration& invoiceRenderConfiguration();
// The invoice's values under the names of that configuration.
DocumentSnapshot documentSnapshot(const InvoicePrintData& data);

}  // namespace belgeon
