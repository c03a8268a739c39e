/*
 * Reads, saves, lists and deletes stored sales invoices. Each invoice is a set of FATURALAR rows
 * that repeat one header, plus one FATURA_OZET summary row, and byKey selects both by series
 * (Turkish collation) and number. save copies draft lines from temp into FATURALAR inside one
 * transaction, after checks on the number, title, date, key clash and waybill customer. It then
 * writes the summary row and runs the afterSave hook before the commit; remove deletes in the same
 * way and runs afterRemove. readStored rebuilds the screen and its totals from the stored rows,
 * and load writes those rows back into the owner's draft through rowsWithLineVat.
 */
#include "invoice/invoice_store.h"

#include "db/schema.h"
#include "db/stored_values.h"
#include "invoice/draft_store.h"
#include "invoice/recompute.h"
#include "invoice/waybill_marks.h"
#include "platform/database/turkish_text.h"

namespace belgeon {

namespace {

// The rows of one invoice (lines or summary): its series under the Turkish
// collation and its number. Appends the values to `params`.
QString byKey(const InvoiceKey& key, QVariantList& params) {
    // turkishEquality appends the series parameter first, and the number is appended after it, so
    // the placeholders stay in text order; the caller must pass the same list to its query.
    const QString series = turkishEquality(QStringLiteral("Serino"), key.series, params);
    params << key.number;
    return series + QStringLiteral(" AND FATURANO = ?");
}

// The draft fields copied into a stored line, and the stored field each goes to.
const QList<QPair<QString, QString>> kLineFields = {
    {"urunkodu", "urunkodu"}, {"Ozelkod", "ozelkod"},   {"miktar", "MIKTAR"},   {"birimi", "Birimi"},
    {"aciklama", "ACIKLAMA"}, {"iskonto", "iskonto"},   {"br_fiyat", "BR_FIYAT"}, {"VERGI_ORANI", "vergi_orani"},
    {"kdv_tutari", "kdv_tutari"}, {"tutar", "TUTAR"}};

// A DbError supplies its own description, and any other exception supplies what() read in the
// local 8-bit encoding. The result is the fixed sentence, a line break, then that reason.
QString failure(const char* what, const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    const QString why = db ? db->description() : QString::fromLocal8Bit(e.what());
    return QString::fromUtf8(what) + QStringLiteral("\n") + why;
}

// The customer and the waybill numbers stored with the invoice before this
// change, and whether it holds its waybills by those numbers (none of its
// lines holds a list: saved before its lines kept their waybills).
struct WaybillHolder {
    QString customerCode, waybillNumbers;
    bool byNumbers = false;
};
// The customer and waybill numbers come from the first row by ID. byNumbers holds only while every
// row's irsaliyeleri holds no list.
WaybillHolder storedWaybillHolder(Database& db, const InvoiceKey& key) {
    QVariantList p;
    const RecordSet rs = db.query(
        QStringLiteral("SELECT musterikodu, irsaliye_no, irsaliyeleri FROM FATURALAR WHERE %1 ORDER BY ID").arg(byKey(key, p)),
        p);
    // No stored rows gives empty codes and byNumbers false, the same as for a new invoice.
    if (rs.isEmpty()) return {};
    WaybillHolder h{rs.text(0, QStringLiteral("musterikodu")), rs.text(0, QStringLiteral("irsaliye_no")), true};
    // The loop stops at the first row that holds a waybill list, because byNumbers is then false.
    for (int r = 0; h.byNumbers && r < rs.rowCount(); ++r)
        h.byNumbers = holdsNoWaybillList(rs.value(r, QStringLiteral("irsaliyeleri")));
    return h;
}

// The figures of the invoice's summary row, as written at issue.
std::optional<std::array<QString, 3>> issuedFigures(Database& db, const InvoiceKey& key) {
    // Only the first summary row by rowid is read. Nothing is returned when the invoice has no
    // summary row.
    QVariantList p;
    const RecordSet rs = db.query(
        QStringLiteral("SELECT aratoplam, kdv, geneltoplam FROM FATURA_OZET WHERE %1 ORDER BY rowid LIMIT 1")
            .arg(byKey(key, p)),
        p);
    if (rs.isEmpty()) return std::nullopt;
    return std::array<QString, 3>{rs.text(0, QStringLiteral("aratoplam")), rs.text(0, QStringLiteral("kdv")),
                                  rs.text(0, QStringLiteral("geneltoplam"))};
}

// Any FATURALAR row with the key counts, whatever its alis_satis.
bool storedIn(Database& db, const InvoiceKey& key) {
    QVariantList p;
    return !db.scalar(QStringLiteral("SELECT 1 FROM FATURALAR WHERE %1 LIMIT 1").arg(byKey(key, p)), p).isNull();
}

}  // namespace

// The two changes are independent. kdv_tutari is replaced only when the column exists and the run
// gives one VAT per row. The two net columns are added only when both net lists match the row
// count. For example, 3 rows with 3 VATs but 2 net amounts get only their kdv_tutari replaced.
RecordSet rowsWithLineVat(const StoredInvoice& stored) {
    const RecordSet& rows = stored.rows;
    const TotalsResult& totals = stored.invoice.totals;
    const QStringList& lineVat = totals.lineVat;
    const int column = rows.columnIndex(QStringLiteral("kdv_tutari"));
    const bool vat = column >= 0 && lineVat.size() == rows.rowCount();
    const bool net = totals.lineNetAmount.size() == rows.rowCount() && totals.lineNetPrice.size() == rows.rowCount();
    if (!vat && !net) return rows;
    QStringList columns = rows.columns();
    if (net) columns << netPriceColumn() << netAmountColumn();
    std::vector<QVariantList> values;
    values.reserve(size_t(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Net price and net amount are appended in the same order as the two column names added
        // above.
        values.push_back(rows.row(r));
        if (vat) values.back()[column] = lineVat[r];
        if (net) values.back() << totals.lineNetPrice[r] << totals.lineNetAmount[r];
    }
    return RecordSet(std::move(columns), std::move(values));
}

const QString& netPriceColumn() {
    // A function-local static, so the returned reference stays valid after the call.
    static const QString name = QStringLiteral("net_fiyat");
    return name;
}

const QString& netAmountColumn() {
    static const QString name = QStringLiteral("net_tutar");
    return name;
}

std::optional<StoredInvoice> InvoiceStore::readStored(Database& db, const QString& series, const QString& numberText,
                                                      const InvoiceSettings& settings) {
    // A number text that does not read as a whole number returns nothing before any query runs.
    const auto number = readInvoiceNumber(numberText);
    if (!number) return std::nullopt;
    StoredInvoice out;
    QVariantList p;
    out.rows = db.query(QStringLiteral("SELECT * FROM FATURALAR WHERE %1 ORDER BY ID").arg(byKey({series, *number}, p)), p);
    const RecordSet& rs = out.rows;
    if (rs.isEmpty()) return std::nullopt;

    InvoiceScreen& s = out.invoice.screen;
    // The header is read from the first row only, since every line repeats it.
    s.series = rs.text(0, "Serino");
    s.number = QString::number(*number);
    s.customerCode = rs.text(0, "musterikodu");
    s.customerTitle = rs.text(0, "adi_soyadi");
    const QVariant vatIndex = rs.value(0, "kdvdahil");
    // A null kdvdahil becomes -1.
    s.vatInclusiveIndex = vatIndex.isNull() ? -1 : vatIndex.toInt();
    s.address1 = shownMultiline(rs.text(0, "adresi1"));
    s.address2 = rs.text(0, "adresi2");
    s.taxOffice = rs.text(0, "vergidairesi");
    s.taxNumber = rs.text(0, "vergino");
    s.invoiceDate = rs.text(0, "fatura_tarihi");
    s.waybillNumbers = rs.text(0, "irsaliye_no");
    s.waybillDate = rs.text(0, "irsaliye_tarihi");
    s.notes = shownMultiline(rs.text(0, "fatura_notu"));
    s.expense = rs.text(0, "masraf");
    s.withholding = rs.value(0, "tevkifatli").toBool();
    s.specialTax = rs.value(0, "ozelvergili").toBool();
    // The stored special tax amount is read only for an invoice marked as special-tax, and is
    // empty otherwise.
    s.totals.specialTax = s.specialTax ? rs.text(0, "ozelvergi_tutar") : QString();
    StoredWaybills waybills = storedWaybills(db, {series, *number}, s.waybillNumbers, rs);
    s.waybills = std::move(waybills.pairs);
    out.lineWaybills = std::move(waybills.lines);
    out.invoice.waybillNotice = std::move(waybills.notice);

    QList<TotalsLine> lines;
    lines.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QVariant discount = rs.value(r, "iskonto");
        // A null iskonto becomes nothing, which stays distinct from an empty text.
        lines << TotalsLine{rs.text(r, "TUTAR"), rs.text(r, "vergi_orani"),
                            discount.isNull() ? std::nullopt : std::optional<QString>(rs.text(r, "iskonto")),
                            rs.text(r, "BR_FIYAT")};
    }
    StoredTotalsHeader header;
    header.withholding = s.withholding;
    header.specialTax = s.specialTax;
    header.expense = s.expense;
    header.specialTaxAmount = s.totals.specialTax;
    const QStringList& ruleFields = invoiceRuleFields();
    // The money rules come from the first row. A field missing from the table gives a null
    // QVariant to storedRules.
    header.rules = storedRules([&](int i) {
        const int column = rs.columnIndex(ruleFields[i]);
        return column < 0 ? QVariant() : rs.value(0, column);
    });
    // Without per-rate rounding stored, the summary figures as issued are fetched and, with the
    // lines and settings, passed to settledRules to settle the rules used below.
    if (!header.rules.vatRoundedByRate) {
        header.issuedFigures = issuedFigures(db, {s.series, *number});
        header.rules = settledRules(header, lines, settings);
    }
    // The issued settings come from the settled rules, and the totals below run with the same
    // header.
    out.invoice.issued = issuedSettings(header.rules, settings);
    out.invoice.totals = storedInvoiceTotals(header, std::move(lines), settings, false, true);
    // This replaces the whole totals box set, including the special tax read earlier; that value
    // has already gone into the header.
    s.totals = out.invoice.totals.boxes;
    out.invoice.lineCount = rs.rowCount();
    return out;
}

QString storedMultiline(const QString& boxText) {
    // Trace: "a\r\nb\n\n" becomes "a\nb\n\n", then "a\nb", then "a\r\nb", and is returned as
    // "a\r\nb\r\n". An empty box is stored as a single "\r\n".
    QString t = boxText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    while (t.endsWith(u'\n')) t.chop(1);
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t + QStringLiteral("\r\n");
}

QString shownMultiline(const QString& stored) {
    // Only one trailing line break is dropped, and a lone CR stays as it is. For example,
    // "a\r\nb\r\n" becomes "a\nb".
    QString t = stored;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(u'\n')) t.chop(1);
    return t;
}

