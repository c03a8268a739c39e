#include "invoice/waybill_marks.h"

#include "db/schema.h"
#include "platform/database/turkish_text.h"

#include <algorithm>

namespace belgeon {

namespace {

// The customer's outgoing waybill rows. Appends the values to `params`.
QString outgoingOfCustomer(const QString& customerCode, QVariantList& params) {
    return turkishEquality(QStringLiteral("musterikodu"), customerCode, params) +
           QStringLiteral(" AND giris_cikis = 'C' COLLATE NOCASE");
}

// The outgoing rows of one waybill, whoever its customer. Appends the values to `params`.
QString outgoingOfWaybill(const WaybillPair& w, QVariantList& params) {
    const QString ofSeries = turkishEquality(QStringLiteral("Serino"), w.series, params);
    const QString ofNumber = turkishEquality(QStringLiteral("irsaliye_no"), w.number, params);
    return ofSeries + QStringLiteral(" AND ") + ofNumber + QStringLiteral(" AND giris_cikis = 'C' COLLATE NOCASE");
}

void mark(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills, bool invoiced) {
    for (const WaybillPair& w : waybills) {
        QVariantList p;
        const QString ofWaybill = outgoingOfWaybill(w, p);
        const QString where = ofWaybill + QStringLiteral(" AND ") +
                              turkishEquality(QStringLiteral("musterikodu"), customerCode, p);
        db.update(tables::irsaliyeler, {{QStringLiteral("faturalandi"), invoiced}}, where, p);
    }
}

QStringList numbersOf(const QString& waybillNumbers) {
    return waybillNumbers.isEmpty() ? QStringList() : waybillNumbers.split(u',');
}

// Whether another stored invoice of the customer than `key` carries the number.
bool carriedElsewhere(Database& db, const InvoiceKey& key, const QString& customerCode, const QString& number) {
    QVariantList p;
    const QString ofCustomer = turkishEquality(QStringLiteral("musterikodu"), customerCode, p);
    Cursor c = db.cursor(QStringLiteral("SELECT DISTINCT Serino, FATURANO, irsaliye_no FROM FATURALAR "
                                        "WHERE %1 AND COALESCE(irsaliye_no, '') <> ''")
                             .arg(ofCustomer),
                         p);
    while (c.next()) {
        if (c.value(1).toLongLong() == key.number && turkishEquals(c.text(0), key.series)) continue;
        for (const QString& n : numbersOf(c.text(2))) {
            if (turkishEquals(n, number)) return true;
        }
    }
    return false;
}

// Clears the marks of the waybills that the invoice `key` held, as it was
// stored for `customerCode` with `waybillNumbers`, and no longer holds.
void release(const WaybillMarkContext& c, const QList<WaybillPair>& stillHeld) {
    if (c.previousWaybillNumbers.isEmpty()) return;
    QList<WaybillPair> released;
    for (const WaybillPair& w : storedWaybillPairs(c.db, c.previousCustomerCode, c.previousWaybillNumbers).pairs) {
        if (stillHeld.contains(w)) continue;
        if (!carriedElsewhere(c.db, c.key, c.previousCustomerCode, w.number)) released << w;
    }
    faturalandi_kaldir(c.db, c.previousCustomerCode, released);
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
    hooks.afterSave = [](const WaybillMarkContext& c) {
        release(c, c.waybills);
        faturalandi_yap(c.db, c.customerCode, c.waybills);
    };
    hooks.afterRemove = [](const WaybillMarkContext& c) { release(c, {}); };
    return hooks;
}

StoredWaybills storedWaybillPairs(Database& db, const QString& customerCode, const QString& waybillNumbers) {
    StoredWaybills out;
    QStringList unclear;
    for (const QString& number : numbersOf(waybillNumbers)) {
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
        if (!series.isEmpty()) out.pairs << WaybillPair{series.first(), number};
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

HeldWaybills heldWaybills(const QList<WaybillPair>& pairs, const QString& waybillNumbers,
                          const QSet<qint64>& savedLines) {
    HeldWaybills out;
    QStringList numbers = numbersOf(waybillNumbers);
    for (const WaybillPair& w : pairs) {
        const bool linesLeft =
            w.draftLines.isEmpty() ||
            std::any_of(w.draftLines.begin(), w.draftLines.end(), [&](qint64 id) { return savedLines.contains(id); });
        if (!numbers.contains(w.number)) continue;
        if (linesLeft) out.pairs << WaybillPair{w.series, w.number};
        else numbers.removeAt(numbers.indexOf(w.number));
    }
    out.waybillNumbers = numbers.join(u',');
    return out;
}

QString waybillOfAnotherCustomer(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills) {
    for (const WaybillPair& w : waybills) {
        QVariantList p;
        const QString where = outgoingOfWaybill(w, p);
        const RecordSet customers =
            db.query(QStringLiteral("SELECT DISTINCT musterikodu FROM irsaliyeler WHERE %1").arg(where), p);
        bool ours = false;
        for (int r = 0; r < customers.rowCount(); ++r) ours = ours || turkishEquals(customers.text(r, "musterikodu"), customerCode);
        if (customers.isEmpty() || ours) continue;
        return QStringLiteral("Faturadaki %1 seri %2 numaralı irsaliye %3 kodlu müşterinin.\nİrsaliyesi alınmış bir "
                              "faturanın müşterisi değiştirilemez.")
            .arg(w.series, w.number, customers.text(0, "musterikodu"));
    }
    return {};
}

}  // namespace belgeon
