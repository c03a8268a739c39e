#pragma once

// The invoice wizard without its window: the lists it offers, the number it
// proposes, the line it adds to the draft, the check before it hands over,
// and what it hands over to the sales invoice screen.

#include "db/records.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_settings.h"
#include "invoice/line_entry.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace belgeon {

// `musteriload`: the customer titles, in Turkish alphabetical order.
QStringList customerTitles(const QString& path);

// `stokload`: the product codes and the product names, each list in Turkish
// alphabetical order on its own.
struct ProductLists {
    QStringList codes, names;
};
ProductLists productLists(const QString& path);

// The number the wizard proposes: the highest sales invoice number over every series + 1, or "1".
QString proposedInvoiceNumber(const QString& path);

// The boxes of the product page shown (page 8: Text8..Text13, page 9: Combo3,
// Combo4, Text16..Text19).
struct WizardLineBoxes {
    QString code, name, quantity, unit, vatRate, price;
};

// What the add reads of the other pages.
struct WizardLineContext {
    QString number;         // Text0 "Fatura No:"
    QString customerTitle;  // Text2 "Müşteri Ünvanı:"
    QString series;         // the default invoice series of the settings
    bool vatInclusive = false;  // vatInclusiveMode(the VAT page's choice, settings)
};

// The wizard's `urunekle` without storage: the checks (number, customer
// title, quantity, in that order), the number boxes read whole as the invoice
// screen's strip reads them (quantity, VAT rate, price), then the draft line:
// the price made net in VAT-inclusive mode (to two decimals), BR_FIYAT with
// the amount decimals, TUTAR with two.
struct WizardLinePlan {
    std::optional<LineRefusal> refusal;
    InvoiceDraftLineRecord line;
};
WizardLinePlan planWizardLine(const WizardLineBoxes& boxes, const WizardLineContext& context,
                              const InvoiceSettings& settings);

// Plans the line and adds it to the draft (never merged); a database failure
// comes back as a refusal.
LineAdded addWizardLine(const InvoiceDraftStore& store, const WizardLineBoxes& boxes,
                        const WizardLineContext& context, const InvoiceSettings& settings);

// "Bitir": why the wizard cannot hand over (no line among `linesShown`, the
// number not a whole number), or nothing. Throws DbError when the lines cannot be read.
std::optional<LineRefusal> finishRefusal(const InvoiceDraftStore& store, const DraftScope& linesShown,
                                         const QString& number);

// A date as the hand-over writes it: "05.03.2012".
QString handoverDate(const QDate& date);

}  // namespace belgeon
