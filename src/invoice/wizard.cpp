/*
 * Turns the wizard's pages into data for the sales invoice screen: lists read from the catalog
 * stores, the next number from the invoice store, a draft line and the check before hand-over.
 * addWizardLine calls planWizardLine, which stops at the first refusal, so only a line that passed
 * every check reaches the draft store. finishRefusal is separate and looks only at the stored
 * draft lines and the number box.
 */
#include "invoice/wizard.h"

#include "catalog/catalog_stores.h"
#include "invoice/invoice_store.h"

namespace belgeon {

namespace {

// Rows whose field is empty are dropped, so the list can be shorter than the row set; the rest
// keep the order of the source's sort.
QStringList column(const RowSource& source, const QString& field) {
    const RecordSet rs = source.fetch(0, 0);
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString t = rs.text(r, field);
        if (!t.isEmpty()) out << t;
    }
    return out;
}

}  // namespace

QStringList customerTitles(const QString& path) {
    return column(CustomerStore::listSource(path, ListSort::ByName), QStringLiteral("ADI_SOYADI"));
}

ProductLists productLists(const QString& path) {
    return {column(ProductStore::listSource(path, ListSort::ByCode), QStringLiteral("STOK_KODU")),
            column(ProductStore::listSource(path, ListSort::ByName), QStringLiteral("STOK_ADI"))};
}

QString proposedInvoiceNumber(const QString& path) {
    const auto highest = InvoiceStore(path).highestNumber();
    // No stored invoice gives "1"; a highest number of 41 gives "42".
    return QString::number(highest ? *highest + 1 : 1);
}

WizardLinePlan planWizardLine(const WizardLineBoxes& boxes, const WizardLineContext& context,
                              const InvoiceSettings& settings) {
    WizardLinePlan plan;
    plan.refusal = lineCheck(context.number, context.customerTitle, boxes.quantity);
    // On a refusal the plan's line is left default-built and must not be stored.
    if (plan.refusal) return plan;
    const auto number = readInvoiceNumber(context.number);

    // The number boxes read as the invoice screen's strip reads them, in the page's order.
    const NumberFormat& fmt = settings.format;
    EntryReading in(fmt);
    // All three boxes are read before the refusal is looked at; the optionals are dereferenced
    // below only once in.refusal() is empty.
    const auto typedQuantity = in.read(boxes.quantity, linebox::quantity(), EntryBox::Quantity);
    const auto rate = in.read(boxes.vatRate, linebox::vatRate(QStringLiteral("K.D.V %")), EntryBox::VatRate);
    const auto typedPrice = in.read(boxes.price, linebox::price(QStringLiteral("Birim Fiyat")), EntryBox::Price);
    if (in.refusal()) {
        plan.refusal = in.refusal();
        return plan;
    }
    // Price and amount as the sales screen keeps them, at the decimals setting.
    const Decimal quantity = typedQuantity->value;
    // keptUnitPrice gives the price the line keeps from the typed one, using the rate and the
    // VAT-inclusive mode.
    const Decimal price = keptUnitPrice(typedPrice->value, rate->value, context.vatInclusive, settings);
    const auto decimals = settings.displayDecimals();
    auto withDecimals = [&](const Decimal& v) { return lineAmountText(v, settings); };

    InvoiceDraftLineRecord& l = plan.line;
    l.faturano = *number;
    l.Serino = context.series;
    l.urunkodu = boxes.code;
    l.aciklama = boxes.name;
    l.Ozelkod = QStringLiteral("");
    // With decimal quantities the quantity takes the amount decimals, otherwise the plain number
    // format.
    l.miktar = settings.decimalQuantities ? withDecimals(quantity) : numberText(quantity, fmt);
    l.birimi = boxes.unit;
    l.iskonto = QStringLiteral("0");
    l.br_fiyat = withDecimals(price);
    l.VERGI_ORANI = rate->text;
    // The VAT of the price the line keeps.
    const Decimal kept = decimals ? price.roundedHalfAwayFromZero(*decimals) : price;
    l.kdv_tutari = numberText(kept * rate->value / Decimal(100), fmt);
    // The amount multiplies by the unrounded price and only the result is formatted.
    l.tutar = withDecimals(quantity * price);
    return plan;
}

LineAdded addWizardLine(const InvoiceDraftStore& store, const WizardLineBoxes& boxes,
                        const WizardLineContext& context, const InvoiceSettings& settings) {
    LineAdded out;
    const WizardLinePlan plan = planWizardLine(boxes, context, settings);
    if (plan.refusal) {
        out.refusal = plan.refusal;
        return out;
    }
    try {
        out.lineId = store.add(plan.line);
    } catch (const DbError& e) {
        // A database failure is given no box to focus, and lineId keeps its default.
        out.refusal = LineRefusal{QStringLiteral("Satır eklenemedi: %1").arg(e.description()), EntryBox::None};
    }
    return out;
}

std::optional<LineRefusal> finishRefusal(const InvoiceDraftStore& store, const DraftScope& linesShown,
                                         const QString& number) {
    // The checks run in this order: no line, then an empty number, then a number that is not
    // whole. A failing count throws DbError out of here.
    if (store.count(linesShown) == 0) {
        return LineRefusal{QStringLiteral("Fatura satırlarına henüz ürün eklemediniz!\r\nLütfen en az bir satır ürün "
                                          "ekleyin."),
                           EntryBox::None};
    }
    if (number.isEmpty()) return LineRefusal{QStringLiteral("Fatura No giriniz!"), EntryBox::Number};
    if (!readInvoiceNumber(number))
        return LineRefusal{invoicetext::numberNotWhole, EntryBox::Number};
    return std::nullopt;
}

// Day and month are zero-padded: 5 March 2012 gives "05.03.2012".
QString handoverDate(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

}  // namespace belgeon
