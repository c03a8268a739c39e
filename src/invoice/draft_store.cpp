#include "invoice/draft_store.h"

#include "db/schema.h"

namespace belgeon {

namespace {

// The fields the totals write, in the order of DraftTotalsLine::written.
const QStringList kWrittenFields = {"kdv_tutari", "musterikodu",     "adi_soyadi",  "adresi1",  "adresi2",
                                    "vergidairesi", "vergino",       "fatura_tarihi", "irsaliye_no",
                                    "irsaliye_tarihi", "fatura_notu", "faturano",    "Serino"};

}  // namespace

DraftScope DraftScope::of(const QString& series, const QString& numberText) {
    const auto n = readInvoiceNumber(numberText);
    if (!n) return {};
    return {Lines::OfInvoice, {series, *n}};
}

QString InvoiceDraftStore::ownerCondition() const { return QStringLiteral("COALESCE(sahibi, 0) = ?"); }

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
    QVariantList params;
    const QString where = scopeCondition(scope, params);
    Database db = Database::open(path_);
    return readRecords<InvoiceDraftLineRecord>(
        db.query(QStringLiteral("SELECT * FROM temp WHERE %1 ORDER BY ID").arg(where), params));
}

int InvoiceDraftStore::count(const DraftScope& scope) const {
    QVariantList params;
    const QString where = scopeCondition(scope, params);
    Database db = Database::open(path_);
    return db.scalar(QStringLiteral("SELECT count(*) FROM temp WHERE ") + where, params).toInt();
}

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
    InvoiceDraftLineRecord r = line;
    r.sahibi = int(owner_);
    Database db = Database::open(path_);
    return db.insert(tables::temp, recordValues(r));
}

void InvoiceDraftStore::update(qint64 id, const NamedValues& values) const {
    Database db = Database::open(path_);
    db.update(tables::temp, values, QStringLiteral("ID = ? AND ") + ownerCondition(), {id, ownerValue()});
}

void InvoiceDraftStore::remove(qint64 id) const {
    Database db = Database::open(path_);
    db.remove(tables::temp, QStringLiteral("ID = ? AND ") + ownerCondition(), {id, ownerValue()});
}

void InvoiceDraftStore::tempsil() const {
    Database db = Database::open(path_);
    db.remove(tables::temp, ownerCondition(), {ownerValue()});
}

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

QList<DraftTotalsLine> InvoiceDraftStore::totalsLines(const DraftScope& scope) const {
    QVariantList params;
    const QString where = scopeCondition(scope, params);
    Database db = Database::open(path_);
    Cursor c = db.cursor(QStringLiteral("SELECT ID, tutar, vergi_orani, iskonto, %1 FROM temp WHERE %2 ORDER BY ID")
                             .arg(kWrittenFields.join(u','), where),
                         params);
    QList<DraftTotalsLine> out;
    while (c.next()) {
        DraftTotalsLine l;
        l.id = c.integer(0);
        l.amount = c.text(1);
        l.vatRate = c.text(2);
        if (!c.isNull(3)) l.discount = c.text(3);
        l.written.reserve(kWrittenFields.size());
        for (int i = 0; i < kWrittenFields.size(); ++i) l.written << c.text(4 + i);
        out << l;
    }
    return out;
}

int InvoiceDraftStore::writeTotals(const QList<DraftTotalsLine>& lines, const QStringList& lineVat,
                                   const InvoiceScreen& screen) const {
    // The header exactly as the boxes show it; a number that does not read is not written.
    const auto number = readInvoiceNumber(screen.number);
    const int numberField = kWrittenFields.indexOf(QStringLiteral("faturano"));
    const QStringList header = {screen.customerCode, screen.customerTitle, screen.address1, screen.address2,
                                screen.taxOffice,    screen.taxNumber,     screen.invoiceDate, screen.waybillNumbers,
                                screen.waybillDate,  screen.notes,
                                number ? QString::number(*number) : QString(), screen.series};
    std::optional<Database> db;
    std::optional<Database::Transaction> tx;
    int written = 0;
    for (int i = 0; i < lines.size() && i < lineVat.size(); ++i) {
        const DraftTotalsLine& line = lines[i];
        bool same = lineVat[i] == line.written.value(0);
        for (int f = 1; same && f < kWrittenFields.size(); ++f) {
            same = (f == numberField && !number) || header[f - 1] == line.written.value(f);
        }
        if (same) continue;
        if (!db) {
            db.emplace(Database::open(path_));
            tx.emplace(*db);
        }
        NamedValues set = {{kWrittenFields[0], lineVat[i]}};
        for (int f = 1; f < kWrittenFields.size(); ++f) {
            if (f == numberField) {
                if (number) set << qMakePair(kWrittenFields[f], QVariant(*number));
            } else {
                set << qMakePair(kWrittenFields[f], QVariant(header[f - 1]));
            }
        }
        db->update(tables::temp, set, QStringLiteral("ID = ?"), {line.id});
        ++written;
    }
    if (tx) tx->commit();
    return written;
}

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
