/*
 * Packs query rows into large byte blocks. Each cell is a varint head followed by its payload; the
 * head holds the kind in its low three bits and, for text and bytes, the byte length above them.
 * Cells are added to pending_ and moved into a block by endRow, and rowStart_ records where each
 * row begins. Readers find a cell by walking from its row's start. A process-wide atomic count of
 * live rows, with its peak, follows every construction, copy, clear and destruction.
 */
#include "platform/database/compact_rows.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace belgeon {

namespace {

// A value's first varint: its kind in the low three bits, a length above them.
enum Kind : std::uint64_t { Null = 0, Integer = 1, Real = 2, TextKind = 3, Bytes = 4 };

// Blocks are reserved at 1 MiB, or at a row's own size when one row is larger.
constexpr size_t kBlockBytes = size_t(1) << 20;

std::atomic<qint64> liveCount{0}, peakCount{0};

// Adds `rows` (negative to remove) and lifts the peak with a compare-exchange loop; a failed
// exchange reloads peak, so the loop ends once peak is at least now.
void counted(qint64 rows) {
    const qint64 now = liveCount.fetch_add(rows) + rows;
    qint64 peak = peakCount.load();
    while (now > peak && !peakCount.compare_exchange_weak(peak, now)) {
    }
}

// Seven bits per byte, low bits first, with the high bit set on every byte but the last: 300
// becomes 0xAC 0x02.
void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(char(v | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

std::uint64_t getVarint(const unsigned char*& p) {
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = *p++;
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
    }
}

// Moves past one value.
void skip(const unsigned char*& p) {
    // Null holds only its head; an integer skips its zigzag varint, a real eight bytes, and text
    // or bytes the length kept in the head.
    const std::uint64_t head = getVarint(p);
    switch (head & 7) {
    case Integer: getVarint(p); break;
    case Real: p += sizeof(double); break;
    case TextKind:
    case Bytes: p += head >> 3; break;
    default: break;
    }
}

}  // namespace

CompactRows::CompactRows(int columns) : columns_(columns) {}

CompactRows::~CompactRows() { counted(-qint64(rowStart_.size())); }

CompactRows::CompactRows(const CompactRows& other)
    : columns_(other.columns_), blocks_(other.blocks_), rowStart_(other.rowStart_) {
    // The copy adds its rows to the live count.
    counted(qint64(rowStart_.size()));
}

CompactRows::CompactRows(CompactRows&& other) noexcept
    : columns_(other.columns_), blocks_(std::move(other.blocks_)), rowStart_(std::move(other.rowStart_)) {
    // The moved-from object is emptied so its destructor subtracts nothing; the rows change owner
    // without being counted again.
    other.blocks_.clear();
    other.rowStart_.clear();
}

CompactRows& CompactRows::operator=(CompactRows other) noexcept {
    // Taken by value: the old rows leave with `other`, whose destructor takes them off the count.
    std::swap(columns_, other.columns_);
    std::swap(blocks_, other.blocks_);
    std::swap(rowStart_, other.rowStart_);
    pending_.clear();
    pendingCells_ = 0;
    return *this;
}

void CompactRows::addNull() {
    putVarint(pending_, Null);
    ++pendingCells_;
}

void CompactRows::addInteger(qint64 v) {
    putVarint(pending_, Integer);
    // Zigzag keeps small negatives short: 1 becomes 2, -1 becomes 1, -2 becomes 3.
    putVarint(pending_, (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63));
    ++pendingCells_;
}

void CompactRows::addReal(double v) {
    putVarint(pending_, Real);
    char raw[sizeof(double)];
    std::memcpy(raw, &v, sizeof raw);
    pending_.append(raw, sizeof raw);
    ++pendingCells_;
}

void CompactRows::addText(const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    // The byte length and the kind share one varint: two bytes of UTF-8 give (2 << 3) | 3 = 19.
    putVarint(pending_, std::uint64_t(utf8.size()) << 3 | TextKind);
    pending_.append(utf8.constData(), size_t(utf8.size()));
    ++pendingCells_;
}

void CompactRows::addBytes(const QByteArray& v) {
    putVarint(pending_, std::uint64_t(v.size()) << 3 | Bytes);
    pending_.append(v.constData(), size_t(v.size()));
    ++pendingCells_;
}

void CompactRows::addValue(const QVariant& v) {
    if (v.isNull()) return addNull();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool: return addInteger(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return addReal(v.toDouble());
    case QMetaType::QByteArray: return addBytes(v.toByteArray());
    default: return addText(v.toString());
    }
}

void CompactRows::endRow() {
    // Cells not written are filled with Null, so every row has columns_ cells.
    for (; pendingCells_ < columns_; ++pendingCells_) putVarint(pending_, Null);
    // A row that does not fit in the last block's reserved room starts a new block, so no row
    // spans two.
    if (blocks_.empty() || blocks_.back().size() + pending_.size() > blocks_.back().capacity()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlockBytes, pending_.size()));
    }
    std::string& block = blocks_.back();
    // The index entry is taken before appending, so it points at the row's first byte.
    rowStart_.push_back(std::uint64_t(blocks_.size() - 1) << 32 | std::uint64_t(block.size()));
    block.append(pending_);
    pending_.clear();
    pendingCells_ = 0;
    counted(1);
}

