#pragma once

// Rows of a query held compactly: each row's values packed into shared blocks
// of bytes (a tag and a length or a varint, then UTF-8 text), one index entry
// a row. A value reads back as the cursor gave it: Null, integer, real, text or
// bytes.

#include "platform/database/record_set.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

namespace belgeon {

class CompactRows {
public:
    explicit CompactRows(int columns = 0);
    ~CompactRows();
    CompactRows(const CompactRows& other);
    CompactRows(CompactRows&& other) noexcept;
    CompactRows& operator=(CompactRows other) noexcept;

    int columnCount() const { return columns_; }
    size_t size() const { return rowStart_.size(); }
    bool empty() const { return rowStart_.empty(); }

    // A row is written value by value, `columns` of them, then ended.
    void addNull();
    void addInteger(qint64 v);
    void addReal(double v);
    void addText(const QString& v);
    void addBytes(const QByteArray& v);
    void addValue(const QVariant& v);  // by its type; an unknown type as its text
    void endRow();

    // A row of the cursor's current values, every column in its order.
    void appendRow(const Cursor& c);
    void appendRow(const QVariantList& values);

    // Null, qlonglong, double, QString or QByteArray; an invalid QVariant past the row's end.
    QVariant value(size_t row, int column) const;
    bool isNull(size_t row, int column) const;
    // Text as stored, a number as QVariant writes it; "" for Null.
    QString text(size_t row, int column) const;

    // Gives every row and block back.
    void clear();
    // Bytes held: the blocks and the index.
    size_t bytes() const;

    // Rows held by every CompactRows of the process, now and at most since the last restart.
    static qint64 liveRows();
    static qint64 peakLiveRows();
    static void restartPeak();

private:
    const unsigned char* cell(size_t row, int column) const;

    int columns_;
    int pendingCells_ = 0;
    std::string pending_;                    // the row being written
    std::vector<std::string> blocks_;        // rows never span two blocks
    std::vector<std::uint64_t> rowStart_;    // block index << 32 | offset in the block
};

}  // namespace belgeon
