/*
 * Turns what the user types into the line strip and grid of a sales invoice into draft lines. The
 * strip handlers keep the quantity, price and amount boxes consistent while typing, and fill a box
 * only when the display decimals D read. planLine checks and reads the strip and derives a net
 * unit price. It yields a refusal, a merge into an existing line of the same product, or a new
 * line record, and urunekle applies that plan to the draft store. gridCellEdited reads an edited
 * grid cell, then reruns the unit-price or amount rule on the row through GridEdit.
 */
#include "invoice/line_entry.h"

#include "catalog/catalog_stores.h"
#include "invoice/draft_model.h"

namespace belgeon {

namespace {

// A formatted amount: D decimals with grouping; nothing when D does not read.
std::optional<QString> formatted(const Decimal& v, const InvoiceSettings& s) {
    // D comes from the settings; formatAmount groups and rounds to it.
    const auto d = s.displayDecimals();
    if (!d) return std::nullopt;
    return formatAmount(v, *d, s.format);
}

void setIfFormatted(QString& box, const Decimal& v, const InvoiceSettings& s) {
    if (const auto t = formatted(v, s)) box = *t;
}

// A quantity, price or amount box while the user types: empty counts 0; a
// text that is no number (yet) gives nothing.
std::optional<Decimal> typing(const QString& box, const InvoiceSettings& s) {
    // A blank or whitespace-only box counts as zero, so a half-filled strip still computes.
    // Unreadable text gives nothing, and callers then skip their step.
    if (box.trimmed().isEmpty()) return Decimal();
    const auto n = readTypedNumber(box, s.format);
    if (!n) return std::nullopt;
    return n->value;
}

// The grid's columns.
enum GridColumn { Id, Code, Special, Name, Quantity, Unit, Price, Discount, Vat, Amount };

}  // namespace

namespace linebox {
NumberBox quantity(const QString& caption) { return {caption}; }
// Discount is limited to the percent range and the VAT rate to non-negative values, while price
// and amount accept any value.
NumberBox discount(const QString& caption) { return {caption, NumberRange::Percent, true}; }
NumberBox vatRate(const QString& caption) { return {caption, NumberRange::NotNegative}; }
NumberBox price(const QString& caption) { return {caption, NumberRange::Any, true}; }
NumberBox amount(const QString& caption) { return {caption, NumberRange::Any, true}; }
}  // namespace linebox

std::optional<TypedNumber> EntryReading::read(const QString& text, const NumberBox& box, EntryBox focus) {
    // After the first refusal, later reads return nothing without reading. The refusal and its
    // focus therefore stay those of the first failing box in strip order.
    if (refusal_) return std::nullopt;
    BoxReading r = readNumberBox(text, box, fmt_);
    if (!r.number) refusal_ = LineRefusal{r.refusal, focus};
    return r.number;
}

// For example, a rate of 20 gives 1.2.
Decimal vatDivisor(const Decimal& rate) { return Decimal(1) + rate / Decimal(100); }

Decimal netOfVat(const Decimal& price, const Decimal& rate) {
    // The quotient as a line's number text keeps it (15 significant digits), so
    // an exact tie (1,47 at 20 % is 1,225) stays a tie for the rounding after it.
    static const NumberFormat plain{u'.', u','};
    const Decimal net = price / vatDivisor(rate);
    // If the text does not read back, the unrounded quotient is kept.
    return readAmount(numberText(net, plain), plain).value_or(net);
}

// A VAT-inclusive price becomes net and is rounded half away from zero to D. For example, 1,47 at
// 20 % gives 1,225, which rounds to 1,23 with D = 2. When D does not read, the net price stays
// unrounded.
Decimal keptUnitPrice(const Decimal& typed, const Decimal& rate, bool vatInclusive, const InvoiceSettings& settings) {
    if (!vatInclusive) return typed;
    const Decimal net = netOfVat(typed, rate);
    const auto d = settings.displayDecimals();
    return d ? net.roundedHalfAwayFromZero(*d) : net;
}

QString lineAmountText(const Decimal& value, const InvoiceSettings& settings) {
    // When D does not read, the plain number text is used instead.
    return formatted(value, settings).value_or(numberText(value, settings.format));
}

void quantityChanged(LineStrip& strip, const InvoiceSettings& settings) {
    // The amount is price × quantity, written with D decimals, and only when both read and D
    // reads. An empty price gives an amount of 0.
    const auto price = typing(strip.price, settings), quantity = typing(strip.quantity, settings);
    if (price && quantity) setIfFormatted(strip.amount, *price * *quantity, settings);
}

void priceTyped(LineStrip& strip, const InvoiceSettings& settings) {
    // Nothing happens until both quantity and price hold text, so typing into one empty box does
    // not overwrite the amount.
    if (strip.quantity.isEmpty() || strip.price.isEmpty()) return;
    quantityChanged(strip, settings);
}

// The price becomes amount ÷ quantity. For example, an amount of 10 with a quantity of 4 gives a
// price of 2,5, written with D decimals.
void amountTyped(LineStrip& strip, const InvoiceSettings& settings) {
    if (strip.quantity.isEmpty() || strip.amount.isEmpty()) return;
    const auto quantity = typing(strip.quantity, settings), amount = typing(strip.amount, settings);
    if (!quantity || !amount || quantity->isZero()) return;  // no price from a quantity of 0
    setIfFormatted(strip.price, *amount / *quantity, settings);
}

void amountLeft(LineStrip& strip, const InvoiceSettings& settings) {
    // This runs only when a price is set and the quantity is empty. For example, an amount of 10
    // with a price of 4 gives a quantity of 2,5. The amount is then recomputed from price ×
    // quantity.
    if (strip.price.isEmpty() || !strip.quantity.isEmpty()) return;
    const auto price = typing(strip.price, settings), amount = typing(strip.amount, settings);
    if (!price || !amount || price->isZero()) return;  // no quantity from a price of 0
    const Decimal quantity = *amount / *price;
    if (settings.decimalQuantities) {
        setIfFormatted(strip.quantity, quantity, settings);
    } else {
        // With decimal quantities off, the quantity is written as plain number text, not rounded
        // to D.
        strip.quantity = numberText(quantity, settings.format);
    }
    quantityChanged(strip, settings);
}

// The quantity is always reset to 1, so the amount becomes the product's price. With withName
// false, the name typed in the strip stays.
void fillFromProduct(LineStrip& strip, const ProductRecord& p, bool withName, const InvoiceSettings& settings) {
    // A field without a value leaves its box.
    auto set = [](QString& box, const Text& value) {
        if (value) box = *value;
    };
    set(strip.productCode, p.STOK_KODU);
    if (withName) set(strip.productName, p.STOK_ADI);
    set(strip.price, p.FIYATI);
    set(strip.unit, p.BIRIMI);
    set(strip.vatRate, p.VERGI_ORANI);
    strip.quantity = QStringLiteral("1");
    quantityChanged(strip, settings);
}

// The product is searched by code or by name pattern. No match leaves the strip unchanged and
// returns false. DbError passes to the caller; productLookUp catches it.
bool stokbul(const QString& path, const QString& value, ProductSearch by, LineStrip& strip,
             const InvoiceSettings& settings) {
    const ProductStore store(path);
    const auto product = by == ProductSearch::ByCode ? store.findByCodePattern(value) : store.findByNamePattern(value);
    if (!product) return false;
    fillFromProduct(strip, *product, true, settings);
    return true;
}

bool productChosen(const QString& path, const QString& name, LineStrip& strip, const InvoiceSettings& settings) {
    const auto product = ProductStore(path).findByName(name);
    if (!product) return false;
    fillFromProduct(strip, *product, false, settings);
    return true;
}

std::optional<LineRefusal> lineCheck(const QString& number, const QString& customerTitle, const QString& quantity) {
    // The checks run in order, and the first failure decides both the message and the box that
    // takes focus.
    auto refuse = [](const char* message, EntryBox focus) {
        return std::optional<LineRefusal>(LineRefusal{QString::fromUtf8(message), focus});
    };
    if (number.isEmpty()) return refuse("Fatura No giriniz!", EntryBox::Number);
    if (!readInvoiceNumber(number)) return LineRefusal{invoicetext::numberNotWhole, EntryBox::Number};
    if (customerTitle.isEmpty()) return refuse("Müşteri adı giriniz!", EntryBox::CustomerTitle);
    if (quantity.isEmpty()) return refuse("Miktarı giriniz!", EntryBox::Quantity);
    return std::nullopt;
}

QString mergeQuestion(const QString& productCode) {
    return productCode + QStringLiteral(" kodlu ürün faturada var. Miktarları birleştirilsin mi?");
}

LinePlan planLine(const LineStrip& strip, const LineEntryContext& context, const InvoiceSettings& settings,
                  const std::function<std::optional<InvoiceDraftLineRecord>(const QString& code)>& findLine,
                  const AskMerge& askMerge) {
    LinePlan plan;
    auto refuse = [&](const char* message, EntryBox focus) {
        plan.refusal = LineRefusal{QString::fromUtf8(message), focus};
        return plan;
    };
    // The header checks come before any number box is read.
    plan.refusal = lineCheck(context.number, context.customerTitle, strip.quantity);
    if (plan.refusal) return plan;
    const auto number = readInvoiceNumber(context.number);

    // Every number box is read whole, in the strip's order, or the line is refused.
    const NumberFormat& fmt = settings.format;
    const bool byAmount = context.pricedBy == PricedBy::Amount;
    EntryReading in(fmt);
    const auto typedQuantity = in.read(strip.quantity, linebox::quantity(), EntryBox::Quantity);
    const auto discount = in.read(strip.discount, linebox::discount(), EntryBox::Discount);
    const auto rate = in.read(strip.vatRate, linebox::vatRate(), EntryBox::VatRate);
    const auto typedPrice = in.read(strip.price, linebox::price(), EntryBox::Price);
    // Priced by unit price, the amount box is not read; an empty TypedNumber stands in, so the
    // refusal check covers only the boxes actually read.
    const auto typedAmount = byAmount ? in.read(strip.amount, linebox::amount(), EntryBox::Amount)
                                      : std::optional<TypedNumber>(TypedNumber{});
    if (in.refusal()) {
        plan.refusal = in.refusal();
        return plan;
    }
    // With no refusal, every read above holds a value.
    const Decimal quantity = typedQuantity->value;
    plan.vatRate = rate->text;
    Decimal price;
    // Priced by amount, the price is amount ÷ quantity, and a VAT-inclusive price is made net
    // without rounding to D. For example, an amount of 120 with a quantity of 10 at 20 % gives 12,
    // then 10.
    if (byAmount) {
        if (quantity.isZero()) return refuse("Miktar sıfırdan farklı bir sayı olmalıdır!", EntryBox::Quantity);
        price = typedAmount->value / quantity;
        if (context.vatInclusive) price = netOfVat(price, rate->value);
    } else {
        // Priced by unit price, the typed price is kept, or made net and rounded to D when it
        // includes VAT.
        price = keptUnitPrice(typedPrice->value, rate->value, context.vatInclusive, settings);
    }
    // Priced by the unit price, price and amount are kept as the screen shows amounts.
    auto keep = [&](const Decimal& v) { return byAmount ? numberText(v, fmt) : lineAmountText(v, settings); };

    // A merge is offered only when the line is priced by amount, has a product code, and a draft
    // line with that code already exists.
    if (byAmount && !strip.productCode.isEmpty()) {
        if (const auto existing = findLine(strip.productCode)) {
            switch (askMerge(mergeQuestion(strip.productCode))) {
            case Reply::Yes: {
                // The existing quantity's leading amount, or 0 when it does not read, plus the new
                // quantity. The new price replaces the old one. For example, an existing quantity
                // of 3 plus 2 at a price of 5 gives 5 and an amount of 25.
                const Decimal total = readLeadingAmount(str(existing->miktar), fmt).value_or(Decimal()) + quantity;
                LinePlan::Merge m;
                m.id = existing->ID.value_or(0);
                m.quantity = numberText(total, fmt);
                m.price = numberText(price, fmt);
                m.amount = formatted(total * price, settings).value_or(numberText(total * price, fmt));
                plan.merge = m;
                return plan;
            }
            case Reply::No: break;  // a line of its own
            // An unanswered question flags the plan, and nothing is written.
            case Reply::Unanswered: plan.unanswered = true; return plan;
            }
        }
    }
    InvoiceDraftLineRecord line;
    line.faturano = *number;
    line.Serino = context.series;
    line.urunkodu = strip.productCode;
    line.Ozelkod = strip.specialCode;
    // The quantity is formatted to D only when decimal quantities are on.
    line.miktar = settings.decimalQuantities ? formatted(quantity, settings).value_or(numberText(quantity, fmt))
                                             : numberText(quantity, fmt);
    line.birimi = strip.unit;
    line.aciklama = strip.productName;
    // An empty discount or "0" is stored as "0"; any other discount keeps its typed text.
    line.iskonto = (discount->text.isEmpty() || discount->text == QLatin1String("0")) ? QStringLiteral("0")
                                                                                      : discount->text;
    line.br_fiyat = keep(price);
    line.VERGI_ORANI = rate->text;
    line.tutar = keep(quantity * price);
    plan.newLine = line;
    return plan;
}

LineAdded urunekle(const InvoiceDraftStore& store, const LineStrip& strip, const LineEntryContext& context,
                   const InvoiceSettings& settings, const AskMerge& askMerge) {
    // A refusal writes nothing. A merge updates only the quantity, price and amount of the
    // existing line. Otherwise a new line is added.
    LineAdded out;
    try {
        const LinePlan plan = planLine(
            strip, context, settings, [&](const QString& code) { return store.firstWithProductCode(code); },
            askMerge);
        if (plan.unanswered) {
            out.unanswered = true;
            return out;
        }
        if (plan.refusal) {
            out.refusal = plan.refusal;
        } else if (plan.merge) {
            store.update(plan.merge->id, {{QStringLiteral("miktar"), plan.merge->quantity},
                                          {QStringLiteral("br_fiyat"), plan.merge->price},
                                          {QStringLiteral("tutar"), plan.merge->amount}});
            out.lineId = plan.merge->id;
            out.merged = true;
        } else {
            out.lineId = store.add(*plan.newLine);
        }
        // After a write, the next strip is a cleared copy that keeps the VAT rate as it was read.
        if (!plan.refusal) {
            out.next = strip;
            out.next.clearAfterAdd();
            out.next.vatRate = plan.vatRate;
        }
    } catch (const DbError& e) {
        // A database failure becomes a refusal with no box to focus.
        out.refusal = LineRefusal{QStringLiteral("Satır eklenemedi: %1").arg(e.description()), EntryBox::None};
    }
    return out;
}

std::optional<QString> gridRowWarning(const QString& numberText, bool storedInvoiceLoaded,
                                      const QString& customerTitle) {
    if (numberText.isEmpty()) return QStringLiteral("Fatura No giriniz!");
    // A loaded stored invoice does not need a customer title in order to edit its rows.
    if (!storedInvoiceLoaded && customerTitle.isEmpty()) return QStringLiteral("Müşteri adı giriniz!");
    return std::nullopt;
}

namespace {

// The number box of a grid column, named by its heading; nothing for a text column.
std::optional<NumberBox> gridBox(int column) {
    // The heading names the box in refusal messages. The Vat case must return a box, because
    // GridEdit dereferences it.
    const QString& heading = InvoiceDraftModel::gridColumns()[column].heading;
    switch (column) {
    case Quantity: return NumberBox{heading, NumberRange::Any, true};  // an emptied quantity stays empty
    case Price: return linebox::price(heading);
    case Discount: return linebox::discount(heading);
    case Vat: return linebox::vatRate(heading);
    case Amount: return linebox::amount(heading);
    default: return std::nullopt;
    }
}

// One run of the after-edit rule on a row whose edited cell has been read.
class GridEdit {
public:
    // GridEdit holds references to the row, the rules and the format, so it must not outlive them.
    // Only vatRate sets refusal_.
    GridEdit(QStringList& cells, const GridEditRules& rules, const NumberFormat& fmt)
        : cells_(cells), rules_(rules), fmt_(fmt) {}

