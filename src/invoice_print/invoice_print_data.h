#pragma once

// The data of one drawing of a stored invoice, as plain values: what the
// print job reads afresh for every copy and the preview for every drawing.

#include "db/records.h"
#include "layout/render_layout.h"
#include "platform/database/record_set.h"
#include "shell/services/print_settings.h"
#include "shell/settings_store.h"

#include <QHash>
#include <QList>
#include <QString>

namespace belgeon {

// The sales invoice screen as a printout reads it: which invoice, its time box,
// its expense box, the totals and words it shows and its two switches.
struct InvoicePrintScreen {
    QString series;        // Text19
    QString number;        // Text12, as typed
    QString customerCode;  // Combo1
    QString invoiceTime;   // Text27, never stored
    QString expense;       // Text24 "Topl.Masraf:"
    struct Totals {
        QString subtotal;      // Text5
        QString discount;      // Text15
        QString specialTax;    // Text26
        QString vat;           // Text6
        QString withheldVat;   // Text8
        QString collectedVat;  // Text23
        QString grandTotal;    // Text7
        QString toCollect;     // Text25
        QString words;         // Label4
    } totals;
    int vatInclusiveIndex = 1;  // Combo3: 0 "Dahil"
    bool withholding = false;   // Check1
    bool specialTax = false;    // Check2
};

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
    QString specialTaxRate;
    InvoicePrintScreen screen;
};

// Reads the stored part of an invoice's drawing with bound values.
class InvoicePrintStore {
public:
    explicit InvoicePrintStore(QString databasePath) : path_(std::move(databasePath)) {}

    // The rows of the invoice of the screen's series and number (a number that
    // is no whole number matches no row), the layout rows and the settings row,
    // with the live values handed in. Throws DbError when the database cannot
    // be read.
    InvoicePrintData read(const InvoicePrintScreen& screen, const PrintSettings& print,
                          const SettingsValues& settings) const;

private:
    QString path_;
};

// The drawing of an invoice: the 41 keys, its header, line and totals tables.
const RenderConfiguration& invoiceRenderConfiguration();
// The invoice's values under the names of that configuration.
DocumentSnapshot documentSnapshot(const InvoicePrintData& data);

}  // namespace belgeon
