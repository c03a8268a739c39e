/*
 * Holds the report's summary rows in a CompactRows table of twelve cells per row, in Field order.
 * Both append paths write every field exactly once and then end the row. faturano is held as an
 * integer, fatura_tarihi2 as a Julian day integer, and every other field as text or Null. date()
 * and operator[] turn these held cells back into a Day and a whole InvoiceSummaryRecord.
 */
#include "reports/invoice_report_rows.h"

namespace belgeon {

namespace {

// "2025-03-05" (and what follows it) as a date.
Day readDayText(const QString& t) {
    // At least ten characters with dashes at positions 4 and 7: "2025-03-05 10:00" passes this
    // test, while "5.3.2025" gives an empty Day.
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-') return {};
    auto digits = [&t](int from, int n) {
        int v = 0;
        for (int k = from; k < from + n; ++k) {
            const QChar ch = t[k];
            if (ch < u'0' || ch > u'9') return -1;
            // Builds the number digit by digit: "2025" becomes 2, then 20, then 202, then 2025.
            v = v * 10 + (ch.unicode() - u'0');
        }
        return v;
    };
    const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
    return d.isValid() ? Day(d) : Day();
}

}  // namespace

InvoiceReportRows::InvoiceReportRows(std::initializer_list<InvoiceSummaryRecord> rows) : cells_(kFields) {
    for (const InvoiceSummaryRecord& r : rows) append(r);
}

InvoiceReportRows::InvoiceReportRows(const std::vector<InvoiceSummaryRecord>& rows) : cells_(kFields) {
    for (const InvoiceSummaryRecord& r : rows) append(r);
}

void InvoiceReportRows::append(const InvoiceSummaryRecord& r) {
    auto text = [this](const Text& t) { t ? cells_.addText(*t) : cells_.addNull(); };
    text(r.serino);
    r.faturano ? cells_.addInteger(*r.faturano) : cells_.addNull();
    text(r.fatura_tarihi);
    // Stored as a Julian day number; date() turns it back with fromJulianDay.
    r.fatura_tarihi2 ? cells_.addInteger(r.fatura_tarihi2->toJulianDay()) : cells_.addNull();
    for (const Text* t : {&r.musteri_kodu, &r.musteri_adi, &r.aratoplam, &r.iskonto, &r.kdv, &r.ozelvergi,
                          &r.geneltoplam, &r.alis_satis})
        text(*t);
    cells_.endRow();
}

void InvoiceReportRows::append(const Cursor& c, const int (&at)[kFields]) {
    for (int f = 0; f < kFields; ++f) {
        const int i = at[f];
        // A field the query lacks and a NULL value are both held as Null.
        if (i < 0 || c.isNull(i)) {
            cells_.addNull();
        } else if (f == Faturano) {
            cells_.addInteger(c.integer(i));
        } else if (f == FaturaTarihi2) {
            // Date text that does not read is held as Null, so date() gives an empty Day for that
            // row.
            const Day d = readDayText(c.text(i));
            d ? cells_.addInteger(d->toJulianDay()) : cells_.addNull();
        } else {
            cells_.addText(c.text(i));
        }
    }
    cells_.endRow();
}

Day InvoiceReportRows::date(size_t row) const {
    if (cells_.isNull(row, FaturaTarihi2)) return {};
    return QDate::fromJulianDay(cells_.value(row, FaturaTarihi2).toLongLong());
}

InvoiceSummaryRecord InvoiceReportRows::operator[](size_t row) const {
    InvoiceSummaryRecord r;
    // A Null cell becomes an empty Text rather than "", unlike text(), which reads Null as "".
    auto text = [&](Field f) { return cells_.isNull(row, f) ? Text() : Text(cells_.text(row, f)); };
    r.serino = text(Serino);
    if (!cells_.isNull(row, Faturano)) r.faturano = cells_.value(row, Faturano).toLongLong();
    r.fatura_tarihi = text(FaturaTarihi);
    r.fatura_tarihi2 = date(row);
    r.musteri_kodu = text(MusteriKodu);
    r.musteri_adi = text(MusteriAdi);
    r.aratoplam = text(Aratoplam);
    r.iskonto = text(Iskonto);
    r.kdv = text(Kdv);
    r.ozelvergi = text(Ozelvergi);
    r.geneltoplam = text(Geneltoplam);
    r.alis_satis = text(AlisSatis);
    return r;
}

}  // namespace belgeon
