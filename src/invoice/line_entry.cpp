#include "invoice/line_entry.h"

#include "catalog/catalog_stores.h"
#include "invoice/number_readings.h"

namespace belgeon {

namespace {

// A formatted amount: D decimals with grouping; nothing when D does not read.
std::optional<QString> formatted(const Decimal& v, const InvoiceSettings& s) {
    const auto d = s.displayDecimals();
    if (!d) return std::nullopt;
    return formatAmount(v, *d, s.format);
}

void setIfFormatted(QString& box, const Decimal& v, const InvoiceSettings& s) {
    if (const auto t = formatted(v, s)) box = *t;
}

// A quantity, price or amount box.
Decimal boxAmount(const QString& box, const InvoiceSettings& s) { return amountReading(box, s.format); }

// The grid's columns.
enum GridColumn { Id, Code, Special, Name, Quantity, Unit, Price, Discount, Vat, Amount };

}  // namespace

void LineStrip::clearAfterAdd() {
    const QString keep = vatRate;
    *this = LineStrip{};
    vatRate = keep;
}

void quantityChanged(LineStrip& strip, const InvoiceSettings& settings) {
    setIfFormatted(strip.amount, boxAmount(strip.price, settings) * boxAmount(strip.quantity, settings), settings);
}

void priceTyped(LineStrip& strip, const InvoiceSettings& settings) {
    if (strip.quantity.isEmpty() || strip.price.isEmpty()) return;
    setIfFormatted(strip.amount, boxAmount(strip.quantity, settings) * boxAmount(strip.price, settings), settings);
}

void amountTyped(LineStrip& strip, const InvoiceSettings& settings) {
    if (strip.quantity.isEmpty() || strip.amount.isEmpty()) return;
    const Decimal quantity = boxAmount(strip.quantity, settings);
    if (quantity.isZero()) return;  // no price from a quantity of 0
    setIfFormatted(strip.price, amountReading(strip.amount, settings.format) / quantity, settings);
}

void amountLeft(LineStrip& strip, const InvoiceSettings& settings) {
    if (strip.price.isEmpty() || !strip.quantity.isEmpty()) return;
    const Decimal price = amountReading(strip.price, settings.format);
    if (price.isZero()) return;  // no quantity from a price of 0
    const Decimal quantity = amountReading(strip.amount, settings.format) / price;
    if (settings.decimalQuantities) {
        setIfFormatted(strip.quantity, quantity, settings);
    } else {
        strip.quantity = numberText(quantity, settings.format);
    }
    quantityChanged(strip, settings);
}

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
                  const std::function<bool(const QString& question)>& askMerge) {
    LinePlan plan;
    auto refuse = [&](const char* message, EntryBox focus) {
        plan.refusal = LineRefusal{QString::fromUtf8(message), focus};
        return plan;
    };
    plan.refusal = lineCheck(context.number, context.customerTitle, strip.quantity);
    if (plan.refusal) return plan;
    const auto number = readInvoiceNumber(context.number);

    // The quantity box is read one way throughout, so that quantity × price = amount.
    const NumberFormat& fmt = settings.format;
    const bool byAmount = context.pricedBy == PricedBy::Amount;
    const Decimal quantity = boxAmount(strip.quantity, settings);
    Decimal price;
    if (byAmount) {
        if (quantity.isZero()) return refuse("Miktar sıfırdan farklı bir sayı olmalıdır!", EntryBox::Quantity);
        price = amountReading(strip.amount, fmt) / quantity;
    } else {
        price = boxAmount(strip.price, settings);
    }
    if (context.vatInclusive) {
        const auto divisor = vatDivisor(strip.vatRate);
        if (!divisor) return refuse("KDV oranı geçerli değil!", EntryBox::VatRate);
        price = price / *divisor;
        if (!byAmount) {
            if (const auto d = settings.displayDecimals()) price = price.roundedHalfAwayFromZero(*d);
        }
    }
    // Priced by the unit price, price and amount are kept as the screen shows amounts.
    auto keep = [&](const Decimal& v) {
        return byAmount ? numberText(v, fmt) : formatted(v, settings).value_or(numberText(v, fmt));
    };

    if (byAmount && !strip.productCode.isEmpty()) {
        const auto existing = findLine(strip.productCode);
        if (existing && askMerge(mergeQuestion(strip.productCode))) {
            const Decimal total = amountReading(str(existing->miktar), fmt) + quantity;
            LinePlan::Merge m;
            m.id = existing->ID.value_or(0);
            m.quantity = numberText(total, fmt);
            m.price = numberText(price, fmt);
            m.amount = formatted(total * price, settings).value_or(numberText(total * price, fmt));
            plan.merge = m;
            return plan;
        }
    }
    InvoiceDraftLineRecord line;
    line.faturano = *number;
    line.Serino = context.series;
    line.urunkodu = strip.productCode;
    line.Ozelkod = strip.specialCode;
    line.miktar = settings.decimalQuantities ? formatted(quantity, settings).value_or(numberText(quantity, fmt))
                                             : numberText(quantity, fmt);
    line.birimi = strip.unit;
    line.aciklama = strip.productName;
    line.iskonto = (strip.discount.isEmpty() || strip.discount == QLatin1String("0")) ? QStringLiteral("0")
                                                                                       : strip.discount;
    line.br_fiyat = keep(price);
    line.VERGI_ORANI = strip.vatRate;
    line.tutar = keep(quantity * price);
    plan.newLine = line;
    return plan;
}

