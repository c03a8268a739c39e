#include "invoice/waybill_marks.h"

#include "db/schema.h"
#include "platform/database/turkish_text.h"

#include <QHash>
#include <QVariant>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace belgeon {

namespace {

const QString kOutgoing = QStringLiteral("giris_cikis = 'C' COLLATE NOCASE");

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

// The tail a number text that does not fit its field ends with.
const QString kMoreTaken = QStringLiteral(" ve %1 irsaliye daha");

const QRegularExpression& tailPattern() {
    static const QRegularExpression tail(QStringLiteral("\\s*ve (\\d+) irsaliye daha\\s*$"));
    return tail;
}

// A number text without the tail that says how many more were taken in.
QString withoutTail(const QString& waybillNumbers) {
    QString out = waybillNumbers;
    out.remove(tailPattern());
    return out;
}

// How many more waybills than it shows a number text says were taken in.
int moreTaken(const QString& waybillNumbers) {
    const QRegularExpressionMatch m = tailPattern().match(waybillNumbers);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The numbers of a waybill number text as a user may have typed them ("5, 6").
QStringList numbersOf(const QString& waybillNumbers) {
    QStringList out;
    for (const QString& piece : withoutTail(waybillNumbers).split(u',')) {
        if (!piece.trimmed().isEmpty()) out << piece.trimmed();
    }
    return out;
}

// Each number once, in the order first given, compared as the stored keys are.
QStringList eachOnce(const QStringList& numbers) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& n : numbers) {
        if (!seen.contains(turkishKey(n))) out << n;
        seen.insert(turkishKey(n));
    }
    return out;
}

// What the stored number text takes.
int numbersRoom() { return textFieldSize(tables::FATURALAR, QStringLiteral("irsaliye_no")); }

bool fits(const QString& text) { return numbersRoom() <= 0 || text.size() <= numbersRoom(); }

// The numbers joined as the box shows them, whole numbers only, as many as
// fit the stored field; the tail says how many more there are (`more` of them
// beyond `numbers`).
QString fitted(const QStringList& numbers, int more = 0) {
    const QString all = numbers.join(u',');
    if (more == 0 && fits(all)) return all;
    for (qsizetype kept = more == 0 ? numbers.size() - 1 : numbers.size(); kept >= 0; --kept) {
        const QString text = numbers.mid(0, kept).join(u',') + kMoreTaken.arg(numbers.size() - kept + more);
        if (fits(text)) return text;
    }
    return {};
}

// Marks made before the record was kept (an old mark: marked, no record of
// the invoice that billed it). Only invoices saved before their lines kept
// their waybills (none of whose lines holds a list) hold waybills by their
// number text. An old mark of customer c and number n may be held by those
// such stored sales invoices that carry n: the ones of c when any of c does,
// else the ones of other customers that do (an invoice of another customer
// held it by its number only where c had none). Its holder is its only such
// invoice: the load holds it there and the repair's fill records it there.
// A save records an old mark only for the invoice that was its holder before
// that save; a save or a delete of one of the invoices that may hold it frees
// it once none of them holds it by number after the change (no other invoice
// takes its place: one of another customer never held it).

// A stored sales invoice that holds its waybills by the numbers of its number text.
struct NumberHolder {
    InvoiceKey key;
    QString customer;
};
using HoldersByNumber = QHash<QString, QList<NumberHolder>>;

bool sameInvoice(const InvoiceKey& a, const InvoiceKey& b) {
    return a.number == b.number && turkishEquals(a.series, b.series);
}

void addHolder(HoldersByNumber& holders, const NumberHolder& holder, const QString& numbers) {
    for (const QString& n : eachOnce(numbersOf(numbers))) holders[turkishKey(n)] << holder;
}

