/*
 * Turns the strip's boxes and the screen's context into one draft line or a refusal, then writes
 * it. addWaybillLine runs the plan twice: once with default limits, then with the work table's
 * column sizes, so the refusals that need no database come first. The quantity is read as typed,
 * then re-written by the decimal setting before its length is checked and stored.
 */
#include "waybill/waybill_line_entry.h"

namespace belgeon {

namespace {

const QString kNumberMissing = QStringLiteral("İrsaliye No giriniz!");
const QString kTitleMissing = QStringLiteral("Müşteri adı giriniz!");

}  // namespace

BoxReading waybillQuantityBox(const QString& typed, const NumberFormat& fmt) {
    return readNumberBox(typed, {QStringLiteral("Miktar")}, fmt);
}

QString waybillQuantity(const Decimal& quantity, bool decimalQuantities, int decimals, const NumberFormat& fmt) {
    return decimalQuantities ? formatAmount(quantity, decimals, fmt) : numberText(quantity, fmt);
}

WaybillLinePlan planWaybillLine(const WaybillLineBoxes& boxes, const WaybillLineContext& context,
                                const TextLimits& limits) {
    WaybillLinePlan plan;
    // These first two messages are the same constants the grid warning uses, so the strip and the
    // grid refuse a missing number or title alike.
    if (context.number.isEmpty()) {
        plan.refusal = kNumberMissing;
        return plan;
    }
    if (context.customerTitle.isEmpty()) {
        plan.refusal = kTitleMissing;
        return plan;
    }
    if (boxes.quantity.isEmpty()) {
        plan.refusal = QStringLiteral("Miktarı giriniz!");
        return plan;
    }
    const BoxReading typed = waybillQuantityBox(boxes.quantity, context.format);
    if (!typed.number) {
        plan.refusal = typed.refusal;
        return plan;
    }
    int decimals = 0;
    if (context.decimalQuantities) {
        // The decimals setting is read only with decimal quantities on; a setting that is not a
        // whole number refuses the line, quoting the setting as typed.
        const auto places = wholeSetting(readAmount(context.amountDecimals, context.format));
        if (!places) {
            plan.refusal = QStringLiteral("Ondalık Bas. Sayısı bir tam sayı olmalıdır: \"%1\"").arg(context.amountDecimals);
            return plan;
        }
        decimals = *places;
    }
    // The length check measures this formatted text, not the typed one: under a decimal comma with
    // 2 places, a typed "1234,5" is stored as "1.234,50", two characters longer.
    const QString quantity = waybillQuantity(typed.number->value, context.decimalQuantities, decimals, context.format);
    // The first text longer than its column gives the refusal, named by its box, in the order
    // listed; the field names are the work table's columns.
    plan.refusal = firstTooLong(limits, {{QStringLiteral("İrsaliye Seri No"), QStringLiteral("Serino"), context.series},
                                         {QStringLiteral("İrsaliye No"), QStringLiteral("irsaliye_no"), context.number},
                                         {QStringLiteral("Ürün Kodu"), QStringLiteral("urunkodu"), boxes.productCode},
                                         {QStringLiteral("Ürün Adı"), QStringLiteral("aciklama"), boxes.productName},
                                         {QStringLiteral("Miktar"), QStringLiteral("miktar"), quantity},
                                         {QStringLiteral("Birimi"), QStringLiteral("birimi"), boxes.unit}});
    if (plan.refusal) return plan;
    WaybillDraftLineRecord& line = plan.line;
    line.Serino = context.series;
    line.irsaliye_no = context.number;
    line.urunkodu = boxes.productCode;
    line.miktar = quantity;
    line.birimi = boxes.unit;
    line.aciklama = boxes.productName;
    return plan;
}

WaybillLineAdded addWaybillLine(const WaybillLineStore& store, const WaybillLineBoxes& boxes,
                                const WaybillLineContext& context) {
    WaybillLineAdded out;
    try {
        // The checks that need no database come first, so that a missing
        // number is said before an unreachable database.
        WaybillLinePlan plan = planWaybillLine(boxes, context, TextLimits());
        // The second plan runs only when the first passed, and it replaces the first whole;
        // reading the limits opens the database and may throw.
        if (!plan.refusal) plan = planWaybillLine(boxes, context, store.limits());
        if (plan.refusal) {
            out.refusal = plan.refusal;
            return out;
        }
        // Reached only without a refusal, so a refused add keeps the id at 0.
        out.id = store.add(plan.line);
    } catch (const DbError& e) {
        out.refusal = QStringLiteral("Satır eklenemedi: %1").arg(e.description());
    }
    return out;
}

std::optional<QString> waybillGridRowWarning(const QString& number, bool storedWaybillLoaded,
                                             const QString& customerTitle) {
    // The number is always checked, but the title only when no stored waybill is loaded.
    if (number.isEmpty()) return kNumberMissing;
    if (!storedWaybillLoaded && customerTitle.isEmpty()) return kTitleMissing;
    return std::nullopt;
}

}  // namespace belgeon
