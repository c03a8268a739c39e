/*
 * Reads and writes the MUSTERI and STOK tables. Each store method opens the database at its path
 * for a single statement. Finds, updates and deletes by code aim at the first matching row by
 * rowid, so when codes repeat only the oldest row is touched. The grid sources are RowSource
 * values whose fetch lambdas hold the path and the SQL and reopen the database on every call.
 * Whole sources ignore the paging arguments; paged sources continue after the last rowid they were
 * given.
 */
#include "catalog/catalog_stores.h"

#include "db/schema.h"

namespace belgeon {

namespace {

// Appended to the finds so that, of several equal matches, the row stored first wins.
const QString kFirstByRow = QStringLiteral(" ORDER BY rowid LIMIT 1");

template <class R>
std::optional<R> firstRecord(const RecordSet& rs) {
    // An empty result gives nothing; otherwise only row 0 is read, whatever else came back.
    if (rs.isEmpty()) return std::nullopt;
    return readRecord<R>(rs, 0);
}

// A paged source over `select` ("SELECT rowid AS rowkey, ... FROM t WHERE rowid > ?"
// followed by an optional condition), in stored order.
RowSource pagedSource(const QString& path, const QString& select, const QVariantList& params) {
    RowSource s;
    s.paged = true;
    // The limit placeholder goes last because the fetch lambda binds the limit after the caller's
    // own parameters.
    const QString sql = select + QStringLiteral(" ORDER BY rowid LIMIT ?");
    // The parameters bind in this order: the rowid to continue after, the condition's parameters,
    // then the limit. For example, after = 40, limit = 20 and pattern "*ab*" bind as (40, "*ab*",
    // 20). A limit of zero or less is sent as -1 rather than as 0.
    s.fetch = [path, sql, params](qint64 after, int limit) {
        Database db = Database::open(path);
        QVariantList p;
        p << after;
        p += params;
        p << (limit > 0 ? limit : -1);
        return db.query(sql, p);
    };
    return s;
}

// The first column of every row, as text.
QStringList firstColumn(const QString& path, const QString& sql) {
    Database db = Database::open(path);
    // The cursor steps through the rows one at a time, and each row gives only its first column as
    // text.
    Cursor c = db.cursor(sql);
    QStringList out;
    while (c.next()) out << c.text(0);
    return out;
}

RowSource wholeSource(const QString& path, const QString& sql) {
    RowSource s;
    // Both paging arguments are ignored, so every call runs the whole query again.
    s.fetch = [path, sql](qint64, int) {
        Database db = Database::open(path);
        return db.query(sql);
    };
    return s;
}

const QString kCustomerColumns =
    QStringLiteral("KODU, ADI_SOYADI, adresi1, adresi2, TELEFONU, VERGIDAIRESI, VERGINO");
const QString kProductColumns = QStringLiteral("STOK_KODU, STOK_ADI, BIRIMI, FIYATI, VERGI_ORANI");

}  // namespace

// Wraps the text in '*' on both sides and leaves any wildcards inside it as they are. For example,
// "ab" becomes "*ab*".
QString containsPattern(const QString& text) { return u'*' + text + u'*'; }

// ---------------------------------------------------------------- customers

QList<CustomerRecord> CustomerStore::firstFiveByCode() const {
    Database db = Database::open(path_);
    // Sorts by code with rowid as the tie-break, so customers with equal codes keep their stored
    // order.
    return readRecords<CustomerRecord>(
        db.query(QStringLiteral("SELECT * FROM MUSTERI ORDER BY KODU COLLATE TURKCE, rowid LIMIT 5")));
}

std::optional<CustomerRecord> CustomerStore::findByCode(const QString& code) const {
    Database db = Database::open(path_);
    return firstRecord<CustomerRecord>(
        db.query(QStringLiteral("SELECT * FROM MUSTERI WHERE KODU = ? COLLATE TURKCE") + kFirstByRow, {code}));
}

std::optional<CustomerRecord> CustomerStore::findByTitle(const QString& title) const {
    Database db = Database::open(path_);
    return firstRecord<CustomerRecord>(db.query(
        QStringLiteral("SELECT * FROM MUSTERI WHERE ADI_SOYADI = ? COLLATE TURKCE") + kFirstByRow, {title}));
}

bool CustomerStore::codeExists(const QString& code) const {
    Database db = Database::open(path_);
    // scalar gives a null value when no row matches, so any returned row means the code is already
    // in use.
    return db.scalar(QStringLiteral("SELECT 1 FROM MUSTERI WHERE KODU = ? COLLATE TURKCE LIMIT 1"), {code})
        .isNull() == false;
}

QStringList CustomerStore::codes() const {
    // Empty codes are left out, and so are NULL codes, because NULL <> '' is not true.
    return firstColumn(path_, QStringLiteral("SELECT KODU FROM MUSTERI WHERE KODU <> '' ORDER BY KODU COLLATE TURKCE, rowid"));
}

QStringList CustomerStore::titles() const {
    return firstColumn(path_, QStringLiteral("SELECT ADI_SOYADI FROM MUSTERI WHERE ADI_SOYADI <> '' "
                                             "ORDER BY ADI_SOYADI COLLATE TURKCE, rowid"));
}

void CustomerStore::insert(const CustomerRecord& record) const {
    Database db = Database::open(path_);
    db.insert(tables::MUSTERI, recordValues(record));
}

bool CustomerStore::updateByCode(const QString& code, const CustomerRecord& record) const {
    Database db = Database::open(path_);
    // The subquery picks a single rowid, so only the first row with the old code is written even
    // when codes repeat. A count of zero changed rows gives false. The new record may carry a
    // different code.
    return db.update(tables::MUSTERI, recordValues(record),
                     QStringLiteral("rowid = (SELECT rowid FROM MUSTERI WHERE KODU = ? COLLATE TURKCE") +
                         kFirstByRow + u')',
                     {code}) > 0;
}

bool CustomerStore::removeByCode(const QString& code) const {
    Database db = Database::open(path_);
    // Deletes only the first row with the code, in the same way as updateByCode; the other rows
    // with that code stay.
    return db.remove(tables::MUSTERI,
                     QStringLiteral("rowid = (SELECT rowid FROM MUSTERI WHERE KODU = ? COLLATE TURKCE") +
                         kFirstByRow + u')',
                     {code}) > 0;
}

RowSource CustomerStore::listSource(const QString& path, ListSort sort) {
    // Sorting by name uses only the first 100 characters of the title, while sorting by code uses
    // the whole code. rowid settles any ties.
    const QString order = sort == ListSort::ByCode ? QStringLiteral("KODU COLLATE TURKCE")
                                                   : QStringLiteral("substr(ADI_SOYADI, 1, 100) COLLATE TURKCE");
    return wholeSource(path, QStringLiteral("SELECT %1 FROM MUSTERI ORDER BY %2, rowid").arg(kCustomerColumns, order));
}

RowSource CustomerStore::pickerFirstSource(const QString& path) {
    // This view orders by ID, while the product picker's first view orders by code.
    return wholeSource(path, QStringLiteral("SELECT KODU, ADI_SOYADI FROM MUSTERI ORDER BY ID LIMIT 5"));
}

RowSource CustomerStore::pickerSearchSource(const QString& path, const QString& text) {
    // Pages by rowid with the contains pattern applied to the title, so matches come in stored
    // order, not by title.
    return pagedSource(
        path,
        QStringLiteral("SELECT rowid AS rowkey, KODU, ADI_SOYADI FROM MUSTERI WHERE rowid > ? AND JETLIKE(ADI_SOYADI, ?)"),
        {containsPattern(text)});
}

// ---------------------------------------------------------------- products

QList<ProductRecord> ProductStore::firstFive() const {
    Database db = Database::open(path_);
    // The rows come in stored order, not by code.
    return readRecords<ProductRecord>(db.query(QStringLiteral("SELECT * FROM STOK ORDER BY rowid LIMIT 5")));
}

std::optional<ProductRecord> ProductStore::findByCodePattern(const QString& pattern) const {
    Database db = Database::open(path_);
    // The pattern is used as given; no '*' is added here, so a caller that wants a contains match
    // must add its own wildcards.
    return firstRecord<ProductRecord>(
        db.query(QStringLiteral("SELECT * FROM STOK WHERE JETLIKE(STOK_KODU, ?)") + kFirstByRow, {pattern}));
}

std::optional<ProductRecord> ProductStore::findByNamePattern(const QString& pattern) const {
    Database db = Database::open(path_);
    return firstRecord<ProductRecord>(
        db.query(QStringLiteral("SELECT * FROM STOK WHERE JETLIKE(STOK_ADI, ?)") + kFirstByRow, {pattern}));
}

std::optional<ProductRecord> ProductStore::findByName(const QString& name) const {
    Database db = Database::open(path_);
    // Only an exact name (under the collation) matches; wildcards have no meaning here.
    return firstRecord<ProductRecord>(
        db.query(QStringLiteral("SELECT * FROM STOK WHERE STOK_ADI = ? COLLATE TURKCE") + kFirstByRow, {name}));
}

bool ProductStore::codeTaken(const QString& code, const std::optional<QString>& except) const {
    Database db = Database::open(path_);
    // With an exception given, rows whose code equals the exception under the same collation are
    // skipped. This lets a card that keeps its own code save again. For example, code "A1" with
    // exception "a1" gives false, because the two compare equal.
    if (except) {
        return db.scalar(QStringLiteral("SELECT 1 FROM STOK WHERE STOK_KODU = ? COLLATE TURKCE "
                                        "AND NOT (STOK_KODU = ? COLLATE TURKCE) LIMIT 1"),
                         {code, *except})
            .isNull() == false;
    }
    return db.scalar(QStringLiteral("SELECT 1 FROM STOK WHERE STOK_KODU = ? COLLATE TURKCE LIMIT 1"), {code})
        .isNull() == false;
}

void ProductStore::insert(const ProductRecord& record) const {
    Database db = Database::open(path_);
    db.insert(tables::STOK, recordValues(record));
}

bool ProductStore::updateByCode(const QString& code, const ProductRecord& record) const {
    Database db = Database::open(path_);
    return db.update(tables::STOK, recordValues(record),
                     QStringLiteral("rowid = (SELECT rowid FROM STOK WHERE STOK_KODU = ? COLLATE TURKCE") +
                         kFirstByRow + u')',
                     {code}) > 0;
}

bool ProductStore::removeByCode(const QString& code) const {
    Database db = Database::open(path_);
    return db.remove(tables::STOK,
                     QStringLiteral("rowid = (SELECT rowid FROM STOK WHERE STOK_KODU = ? COLLATE TURKCE") +
                         kFirstByRow + u')',
                     {code}) > 0;
}

QStringList ProductStore::names() const {
    // Empty and NULL names are left out; rowid settles names that compare equal.
    return firstColumn(path_, QStringLiteral("SELECT STOK_ADI FROM STOK WHERE STOK_ADI <> '' ORDER BY STOK_ADI COLLATE TURKCE, rowid"));
}

RowSource ProductStore::listSource(const QString& path, ListSort sort) {
    // Whichever column is chosen, it is compared under the Turkish collation, with rowid as the
    // tie-break.
    const QString order = sort == ListSort::ByCode ? QStringLiteral("STOK_KODU") : QStringLiteral("STOK_ADI");
    return wholeSource(path,
                       QStringLiteral("SELECT %1 FROM STOK ORDER BY %2 COLLATE TURKCE, rowid").arg(kProductColumns, order));
}

RowSource ProductStore::pickerFirstSource(const QString& path) {
    // Shows the five lowest codes, unlike the customer picker's first view, which goes by ID.
    return wholeSource(path,
                       QStringLiteral("SELECT STOK_KODU, STOK_ADI FROM STOK ORDER BY STOK_KODU COLLATE TURKCE, rowid LIMIT 5"));
}

RowSource ProductStore::pickerSearchSource(const QString& path, const QString& text) {
    // Searches the product name, not the code, and pages in stored order the same way the customer
    // search does.
    return pagedSource(
        path,
        QStringLiteral("SELECT rowid AS rowkey, STOK_KODU, STOK_ADI FROM STOK WHERE rowid > ? AND JETLIKE(STOK_ADI, ?)"),
        {containsPattern(text)});
}

}  // namespace belgeon