qint64 InvoiceStore::nextNumber(const QString& series) const {
    // Each call opens its own connection on path_.
    Database db = Database::open(path_);
    return nextNumber(db, series);
}

qint64 InvoiceStore::nextNumber(Database& db, const QString& series) {
    QVariantList params;
    const QString ofSeries = turkishEquality(QStringLiteral("Serino"), series, params);
    // The highest number comes from sales rows ('S') of the series; when there are none, numbering
    // starts at 1.
    const QVariant highest = db.scalar(
        QStringLiteral("SELECT max(FATURANO) FROM FATURALAR WHERE alis_satis = 'S' AND %1").arg(ofSeries), params);
    qint64 next = highest.isNull() ? 1 : highest.toLongLong() + 1;
    // Rows of another kind (outside data) may stand at the next numbers: past them.
    params << next;
    // Then every row of the series, of any kind, from next upward in order. DISTINCT makes
    // duplicate numbers count once.
    Cursor taken = db.cursor(
        QStringLiteral("SELECT DISTINCT FATURANO FROM FATURALAR WHERE %1 AND FATURANO >= ? ORDER BY FATURANO")
            .arg(ofSeries),
        params);
    // Each taken number equal to next moves next on, and the first gap stops the scan. For
    // example, with a sales maximum of 5 and other rows at 6, 7 and 9, next goes 6, 7, 8, then 9 >
    // 8 stops and 8 is returned.
    while (taken.next()) {
        bool whole = false;
        const qint64 n = taken.value(0).toLongLong(&whole);
        // A value that does not read as a whole number also ends the scan.
        if (!whole || n > next) break;
        if (n == next) ++next;
    }
    return next;
}