void CompactRows::appendRow(const Cursor& c) {
    // Cursor or list values past columns_ are dropped; missing ones become Null in endRow.
    const int n = std::min(c.columnCount(), columns_);
    for (int i = 0; i < n; ++i) addValue(c.value(i));
    endRow();
}

void CompactRows::appendRow(const QVariantList& values) {
    const int n = std::min(int(values.size()), columns_);
    for (int i = 0; i < n; ++i) addValue(values[i]);
    endRow();
}

const unsigned char* CompactRows::cell(size_t row, int column) const {
    // Out of range gives null, which value() reads as an invalid QVariant and isNull() as null.
    if (row >= rowStart_.size() || column < 0 || column >= columns_) return nullptr;
    const std::uint64_t at = rowStart_[row];
    auto* p = reinterpret_cast<const unsigned char*>(blocks_[size_t(at >> 32)].data()) + (at & 0xffffffffu);
    // Reaching a column costs a skip over each earlier cell of the row.
    for (int i = 0; i < column; ++i) skip(p);
    return p;
}

QVariant CompactRows::value(size_t row, int column) const {
    const unsigned char* p = cell(row, column);
    if (!p) return {};
    const std::uint64_t head = getVarint(p);
    switch (head & 7) {
    case Integer: {
        const std::uint64_t z = getVarint(p);
        // Undoes the zigzag: 3 gives 1 ^ -1 = -2.
        return QVariant(qlonglong(qint64(z >> 1) ^ -qint64(z & 1)));
    }
    case Real: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return QVariant(d);
    }
    case TextKind: return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(head >> 3)));
    case Bytes: return QVariant(QByteArray(reinterpret_cast<const char*>(p), qsizetype(head >> 3)));
    default: return {};
    }
}

bool CompactRows::isNull(size_t row, int column) const {
    const unsigned char* p = cell(row, column);
    return !p || (getVarint(p) & 7) == Null;
}

QString CompactRows::text(size_t row, int column) const {
    const unsigned char* p = cell(row, column);
    if (!p) return {};
    const std::uint64_t head = getVarint(p);
    if ((head & 7) == TextKind) return QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(head >> 3));
    if ((head & 7) == Null) return {};
    // Other kinds go through value(), so an integer reads as its decimal text.
    return value(row, column).toString();
}

void CompactRows::clear() {
    counted(-qint64(rowStart_.size()));
    // Swapping with empties gives the capacity back, which clear() on the containers would keep.
    std::vector<std::string>().swap(blocks_);
    std::vector<std::uint64_t>().swap(rowStart_);
    std::string().swap(pending_);
    pendingCells_ = 0;
}

size_t CompactRows::bytes() const {
    // Capacities, not sizes: the reserved room of each block counts even where unused.
    size_t n = rowStart_.capacity() * sizeof(std::uint64_t) + blocks_.capacity() * sizeof(std::string);
    for (const std::string& b : blocks_) n += b.capacity();
    return n;
}

qint64 CompactRows::liveRows() { return liveCount.load(); }
qint64 CompactRows::peakLiveRows() { return peakCount.load(); }
// The peak starts again from the rows alive now.
void CompactRows::restartPeak() { peakCount.store(liveCount.load()); }

}  // namespace belgeon
