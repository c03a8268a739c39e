#include "invoice/waybill_marks.h"

#include "db/schema.h"
#include "platform/database/turkish_text.h"

#include <QHash>

namespace belgeon {

namespace {

const QString kOutgoing = QStringLiteral("giris_cikis = 'C' COLLATE NOCASE");

// The customer's outgoing waybill rows. Appends the values to `params`.
QString outgoingOfCustomer(const QString& customerCode, QVariantList& params) {
    return turkishEquality(QStringLiteral("musterikodu"), customerCode, params) + QStringLiteral(" AND ") + kOutgoing;
}

// The outgoing rows of one waybill, whoever its customer. Appends the values to `params`.
QString outgoingOfWaybill(const WaybillPair& w, QVariantList& params) {
    const QString ofSeries = turkishEquality(QStringLiteral("Serino"), w.series, params);
    const QString ofNumber = turkishEquality(QStringLiteral("irsaliye_no"), w.number, params);
    return ofSeries + QStringLiteral(" AND ") + ofNumber + QStringLiteral(" AND ") + kOutgoing;
}

// The waybill rows whose record names the invoice. Appends the values to `params`.
QString billedBy(const InvoiceKey& key, QVariantList& params) {
    params << key.number;
    return QStringLiteral("faturalayan_no = ? AND ") + turkishEquality(QStringLiteral("faturalayan_serino"), key.series, params);
}

// Marked before the invoice that billed it was recorded.
const QString kMarkedWithoutRecord = QStringLiteral("COALESCE(faturalandi, 0) <> 0 AND faturalayan_no IS NULL");

const NamedValues kFree = {{QStringLiteral("faturalandi"), false},
                           {QStringLiteral("faturalayan_serino"), QVariant()},
                           {QStringLiteral("faturalayan_no"), QVariant()}};

// The numbers of a waybill number text as a user may have typed them ("5, 6").
QStringList numbersOf(const QString& waybillNumbers) {
    QStringList out;
    for (const QString& piece : waybillNumbers.split(u',')) {
        if (!piece.trimmed().isEmpty()) out << piece.trimmed();
    }
    return out;
}

// Of marks made before the record was kept: for each number, the series of
// the customer's one marked waybill of that number without a record.
StoredWaybills pairsByNumbers(Database& db, const QString& customerCode, const QString& waybillNumbers) {
    StoredWaybills out;
    QStringList unclear;
    for (const QString& number : numbersOf(waybillNumbers)) {
        QStringList series;
        QVariantList p;
        const QString ofNumber = turkishEquality(QStringLiteral("irsaliye_no"), number, p);
        const QString where = ofNumber + QStringLiteral(" AND ") + kMarkedWithoutRecord + QStringLiteral(" AND ") +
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
        if (!series.isEmpty()) addWaybillRef(out.pairs, {series.first(), number});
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

// Whether another stored invoice of the customer than `key`, saved before its
// lines kept their waybills, carries the number.
bool carriedElsewhere(Database& db, const InvoiceKey& key, const QString& customerCode, const QString& number) {
    QVariantList p;
    const QString ofCustomer = turkishEquality(QStringLiteral("musterikodu"), customerCode, p);
    Cursor c = db.cursor(QStringLiteral("SELECT DISTINCT Serino, FATURANO, irsaliye_no FROM FATURALAR "
                                        "WHERE %1 AND COALESCE(irsaliye_no, '') <> '' AND irsaliyeleri IS NULL")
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

// Frees the marks without a record that the invoice held by its waybill
// numbers, as it was stored before its lines kept their waybills, but `held`.
void releaseByNumbers(const WaybillMarkContext& c, const QList<WaybillPair>& held) {
    if (!c.previousHeldByNumbers || c.previousWaybillNumbers.isEmpty()) return;
    for (const WaybillPair& w : pairsByNumbers(c.db, c.previousCustomerCode, c.previousWaybillNumbers).pairs) {
        if (holdsWaybill(held, w) || carriedElsewhere(c.db, c.key, c.previousCustomerCode, w.number)) continue;
        QVariantList p;
        const QString ofWaybill = outgoingOfWaybill(w, p);
        const QString ofCustomer = turkishEquality(QStringLiteral("musterikodu"), c.previousCustomerCode, p);
        c.db.update(tables::irsaliyeler, kFree,
                    ofWaybill + QStringLiteral(" AND ") + kMarkedWithoutRecord + QStringLiteral(" AND ") + ofCustomer, p);
    }
}

}  // namespace

void faturalandi_yap(Database& db, const InvoiceKey& by, const QString& customerCode,
                     const QList<WaybillPair>& waybills) {
    for (const WaybillPair& w : waybills) {
        QVariantList p;
        const QString ofWaybill = outgoingOfWaybill(w, p);
        const QString ofCustomer = turkishEquality(QStringLiteral("musterikodu"), customerCode, p);
        QVariantList mine;
        const QString ours = billedBy(by, mine);
        p << mine;
        db.update(tables::irsaliyeler,
                  {{QStringLiteral("faturalandi"), true},
                   {QStringLiteral("faturalayan_serino"), by.series},
                   {QStringLiteral("faturalayan_no"), by.number}},
                  QStringLiteral("%1 AND %2 AND (faturalayan_no IS NULL OR (%3))").arg(ofWaybill, ofCustomer, ours), p);
    }
}

void faturalandi_kaldir(Database& db, const InvoiceKey& by, const QList<WaybillPair>& kept) {
    for (const WaybillPair& w : waybillsBilledBy(db, by)) {
        if (holdsWaybill(kept, w)) continue;
        QVariantList p;
        const QString ours = billedBy(by, p);
        const QString ofSeries = turkishEquality(QStringLiteral("Serino"), w.series, p);
        const QString ofNumber = turkishEquality(QStringLiteral("irsaliye_no"), w.number, p);
        db.update(tables::irsaliyeler, kFree,
                  ours + QStringLiteral(" AND ") + ofSeries + QStringLiteral(" AND ") + ofNumber, p);
    }
}

QList<WaybillPair> waybillsBilledBy(Database& db, const InvoiceKey& key) {
    QVariantList p;
    Cursor c = db.cursor(QStringLiteral("SELECT Serino, irsaliye_no FROM irsaliyeler WHERE %1 ORDER BY ID").arg(billedBy(key, p)),
                         p);
    QList<WaybillPair> out;
    while (c.next()) addWaybillRef(out, {c.text(0), c.text(1)});
    return out;
}

InvoiceStoreHooks waybillMarkHooks() {
    InvoiceStoreHooks hooks;
    hooks.afterSave = [](const WaybillMarkContext& c) {
        faturalandi_kaldir(c.db, c.key, c.waybills);
        releaseByNumbers(c, c.waybills);
        faturalandi_yap(c.db, c.key, c.customerCode, c.waybills);
    };
    hooks.afterRemove = [](const WaybillMarkContext& c) {
        faturalandi_kaldir(c.db, c.key);
        releaseByNumbers(c, {});
    };
    return hooks;
}

StoredWaybills storedWaybills(Database& db, const InvoiceKey& key, const QString& customerCode,
                              const QString& waybillNumbers, const RecordSet& rows) {
    StoredWaybills out;
    const QList<WaybillPair> billed = waybillsBilledBy(db, key);
    const int column = rows.columnIndex(QStringLiteral("irsaliyeleri"));
    bool byNumbers = true;
    for (int r = 0; byNumbers && column >= 0 && r < rows.rowCount(); ++r) byNumbers = rows.value(r, column).isNull();
    QList<WaybillPair> whole;
    if (byNumbers) {
        whole = billed;
        StoredWaybills old = pairsByNumbers(db, customerCode, waybillNumbers);
        for (const WaybillPair& w : old.pairs) addWaybillRef(whole, w);
        out.notice = std::move(old.notice);
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        QList<WaybillPair> line;
        if (byNumbers) {
            line = whole;
        } else {
            for (const WaybillPair& w : readWaybillRefs(rows.value(r, column))) {
                if (holdsWaybill(billed, w)) line << w;
            }
        }
        out.lines << line;
    }
    out.pairs = waybillsOfLines(out.lines);
    return out;
}

QList<WaybillPair> waybillsOfLines(const QList<QList<WaybillPair>>& lines) {
    QList<WaybillPair> out;
    for (const QList<WaybillPair>& line : lines) {
        for (const WaybillPair& w : line) addWaybillRef(out, w);
    }
    return out;
}

QString keptWaybillNumbers(const QString& waybillNumbers, const QList<WaybillPair>& before,
                           const QList<WaybillPair>& held) {
    if (waybillNumbers.isEmpty()) return waybillNumbers;
    QStringList pieces = waybillNumbers.split(u',');
    bool changed = false;
    for (const WaybillPair& w : before) {
        if (holdsWaybill(held, w)) continue;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (pieces[i].trimmed() == w.number) {
                pieces.removeAt(i);
                changed = true;
                break;
            }
        }
    }
    return changed ? pieces.join(u',') : waybillNumbers;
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

int fillWaybillBillers(Database& db) {
    struct Holder {
        InvoiceKey key;
        QString customer;
    };
    // The stored sales invoices saved before their lines kept their waybills, by each number they carry.
    QHash<QString, QList<Holder>> byNumber;
    {
        Cursor c = db.cursor(QStringLiteral(
            "SELECT DISTINCT Serino, FATURANO, musterikodu, irsaliye_no FROM FATURALAR WHERE alis_satis = 'S' "
            "AND COALESCE(irsaliye_no, '') <> '' AND irsaliyeleri IS NULL AND FATURANO IS NOT NULL"));
        while (c.next()) {
            const Holder h{{c.text(0), c.value(1).toLongLong()}, c.text(2)};
            for (const QString& n : numbersOf(c.text(3))) {
                QList<Holder>& holders = byNumber[turkishKey(n)];
                const bool known = std::any_of(holders.begin(), holders.end(), [&](const Holder& o) {
                    return o.key.number == h.key.number && turkishEquals(o.key.series, h.key.series);
                });
                if (!known) holders << h;
            }
        }
    }
    struct Marked {
        WaybillPair waybill;
        QString customer;
        QVariant customerValue;  // as stored, Null included
    };
    QList<Marked> marked;
    {
        Cursor c = db.cursor(QStringLiteral("SELECT DISTINCT Serino, irsaliye_no, musterikodu FROM irsaliyeler WHERE %1 AND %2")
                                 .arg(kMarkedWithoutRecord, kOutgoing));
        while (c.next()) marked << Marked{{c.text(0), c.text(1)}, c.text(2), c.value(2)};
    }
    int filled = 0;
    for (const Marked& m : marked) {
        const QList<Holder> holders = byNumber.value(turkishKey(m.waybill.number.trimmed()));
        QList<Holder> ofCustomer;
        for (const Holder& h : holders) {
            if (turkishEquals(h.customer, m.customer)) ofCustomer << h;
        }
        const QList<Holder>& candidates = ofCustomer.isEmpty() ? holders : ofCustomer;
        if (candidates.size() != 1) continue;
        const InvoiceKey& by = candidates.first().key;
        QVariantList p;
        QString where = outgoingOfWaybill(m.waybill, p) + QStringLiteral(" AND ") + kMarkedWithoutRecord;
        p << m.customerValue;
        where += QStringLiteral(" AND musterikodu IS ?");
        db.update(tables::irsaliyeler,
                  {{QStringLiteral("faturalayan_serino"), by.series}, {QStringLiteral("faturalayan_no"), by.number}},
                  where, p);
        ++filled;
    }
    return filled;
}

}  // namespace belgeon
