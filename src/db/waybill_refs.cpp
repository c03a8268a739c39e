/*
 * Stores a list of waybill references as compact JSON text, one array per waybill, and reads that
 * text back, skipping malformed entries and duplicates. Two waybills count as the same when their
 * series and number match under turkishEquals; takenFor plays no part. Both addWaybillRef and the
 * reader go through that test, so a list built by them holds each waybill once. Two database
 * helpers build on this: one finds the invoice that billed an outgoing waybill, and the other
 * strips a waybill from every draft line in temp.
 */
#include "db/waybill_refs.h"

#include "db/schema.h"
#include "platform/database/turkish_text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace belgeon {

// An empty list gives a null QString. Series "A", number "12" and takenFor "K1" give
// [["A","12","K1"]].
QString waybillRefsText(const QList<WaybillRef>& refs) {
    if (refs.isEmpty()) return QString();
    QJsonArray all;
    for (const WaybillRef& r : refs) {
        QJsonArray one{r.series, r.number};
        // takenFor is left out when it is empty, so the reader sees a two-element array and gives
        // it back as "".
        if (!r.takenFor.isEmpty()) one.append(r.takenFor);
        all.append(one);
    }
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

QVariant storedWaybillRefs(const QList<WaybillRef>& refs) {
    // A Null stores the column as NULL instead of ""; holdsNoWaybillList still treats both as no
    // list.
    return refs.isEmpty() ? QVariant() : QVariant(waybillRefsText(refs));
}

bool holdsNoWaybillList(const QVariant& stored) { return stored.isNull() || stored.toString().isEmpty(); }

QList<WaybillRef> readWaybillRefs(const QVariant& stored) {
    QList<WaybillRef> out;
    // Text that is not a JSON array parses to a document whose array() is empty, so "" and foreign
    // text also give no waybills.
    if (stored.isNull()) return out;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    for (const QJsonValue& v : doc.array()) {
        const QJsonArray one = v.toArray();
        // A non-array entry converts to an empty array and is dropped here along with any other
        // wrong size.
        if (one.size() < 2 || one.size() > 3) continue;
        // Every part must be a string, so ["A", 12] is skipped instead of being read with an empty
        // number.
        if (!std::all_of(one.begin(), one.end(), [](const QJsonValue& part) { return part.isString(); })) continue;
        // Going through addWaybillRef keeps the first of any duplicates in the text.
        addWaybillRef(out, {one[0].toString(), one[1].toString(), one.size() > 2 ? one[2].toString() : QString()});
    }
    return out;
}

bool holdsWaybill(const QList<WaybillRef>& refs, const WaybillRef& waybill) {
    for (const WaybillRef& r : refs) {
        // This compares more loosely than WaybillRef::operator==, which matches series and number
        // exactly.
        if (turkishEquals(r.series, waybill.series) && turkishEquals(r.number, waybill.number)) return true;
    }
    return false;
}

void addWaybillRef(QList<WaybillRef>& refs, const WaybillRef& ref) {
    if (!holdsWaybill(refs, ref)) refs << ref;
}

QList<WaybillRef> withoutTakenFor(QList<WaybillRef> refs) {
    for (WaybillRef& r : refs) r.takenFor.clear();
    return refs;
}

// turkishEquality appends its parameter to p, so series and then number fill the placeholders in
// the order %1, %2.
std::optional<BillingInvoice> invoiceThatBilled(Database& db, const WaybillRef& waybill) {
    QVariantList p;
    const QString ofSeries = turkishEquality(QStringLiteral("Serino"), waybill.series, p);
    const QString ofNumber = turkishEquality(QStringLiteral("irsaliye_no"), waybill.number, p);
    // Only outgoing ('C', any case) rows that carry a billing number count; when several match,
    // the one with the lowest ID wins.
    const RecordSet rs = db.query(QStringLiteral("SELECT faturalayan_serino, faturalayan_no FROM irsaliyeler WHERE %1 "
                                                 "AND %2 AND giris_cikis = 'C' COLLATE NOCASE AND "
                                                 "faturalayan_no IS NOT NULL ORDER BY ID LIMIT 1")
                                      .arg(ofSeries, ofNumber),
                                  p);
    if (rs.isEmpty()) return std::nullopt;
    return BillingInvoice{rs.text(0, QStringLiteral("faturalayan_serino")),
                          rs.value(0, QStringLiteral("faturalayan_no")).toLongLong()};
}

void forgetWaybillInDrafts(Database& db, const WaybillRef& waybill) {
    // COALESCE skips lines whose field is NULL or "" in the query itself.
    const RecordSet rs = db.query(
        QStringLiteral("SELECT ID, irsaliyeleri FROM temp WHERE COALESCE(irsaliyeleri, '') <> ''"));
    for (int r = 0; r < rs.rowCount(); ++r) {
        QList<WaybillRef> refs = readWaybillRefs(rs.value(r, QStringLiteral("irsaliyeleri")));
        // Lines without the waybill are not rewritten at all.
        if (!holdsWaybill(refs, waybill)) continue;
        // Wrapping each entry as a one-element list reuses the same comparison, so every match is
        // removed.
        refs.removeIf([&](const WaybillRef& w) { return holdsWaybill({w}, waybill); });
        // When the last waybill goes, storedWaybillRefs writes NULL rather than "".
        db.update(tables::temp, {{QStringLiteral("irsaliyeleri"), storedWaybillRefs(refs)}}, QStringLiteral("ID = ?"),
                  {rs.value(r, QStringLiteral("ID"))});
    }
}

}  // namespace belgeon
