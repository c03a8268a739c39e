#include "invoice/waybill_marks.h"

#include "db/schema.h"
#include "platform/database/turkish_text.h"

namespace belgeon {

namespace {

// The customer's outgoing waybill rows. Appends the values to `params`.
QString outgoingOfCustomer(const QString& customerCode, QVariantList& params) {
    return turkishEquality(QStringLiteral("musterikodu"), customerCode, params) +
           QStringLiteral(" AND giris_cikis = 'C' COLLATE NOCASE");
}

void mark(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills, bool invoiced) {
    for (const WaybillPair& w : waybills) {
        QVariantList p;
        const QString ofSeries = turkishEquality(QStringLiteral("Serino"), w.series, p);
        const QString ofNumber = turkishEquality(QStringLiteral("irsaliye_no"), w.number, p);
        const QString where = QStringList{ofSeries, ofNumber, outgoingOfCustomer(customerCode, p)}.join(" AND ");
        db.update(tables::irsaliyeler, {{QStringLiteral("faturalandi"), invoiced}}, where, p);
    }
}

}  // namespace

void faturalandi_yap(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills) {
    mark(db, customerCode, waybills, true);
}

void faturalandi_kaldir(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills) {
    mark(db, customerCode, waybills, false);
}

InvoiceStoreHooks waybillMarkHooks() {
    InvoiceStoreHooks hooks;
    hooks.afterSave = [](const WaybillMarkContext& c) { faturalandi_yap(c.db, c.customerCode, c.waybills); };
    hooks.afterRemove = [](const WaybillMarkContext& c) { faturalandi_kaldir(c.db, c.customerCode, c.waybills); };
    return hooks;
}

StoredWaybills storedWaybillPairs(Database& db, const QString& customerCode, const QString& waybillNumbers,
                                  const QString& defaultSeries) {
    StoredWaybills out;
    if (waybillNumbers.isEmpty()) return out;
    QStringList unclear;
    for (const QString& number : waybillNumbers.split(u',')) {
        QStringList series;
        QVariantList p;
        const QString ofNumber = turkishEquality(QStringLiteral("irsaliye_no"), number, p);
        const QString where = ofNumber + QStringLiteral(" AND COALESCE(faturalandi, 0) <> 0 AND ") +
                              outgoingOfCustomer(customerCode, p);
        Cursor c = db.cursor(
            QStringLiteral("SELECT DISTINCT Serino FROM irsaliyeler WHERE %1 ORDER BY Serino COLLATE TURKCE").arg(where), p);
        while (c.next()) {
            const QString s = c.text(0);
            if (series.isEmpty() || !turkishEquals(series.last(), s)) series << s;
        }
        if (series.size() > 1) {
            unclear << QStringLiteral("%1 (%2)").arg(number, series.join(QStringLiteral(", ")));
            continue;
        }
        out.pairs << WaybillPair{series.isEmpty() ? defaultSeries : series.first(), number};
    }
    if (!unclear.isEmpty()) {
        out.notice = QStringLiteral("Bu faturanın şu irsaliye numaraları müşterinin birden fazla serideki "
                                    "faturalanmış irsaliyelerinde var: %1.\nHangisinin bu faturaya ait olduğu "
                                    "bilinmediğinden, fatura kaydedilince ya da silinince bu irsaliyelerin "
                                    "faturalandı işareti değiştirilmeyecek.")
                         .arg(unclear.join(QStringLiteral(", ")));
    }
    return out;
}

}  // namespace belgeon
