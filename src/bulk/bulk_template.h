#pragma once

// The template invoice of the bulk-invoicing screen: its header as the boxes
// show it, its lines among the draft lines (owner: the bulk template), the
// add of a line and its totals, which are the sales invoice's.
//
// The template's lines are every draft line of its owner: the grid shows them
// all, the totals cover them all and re-key them to the series and start
// number on screen, and the issue run issues them all.

#include "db/typed_number.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_screen.h"
#include "invoice/invoice_settings.h"
#include "invoice/line_entry.h"
#include "invoice/recompute.h"

#include <QString>

#include <optional>

namespace belgeon {

struct BulkTemplate {
    QString series;           // Text19 "Fatura Başl.No:"
    QString number;           // Text12: the start number, as typed
    QString firstCustomer;    // Text2 "İlk Müşteri:": MUSTERI.ID of the first customer
    QString lastCustomer;     // Text18 "Son Müşteri:"
    QString invoiceDate;      // Text1 "Fatura Tarihi:"
    QString dispatchDate;     // Text13 "Sevk Tarihi:"
    int vatModeIndex = 1;     // Combo3: 0 "Dahil", 1 "Hariç", -1 none chosen
    bool specialTax = false;  // Check2 "Özel Vergi:"
    QString expense;          // Text24 "Toplam Masraf:", as typed
    QString notes;            // Text17 "Fatura Notları:"
    TotalsBoxes totals;       // Text5, Text15, Text6, Text26, Text7 and Label4; the others stay empty

    // The template as an invoice without a customer: series, start number,
    // dates, VAT mode, special tax, expenses, notes and totals.
    InvoiceScreen invoice() const;
};

// The expense box ("Toplam Masraf:") read as typed: empty reads 0.
BoxReading templateExpense(const QString& text, const NumberFormat& fmt);

// The draft lines of the template.
InvoiceDraftStore templateStore(const QString& path);
inline DraftScope templateLines() { return DraftScope::all(); }

// `urunekle`: checks the start number, the customer range (both ends) and the
// quantity, in that order, then adds the strip as a new line of the template
// (a product already on it makes a line of its own). The boxes are read as the
// sales invoice strip reads them; in VAT-inclusive mode ("Dahil", or
// prices typed with VAT by the settings) it loses its VAT, so the stored
// lines are net as a sales invoice's are; price and amount are stored as
// amount texts. The caller then shows the lines, runs the totals and clears the strip.
LineAdded addTemplateLine(const QString& path, const LineStrip& strip, const BulkTemplate& t,
                          const InvoiceSettings& settings);

// `hesapla`: the template's totals from its lines, the switch and the
// expenses, by the sales invoice's totals engine; each line's VAT and the
// template's series and start number are written back into its lines.
RecomputeResult templateTotals(const QString& path, const BulkTemplate& t, const InvoiceSettings& settings,
                               TotalsTrigger trigger = TotalsTrigger::Lines);

// The warning before a row is begun in the template's grid (the row is begun all the same).
std::optional<QString> templateRowWarning(const QString& number, const QString& firstCustomer);

}  // namespace belgeon
