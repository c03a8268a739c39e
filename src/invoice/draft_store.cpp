/*
 * Reads and writes the draft lines in `temp`, always filtered to this store's owner.
 * scopeCondition returns the WHERE text and appends its values to the caller's parameter list in
 * placeholder order, so every query builds the condition before running. totalsLines and
 * writeTotals form a pair: the first reads each line with a flag saying whether it already carries
 * the screen's header, and the second writes only the lines that differ. gridSource gives the grid
 * model the same condition, plus the values for new rows.
 */
#include "invoice/draft_store.h"

#include "db/schema.h"

namespace belgeon {

namespace {

// The header copies the totals write, and the box each comes from. The key
// (series and number) is written only with a number that reads, so that a
// line never carries half of a key.
const QStringList kHeaderFields = {"musterikodu", "adi_soyadi",    "adresi1",     "adresi2",
                                   "vergidairesi", "vergino",      "fatura_tarihi", "irsaliye_no",
                                   "irsaliye_tarihi", "fatura_notu"};

// Must stay in the same order as kHeaderFields, because headerCopies and totalsLines pair the two
// lists by index.
QStringList headerValues(const InvoiceScreen& s) {
    return {s.customerCode, s.customerTitle, s.address1,       s.address2, s.taxOffice, s.taxNumber,
            s.invoiceDate,  s.waybillNumbers, s.waybillDate, s.notes};
}

}  // namespace

// A number that does not read gives the default scope, Lines::None, which matches no line.
DraftScope DraftScope::of(const QString& series, const QString& numberText) {
    const auto n = readInvoiceNumber(numberText);
    if (!n) return {};
    return {Lines::OfInvoice, {series, *n}};
}

// COALESCE makes a line with a null owner compare as 0.
QString InvoiceDraftStore::ownerCondition() const { return QStringLiteral("COALESCE(sahibi, 0) = ?"); }

// The owner value is always appended first, even for None, whose trailing " AND 0" matches
// nothing. For OfInvoice ("A", 12) the parameters become owner, "A", 12.
QString InvoiceDraftStore::scopeCondition(const DraftScope& scope, QVariantList& params) const {
    params << ownerValue();
    switch (scope.lines) {
    case DraftScope::Lines::All: return ownerCondition();
    case DraftScope::Lines::None: return ownerCondition() + QStringLiteral(" AND 0");
    case DraftScope::Lines::OfInvoice: break;
    }
    params << scope.key.series << scope.key.number;
    return ownerCondition() + QStringLiteral(" AND Serino = ? COLLATE TURKCE AND faturano = ?");
}

QList<InvoiceDraftLineRecord> InvoiceDraftStore::lines(const DraftScope& scope) const {
    Database db = Database::open(path_);
    return lines(db, scope);
}

QList<InvoiceDraftLineRecord> InvoiceDraftStore::lines(Database& db, const DraftScope& scope) const {
    QVariantList params;
    const QString where = scopeCondition(scope, params);
    return readRecords<InvoiceDraftLineRecord>(
        db.query(QStringLiteral("SELECT * FROM temp WHERE %1 ORDER BY ID").arg(where), params));
}

int InvoiceDraftStore::count(const DraftScope& scope) const {
    QVariantList params;
    const QString where = scopeCondition(scope, params);
    Database db = Database::open(path_);
    return db.scalar(QStringLiteral("SELECT count(*) FROM temp WHERE ") + where, params).toInt();
}

// Only the owner is filtered, so a line of any series and number can match. The code comparison
// uses the TURKCE collation, and the lowest ID wins.
std::optional<InvoiceDraftLineRecord> InvoiceDraftStore::firstWithProductCode(const QString& code) const {
    Database db = Database::open(path_);
    const RecordSet rs = db.query(
        QStringLiteral("SELECT * FROM temp WHERE %1 AND urunkodu = ? COLLATE TURKCE ORDER BY ID LIMIT 1")
            .arg(ownerCondition()),
        {ownerValue(), code});
    if (rs.isEmpty()) return std::nullopt;
    return readRecord<InvoiceDraftLineRecord>(rs, 0);
}

qint64 InvoiceDraftStore::add(const InvoiceDraftLineRecord& line) const {
    Database db = Database::open(path_);
    return add(db, line);
}

// The owner is overwritten with this store's owner, whatever the record carries.
qint64 InvoiceDraftStore::add(Database& db, const InvoiceDraftLineRecord& line) const {
    InvoiceDraftLineRecord r = line;
    r.sahibi = int(owner_);
    return db.insert(tables::temp, recordValues(r));
}

void InvoiceDraftStore::update(qint64 id, const NamedValues& values) const {
    Database db = Database::open(path_);
    update(db, id, values);
}

// Restricted to this owner, so an ID belonging to another owner changes nothing.
void InvoiceDraftStore::update(Database& db, qint64 id, const NamedValues& values) const {
    db.update(tables::temp, values, QStringLiteral("ID = ? AND ") + ownerCondition(), {id, ownerValue()});
}

void InvoiceDraftStore::remove(qint64 id) const {
    Database db = Database::open(path_);
    db.remove(tables::temp, QStringLiteral("ID = ? AND ") + ownerCondition(), {id, ownerValue()});
}

// Removes every line of the owner, across all series and numbers.
void InvoiceDraftStore::tempsil() const {
    Database db = Database::open(path_);
    db.remove(tables::temp, ownerCondition(), {ownerValue()});
}

// The subquery picks this owner's lowest-ID line whose series matches under TURKCE and whose
// number is equal, then writes the series as given and the number into it. When no line matches,
// nothing changes but the result is still true.
bool InvoiceDraftStore::guncelle(const QString& series, const QString& numberText) const {
    const auto number = readInvoiceNumber(numberText);
    if (!number) return false;
    Database db = Database::open(path_);
    db.update(tables::temp, {{QStringLiteral("faturano"), *number}, {QStringLiteral("Serino"), series}},
              QStringLiteral("ID = (SELECT ID FROM temp WHERE %1 AND Serino = ? COLLATE TURKCE AND faturano = ? "
                             "ORDER BY ID LIMIT 1)")
                  .arg(ownerCondition()),
              {ownerValue(), series, *number});
    return true;
}

// Each comparison becomes part of the selected column 5, so that column is 1 only when every
// stored copy equals the screen's box. The header values are pushed before scopeCondition appends
// its own, matching the SELECT's placeholders coming before the WHERE's.
QList<DraftTotalsLine> InvoiceDraftStore::totalsLines(const DraftScope& scope, const InvoiceScreen& screen) const {
    // The stored header is compared in the query, so only the changed lines are read whole.
    QStringList same;
    QVariantList params;
    for (const QString& f : kHeaderFields) same << QStringLiteral("COALESCE(%1, '') = ?").arg(f);
    for (const QString& v : headerValues(screen)) params << v;
    // The key is compared only when the number reads, just as headerCopies writes it only then.
    // `IS` also matches a stored null against a null parameter.
    if (const auto number = readInvoiceNumber(screen.number)) {
        same << QStringLiteral("COALESCE(Serino, '') = ?") << QStringLiteral("faturano IS ?");
        params << screen.series << *number;
    }
    const QString where = scopeCondition(scope, params);
    Database db = Database::open(path_);
    Cursor c = db.cursor(QStringLiteral("SELECT ID, tutar, vergi_orani, iskonto, kdv_tutari, %1 FROM temp WHERE %2 "
                                        "ORDER BY ID")
                             .arg(same.join(QStringLiteral(" AND ")), where),
                         params);
    QList<DraftTotalsLine> out;
    while (c.next()) {
        DraftTotalsLine l;
        l.id = c.integer(0);
        l.amount = c.text(1);
        l.vatRate = c.text(2);
        // A null discount stays nullopt, which keeps it apart from an empty text.
        if (!c.isNull(3)) l.discount = c.text(3);
        l.storedVat = c.text(4);
        l.headerStored = c.integer(5) != 0;
        out << l;
    }
    return out;
}

NamedValues InvoiceDraftStore::headerCopies(const InvoiceScreen& screen) {
    NamedValues header;
    const QStringList values = headerValues(screen);
    for (int f = 0; f < kHeaderFields.size(); ++f) header << qMakePair(kHeaderFields[f], QVariant(values[f]));
    if (const auto number = readInvoiceNumber(screen.number)) {
        header << qMakePair(QStringLiteral("Serino"), QVariant(screen.series))
               << qMakePair(QStringLiteral("faturano"), QVariant(*number));
    }
    return header;
}

// Pairs lines[i] with lineVat[i]; any extra entries in the longer list are ignored. The database
// and transaction open only at the first line that needs writing, so nothing is opened when all
// lines match.
int InvoiceDraftStore::writeTotals(const QList<DraftTotalsLine>& lines, const QStringList& lineVat,
                                   const InvoiceScreen& screen) const {
    const NamedValues header = headerCopies(screen);
    std::optional<Database> db;
    std::optional<Database::Transaction> tx;
    int written = 0;
    for (int i = 0; i < lines.size() && i < lineVat.size(); ++i) {
        const DraftTotalsLine& line = lines[i];
        if (line.headerStored && line.storedVat == lineVat[i]) continue;
        if (!db) {
            db.emplace(Database::open(path_));
            tx.emplace(*db);
        }
        NamedValues set = header;
        // The update filters on ID alone; the IDs come from totalsLines, which already applied the
        // owner condition.
        set.prepend(qMakePair(QStringLiteral("kdv_tutari"), QVariant(lineVat[i])));
        db->update(tables::temp, set, QStringLiteral("ID = ?"), {line.id});
        ++written;
    }
    if (tx) tx->commit();
    return written;
}

// New rows always get the owner, the trimmed default VAT rate and discount "0". They get a series
// and number only for an OfInvoice scope, so under All or None a row begun in the grid carries no
// key.
WorkTableSource InvoiceDraftStore::gridSource(const DraftScope& scope, const QString& defaultVatRate) const {
    WorkTableSource s;
    s.path = path_;
    s.table = tables::temp;
    s.where = scopeCondition(scope, s.params);
    s.newRowValues = {{QStringLiteral("sahibi"), ownerValue()},
                      {QStringLiteral("VERGI_ORANI"), defaultVatRate.trimmed()},
                      {QStringLiteral("iskonto"), QStringLiteral("0")}};
    if (scope.lines == DraftScope::Lines::OfInvoice) {
        s.newRowValues << qMakePair(QStringLiteral("Serino"), QVariant(scope.key.series))
                       << qMakePair(QStringLiteral("faturano"), QVariant(scope.key.number));
    }
    return s;
}

}  // namespace belgeon