// Every stored sales invoice none of whose lines holds a list, by each number
// its number text carries; `except` left out.
HoldersByNumber holdersByNumber(Database& db, const std::optional<InvoiceKey>& except = std::nullopt) {
    struct Invoice {
        NumberHolder holder;
        QString numbers;
        bool listed = false;
    };
    QList<Invoice> invoices;
    QHash<QString, qsizetype> at;
    Cursor c = db.cursor(QStringLiteral(
        "SELECT Serino, FATURANO, musterikodu, irsaliye_no, irsaliyeleri FROM FATURALAR WHERE alis_satis = 'S' "
        "AND COALESCE(irsaliye_no, '') <> '' AND FATURANO IS NOT NULL ORDER BY ID"));
    while (c.next()) {
        const QString id = turkishKey(c.text(0)) + u'\x1f' + QString::number(c.value(1).toLongLong());
        auto found = at.constFind(id);
        if (found == at.cend()) {
            found = at.insert(id, invoices.size());
            invoices << Invoice{{{c.text(0), c.value(1).toLongLong()}, c.text(2)}, c.text(3)};
        }
        if (!holdsNoWaybillList(c.value(4))) invoices[*found].listed = true;
    }
    HoldersByNumber out;
    for (const Invoice& i : invoices) {
        if (i.listed || (except && sameInvoice(i.holder.key, *except))) continue;
        addHolder(out, i.holder, i.numbers);
    }
    return out;
}

// The invoices that may hold an old mark of the number and customer: those
// of its customer that carry its number, when any does, else all that carry it.
QList<NumberHolder> candidatesFor(const HoldersByNumber& holders, const QString& number, const QString& customer) {
    const QList<NumberHolder> all = holders.value(turkishKey(number.trimmed()));
    QList<NumberHolder> ofCustomer;
    for (const NumberHolder& h : all) {
        if (turkishEquals(h.customer, customer)) ofCustomer << h;
    }
    return ofCustomer.isEmpty() ? all : ofCustomer;
}

bool soleHolder(const QList<NumberHolder>& candidates, const InvoiceKey& key) {
    return candidates.size() == 1 && sameInvoice(candidates.first().key, key);
}

// The marked outgoing waybills without a record of one number, whatever
// their customer: series, number and customer as stored.
RecordSet markedWithoutRecord(Database& db, const QString& number) {
    QVariantList p;
    const QString where = turkishEquality(QStringLiteral("irsaliye_no"), number, p) + QStringLiteral(" AND ") +
                          kMarkedWithoutRecord + QStringLiteral(" AND ") + kOutgoing;
    return db.query(QStringLiteral("SELECT DISTINCT Serino, irsaliye_no, musterikodu FROM irsaliyeler WHERE %1 "
                                   "ORDER BY Serino COLLATE TURKCE")
                        .arg(where),
                    p);
}

// An old mark: the waybill and its customer as stored (Null included).
struct OldMark {
    WaybillPair waybill;
    QVariant customer;
};

// The rows of one old mark. Appends the values to `params`.
QString rowsOf(const OldMark& m, QVariantList& params) {
    const QString ofWaybill = outgoingOfWaybill(m.waybill, params);
    params << m.customer;
    return ofWaybill + QStringLiteral(" AND ") + kMarkedWithoutRecord + QStringLiteral(" AND musterikodu IS ?");
}

// The old marks of the numbers of `waybillNumbers` whose holder among
// `holders` is the invoice; `several` gets each number it holds in more than
// one series, with those series.
QList<OldMark> oldMarksHeld(Database& db, const HoldersByNumber& holders, const InvoiceKey& key,
                            const QString& waybillNumbers, QStringList* several = nullptr) {
    QList<OldMark> out;
    for (const QString& number : eachOnce(numbersOf(waybillNumbers))) {
        const RecordSet marked = markedWithoutRecord(db, number);
        QStringList series;
        for (int r = 0; r < marked.rowCount(); ++r) {
            if (!soleHolder(candidatesFor(holders, number, marked.text(r, "musterikodu")), key)) continue;
            const WaybillPair w{marked.text(r, "Serino"), marked.text(r, "irsaliye_no")};
            out << OldMark{w, marked.value(r, "musterikodu")};
            if (series.isEmpty() || !turkishEquals(series.last(), w.series)) series << w.series;
        }
        if (several && series.size() > 1)
            *several << QStringLiteral("%1 (%2)").arg(number, series.join(QStringLiteral(", ")));
    }
    return out;
}

