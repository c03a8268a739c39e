/*
 * Turns an InvoiceReportQuery into a SELECT over FATURA_OZET with its bound values, reads the
 * report screen's boxes into such a query, and reads the matching rows. sql() and params() must
 * stay in step: each WHERE term sql adds has its value pushed by params in the same order, first
 * date, then the day after the last date, then the customer title. OpenInvoiceReport opens its
 * cursor when built; readAll finds each field's column once and then appends every row.
 * reportCustomerTitles fills the screen's customer list.
 */
#include "reports/invoice_report_query.h"

#include "db/stored_values.h"

namespace belgeon {

namespace {

// The date column holds "yyyy-MM-dd", possibly with a time after it.
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The upper bound of a last date: its next day, or nothing past the calendar's end.
std::optional<QString> dayAfter(const QDate& d) {
    // Bounding by the next day keeps every time of the last day in range: a last date of
    // 2012-05-31 gives "2012-06-01", and "2012-05-31 14:00" still compares below it as text.
    const QDate next = d.addDays(1);
    // A year past 9999 would not fit the four-digit text, so in that case the range stays open
    // above.
    if (!next.isValid() || next.year() > 9999) return std::nullopt;
    return dayText(next);
}

// With a date range the rows come from the date index and are sorted after:
// a plain sort term carries a unary plus, so that no other order (the stored
// one, the number index) tempts the planner into reading the table whole.
QString orderKey(const std::optional<ReportSort>& sort, bool dateRange) {
    // Example: ByNumber with a date range gives "+faturano, +rowid", and without one gives
    // "faturano, rowid"; the collated keys never carry the plus, only their rowid does.
    const QString plain = dateRange ? QStringLiteral("+") : QString();
    if (!sort) return plain + QStringLiteral("rowid");
    switch (*sort) {
    case ReportSort::ByDate: return QStringLiteral("fatura_tarihi2, %1rowid").arg(plain);
    case ReportSort::ByNumber: return QStringLiteral("%1faturano, %1rowid").arg(plain);
    case ReportSort::ByCustomerCode: return QStringLiteral("musteri_kodu COLLATE TURKCE, %1rowid").arg(plain);
    case ReportSort::ByCustomerTitle: return QStringLiteral("musteri_adi COLLATE TURKCE, %1rowid").arg(plain);
    }
    // Reached only by a sort value outside the four named ones; it falls back to the stored order.
    return plain + QStringLiteral("rowid");
}

}  // namespace

QString InvoiceReportQuery::sql() const {
    QStringList where;
    // Placeholders are added here in the same order params() pushes values.
    if (firstDate) where << QStringLiteral("fatura_tarihi2 >= ?");
    // The same dayAfter test as in params(), so an upper term never lacks its value.
    if (lastDate && dayAfter(*lastDate)) where << QStringLiteral("fatura_tarihi2 < ?");
    // This is taken before the customer term is added, so only date terms count as a date range
    // for orderKey.
    const bool dateRange = !where.isEmpty();
    // Compares under the TURKCE collation, the same one the title sort and the title list use.
    if (!customerTitle.isEmpty()) where << QStringLiteral("musteri_adi = ? COLLATE TURKCE");
    QString sql = QStringLiteral("SELECT * FROM FATURA_OZET");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY ") + orderKey(sort, dateRange);
}

QVariantList InvoiceReportQuery::params() const {
    QVariantList p;
    // Bound as "yyyy-MM-dd" text, so comparisons against the date column are text comparisons.
    if (firstDate) p << dayText(*firstDate);
    if (lastDate) {
        if (const auto upper = dayAfter(*lastDate)) p << *upper;
    }
    // The title goes in as typed, untrimmed; an empty box adds neither term nor value.
    if (!customerTitle.isEmpty()) p << customerTitle;
    return p;
}

ReportQueryReading readReportQuery(const QString& firstDate, const QString& lastDate, const QString& customerTitle,
                                   int sortEntry) {
    ReportQueryReading out;
    InvoiceReportQuery q;
    struct Box {
        const QString& text;
        const char* label;
        std::optional<QDate>& into;
    };
    // Each Box holds references, so assigning box.into below writes straight into q's date fields.
    for (const Box& box : {Box{firstDate, "İlk Tarih", q.firstDate}, Box{lastDate, "Son Tarih", q.lastDate}}) {
        // A box that is blank or only spaces leaves its end of the range open.
        if (box.text.trimmed().isEmpty()) continue;
        box.into = readTypedDate(box.text);
        if (!box.into) {
            // The first date that fails ends the reading: there is then no query, and the last
            // date is not checked.
            out.error = QStringLiteral("%1 bir tarih olarak okunamadı: \"%2\"\nTarihi gün.ay.yıl olarak yazınız "
                                       "(örneğin 31.05.2012).")
                            .arg(QString::fromUtf8(box.label), box.text);
            return out;
        }
    }
    q.customerTitle = customerTitle;
    // Any index outside the four entries, such as -1 for a typed text, leaves sort empty, which
    // gives the stored rowid order.
    if (sortEntry >= 0 && sortEntry <= int(ReportSort::ByCustomerTitle)) q.sort = ReportSort(sortEntry);
    out.query = q;
    return out;
}

// The database is opened and the query started here, so a DbError leaves no object behind.
OpenInvoiceReport::OpenInvoiceReport(const QString& path, const InvoiceReportQuery& query)
    : cursor_(Database::open(path).cursor(query.sql(), query.params())) {}

InvoiceReportRows OpenInvoiceReport::readAll() {
    using F = InvoiceReportRows;
    // The names follow the Field order, so at[f] holds the column of field f.
    static const char* const names[F::kFields] = {"serino",       "faturano",    "fatura_tarihi", "fatura_tarihi2",
                                                  "musteri_kodu", "musteri_adi", "aratoplam",     "iskonto",
                                                  "kdv",          "ozelvergi",   "geneltoplam",   "alis_satis"};
    int at[F::kFields];
    // A name the query lacks gives an index that append stores as a Null cell.
    for (int f = 0; f < F::kFields; ++f) at[f] = cursor_.columnIndex(QLatin1String(names[f]));
    InvoiceReportRows rows;
    while (cursor_.next()) rows.append(cursor_, at);
    return rows;
}

InvoiceReportRows readInvoiceReport(const QString& path, const InvoiceReportQuery& query) {
    // The report object is a temporary, so its cursor lasts only for this read.
    return OpenInvoiceReport(path, query).readAll();
}

QStringList reportCustomerTitles(const QString& path) {
    Database db = Database::open(path);
    // Rows with a NULL title fail `<> ''` as well, so only non-empty titles are listed.
    Cursor c = db.cursor(QStringLiteral("SELECT DISTINCT musteri_adi FROM FATURA_OZET WHERE musteri_adi <> '' "
                                        "ORDER BY musteri_adi COLLATE TURKCE"));
    QStringList titles;
    while (c.next()) titles << c.text(0);
    return titles;
}

}  // namespace belgeon
