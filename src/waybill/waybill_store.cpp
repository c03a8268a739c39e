/*
 * Numbers, loads, saves and deletes outgoing waybills in the irsaliyeler table, where each line is
 * a row repeating the whole header. Every stored-row query goes through outgoingOfKey, which
 * matches series and number under Turkish equality and keeps only direction C rows. Loading copies
 * a waybill's rows into the temp_irsaliye_cikis work table, the screen edits lines there, and
 * kaydet later replaces the stored rows with the work table's lines of the same key and empties
 * the work table. Multi-line boxes go from LF in the box to CR LF when stored, and back again when
 * loaded. Numbering feeds stored numbers through NextWaybillNumber, which compares digit strings
 * as text and never as integers.
 */
#include "waybill/waybill_store.h"

#include "db/records.h"
#include "db/schema.h"
#include "db/text_limits.h"
#include "db/waybill_refs.h"
#include "platform/database/database.h"
#include "platform/database/turkish_text.h"
#include "waybill/waybill_lines.h"

namespace belgeon {

namespace {

// Outgoing rows; the old engine compared the letter without regard to case.
const QString kOutgoing = QStringLiteral("giris_cikis = 'C' COLLATE NOCASE");

// The stored rows of one waybill: series and number under the Turkish
// collation, outgoing. Appends the values to `params`.
QString outgoingOfKey(const WaybillKey& key, QVariantList& params) {
    // Series is appended to params before number, matching the order in which the two conditions
    // appear in the returned SQL.
    const QString series = turkishEquality(QStringLiteral("Serino"), key.series, params);
    const QString number = turkishEquality(QStringLiteral("irsaliye_no"), key.number, params);
    return series + QStringLiteral(" AND ") + number + QStringLiteral(" AND ") + kOutgoing;
}

// Reads only row 0, so every header value comes from the first stored row of the waybill.
QString text(const RecordSet& rs, const char* field) { return rs.text(0, QLatin1String(field)); }

WaybillScreen headerOf(const RecordSet& rs) {
    WaybillScreen s;
    s.series = text(rs, "serino");
    s.number = text(rs, "irsaliye_no");
    s.customerCode = text(rs, "musterikodu");
    s.customerTitle = text(rs, "adi_soyadi");
    s.address1 = shownLines(text(rs, "adresi1"));
    s.address2 = text(rs, "adresi2");
    s.taxOffice = text(rs, "vergidairesi");
    s.taxNumber = text(rs, "vergino");
    s.waybillDate = text(rs, "irsaliye_tarihi");
    s.notes = shownLines(text(rs, "irsaliye_notu"));
    s.specialCode = text(rs, "ozelkod");
    s.invoiceNumber = text(rs, "faturano");
    s.dispatchDate = text(rs, "sevk_tarihi");
    // Only the first row's mark sets the box here; billedNotice checks the mark on every row.
    s.invoiced = rs.value(0, QStringLiteral("faturalandi")).toBool();
    return s;
}

// The header boxes against the columns they are stored in.
QList<BoxText> headerBoxes(const WaybillScreen& s) {
    // Each entry pairs a label, the column whose length limit applies and the text as it will be
    // written. Address 1 and the notes are measured after storedLines, so each line break counts
    // as two characters.
    return {{QStringLiteral("İrsaliye Seri No"), QStringLiteral("serino"), s.series},
            {QStringLiteral("İrsaliye No"), QStringLiteral("irsaliye_no"), s.number},
            {QStringLiteral("Fatura No"), QStringLiteral("faturano"), s.invoiceNumber},
            {QStringLiteral("İrsaliye Tarihi"), QStringLiteral("irsaliye_tarihi"), s.waybillDate},
            {QStringLiteral("Sevk Tarihi"), QStringLiteral("sevk_tarihi"), s.dispatchDate},
            {QStringLiteral("Müşteri Kodu"), QStringLiteral("musterikodu"), s.customerCode},
            {QStringLiteral("Müşteri Ünvanı"), QStringLiteral("adi_soyadi"), s.customerTitle},
            {QStringLiteral("Vergi Dairesi"), QStringLiteral("vergidairesi"), s.taxOffice},
            {QStringLiteral("Vergi No"), QStringLiteral("vergino"), s.taxNumber},
            {QStringLiteral("Adresi 1"), QStringLiteral("adresi1"), storedLines(s.address1)},
            {QStringLiteral("Adresi 2"), QStringLiteral("adresi2"), s.address2},
            {QStringLiteral("İrsaliye Notları"), QStringLiteral("irsaliye_notu"), storedLines(s.notes)},
            {QStringLiteral("Özel Kod"), QStringLiteral("ozelkod"), s.specialCode}};
}

}  // namespace

// CR LF is first reduced to LF so that existing pairs are not doubled: "a\r\nb\nc" becomes
// "a\nb\nc", then "a\r\nb\r\nc".
QString storedLines(const QString& boxText) {
    QString t = boxText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.replace(u'\n', QStringLiteral("\r\n"));
}

// Only CR LF pairs become LF; a lone CR stays in the text.
QString shownLines(const QString& stored) {
    QString t = stored;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// ---------------------------------------------------------------- numbering

void NextWaybillNumber::see(QStringView stored) {
    // An empty text, or one holding any character outside 0-9, returns before seen_ is set, so it
    // has no effect on the result.
    const QStringView t = stored.trimmed();
    if (t.isEmpty()) return;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return;
    }
    // Leading zeros are dropped so that "0012" and "12" are the same number. "000" leaves empty
    // digits, which still count as seen and rank below any nonempty number.
    qsizetype first = 0;
    while (first < t.size() && t[first] == u'0') ++first;
    const QStringView digits = t.mid(first);
    // Length decides first and text only breaks ties, which orders zero-free digit strings
    // numerically at any length: "99" loses to "100" because it is shorter.
    if (!seen_ || digits.size() > greatest_.size() || (digits.size() == greatest_.size() && digits > greatest_))
        greatest_ = digits.toString();
    seen_ = true;
}

QString NextWaybillNumber::next() const {
    if (!seen_) return QStringLiteral("1");
    QString n = greatest_;
    // Adds one from the last digit, with each 9 becoming 0 and carrying left: "129" gives "130".
    for (qsizetype i = n.size() - 1; i >= 0; --i) {
        if (n[i] != u'9') {
            n[i] = QChar(n[i].unicode() + 1);
            return n;
        }
        n[i] = u'0';
    }
    // Reached only when every digit was 9, or when greatest_ is empty: "99" gives "100", and only
    // zeros seen gives "1".
    return u'1' + n;
}

QString nextWaybillNumber(const QStringList& stored) {
    NextWaybillNumber n;
    // Every text passes through the same rules, so the order of stored does not change the result.
    for (const QString& s : stored) n.see(s);
    return n.next();
}

QString WaybillStore::serino_getir(const QString& series) const {
    Database db = Database::open(path_);
    NextWaybillNumber n;
    // Each spelling of the series walks the numbering index down to its first
    // outgoing row: the greatest number of that spelling.
    constexpr int kMostSpellings = 256;
    // An empty list is taken to mean too many spellings, and control falls through to the full
    // scan below.
    const QStringList spellings = turkishSpellings(series, kMostSpellings);
    if (!spellings.isEmpty()) {
        // The query keeps only numbers that waybillNumberIsDigits accepts. It orders them by the
        // length of waybillNumberDigits and then by its text, so LIMIT 1 gives the greatest;
        // length first makes "100" outrank "99".
        const QString greatest =
            QStringLiteral("SELECT irsaliye_no FROM irsaliyeler WHERE Serino = ? AND %1 AND %2 "
                           "ORDER BY length(%3) DESC, %3 DESC LIMIT 1")
                .arg(waybillNumberIsDigits(), kOutgoing, waybillNumberDigits());
        for (const QString& s : spellings) {
            const QVariant v = db.scalar(greatest, {s});
            // A spelling with no row gives a Null and adds nothing. Each maximum goes through see,
            // so the greatest across all spellings wins.
            if (!v.isNull()) n.see(v.toString());
        }
        return n.next();
    }
    // A series with very many spellings: every outgoing row of it.
    QVariantList p;
    // The fallback uses the same Turkish equality in SQL but checks every outgoing number in C++,
    // where see passes over texts that are not whole numbers.
    const QString ofSeries = turkishEquality(QStringLiteral("Serino"), series, p);
    Cursor c = db.cursor(
        QStringLiteral("SELECT irsaliye_no FROM irsaliyeler WHERE %1 AND %2").arg(kOutgoing, ofSeries), p);
    while (c.next()) {
        if (!c.isNull(0)) n.see(c.text(0));
    }
    return n.next();
}

// ---------------------------------------------------------------- load

bool WaybillStore::exists(const WaybillKey& key) const {
    Database db = Database::open(path_);
    QVariantList p;
    // A Null scalar means the LIMIT 1 query found no row.
    return !db.scalar(QStringLiteral("SELECT 1 FROM irsaliyeler WHERE %1 LIMIT 1").arg(outgoingOfKey(key, p)), p)
                .isNull();
}

// The checks run in a fixed order. No stored rows gives nothing; then a save whose customer is
// Turkish-equal to the first row's code gives nothing. Next, an invoice naming the waybill gives
// the message with that invoice, and only after that are the marks checked. Without newCustomer,
// as for a delete, the customer check is skipped.
std::optional<QString> WaybillStore::billedNotice(const WaybillKey& key, const std::optional<QString>& newCustomer) const {
    Database db = Database::open(path_);
    const RecordSet rs = rows(db, key);
    if (rs.isEmpty()) return std::nullopt;
    if (newCustomer && turkishEquals(*newCustomer, rs.text(0, QStringLiteral("musterikodu")))) return std::nullopt;
    if (const auto by = invoiceThatBilled(db, {key.series, key.number})) {
        return QStringLiteral("Bu irsaliye %1 seri %2 numaralı faturayla faturalanmış")
            .arg(by->series)
            .arg(by->number);
    }
    // Any row marked invoiced is enough, not only the first.
    for (int r = 0; r < rs.rowCount(); ++r) {
        if (rs.value(r, QStringLiteral("faturalandi")).toBool())
            return QStringLiteral("Bu irsaliye faturalanmış");
    }
    return std::nullopt;
}

std::optional<LoadedWaybill> WaybillStore::irsaliyebul(const WaybillKey& key) const {
    Database db = Database::open(path_);
    // Emptying and refilling the work table happen in one transaction. A key with no rows returns
    // before any write, leaving the work table as it was.
    Database::Transaction tx(db);
    const RecordSet rs = rows(db, key);
    if (rs.isEmpty()) return std::nullopt;
    LoadedWaybill out;
    out.screen = headerOf(rs);
    out.lineCount = rs.rowCount();
    // Every former line of the work table goes, not only the lines of this key.
    db.execute(QStringLiteral("DELETE FROM temp_irsaliye_cikis"));
    for (int r = 0; r < rs.rowCount(); ++r) {
        // Maps the stored column spellings (ACIKLAMA, MIKTAR, Birimi) to the work table's
        // lower-case ones; kaydet maps them back.
        db.insert(tables::temp_irsaliye_cikis, {{QStringLiteral("Serino"), rs.value(r, QStringLiteral("serino"))},
                                                {QStringLiteral("irsaliye_no"), rs.value(r, QStringLiteral("irsaliye_no"))},
                                                {QStringLiteral("urunkodu"), rs.value(r, QStringLiteral("urunkodu"))},
                                                {QStringLiteral("aciklama"), rs.value(r, QStringLiteral("ACIKLAMA"))},
                                                {QStringLiteral("miktar"), rs.value(r, QStringLiteral("MIKTAR"))},
                                                {QStringLiteral("birimi"), rs.value(r, QStringLiteral("Birimi"))}});
    }
    tx.commit();
    return out;
}

RecordSet WaybillStore::rows(Database& db, const WaybillKey& key) {
    QVariantList p;
    // Ordered by ID, the order in which kaydet inserted the lines.
    return db.query(QStringLiteral("SELECT * FROM irsaliyeler WHERE %1 ORDER BY ID").arg(outgoingOfKey(key, p)), p);
}

// ---------------------------------------------------------------- save and delete

WaybillOutcome WaybillStore::kaydet(const WaybillScreen& s) const {
    // These two refusals come before the database is opened, so they need no readable database.
    if (s.number.isEmpty()) return {false, QStringLiteral("İrsaliye No giriniz!")};
    if (s.customerTitle.isEmpty()) return {false, QStringLiteral("Müşteri adı giriniz!")};
    try {
        Database db = Database::open(path_);
        // Box lengths are checked before the transaction starts, so a refusal here writes nothing.
        if (auto refusal = firstTooLong(TextLimits::of(db, tables::irsaliyeler), headerBoxes(s)))
            return {false, *refusal};
        Database::Transaction tx(db);
        // Only work-table lines of this screen's key are saved, with series and number bound in
        // that order to keyCondition.
        const RecordSet lines =
            db.query(QStringLiteral("SELECT * FROM temp_irsaliye_cikis WHERE %1 ORDER BY ID")
                         .arg(WaybillLineStore::keyCondition()),
                     {s.series, s.number});
        // Returns before the removal below, so the stored waybill is untouched.
        if (lines.isEmpty()) return {false, QStringLiteral("İrsaliye kaydı için bir satır eklemediniz!")};
        QVariantList p;
        const QString stored = outgoingOfKey({s.series, s.number}, p);
        // The invoice that billed it stays its invoice.
        const std::optional<BillingInvoice> billedBy = invoiceThatBilled(db, {s.series, s.number});
        // Removes every stored outgoing row of the key under Turkish equality, so a waybill stored
        // with another letter case of the series is replaced as well.
        db.remove(tables::irsaliyeler, stored, p);
        // Line breaks are converted once and the same text is repeated into every row.
        const QString address1 = storedLines(s.address1);
        const QString notes = storedLines(s.notes);
        for (int r = 0; r < lines.rowCount(); ++r) {
            // Each work-table line becomes one row repeating the full header. The invoice columns
            // are Null when no invoice billed it, and the direction is always "C".
            db.insert(tables::irsaliyeler, {{QStringLiteral("Serino"), s.series},
                                            {QStringLiteral("irsaliye_no"), s.number},
                                            {QStringLiteral("musterikodu"), s.customerCode},
                                            {QStringLiteral("ADI_SOYADI"), s.customerTitle},
                                            {QStringLiteral("adresi1"), address1},
                                            {QStringLiteral("adresi2"), s.address2},
                                            {QStringLiteral("vergidairesi"), s.taxOffice},
                                            {QStringLiteral("vergino"), s.taxNumber},
                                            {QStringLiteral("irsaliye_tarihi"), s.waybillDate},
                                            {QStringLiteral("faturano"), s.invoiceNumber},
                                            {QStringLiteral("sevk_tarihi"), s.dispatchDate},
                                            {QStringLiteral("irsaliye_notu"), notes},
                                            {QStringLiteral("ozelkod"), s.specialCode},
                                            {QStringLiteral("faturalandi"), s.invoiced || billedBy},
                                            {QStringLiteral("faturalayan_serino"),
                                             billedBy ? QVariant(billedBy->series) : QVariant()},
                                            {QStringLiteral("faturalayan_no"),
                                             billedBy ? QVariant(billedBy->number) : QVariant()},
                                            {QStringLiteral("urunkodu"), lines.value(r, QStringLiteral("urunkodu"))},
                                            {QStringLiteral("MIKTAR"), lines.value(r, QStringLiteral("miktar"))},
                                            {QStringLiteral("Birimi"), lines.value(r, QStringLiteral("birimi"))},
                                            {QStringLiteral("ACIKLAMA"), lines.value(r, QStringLiteral("aciklama"))},
                                            {QStringLiteral("giris_cikis"), QStringLiteral("C")}});
        }
        // Empties the whole work table inside the same transaction, so a failure before commit
        // leaves both the stored waybill and the edited lines as they were.
        db.execute(QStringLiteral("DELETE FROM temp_irsaliye_cikis"));
        tx.commit();
    } catch (const DbError& e) {
        // Any DbError from the open onwards becomes a refusal carrying the database's description.
        return {false, QStringLiteral("İrsaliye kaydedilemedi; kayıtlı irsaliye ve satırları olduğu gibi duruyor.\n%1")
                           .arg(e.description())};
    }
    return {true, {}};
}

// A key with no stored rows removes nothing yet still reports done; the draft reference is dropped
// in the same transaction.
WaybillOutcome WaybillStore::iptal(const WaybillKey& key) const {
    try {
        Database db = Database::open(path_);
        Database::Transaction tx(db);
        QVariantList p;
        const QString stored = outgoingOfKey(key, p);
        db.remove(tables::irsaliyeler, stored, p);
        forgetWaybillInDrafts(db, {key.series, key.number});
        tx.commit();
    } catch (const DbError& e) {
        return {false, QStringLiteral("İrsaliye silinemedi.\n%1").arg(e.description())};
    }
    return {true, {}};
}

RowSource WaybillStore::listSource(const QString& path) {
    // Built once. DISTINCT over series, number, date and trimmed title yields one row per waybill
    // because kaydet writes the same header into each of its rows.
    static const QString sql = QStringLiteral("SELECT DISTINCT Serino AS serino, irsaliye_no, irsaliye_tarihi, "
                                              "TRIM(ADI_SOYADI) AS ADI_SOYADI FROM irsaliyeler WHERE %1 "
                                              "ORDER BY serino COLLATE TURKCE, irsaliye_no COLLATE TURKCE")
                                   .arg(kOutgoing);
    RowSource s;
    // Each call opens the database anew and returns the whole list, whatever the two arguments
    // are.
    s.fetch = [path](qint64, int) { return Database::open(path).query(sql); };
    s.cursor = [path] { return Database::open(path).cursor(sql); };
    return s;
}

}  // namespace belgeon