// Of marks made before the record was kept: the waybills the invoice holds by
// its waybill numbers, as the repair's fill gives them their record.
StoredWaybills pairsByNumbers(Database& db, const InvoiceKey& key, const QString& waybillNumbers) {
    StoredWaybills out;
    if (numbersOf(waybillNumbers).isEmpty()) return out;
    QStringList several;
    for (const OldMark& m : oldMarksHeld(db, holdersByNumber(db), key, waybillNumbers, &several))
        addWaybillRef(out.pairs, m.waybill);
    if (!several.isEmpty()) {
        out.notice = QStringLiteral("Bu faturanın şu irsaliye numaraları birden fazla serideki faturalanmış "
                                    "irsaliyelerde var: %1.\nBu numaraları taşıyan başka fatura olmadığından "
                                    "hepsi bu faturanın irsaliyeleri olarak alındı.")
                         .arg(several.join(QStringLiteral(", ")));
    }
    return out;
}

// The invoices that held waybills by number before this save or delete: as
// they stand now, the invoice as it was stored before. None are looked for
// where the invoice held none so (every invoice saved by this program).
HoldersByNumber holdersBefore(const WaybillMarkContext& c) {
    if (!c.previousHeldByNumbers) return {};
    HoldersByNumber before = holdersByNumber(c.db, c.key);
    addHolder(before, {c.key, c.previousCustomerCode}, c.previousWaybillNumbers);
    return before;
}

// The old marks the invoice held before this save or delete.
QList<OldMark> oldMarksHeldBefore(const WaybillMarkContext& c, const HoldersByNumber& before) {
    if (!c.previousHeldByNumbers) return {};
    return oldMarksHeld(c.db, before, c.key, c.previousWaybillNumbers);
}

// Frees each old mark of the invoice's former numbers that it may have held
// (one of its candidates before the change) and that none of those holds by
// number after it, but those of `recorded`.
void releaseByNumbers(const WaybillMarkContext& c, const HoldersByNumber& before, const QList<OldMark>& recorded) {
    if (!c.previousHeldByNumbers || c.previousWaybillNumbers.isEmpty()) return;
    const HoldersByNumber after = holdersByNumber(c.db);  // as the invoice now stands
    for (const QString& number : eachOnce(numbersOf(c.previousWaybillNumbers))) {
        const RecordSet marked = markedWithoutRecord(c.db, number);
        for (int r = 0; r < marked.rowCount(); ++r) {
            const OldMark m{{marked.text(r, "Serino"), marked.text(r, "irsaliye_no")}, marked.value(r, "musterikodu")};
            if (std::any_of(recorded.begin(), recorded.end(), [&](const OldMark& o) {
                    return holdsWaybill({o.waybill}, m.waybill) && o.customer == m.customer;
                }))
                continue;
            const QList<NumberHolder> those = candidatesFor(before, number, m.customer.toString());
            const bool mayHaveHeld = std::any_of(those.begin(), those.end(),
                                                 [&](const NumberHolder& h) { return sameInvoice(h.key, c.key); });
            if (!mayHaveHeld) continue;
            const QList<NumberHolder> now = after.value(turkishKey(number.trimmed()));
            const bool stillHeld = std::any_of(those.begin(), those.end(), [&](const NumberHolder& h) {
                return std::any_of(now.begin(), now.end(), [&](const NumberHolder& a) { return sameInvoice(a.key, h.key); });
            });
            if (stillHeld) continue;
            QVariantList q;
            c.db.update(tables::irsaliyeler, kFree, rowsOf(m, q), q);
        }
    }
}

