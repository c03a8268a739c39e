#pragma once

// The line strip of the sales invoice screen: the arithmetic that keeps
// quantity, price and amount together while the user types, the product
// look-ups that fill it, the add of a line to the draft (`urunekle`), and the
// rules of the line grid.

#include "db/records.h"
#include "db/typed_number.h"
#include "document_screen/line_strip.h"
#include "invoice/draft_store.h"
#include "invoice/invoice_settings.h"
#include "platform/context/answers.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace belgeon {

// ---- typing rules (each leaves a box as it was where a box it reads holds no
// number, or where its division has no divisor; an empty box counts 0)

// The quantity changed (also when set by a look-up): amount = price × quantity.
void quantityChanged(LineStrip& strip, const InvoiceSettings& settings);
// A key released in the price box: amount = quantity × price, when both are filled.
void priceTyped(LineStrip& strip, const InvoiceSettings& settings);
// A key released in the amount box: price = amount / quantity, when both are filled.
void amountTyped(LineStrip& strip, const InvoiceSettings& settings);
// Leaving the amount box with a price and no quantity: quantity = amount / price.
void amountLeft(LineStrip& strip, const InvoiceSettings& settings);

// ---- product look-ups

// Fills the strip from a product: code, name (when `withName`), price, unit,
// VAT rate, quantity 1 (and with it the amount).
void fillFromProduct(LineStrip& strip, const ProductRecord& product, bool withName, const InvoiceSettings& settings);
enum class ProductSearch { ByCode, ByName };  // "kod", "ad"
// `stokbul`: the first product whose code or name matches `value` ('*' and '?'
// as wildcards, letter case ignored) fills the strip; false (strip unchanged)
// when none does. Throws DbError when the database cannot be read.
bool stokbul(const QString& path, const QString& value, ProductSearch by, LineStrip& strip,
             const InvoiceSettings& settings);
// A name chosen in the product list: the product with exactly that name fills
// the strip (name kept as chosen); false when none has it.
bool productChosen(const QString& path, const QString& name, LineStrip& strip, const InvoiceSettings& settings);
// `stokbul` as the line strips run it: `searchBy` "kod" (code) or "ad" (name);
// nothing when no product matches, the word is neither, or the database cannot
// be read (the look-up stays silent).
std::optional<LineStrip> productLookUp(const LineStrip& strip, const QString& path, const QString& value,
                                       const QString& searchBy, const InvoiceSettings& settings);
// A name chosen in the product list: the strip filled from the product of
// exactly that name; nothing when none has it or the database cannot be read.
std::optional<LineStrip> productFromList(const LineStrip& strip, const QString& path, const QString& name,
                                         const InvoiceSettings& settings);

// ---- adding a line

// How a line is priced. The sales invoice takes the typed amount, derives the
// unit price from it and keeps both as number texts, merging a product that is
// on the invoice already when the user agrees. The bulk-invoicing template
// takes the typed unit price (VAT taken out, then rounded to the display
// decimals), keeps price and amount as amount texts, and never merges.
enum class PricedBy { Amount, UnitPrice };

// What the add reads of the screen besides the strip.
struct LineEntryContext {
    QString series;          // Text19
    QString number;          // Text12
    QString customerTitle;   // Combo2; only whether it is empty counts (the template passes its customer range)
    bool vatInclusive = false;  // typed prices include VAT and lose it (the screen's own rule)
    PricedBy pricedBy = PricedBy::Amount;
};

// VAT-inclusive mode, the one rule of the screen and the wizard: the VAT choice
// on "Dahil" (list index 0), or prices entered VAT-inclusive by the settings.
inline bool vatInclusiveMode(int vatChoiceIndex, const InvoiceSettings& settings) {
    return vatChoiceIndex == 0 || settings.pricesIncludeVat;
}

struct LineRefusal {
    QString message;
    EntryBox focus = EntryBox::None;
};

// The number boxes of a line as they are read on an add. An empty discount,
// price or amount reads 0; a discount lies between 0 and 100, a VAT rate is 0
// or more.
namespace linebox {
NumberBox quantity(const QString& caption = QStringLiteral("Miktar"));
NumberBox discount(const QString& caption = QStringLiteral("İsk.%"));
NumberBox vatRate(const QString& caption = QStringLiteral("KDV%"));
NumberBox price(const QString& caption = QStringLiteral("Br.Fiyat"));
NumberBox amount(const QString& caption = QStringLiteral("Tutar"));
}  // namespace linebox

