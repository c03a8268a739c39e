#include "invoice/wizard.h"

#include "catalog/catalog_stores.h"
#include "invoice/invoice_store.h"
#include "invoice/number_readings.h"

namespace belgeon {

namespace {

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
    return QString::number(highest ? *highest + 1 : 1);
}

WizardLinePlan planWizardLine(const WizardLineBoxes& boxes, const WizardLineContext& context,
                              const InvoiceSettings& settings) {
    WizardLinePlan plan;
    auto refuse = [&](const char* message, EntryBox focus) {
        plan.refusal = LineRefusal{QString::fromUtf8(message), focus};
        return plan;
    };
    plan.refusal = lineCheck(context.number, context.customerTitle, boxes.quantity);
    if (plan.refusal) return plan;
    const auto number = readInvoiceNumber(context.number);
    const auto rate = commaReading(boxes.vatRate);
    if (!rate) return refuse("K.D.V oranını sayı olarak giriniz!", EntryBox::VatRate);

    const NumberFormat& fmt = settings.format;
    const Decimal quantity = amountReading(boxes.quantity, fmt);
    Decimal price = amountReading(boxes.price, fmt);
    if (context.vatInclusive) {
        const auto divisor = vatDivisor(boxes.vatRate);
        if (!divisor) return refuse("KDV oranı geçerli değil!", EntryBox::VatRate);
        price = (price / *divisor).roundedHalfEven(2);
    }
    const auto decimals = settings.displayDecimals();
    auto withDecimals = [&](const Decimal& v) { return decimals ? formatAmount(v, *decimals, fmt) : numberText(v, fmt); };

    InvoiceDraftLineRecord& l = plan.line;
    l.faturano = *number;
    l.Serino = context.series;
    l.urunkodu = boxes.code;
    l.aciklama = boxes.name;
    l.Ozelkod = QStringLiteral("");
    l.miktar = settings.decimalQuantities ? withDecimals(quantity) : numberText(quantity, fmt);
    l.birimi = boxes.unit;
    l.iskonto = QStringLiteral("0");
    l.br_fiyat = withDecimals(price);
    l.VERGI_ORANI = boxes.vatRate;
    l.kdv_tutari = numberText(price * *rate / Decimal(100), fmt);
    l.tutar = formatAmount(quantity * price, 2, fmt);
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
        out.refusal = LineRefusal{QStringLiteral("Satır eklenemedi: %1").arg(e.description()), EntryBox::None};
    }
    return out;
}

std::optional<LineRefusal> finishRefusal(const InvoiceDraftStore& store, const DraftScope& linesShown,
                                         const QString& number) {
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

QString handoverDate(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

}  // namespace belgeon