    // A cell as the edited one is read; nothing when it is empty or no number,
    // and the step that needs it does not run.
    std::optional<Decimal> read(int column) const {
        // Unlike the edited cell, other cells are not checked against their box ranges here.
        const auto n = readTypedNumber(cells_[column], fmt_);
        if (!n) return std::nullopt;
        return n->value;
    }
    // The VAT divisor of the row; nothing, with the refusal of the VAT cell,
    // when its rate does not read.
    std::optional<Decimal> vatRate() {
        // A rate that fails the VAT box check records the refusal, and the calling step stops.
        const BoxReading r = readNumberBox(cells_[Vat], *gridBox(Vat), fmt_);
        if (!r.number) {
            refusal_ = r.refusal;
            return std::nullopt;
        }
        return r.number->value;
    }
    // The VAT divisor of the row, as vatRate().
    std::optional<Decimal> divisor() {
        const auto rate = vatRate();
        return rate ? std::optional<Decimal>(vatDivisor(*rate)) : std::nullopt;
    }

    // The template's rule: a typed price loses its VAT, and the amount follows
    // price × quantity, written as amounts.
    void byUnitPrice(int column) {
        // Values are written with the rules' decimals when set, and as plain number text
        // otherwise.
        auto write = [&](const Decimal& v) {
            return rules_.decimals ? formatAmount(v, *rules_.decimals, fmt_) : numberText(v, fmt_);
        };
        // An emptied price becomes "0". With VAT-inclusive prices it is made net. For example, 120
        // at 20 % with quantity 2 and 2 decimals gives a price of 100,00 and an amount of 200,00.
        // Edits to other columns only recompute the amount.
        if (column == Price) {
            if (cells_[Price].isEmpty()) cells_[Price] = QStringLiteral("0");
            if (rules_.vatInclusive) {
                const auto rate = vatRate();
                if (!rate) return;
                cells_[Price] = write(netOfVat(*read(Price), *rate));
            }
        }
        const auto price = read(Price), quantity = read(Quantity);
        if (price && quantity) cells_[Amount] = write(*price * *quantity);
    }