// Reads the number boxes of one add, keeping the first refusal with the box
// to put the focus in.
class EntryReading {
public:
    explicit EntryReading(const NumberFormat& fmt) : fmt_(fmt) {}
    // The box's number; nothing once a box was refused.
    std::optional<TypedNumber> read(const QString& text, const NumberBox& box, EntryBox focus);
    const std::optional<LineRefusal>& refusal() const { return refusal_; }

private:
    NumberFormat fmt_;
    std::optional<LineRefusal> refusal_;
};

// The divisor that takes VAT out of a price at a rate in percent: 1 + rate / 100.
Decimal vatDivisor(const Decimal& rate);
// A VAT-inclusive price less its VAT at a rate in percent, as a line's number
// text keeps it: the one rule of every door that takes VAT out of a price.
Decimal netOfVat(const Decimal& price, const Decimal& rate);
// A typed unit price as a line keeps it: less its VAT at the display decimals
// when prices include VAT, else as typed.
Decimal keptUnitPrice(const Decimal& typed, const Decimal& rate, bool vatInclusive, const InvoiceSettings& settings);
// An amount or price as a line stores it: at the display decimals, or as a
// plain number text when they do not read.
QString lineAmountText(const Decimal& value, const InvoiceSettings& settings);

// A new draft line or a merge into an existing one.
struct LinePlan {
    bool unanswered = false;  // the merge question went unanswered: nothing is written
    std::optional<LineRefusal> refusal;
    std::optional<InvoiceDraftLineRecord> newLine;
    struct Merge {
        qint64 id = 0;
        QString quantity, price, amount;  // MIKTAR, BR_FIYAT, TUTAR
    };
    std::optional<Merge> merge;
    QString vatRate;  // the VAT rate as read, in the locale's notation
};

// The checks of every line add, in their order: the number given and a whole
// number, the customer title, the quantity given. Nothing when they pass.
std::optional<LineRefusal> lineCheck(const QString& number, const QString& customerTitle, const QString& quantity);

// The merge question for a product code.
QString mergeQuestion(const QString& productCode);
// Asks the merge question: Yes merges, No adds a line of its own, and
// unanswered (the screen closed, the program ends) adds nothing at all.
using AskMerge = std::function<Reply(const QString& question)>;

// `urunekle` without storage: checks (number, customer title, quantity, in
// that order), the number boxes read whole (quantity, discount, VAT rate,
// price, amount, in the strip's order), then the unit price (by the amount:
// amount / quantity, a quantity of 0 refused; by the unit price: the price
// box), VAT taken out in VAT-inclusive mode, then, priced by the amount, a
// merge when `findLine`
// finds a line with the product code and `askMerge` answers yes to
// mergeQuestion(), a new line when it answers no; neither when nobody answers.
LinePlan planLine(const LineStrip& strip, const LineEntryContext& context, const InvoiceSettings& settings,
                  const std::function<std::optional<InvoiceDraftLineRecord>(const QString& code)>& findLine,
                  const AskMerge& askMerge);

struct LineAdded {
    bool unanswered = false;  // the merge question went unanswered: nothing was written
    std::optional<LineRefusal> refusal;  // also a database failure, with its description
    qint64 lineId = 0;
    bool merged = false;
    LineStrip next;  // the strip once the line is in: every box empty but the VAT rate, as the line read it
};
// `urunekle`: plans the line against the owner's draft and writes it. The
// caller then re-queries its grid, runs the totals and shows `next` in the strip.
LineAdded urunekle(const InvoiceDraftStore& store, const LineStrip& strip, const LineEntryContext& context,
                   const InvoiceSettings& settings, const AskMerge& askMerge);

// ---- the line grid (the ten columns of InvoiceDraftModel)

// The warning before a row is begun in the grid (the row is begun all the same).
std::optional<QString> gridRowWarning(const QString& numberText, bool storedInvoiceLoaded, const QString& customerTitle);
// How a grid's after-edit rule reads and writes its cells.
struct GridEditRules {
    bool vatInclusive = false;       // typed prices include VAT and lose it
    bool decimalQuantities = false;  // miktar_kurus; off, a typed quantity is rewritten as its number text
    PricedBy pricedBy = PricedBy::Amount;
    std::optional<int> decimals;     // priced by the unit price: places of the amount texts written
};
// After the user edited `column` of a row: the dependent cells of that row.
// The edited cell is read whole, as the strip's box is (an empty quantity or
// amount cell stays empty); a text that is no number there, or a VAT rate that
// does not read where a price must lose its VAT, refuses the edit with its
// message and the row is to stay as it was. Priced by the unit price, the
// amount always follows price × quantity and the cells written are amount
// texts of `decimals` places (number texts without them).
std::optional<QString> gridCellEdited(QStringList& cells, int column, const GridEditRules& rules,
                                      const NumberFormat& fmt);

}  // namespace belgeon