LineAdded urunekle(const InvoiceDraftStore& store, const LineStrip& strip, const LineEntryContext& context,
                   const InvoiceSettings& settings, const std::function<bool(const QString& question)>& askMerge) {
    LineAdded out;
    try {
        const LinePlan plan = planLine(
            strip, context, settings, [&](const QString& code) { return store.firstWithProductCode(code); },
            askMerge);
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
    } catch (const DbError& e) {
        out.refusal = LineRefusal{QStringLiteral("Satır eklenemedi: %1").arg(e.description()), EntryBox::None};
    }
    return out;
}

std::optional<QString> gridRowWarning(const QString& numberText, bool storedInvoiceLoaded,
                                      const QString& customerTitle) {
    if (numberText.isEmpty()) return QStringLiteral("Fatura No giriniz!");
    if (!storedInvoiceLoaded && customerTitle.isEmpty()) return QStringLiteral("Müşteri adı giriniz!");
    return std::nullopt;
}

namespace {

// A cell whose quantity was typed, with decimal quantities off, keeps the
// number text of what it reads ("1.250" -> "1250"), as an added line does.
void normaliseQuantity(QStringList& cells, int column, const GridEditRules& rules, const NumberFormat& fmt) {
    if (column == Quantity && !rules.decimalQuantities && !cells[Quantity].isEmpty())
        cells[Quantity] = numberText(amountReading(cells[Quantity], fmt), fmt);
}

// The template's rule: a typed price loses its VAT, and the amount follows
// price × quantity.
void templateCellEdited(QStringList& cells, int column, const GridEditRules& rules, const NumberFormat& fmt) {
    auto read = [&](const QString& t) { return amountReading(t, fmt); };
    auto write = [&](const Decimal& v) {
        return rules.decimals ? formatAmount(v, *rules.decimals, fmt) : numberText(v, fmt);
    };
    normaliseQuantity(cells, column, rules, fmt);
    if (column == Price) {
        if (cells[Price].isEmpty()) cells[Price] = QStringLiteral("0");
        if (rules.vatInclusive) {
            if (const auto divisor = vatDivisor(cells[Vat])) cells[Price] = write(read(cells[Price]) / *divisor);
        }
    }
    if (cells[Price].isEmpty() || cells[Quantity].isEmpty()) return;
    cells[Amount] = write(read(cells[Price]) * read(cells[Quantity]));
}

}  // namespace

void gridCellEdited(QStringList& cells, int column, const GridEditRules& rules, const NumberFormat& fmt) {
    if (cells.size() <= Amount) return;
    if (rules.pricedBy == PricedBy::UnitPrice) {
        templateCellEdited(cells, column, rules, fmt);
        return;
    }
    // Quantity, price and amount cells are read as the strip reads its boxes.
    auto read = [&](const QString& t) { return amountReading(t, fmt); };
    normaliseQuantity(cells, column, rules, fmt);
    // A division without a divisor leaves its cell as it was.
    auto setQuotient = [&](QString& cell, const Decimal& value, const Decimal& divisor) {
        if (!divisor.isZero()) cell = numberText(value / divisor, fmt);
    };
    if (column == Amount && !cells[Amount].isEmpty()) {
        const Decimal a = read(cells[Amount]);
        if (rules.vatInclusive) {
            if (const auto divisor = vatDivisor(cells[Vat])) setQuotient(cells[Price], a, read(cells[Quantity]) * *divisor);
        } else if (cells[Quantity].isEmpty()) {
            setQuotient(cells[Quantity], a, read(cells[Price]));
        } else {
            setQuotient(cells[Price], a, read(cells[Quantity]));
        }
    } else if (column == Price) {
        if (cells[Price].isEmpty()) {
            cells[Price] = QStringLiteral("0");
        } else if (rules.vatInclusive) {
            if (const auto divisor = vatDivisor(cells[Vat])) setQuotient(cells[Price], read(cells[Price]), *divisor);
        }
    }
    if (!cells[Price].isEmpty() && !cells[Quantity].isEmpty())
        cells[Amount] = numberText(read(cells[Price]) * read(cells[Quantity]), fmt);
}

}  // namespace belgeon
