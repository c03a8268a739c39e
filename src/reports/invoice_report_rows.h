#pragma once

// The report's summary rows, held compactly: a row is read back whole as an
// InvoiceSummaryRecord, or one field of it as the grid shows it.

#include "db/records.h"
#include "platform/database/compact_rows.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace belgeon {

class InvoiceReportRows {
public:
    // The fields of a row, in the order they are held.
    enum Field {
        Serino, Faturano, FaturaTarihi, FaturaTarihi2, MusteriKodu, MusteriAdi,
        Aratoplam, Iskonto, Kdv, Ozelvergi, Geneltoplam, AlisSatis, kFields
    };

    InvoiceReportRows() : cells_(kFields) {}
    InvoiceReportRows(std::initializer_list<InvoiceSummaryRecord> rows);
    // Rows made by hand (a printout of a few rows) stand where held rows do.
    InvoiceReportRows(const std::vector<InvoiceSummaryRecord>& rows);

    void append(const InvoiceSummaryRecord& r);
    // The current row of a cursor over FATURA_OZET, its fields found by `at`
    // (-1: the query has no such field).
    void append(const Cursor& c, const int (&at)[kFields]);
    void clear() { cells_.clear(); }

    size_t size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }
    InvoiceSummaryRecord operator[](size_t row) const;
    // One text field of a row; Null reads as "".
    QString text(size_t row, Field f) const { return cells_.text(row, f); }
    Day date(size_t row) const;
    // Bytes held.
    size_t bytes() const { return cells_.bytes(); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = InvoiceSummaryRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = InvoiceSummaryRecord;
        const_iterator(const InvoiceReportRows* rows, size_t at) : rows_(rows), at_(at) {}
        InvoiceSummaryRecord operator*() const { return (*rows_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return at_ == o.at_; }
        bool operator!=(const const_iterator& o) const { return at_ != o.at_; }

    private:
        const InvoiceReportRows* rows_;
        size_t at_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    CompactRows cells_;
};

}  // namespace belgeon