// Records the invoice on the old marks it held before this save that its lines still hold.
void recordOldMarks(const WaybillMarkContext& c, const QList<OldMark>& heldBefore) {
    for (const OldMark& m : heldBefore) {
        QVariantList q;
        c.db.update(tables::irsaliyeler,
                    {{QStringLiteral("faturalayan_serino"), c.key.series}, {QStringLiteral("faturalayan_no"), c.key.number}},
                    rowsOf(m, q), q);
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
        // Its customer's waybill, open or billed by this invoice; an old mark
        // is recorded only where the invoice held it (recordOldMarks).
        db.update(tables::irsaliyeler,
                  {{QStringLiteral("faturalandi"), true},
                   {QStringLiteral("faturalayan_serino"), by.series},
                   {QStringLiteral("faturalayan_no"), by.number}},
                  QStringLiteral("%1 AND %2 AND (COALESCE(faturalandi, 0) = 0 OR (%3))").arg(ofWaybill, ofCustomer, ours),
                  p);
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
        const HoldersByNumber before = holdersBefore(c);
        const QList<OldMark> heldBefore = oldMarksHeldBefore(c, before);
        // What the invoice held before this save: the waybills whose record names it, and its old marks.
        QList<WaybillPair> heldAlready = waybillsBilledBy(c.db, c.key);
        for (const OldMark& m : heldBefore) addWaybillRef(heldAlready, m.waybill);
        faturalandi_kaldir(c.db, c.key, c.waybills);
        QList<OldMark> recorded;
        for (const OldMark& m : heldBefore) {
            if (holdsWaybill(c.waybills, m.waybill)) recorded << m;
        }
        releaseByNumbers(c, before, recorded);
        recordOldMarks(c, recorded);
        // A waybill it held stays as its record says; only one taken in since is
        // marked, so that an open waybill of the same series and number (another
        // customer's, or one made since) is never taken for it.
        QList<WaybillPair> takenIn;
        for (const WaybillPair& w : c.waybills) {
            if (!holdsWaybill(heldAlready, w)) takenIn << w;
        }
        faturalandi_yap(c.db, c.key, c.customerCode, takenIn);
    };
    hooks.afterRemove = [](const WaybillMarkContext& c) {
        const HoldersByNumber before = holdersBefore(c);
        faturalandi_kaldir(c.db, c.key);
        releaseByNumbers(c, before, {});
    };
    return hooks;
}