    // The sales invoice's rule: the amount gives the price (or an empty
    // quantity), a typed price loses its VAT, the amount follows price × quantity.
    void byAmount(int column) {
        // A division without a divisor leaves its cell as it was.
        auto setQuotient = [&](int cell, const std::optional<Decimal>& value, const std::optional<Decimal>& divisor) {
            // A missing or zero divisor leaves the cell as it was.
            if (value && divisor && !divisor->isZero()) cells_[cell] = numberText(*value / *divisor, fmt_);
        };
        // VAT-inclusive: price = amount ÷ (quantity × divisor). Otherwise an empty quantity
        // becomes amount ÷ price, and in all other cases price = amount ÷ quantity. For example,
        // an amount of 240 with quantity 2 at 20 % gives a price of 100. The amount is then
        // recomputed below as 200.
        if (column == Amount && !cells_[Amount].isEmpty()) {
            const auto a = read(Amount);
            if (rules_.vatInclusive) {
                const auto d = divisor();
                if (!d) return;
                const auto q = read(Quantity);
                setQuotient(Price, a, q ? std::optional<Decimal>(*q * *d) : std::nullopt);
            } else if (cells_[Quantity].isEmpty()) {
                setQuotient(Quantity, a, read(Price));
            } else {
                setQuotient(Price, a, read(Quantity));
            }
        } else if (column == Price) {
            if (cells_[Price].isEmpty()) {
                cells_[Price] = QStringLiteral("0");
            } else if (rules_.vatInclusive) {
                const auto d = divisor();
                if (!d) return;
                setQuotient(Price, read(Price), d);
            }
        }
        // The amount always ends as price × quantity in plain number text, including after an edit
        // to a text column.
        const auto price = read(Price), quantity = read(Quantity);
        if (price && quantity) cells_[Amount] = numberText(*price * *quantity, fmt_);
    }