std::optional<qint64> InvoiceStore::highestNumber() const {
    Database db = Database::open(path_);
    // This covers every series. A null result means there are no sales rows.
    const QVariant v = db.scalar(QStringLiteral("SELECT max(FATURANO) FROM FATURALAR WHERE alis_satis = 'S'"));
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

bool InvoiceStore::isStored(const InvoiceKey& key) const {
    Database db = Database::open(path_);
    return storedIn(db, key);
}

InvoiceSummaryRecord InvoiceStore::summaryRow(const InvoiceScreen& s) {
    InvoiceSummaryRecord r;
    r.serino = s.series;
    // faturano keeps its default when the number does not read.
    if (const auto n = readInvoiceNumber(s.number)) r.faturano = *n;
    r.fatura_tarihi = s.invoiceDate;
    r.fatura_tarihi2 = readTypedDate(s.invoiceDate);
    r.musteri_kodu = s.customerCode;
    r.musteri_adi = s.customerTitle;
    r.aratoplam = s.totals.subtotal;
    r.iskonto = s.totals.discount;
    r.kdv = s.totals.vat;
    r.ozelvergi = s.totals.specialTax;
    // With withholding, the stored grand total is the amount to collect.
    r.geneltoplam = s.withholding ? s.totals.toCollect : s.totals.grandTotal;
    r.alis_satis = QStringLiteral("S");
    return r;
}

StoreOutcome InvoiceStore::save(const InvoiceScreen& s, const std::optional<InvoiceKey>& loaded,
                                const InvoiceRules& rules) const {
    std::optional<Database> db;
    try {
        // A failure to open the database is returned as an outcome rather than thrown. Later
        // failures are caught by the overload below.
        db.emplace(Database::open(path_));
    } catch (const DbError& e) {
        return {false, failure("Fatura kaydedilemedi; kayıtlı fatura, özeti ve satırlar değişmedi.", e)};
    }
    return save(*db, s, loaded, rules);
}

StoreOutcome InvoiceStore::save(Database& db, const InvoiceScreen& s, const std::optional<InvoiceKey>& loaded,
                                const InvoiceRules& rules, const SaveRules& saveRules) const {
    auto refuse = [](const QString& message) { return StoreOutcome{false, message}; };
    // The checks run in this order, and the first failing one gives the message.
    if (s.number.isEmpty()) return refuse(QStringLiteral("Fatura No giriniz!"));
    if (saveRules.titleRequired && s.customerTitle.isEmpty()) return refuse(QStringLiteral("Müşteri adı giriniz!"));
    const auto key = s.key();
    if (!key) return refuse(invoicetext::numberNotWhole);
    const InvoiceDraftStore drafts(path_, owner_);
    try {
        QStringList draftFields;
        for (const auto& f : kLineFields) draftFields << f.first;
        std::vector<QVariantList> rows;
        QList<QList<WaybillPair>> lineWaybills;  // the waybills each line holds
        {  // closed before the transaction: a rollback finalizes the statements
            QVariantList params;
            // By default the scope is the draft lines of the screen's own series and number.
            const QString where = drafts.scopeCondition(saveRules.lines.value_or(DraftScope::of(*key)), params);
            Cursor lines = db.cursor(
                QStringLiteral("SELECT %1, irsaliyeleri FROM temp WHERE %2 ORDER BY ID").arg(draftFields.join(u','), where),
                params);
            // Each draft row gives the kLineFields values in order. Its waybill references come
            // from the extra column at index kLineFields.size().
            while (lines.next()) {
                QVariantList row;
                for (int i = 0; i < kLineFields.size(); ++i) row << lines.value(i);
                rows.push_back(std::move(row));
                lineWaybills << readWaybillRefs(lines.value(int(kLineFields.size())));
            }
        }
        // This refusal and the date refusal below come before any write.
        if (rows.empty()) return refuse(QStringLiteral("Fatura kaydı için bir satır eklemediniz!"));
        if (!readTypedDate(s.invoiceDate)) {
            return refuse(invoicetext::dateNotRead(s.invoiceDate));
        }
        const bool stored = storedIn(db, *key);
        // A stored key may be overwritten only when it is the loaded invoice, matched by number
        // and by series under Turkish equality. A new invoice saved onto a taken key, or a loaded
        // one renumbered onto one, is refused.
        const bool replacesLoaded =
            loaded && loaded->number == key->number && turkishEquals(loaded->series, key->series);
        if (stored && !replacesLoaded) {
            return refuse(QStringLiteral("%1 seri %2 numaralı fatura zaten kayıtlı!\nKayıtlı bir faturayı değiştirmek "
                                         "için önce onu açınız.")
                              .arg(key->series)
                              .arg(key->number));
        }

        const QList<WaybillPair> held = waybillsOfLines(lineWaybills);
        const QString waybillNumbers = keptWaybillNumbers(s.waybillNumbers, s.waybills, held);

        // Every write below runs inside tx. Returning or throwing before tx.commit() leaves it
        // uncommitted.
        Database::Transaction tx(db);
        // The previous holder is read before the rows are deleted below, so the hook sees the
        // state before the save.
        const WaybillHolder previous = stored ? storedWaybillHolder(db, *key) : WaybillHolder();
        // What the stored invoice held stays its own while its customer does (a waybill moved since included).
        const QList<WaybillPair> heldAlready =
            stored && turkishEquals(previous.customerCode, s.customerCode)
                ? waybillsHeldWhenStored(db, *key, previous.waybillNumbers, previous.byNumbers)
                : QList<WaybillPair>();
        if (const QString refusal = waybillOfAnotherCustomer(db, s.customerCode, held, heldAlready); !refusal.isEmpty())
            return refuse(refusal);
        {
            QVariantList p;
            const QString where = byKey(*key, p);
            // All rows of the key are deleted and then reinserted. For a new invoice this deletes
            // nothing.
            db.remove(tables::FATURALAR, where, p);
        }
        NamedValues header = {{"musterikodu", s.customerCode},
                              {"adi_soyadi", s.customerTitle},
                              {"vergidairesi", s.taxOffice},
                              {"vergino", s.taxNumber},
                              {"fatura_tarihi", s.invoiceDate},
                              {"irsaliye_tarihi", s.waybillDate},
                              {"irsaliye_no", waybillNumbers},
                              {"kdvdahil", s.vatInclusiveIndex},
                              {"adresi1", storedMultiline(s.address1)},
                              {"adresi2", s.address2},
                              {"fatura_notu", storedMultiline(s.notes)},
                              {"FATURANO", key->number},
                              {"Serino", s.series},
                              {"masraf", s.expense}};
        // The money rules, every one: a table without their fields (one that could not be
        // brought up to date at start) refuses the save with the sentence its opening said.
        const QStringList& ruleFields = invoiceRuleFields();
        const QVariantList ruleValues = storedValues(rules);
        // ruleValues[i] is paired by position with ruleFields[i].
        for (int i = 0; i < ruleFields.size(); ++i) header << qMakePair(ruleFields[i], ruleValues[i]);
        // Each line gets a copy of the header, its draft fields under their stored names, its
        // waybills through withoutTakenFor, then the fixed kind 'S', the two switches and the
        // special tax amount.
        for (size_t r = 0; r < rows.size(); ++r) {
            const QVariantList& row = rows[r];
            NamedValues values = header;
            for (int i = 0; i < kLineFields.size(); ++i) values << qMakePair(kLineFields[i].second, row[i]);
            values << qMakePair(QStringLiteral("irsaliyeleri"),
                                storedWaybillRefs(withoutTakenFor(lineWaybills[qsizetype(r)])));
            values << qMakePair(QStringLiteral("alis_satis"), QVariant(QStringLiteral("S")))
                   << qMakePair(QStringLiteral("tevkifatli"), QVariant(s.withholding))
                   << qMakePair(QStringLiteral("ozelvergili"), QVariant(s.specialTax))
                   << qMakePair(QStringLiteral("ozelvergi_tutar"), QVariant(s.totals.specialTax));
            db.insert(tables::FATURALAR, values);
        }
        // This removes all of the owner's draft lines, not only those in the saved scope.
        if (!saveRules.keepLines) db.remove(tables::temp, drafts.ownerCondition(), {drafts.ownerValue()});
        const NamedValues summary = recordValues(summaryRow(s));
        QVariantList p;
        // The first summary row by rowid is updated when one exists; otherwise a row is inserted.
        const QVariant summaryRowid = db.scalar(
            QStringLiteral("SELECT rowid FROM FATURA_OZET WHERE %1 ORDER BY rowid LIMIT 1").arg(byKey(*key, p)), p);
        if (summaryRowid.isNull()) db.insert(tables::FATURA_OZET, summary);
        else db.update(tables::FATURA_OZET, summary, QStringLiteral("rowid = ?"), {summaryRowid});
        // The hook runs last, before the commit. If it throws, the catch below returns a refusal
        // and nothing is committed.
        if (hooks_.afterSave)
            hooks_.afterSave({db, *key, s.customerCode, held, previous.customerCode, previous.waybillNumbers,
                              previous.byNumbers});
        tx.commit();
        return {true, {}, held, waybillNumbers};
    } catch (const std::exception& e) {
        return refuse(failure("Fatura kaydedilemedi; kayıtlı fatura, özeti ve satırlar değişmedi.", e));
    }
}

std::optional<LoadedInvoice> InvoiceStore::readAndTotal(const QString& series, const QString& numberText,
                                                        const InvoiceSettings& settings) const {
    Database db = Database::open(path_);
    // This only reads and opens no transaction.
    std::optional<StoredInvoice> stored = readStored(db, series, numberText, settings);
    if (!stored) return std::nullopt;
    return std::move(stored->invoice);
}

std::optional<LoadedInvoice> InvoiceStore::load(const QString& series, const QString& numberText,
                                                const InvoiceSettings& settings) const {
    const InvoiceDraftStore drafts(path_, owner_);
    Database db = Database::open(path_);
    // The stored invoice is read and totalled before the transaction, so an invoice that is not
    // found leaves the draft untouched.
    const std::optional<StoredInvoice> stored = readStored(db, series, numberText, settings);
    if (!stored) return std::nullopt;
    // kdv_tutari now carries the VAT of the totals run, and the net columns are added when the run
    // gives them.
    const RecordSet rs = rowsWithLineVat(*stored);
    const NamedValues header = InvoiceDraftStore::headerCopies(stored->invoice.screen);

    Database::Transaction tx(db);
    db.remove(tables::temp, drafts.ownerCondition(), {drafts.ownerValue()});
    for (int r = 0; r < rs.rowCount(); ++r) {
        NamedValues values = {{"sahibi", drafts.ownerValue()}};
        // Each stored field is copied back to its draft name, the reverse of the mapping used by
        // save.
        for (const auto& f : kLineFields) values << qMakePair(f.first, rs.value(r, f.second));
        // value(r) gives an empty list for a row with no waybill entry.
        values << qMakePair(QStringLiteral("irsaliyeleri"), storedWaybillRefs(stored->lineWaybills.value(r)));
        values << header;
        db.insert(tables::temp, values);
    }
    tx.commit();
    return stored->invoice;
}

StoreOutcome InvoiceStore::remove(const InvoiceKey& key) const {
    const InvoiceDraftStore drafts(path_, owner_);
    try {
        Database db = Database::open(path_);
        Database::Transaction tx(db);
        // The holder is read before the deletes, so the hook can release what was stored.
        const WaybillHolder previous = storedWaybillHolder(db, key);
        QVariantList p;
        const QString where = byKey(key, p);
        // The same where text and parameters serve both tables. A key with no rows deletes nothing
        // and still reports done, unless the hook throws.
        db.remove(tables::FATURALAR, where, p);
        db.remove(tables::temp, drafts.ownerCondition(), {drafts.ownerValue()});
        db.remove(tables::FATURA_OZET, where, p);
        if (hooks_.afterRemove)
            hooks_.afterRemove({db, key, previous.customerCode, {}, previous.customerCode, previous.waybillNumbers,
                                previous.byNumbers});
        tx.commit();
    } catch (const std::exception& e) {
        return {false, failure("Fatura silinemedi; fatura, özeti ve satırlar değişmedi.", e)};
    }
    return {true, {}};
}

RowSource InvoiceStore::listSource(const QString& path) {
    // DISTINCT over these four columns collapses the header that each line repeats into one row.
    static const QString sql = QStringLiteral(
        "SELECT DISTINCT Serino AS SERINO, FATURANO, FATURA_TARIHI, TRIM(ADI_SOYADI) AS ADI_SOYADI "
        "FROM FATURALAR ORDER BY SERINO COLLATE TURKCE, FATURANO");
    RowSource s;
    // fetch ignores both of its arguments and returns every row. fetch and cursor each open their
    // own connection on path.
    s.fetch = [path](qint64, int) { return Database::open(path).query(sql); };
    s.cursor = [path] { return Database::open(path).cursor(sql); };
    return s;
}

}  // namespace belgeon