StoredWaybills storedWaybills(Database& db, const InvoiceKey& key, const QString& waybillNumbers,
                              const RecordSet& rows) {
    StoredWaybills out;
    const QList<WaybillPair> billed = waybillsBilledBy(db, key);
    const int column = rows.columnIndex(QStringLiteral("irsaliyeleri"));
    bool byNumbers = true;
    for (int r = 0; byNumbers && column >= 0 && r < rows.rowCount(); ++r)
        byNumbers = holdsNoWaybillList(rows.value(r, column));
    QList<WaybillPair> whole;
    if (byNumbers) {
        whole = billed;
        StoredWaybills old = pairsByNumbers(db, key, waybillNumbers);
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

QList<WaybillPair> waybillsHeldWhenStored(Database& db, const InvoiceKey& key, const QString& waybillNumbers,
                                          bool byNumbers) {
    QList<WaybillPair> out = waybillsBilledBy(db, key);
    if (byNumbers) {
        for (const WaybillPair& w : pairsByNumbers(db, key, waybillNumbers).pairs) addWaybillRef(out, w);
    }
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
    QStringList pieces = numbersOf(waybillNumbers);
    auto count = [](const QStringList& in, const QString& number) {
        return std::count_if(in.begin(), in.end(), [&](const QString& n) { return turkishEquals(n, number); });
    };
    QStringList heldNumbers;
    for (const WaybillPair& w : held) heldNumbers << w.number.trimmed();
    // A text that did not fit says what the invoice holds, in the order taken in.
    if (moreTaken(waybillNumbers) > 0) return fitted(heldNumbers);
    bool changed = false;
    // A number of a waybill no longer held goes, as many times as it stands
    // beyond the waybills of that number still held.
    for (const WaybillPair& w : before) {
        if (holdsWaybill(held, w)) continue;
        const QString number = w.number.trimmed();
        for (qsizetype i = pieces.size() - 1; i >= 0 && count(pieces, number) > count(heldNumbers, number); --i) {
            if (turkishEquals(pieces[i], number)) {
                pieces.removeAt(i);
                changed = true;
            }
        }
    }
    // Each waybill held has its number in the text.
    for (const QString& number : heldNumbers) {
        if (count(pieces, number) < count(heldNumbers, number)) {
            pieces << number;
            changed = true;
        }
    }
    return changed ? fitted(pieces) : waybillNumbers;
}

QString waybillNumbersWith(const QString& waybillNumbers, const QString& number) {
    if (const int more = moreTaken(waybillNumbers)) return fitted(numbersOf(waybillNumbers), more + 1);
    const QString appended = waybillNumbers.isEmpty() ? number : waybillNumbers + u',' + number;
    if (fits(appended)) return appended;
    return fitted(numbersOf(waybillNumbers) << number);
}

QString waybillOfAnotherCustomer(Database& db, const QString& customerCode, const QList<WaybillPair>& waybills,
                                 const QList<WaybillPair>& heldAlready) {
    for (const WaybillPair& w : waybills) {
        if (holdsWaybill(heldAlready, w)) continue;
        QVariantList p;
        const QString where = outgoingOfWaybill(w, p);
        const RecordSet customers =
            db.query(QStringLiteral("SELECT DISTINCT musterikodu FROM irsaliyeler WHERE %1").arg(where), p);
        bool ours = false;
        for (int r = 0; r < customers.rowCount(); ++r) ours = ours || turkishEquals(customers.text(r, "musterikodu"), customerCode);
        if (customers.isEmpty() || ours) continue;
        const QString now = customers.text(0, "musterikodu");
        // Taken in for the invoice's customer: the waybill moved to another one since.
        if (!w.takenFor.isEmpty() && turkishEquals(w.takenFor, customerCode)) {
            return QStringLiteral("Faturadaki %1 seri %2 numaralı irsaliye faturaya alındıktan sonra %3 kodlu "
                                  "müşteriye aktarılmış.\nBu irsaliyenin satırlarını faturadan silin ya da irsaliyeyi "
                                  "yeniden %4 kodlu müşteriye aktarın.")
                .arg(w.series, w.number, now, customerCode);
        }
        return QStringLiteral("Faturadaki %1 seri %2 numaralı irsaliye %3 kodlu müşterinin.\nİrsaliyesi alınmış bir "
                              "faturanın müşterisi değiştirilemez.")
            .arg(w.series, w.number, now);
    }
    return {};
}

int fillWaybillBillers(Database& db) {
    // The stored sales invoices saved before their lines kept their waybills, by each number they carry.
    const HoldersByNumber byNumber = holdersByNumber(db);
    QList<OldMark> marked;
    {
        Cursor c = db.cursor(QStringLiteral("SELECT DISTINCT Serino, irsaliye_no, musterikodu FROM irsaliyeler WHERE %1 AND %2")
                                 .arg(kMarkedWithoutRecord, kOutgoing));
        while (c.next()) marked << OldMark{{c.text(0), c.text(1)}, c.value(2)};
    }
    int filled = 0;
    for (const OldMark& m : marked) {
        const QList<NumberHolder> candidates = candidatesFor(byNumber, m.waybill.number, m.customer.toString());
        if (candidates.size() != 1) continue;
        const InvoiceKey& by = candidates.first().key;
        QVariantList p;
        db.update(tables::irsaliyeler,
                  {{QStringLiteral("faturalayan_serino"), by.series}, {QStringLiteral("faturalayan_no"), by.number}},
                  rowsOf(m, p), p);
        ++filled;
    }
    return filled;
}

}  // namespace belgeon