    const std::optional<QString>& refusal() const { return refusal_; }

private:
    QStringList& cells_;
    const GridEditRules& rules_;
    const NumberFormat& fmt_;
    std::optional<QString> refusal_;
};

}  // namespace

std::optional<QString> gridCellEdited(QStringList& cells, int column, const GridEditRules& rules,
                                      const NumberFormat& fmt) {
    // A row with too few cells to reach the amount column is left alone.
    if (cells.size() <= Amount) return std::nullopt;
    // The edited cell is read whole and kept as the locale writes it; with
    // decimal quantities off a quantity keeps the number text of what it reads
    // ("1.250" -> "1250"), as an added line does.
    if (const auto box = gridBox(column)) {
        // A refused cell leaves the row unchanged, and the box's refusal is returned.
        const BoxReading r = readNumberBox(cells[column], *box, fmt);
        if (!r.number) return r.refusal;
        cells[column] = r.number->text;
        if (column == Quantity && !rules.decimalQuantities && !cells[Quantity].isEmpty())
            cells[Quantity] = numberText(r.number->value, fmt);
    }
    GridEdit edit(cells, rules, fmt);
    // Template grids follow the unit-price rule, and sales grids follow the amount rule.
    if (rules.pricedBy == PricedBy::UnitPrice) edit.byUnitPrice(column);
    else edit.byAmount(column);
    return edit.refusal();
}

std::optional<LineStrip> productLookUp(const LineStrip& strip, const QString& path, const QString& value,
                                       const QString& searchBy, const InvoiceSettings& settings) {
    ProductSearch by;
    // Only "kod" and "ad" choose a search; any other value gives nothing.
    if (searchBy == QLatin1String("kod")) by = ProductSearch::ByCode;
    else if (searchBy == QLatin1String("ad")) by = ProductSearch::ByName;
    else return std::nullopt;
    // The search works on a copy, so the caller's strip is unchanged when nothing is found or the
    // database fails.
    LineStrip s = strip;
    try {
        if (!stokbul(path, value, by, s, settings)) return std::nullopt;
    } catch (const DbError&) {
        return std::nullopt;
    }
    return s;
}

std::optional<LineStrip> productFromList(const LineStrip& strip, const QString& path, const QString& name,
                                         const InvoiceSettings& settings) {
    // As in productLookUp, a database failure gives nothing, the same as no product found.
    LineStrip s = strip;
    try {
        if (!productChosen(path, name, s, settings)) return std::nullopt;
    } catch (const DbError&) {
        return std::nullopt;
    }
    return s;
}

}  // namespace belgeon
