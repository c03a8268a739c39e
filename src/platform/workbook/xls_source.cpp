// .xls: a compound file holding a BIFF workbook stream, read through freexl.
//
// freexl reads text, number and date cells but gives booleans and error values
// alike as the number 0 or 1, skips formula cells, cannot say which sheets are
// worksheets and reports nothing of an encrypted .xlsx (a compound file too). So
// the compound file's directory and the workbook stream's sheet list, boolean,
// error and formula records are read here as well. freexl itself runs in a
// short-lived child process: a damaged record can crash it.

#include "platform/files/file_error.h"
#include "platform/workbook/workbook_source.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QFile>
#include <QtEndian>

#include <freexl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>

namespace belgeon {

namespace {

quint8 u8(const QByteArray& b, qsizetype at) { return at >= 0 && at < b.size() ? quint8(b.at(at)) : 0; }
quint16 u16(const QByteArray& b, qsizetype at) {
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

// A stream of a compound file. A small one is held whole; a large one is read
// from the file sector by sector as it is walked, a window at a time.
class CompoundStream {
public:
    qint64 size() const { return size_; }
    // `length` bytes from `at`; false past the end or when the file gives less.
    bool read(qint64 at, qint64 length, QByteArray& out) const {
        out.clear();
        if (at < 0 || length < 0 || at + length > size_) return false;
        if (!file_) {
            out = whole_.mid(qsizetype(at), qsizetype(length));
            return true;
        }
        out.reserve(qsizetype(length));
        while (length > 0) {
            const qint64 block = at / kWindow;
            if (block != windowAt_ && !load(block)) return false;
            const qint64 from = at - block * kWindow;
            const qint64 n = std::min<qint64>(length, window_.size() - from);
            if (n <= 0) return false;
            out.append(window_.constData() + from, qsizetype(n));
            at += n;
            length -= n;
        }
        return true;
    }

private:
    friend class CompoundFile;
    static constexpr qint64 kWindow = 64 * 1024;

    bool load(qint64 block) const {
        window_.clear();
        windowAt_ = -1;
        const qint64 first = block * kWindow / sectorSize_;
        const qint64 end = std::min<qint64>((block + 1) * kWindow / sectorSize_, qint64(sectors_.size()));
        window_.resize(qsizetype((end - first) * sectorSize_));
        for (qint64 i = first; i < end; ++i) {
            if (!file_->seek((qint64(sectors_[size_t(i)]) + 1) * sectorSize_) ||
                file_->read(window_.data() + (i - first) * sectorSize_, sectorSize_) != sectorSize_)
                return false;
        }
        window_.truncate(qsizetype(std::min<qint64>(window_.size(), size_ - block * kWindow)));
        windowAt_ = block;
        return true;
    }

    QFile* file_ = nullptr;
    int sectorSize_ = 512;
    std::vector<quint32> sectors_;
    QByteArray whole_;
    qint64 size_ = 0;
    mutable QByteArray window_;
    mutable qint64 windowAt_ = -1;
};

// The directory and streams of a compound file, read from the file a sector at
// a time: the allocation tables and the directory are kept, never the file.
class CompoundFile {
public:
    bool parse(QFile& file) {
        file_ = &file;
        fileSize_ = file.size();
        if (!file.seek(0)) return false;
        header_ = file.read(512);
        const quint16 shift = u16(header_, 0x1E);
        const quint16 miniShift = u16(header_, 0x20);
        if (header_.size() < 512 || (shift != 9 && shift != 12) || miniShift != 6) return false;
        sectorSize_ = 1 << shift;
        miniCutoff_ = u32(header_, 0x38);
        // The allocation table's own sectors: 109 listed in the header, the rest in
        // a chain. Each is a sector of the file, used once: a chain that comes back
        // on itself or a sector listed twice is damage, so the table can never
        // outgrow the file.
        const qint64 sectors = fileSize_ / sectorSize_ - 1;
        if (sectors <= 0) return false;
        std::vector<bool> used(size_t(sectors), false);
        auto take = [&](quint32 sector) {
            if (qint64(sector) >= sectors || used[sector]) return false;
            used[sector] = true;
            return true;
        };
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i) fatSectors.push_back(u32(header_, 0x4C + 4 * i));
        QByteArray sector;
        for (quint32 difat = u32(header_, 0x44); difat < kMaxSector;) {
            if (!take(difat) || !readSector(difat, sector)) return false;
            for (int i = 0; i < sectorSize_ / 4 - 1; ++i) fatSectors.push_back(u32(sector, 4 * i));
            difat = u32(sector, sectorSize_ - 4);
        }
        for (quint32 s : fatSectors) {
            if (s >= kMaxSector) continue;
            if (!take(s) || !readSector(s, sector)) return false;
            for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(sector, 4 * i));
        }
        QByteArray directory;
        if (!chainBytes(u32(header_, 0x30), -1, directory)) return false;
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            Entry e;
            const int nameBytes = std::min<int>(u16(directory, at + 64), 64);
            e.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                        std::max(nameBytes / 2 - 1, 0));
            e.type = quint8(directory.at(at + 66));
            e.start = u32(directory, at + 116);
            e.size = u32(directory, at + 120);
            entries_.push_back(e);
        }
        if (entries_.empty() || entries_.front().type != 5) return false;
        // Small streams live in the root entry's mini stream.
        if (!chainBytes(entries_.front().start, entries_.front().size, miniStream_)) return false;
        QByteArray miniFat;
        if (!chainBytes(u32(header_, 0x3C), -1, miniFat)) return false;
        for (qsizetype at = 0; at + 4 <= miniFat.size(); at += 4) miniFat_.push_back(u32(miniFat, at));
        return true;
    }

    bool hasStream(const QString& name) const { return find(name) != nullptr; }

    // The named stream, read from the file as it is walked; the file must stay open.
    bool stream(const QString& name, CompoundStream& out) const {
        const Entry* e = find(name);
        if (!e) return false;
        out = CompoundStream();
        out.size_ = e->size;
        if (e->size < miniCutoff_) return miniChain(e->start, e->size, out.whole_);
        out.file_ = file_;
        out.sectorSize_ = sectorSize_;
        return chain(e->start, e->size, out.sectors_);
    }

private:
    static constexpr quint32 kMaxSector = 0xFFFFFFFA;
    struct Entry {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint32 size = 0;
    };

    const Entry* find(const QString& name) const {
        for (const Entry& e : entries_) {
            if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
        }
        return nullptr;
    }

    bool readSector(quint32 sector, QByteArray& out) const {
        const qint64 at = (qint64(sector) + 1) * sectorSize_;
        if (at + sectorSize_ > fileSize_ || !file_->seek(at)) return false;
        out = file_->read(sectorSize_);
        return out.size() == sectorSize_;
    }

    // The sectors of a chain; `size` -1 takes every sector of it. A sector met
    // twice is a loop: a stream is never longer than what it is read from.
    bool chain(quint32 sector, qint64 size, std::vector<quint32>& out) const {
        out.clear();
        std::vector<bool> seen(fat_.size(), false);
        while (sector < kMaxSector) {
            if (size >= 0 && qint64(out.size()) * sectorSize_ >= size) break;
            if ((qint64(sector) + 2) * sectorSize_ > fileSize_ || sector >= fat_.size() || seen[sector]) return false;
            seen[sector] = true;
            out.push_back(sector);
            sector = fat_[sector];
        }
        return size < 0 || qint64(out.size()) * sectorSize_ >= size;
    }

    bool chainBytes(quint32 first, qint64 size, QByteArray& out) const {
        out.clear();
        std::vector<quint32> sectors;
        if (!chain(first, size, sectors)) return false;
        QByteArray sector;
        for (quint32 s : sectors) {
            if (!readSector(s, sector)) return false;
            out.append(sector);
        }
        if (size >= 0) out.truncate(qsizetype(size));
        return true;
    }

    bool miniChain(quint32 sector, qint64 size, QByteArray& out) const {
        out.clear();
        std::vector<bool> seen(miniFat_.size(), false);
        while (sector < kMaxSector && out.size() < size) {
            const qint64 at = qint64(sector) * 64;
            if (at + 64 > miniStream_.size() || sector >= miniFat_.size() || seen[sector]) return false;
            seen[sector] = true;
            out.append(miniStream_.constData() + at, 64);
            sector = miniFat_[sector];
        }
        if (out.size() < size) return false;
        out.truncate(qsizetype(size));
        return true;
    }

    QFile* file_ = nullptr;
    qint64 fileSize_ = 0;
    QByteArray header_;
    int sectorSize_ = 512;
    quint32 miniCutoff_ = 4096;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
    std::vector<Entry> entries_;
};

// One BIFF record after another: type, length, data.
class Records {
public:
    Records(const CompoundStream& stream, qint64 at) : s_(stream), at_(at) {}
    bool next() {
        QByteArray head;
        if (!s_.read(at_, 4, head)) return false;
        type = u16(head, 0);
        const quint16 length = u16(head, 2);
        if (!s_.read(at_ + 4, length, data)) return false;
        at_ += 4 + length;
        return true;
    }
    quint16 type = 0;
    QByteArray data;

private:
    const CompoundStream& s_;
    qint64 at_;
};

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kBoundSheet = 0x0085, kFormat = 0x041E, kXf = 0x00E0,
                  kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207, kContinue = 0x003C, kWindow1 = 0x003D,
                  kSst = 0x00FC, kLabelSst = 0x00FD, kLabel = 0x0204;

// An unformatted string: 16-bit length, a flags byte (bit 0: two bytes a
// character) and the characters; `more` gives CONTINUE records for the rest.
QString biffString(const QByteArray& data, qsizetype at, int lengthBytes, const std::function<QByteArray()>& more) {
    int remaining = lengthBytes == 2 ? u16(data, at) : u8(data, at);
    at += lengthBytes;
    QByteArray part = data;
    QString out;
    while (remaining > 0) {
        if (at >= part.size()) {
            part = more ? more() : QByteArray();
            at = 0;
            if (part.isEmpty()) break;
        }
        const bool wide = quint8(part.at(at)) & 1;
        ++at;
        const qsizetype fits = std::min<qsizetype>(remaining, (part.size() - at) / (wide ? 2 : 1));
        if (fits <= 0) break;
        if (wide) out += QString::fromUtf16(reinterpret_cast<const char16_t*>(part.constData() + at), fits);
        else out += QString::fromLatin1(part.constData() + at, fits);
        at += fits * (wide ? 2 : 1);
        remaining -= int(fits);
    }
    return out;
}

QString errorText(quint8 code) {
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

// What freexl does not give, read from a BIFF8 workbook stream.
struct BiffScan {
    bool biff8 = false;
    bool encrypted = false;
    int sheet = -1;  // the sheet to read, by index among all sheets
    qsizetype sheetAt = -1;
    QString sheetName;
    // No active tab recorded, or the active one is no worksheet: the first worksheet is read.
    bool sheetFallback = false;
    std::vector<bool> dateStyles;  // per cell format
    // Boolean, error and formula cells of the sheet read, by (row, column) from 0.
    std::map<std::pair<int, int>, WorkbookCell> cells;
    // The length of each shared string as the file declares it, in UTF-16 units.
    std::vector<quint32> sstLengths;
    // The declared length of each text cell of the sheet read, by row << 8 | column
    // (a BIFF8 sheet has 256 columns), in that order.
    std::vector<std::pair<quint32, quint32>> textLengths;

    // The workbook globals: encryption, sheets, the active tab, number formats.
    void scanGlobals(const CompoundStream& stream) {
        std::vector<int> formatOfStyle;
        std::map<int, QString> formatCodes;
        // Each sheet's start in the stream, -1 for one that is no worksheet.
        std::vector<qsizetype> sheets;
        std::vector<QString> names;
        int activeTab = -1;
        Records r(stream, 0);
        if (!r.next() || r.type != kBof || u16(r.data, 0) != 0x0600) return;
        biff8 = true;
        while (r.next() && r.type != kEof) {
            if (r.type == kFilePass) {
                encrypted = true;  // what follows is unreadable
                return;
            } else if (r.type == kBoundSheet) {
                sheets.push_back(u8(r.data, 5) == 0 ? qsizetype(u32(r.data, 0)) : -1);  // 0: a worksheet
                names.push_back(biffString(r.data, 6, 1, {}));
            } else if (r.type == kWindow1 && activeTab < 0 && r.data.size() >= 12) {
                activeTab = u16(r.data, 10);  // the first window's itabCur
            } else if (r.type == kXf) {
                formatOfStyle.push_back(u16(r.data, 2));
            } else if (r.type == kSst) {
                readSstLengths(r);
                if (r.type == kEof) break;
            } else if (r.type == kFormat) {
                formatCodes[u16(r.data, 0)] = biffString(r.data, 2, 2, {});
            }
        }
        for (int id : formatOfStyle) {
            const auto custom = formatCodes.find(id);
            dateStyles.push_back(custom != formatCodes.end() ? isDateFormatCode(custom->second) : isBuiltInDateFormat(id));
        }
        if (activeTab >= 0 && activeTab < int(sheets.size()) && sheets[size_t(activeTab)] >= 0) {
            sheet = activeTab;
        } else {
            sheetFallback = true;
            const auto first = std::find_if(sheets.begin(), sheets.end(), [](qsizetype at) { return at >= 0; });
            if (first != sheets.end()) sheet = int(first - sheets.begin());
        }
        if (sheet >= 0) {
            sheetAt = sheets[size_t(sheet)];
            sheetName = names[size_t(sheet)];
        }
    }

    void scanSheet(const CompoundStream& stream, bool dates1904) {
        if (sheetAt < 0) return;
        Records r(stream, sheetAt);
        if (!r.next() || r.type != kBof) return;
        std::pair<int, int> pendingString{-1, -1};
        while (r.next() && r.type != kEof) {
            if (r.data.size() < 8 && r.type != kString) continue;
            const std::pair<int, int> at{u16(r.data, 0), u16(r.data, 2)};
            if (r.type == kLabelSst && r.data.size() >= 10) {
                const quint32 index = u32(r.data, 6);
                if (index < sstLengths.size())
                    textLengths.emplace_back(quint32(at.first) << 8 | quint32(at.second & 0xFF), sstLengths[index]);
                continue;
            }
            if (r.type == kLabel) {
                textLengths.emplace_back(quint32(at.first) << 8 | quint32(at.second & 0xFF), u16(r.data, 6));
                continue;
            }
            if (r.type == kBoolErr) {
                WorkbookCell c;
                if (r.data.at(7)) {
                    c.type = WorkbookCell::Type::Error;
                    c.text = errorText(quint8(r.data.at(6)));
                } else {
                    c.type = WorkbookCell::Type::Boolean;
                    c.number = r.data.at(6) ? 1 : 0;
                }
                cells[at] = c;
            } else if (r.type == kFormula && r.data.size() >= 14) {
                cells[at] = formulaResult(r.data, dates1904);
                if (cells[at].type == WorkbookCell::Type::Text && cells[at].text.isNull()) pendingString = at;
            } else if (r.type == kString && pendingString.first >= 0) {
                // The text result of the formula before, perhaps continued.
                Records* records = &r;
                cells[pendingString].text = biffString(r.data, 0, 2, [records]() {
                    return records->next() && records->type == kContinue ? records->data : QByteArray();
                });
                pendingString = {-1, -1};
            }
        }
        // A text result whose STRING record was missing reads as an empty text.
        for (auto& [key, cell] : cells) {
            if (cell.type == WorkbookCell::Type::Text && cell.text.isNull()) cell.text = QLatin1String("");
        }
    }

    // Walks the shared strings of an SST record and the CONTINUE records after
    // it, keeping each one's declared length. Leaves `r` on the last record read.
    void readSstLengths(Records& r) {
        sstLengths.clear();
        QByteArray part = r.data;
        qsizetype at = 8;
        bool ended = false;
        auto more = [&]() {
            if (ended || !r.next() || r.type != kContinue) {
                ended = true;
                return false;
            }
            part = r.data;
            at = 0;
            return true;
        };
        // Bytes that run on into the next record as they are.
        auto skip = [&](qint64 n) {
            while (n > 0) {
                if (at >= part.size() && !more()) return false;
                const qint64 k = std::min<qint64>(n, part.size() - at);
                at += k;
                n -= k;
            }
            return true;
        };
        auto take = [&](int n, quint32& value) {
            value = 0;
            for (int i = 0; i < n; ++i) {
                if (at >= part.size() && !more()) return false;
                value |= quint32(quint8(part.at(at++))) << (8 * i);
            }
            return true;
        };
        const quint32 count = u32(part, 4);
        for (quint32 i = 0; i < count; ++i) {
            quint32 length = 0, flags = 0, runs = 0, extra = 0;
            if (!take(2, length) || !take(1, flags)) return;
            if ((flags & 8) && !take(2, runs)) return;
            if ((flags & 4) && !take(4, extra)) return;
            // Characters: a record that continues them starts with its own flags byte.
            bool wide = flags & 1;
            for (qint64 remaining = length; remaining > 0;) {
                if (at >= part.size()) {
                    if (!more() || part.isEmpty()) return;
                    wide = quint8(part.at(0)) & 1;
                    at = 1;
                }
                const qint64 fits = std::min<qint64>(remaining, (part.size() - at) / (wide ? 2 : 1));
                if (fits <= 0) return;
                at += fits * (wide ? 2 : 1);
                remaining -= fits;
            }
            if (!skip(4 * qint64(runs) + qint64(extra))) return;
            sstLengths.push_back(length);
        }
    }

    WorkbookCell formulaResult(const QByteArray& d, bool dates1904) const {
        WorkbookCell c;
        if (quint8(d.at(12)) == 0xFF && quint8(d.at(13)) == 0xFF) {
            switch (quint8(d.at(6))) {
            case 0: c.type = WorkbookCell::Type::Text; break;  // the text follows in a STRING record
            case 1:
                c.type = WorkbookCell::Type::Boolean;
                c.number = d.at(8) ? 1 : 0;
                break;
            case 2:
                c.type = WorkbookCell::Type::Error;
                c.text = errorText(quint8(d.at(8)));
                break;
            default: break;  // an empty text: an empty cell
            }
            return c;
        }
        double value;
        std::memcpy(&value, d.constData() + 6, 8);
        value = qFromLittleEndian(value);
        // A result shown as a date is a date cell, as freexl gives the others.
        const int style = u16(d, 4);
        c = numberCell(value, style < int(dateStyles.size()) && dateStyles[size_t(style)], dates1904);
        if (c.dateFormat) {
            c.type = WorkbookCell::Type::Date;
            c.number = 0;
            c.dateFormat = false;
        }
        return c;
    }
};

QString freexlProblem(int code) {
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("bellek yetmedi");
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("desteklenmeyen karakter kümesi");
    case FREEXL_INVALID_CHARACTER: return QStringLiteral("geçersiz karakter");
    default: return QStringLiteral("Excel kayıtları okunamadı (%1)").arg(code);
    }
}

// What freexl read of one sheet, passed from the child process as bytes:
// a header, then each cell that holds a value.
class SheetBytes {
public:
    void put(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
    template <class T> void put(T value) { put(&value, sizeof value); }
    void putText(const char* text) {
        const quint32 size = quint32(std::strlen(text));
        put(size);
        put(text, size);
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class SheetBytesReader {
public:
    explicit SheetBytesReader(const QByteArray& bytes, qsizetype at = 0) : b_(bytes), at_(at) {}
    template <class T> bool get(T& value) {
        if (at_ + qsizetype(sizeof value) > b_.size()) return false;
        std::memcpy(&value, b_.constData() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool getText(QString& text) {
        quint32 size = 0;
        if (!get(size) || at_ + qsizetype(size) > b_.size()) return false;
        text = QString::fromUtf8(b_.constData() + at_, qsizetype(size));
        at_ += size;
        return true;
    }
    bool skip(qsizetype size) {
        at_ += size;
        return at_ <= b_.size();
    }
    bool atEnd() const { return at_ >= b_.size(); }
    qsizetype position() const { return at_; }
    qsizetype remaining() const { return b_.size() - at_; }

private:
    const QByteArray& b_;
    qsizetype at_ = 0;
};

constexpr quint32 kEndOfCells = 0xFFFFFFFF;
// The most a sheet's cells may take as passed from the child (their texts in
// UTF-8, a few bytes a cell besides): the child, this process and the cells
// kept each hold them once.
constexpr size_t kMostSheetBytes = size_t(256) << 20;
// freexl's result in the answer of a sound sheet whose cells take more.
constexpr qint32 kSheetTooLarge = -1000;

// In the child: opens the file with freexl, selects the sheet and writes out
// the header (freexl's result, the encryption flag, the date system, the
// sheet's name) and every cell holding a value; for a sheet whose cells take
// more than kMostSheetBytes (or more than the child may hold), the header alone
// with the result kSheetTooLarge.
std::string readWithFreexl(const QByteArray& path, int sheet) {
    const void* handle = nullptr;
    int rc = freexl_open(path.constData(), &handle);
    unsigned int obfuscated = 0, dateMode = 0, sheets = 0, rows = 0;
    unsigned short columns = 0;
    const char* name = "";
    if (rc == FREEXL_OK) {
        freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &obfuscated);
        freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &dateMode);
        freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
        if (unsigned(sheet) >= sheets) rc = FREEXL_BIFF_ILLEGAL_SHEET_INDEX;
    }
    if (rc == FREEXL_OK && obfuscated != FREEXL_BIFF_OBFUSCATED) {
        if (freexl_get_worksheet_name(handle, quint16(sheet), &name) != FREEXL_OK || !name) name = "";
        rc = freexl_select_active_worksheet(handle, quint16(sheet));
        if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(handle, &rows, &columns);
    }
    auto header = [&](qint32 result) {
        SheetBytes out;
        out.put(result);
        out.put(quint8(obfuscated == FREEXL_BIFF_OBFUSCATED));
        out.put(quint8(dateMode == FREEXL_BIFF_DATEMODE_1904));
        out.putText(name);
        return out;
    };
    SheetBytes out = header(qint32(rc));
    bool tooLarge = false;
    try {
        for (unsigned int row = 0; rc == FREEXL_OK && !tooLarge && row < rows; ++row) {
            for (unsigned short column = 0; rc == FREEXL_OK && column < columns; ++column) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, row, column, &v) != FREEXL_OK || v.type == FREEXL_CELL_NULL) continue;
                out.put(quint32(row));
                out.put(quint16(column));
                out.put(quint8(v.type));
                if (v.type == FREEXL_CELL_INT) out.put(qint32(v.value.int_value));
                else if (v.type == FREEXL_CELL_DOUBLE) out.put(v.value.double_value);
                else out.putText(v.value.text_value ? v.value.text_value : "");
            }
            tooLarge = out.bytes().size() > kMostSheetBytes;
        }
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    }
    if (tooLarge) {
        out = SheetBytes();  // what it held is let go before the short answer is made
        out = header(kSheetTooLarge);
    }
    if (handle) freexl_close(handle);
    out.put(kEndOfCells);
    return out.bytes();
}

// In the child: caps its address space at `extra` bytes over what it has now
// (never above a cap it inherited), so that records claiming more than the file
// holds end freexl with an allocation failure, not the machine's memory.
void limitMemory(qint64 extra) {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    if (pages <= 0) return;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) return;
    const rlim_t wanted = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(extra);
    if (limit.rlim_cur == RLIM_INFINITY || wanted < limit.rlim_cur) {
        limit.rlim_cur = wanted;
        setrlimit(RLIMIT_AS, &limit);
    }
}

// freexl trusts the records it reads: a damaged file can crash it. It runs in
// a child process of its own, with at most `memoryBound` bytes more than it
// starts with, so that such a file is refused, not fatal.
// Empty with `failure` set when the child failed, crashed or hung.
QByteArray runIsolated(const QByteArray& path, int sheet, qint64 memoryBound, QString& failure) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        failure = fileErrorCause(errno);
        return {};
    }
    const pid_t child = fork();
    if (child < 0) {
        failure = fileErrorCause(errno);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        close(pipeEnds[0]);
        limitMemory(memoryBound);
        const std::string bytes = readWithFreexl(path, sheet);
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(pipeEnds[1], bytes.data() + at, bytes.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(1);
            at += size_t(n);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    constexpr qint64 kLimitMs = 120000;
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(std::max<qint64>(kLimitMs - clock.elapsed(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, n);
    }
    close(pipeEnds[0]);
    // The end mark tells a whole answer even where the exit status is lost.
    const bool whole = bytes.endsWith(QByteArray::fromRawData(reinterpret_cast<const char*>(&kEndOfCells), 4));
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    const bool exited = waited == child ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : whole;
    if (timedOut || !exited || !whole) {
        failure = timedOut ? QStringLiteral("okuma bitmedi") : QStringLiteral("Excel kayıtları okunamadı");
        return {};
    }
    return bytes;
}

class XlsSource : public WorkbookReader::Source {
public:
    bool open(const QString& path, SourceFailure& failure) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            failure = {WorkbookError::Missing, fileErrorCause(errno, FileUse::Read)};
            return false;
        }
        CompoundFile compound;
        if (!compound.parse(file)) {
            failure = {WorkbookError::Damaged, QStringLiteral("bileşik dosya yapısı hasarlı")};
            return false;
        }
        // An .xlsx saved with a password is a compound file holding the encrypted package.
        if (compound.hasStream(QStringLiteral("EncryptedPackage"))) {
            failure = {WorkbookError::Encrypted, {}};
            return false;
        }
        CompoundStream stream;
        if (!compound.stream(QStringLiteral("Workbook"), stream) && !compound.stream(QStringLiteral("Book"), stream)) {
            failure = {compound.hasStream(QStringLiteral("Workbook")) || compound.hasStream(QStringLiteral("Book"))
                           ? WorkbookError::Damaged
                           : WorkbookError::NotAWorkbook,
                       QStringLiteral("çalışma kitabı akışı okunamadı")};
            return false;
        }
        BiffScan extra;
        extra.scanGlobals(stream);
        if (extra.encrypted) {
            failure = {WorkbookError::Encrypted, {}};
            return false;
        }
        // Chosen here: freexl would take the last sheet.
        const int sheet = extra.biff8 ? extra.sheet : 0;
        sheetFallback = !extra.biff8 || extra.sheetFallback;
        if (sheet < 0) {
            failure = {WorkbookError::NotAWorksheet, {}};
            return false;
        }

        // freexl keeps the workbook stream and a cell table of the sheet's stated size:
        // 65,536 rows of 256 columns at most.
        constexpr qint64 kFreexlMemory = qint64(1) << 30;
        QString problem;
        const QByteArray bytes =
            runIsolated(QFile::encodeName(path), sheet, kFreexlMemory + 8 * qint64(stream.size()), problem);
        SheetBytesReader in(bytes);
        qint32 rc = 0;
        quint8 obfuscated = 0, mac = 0;
        if (!problem.isEmpty() || !in.get(rc) || !in.get(obfuscated) || !in.get(mac) || !in.getText(sheetName)) {
            failure = {WorkbookError::Damaged, problem};
            return false;
        }
        if (obfuscated) {
            failure = {WorkbookError::Encrypted, {}};
            return false;
        }
        if (rc == kSheetTooLarge) {
            failure = {WorkbookError::TooLarge,
                       QStringLiteral("'%1' sayfası okunamayacak kadar büyük; hücrelerindeki metinler birlikte %2 MB'ı aşıyor")
                           .arg(sheetName)
                           .arg(kMostSheetBytes >> 20)};
            return false;
        }
        if (rc != FREEXL_OK) {
            // The sheet was found above: freexl failing on it is no missing sheet.
            failure = !extra.biff8 && rc == FREEXL_BIFF_ILLEGAL_SHEET_INDEX
                          ? SourceFailure{WorkbookError::NotAWorksheet, {}}
                          : SourceFailure{extra.biff8 ? WorkbookError::Unreadable : WorkbookError::Damaged,
                                          extra.biff8 && rc == FREEXL_BIFF_ILLEGAL_SHEET_INDEX
                                              ? QStringLiteral("Excel kayıtları okunamadı: '%1' sayfası alınamadı")
                                                    .arg(extra.sheetName)
                                              : freexlProblem(rc)};
            return false;
        }
        dates1904 = mac;
        extra.scanSheet(stream, dates1904);
        file.close();

        // Kept as they came, a few bytes a cell; decoded by the rows asked for.
        cells_ = bytes.mid(bytes.size() - in.remaining(), in.remaining() - 4);
        SheetBytesReader index(cells_);
        int lastRow = -1;
        for (qsizetype at = 0; !index.atEnd(); at = index.position()) {
            quint32 row = 0;
            if (!index.get(row) || !skipCell(index)) break;
            if (int(row) != lastRow) rowAt_.emplace(int(row), at);
            lastRow = int(row);
        }
        extra_ = std::move(extra.cells);
        textLengths_ = std::move(extra.textLengths);
        std::sort(textLengths_.begin(), textLengths_.end());
        return true;
    }

    bool read(int first, int last, int columns, const WorkbookReader::RowCellsSink& sink, SourceFailure& failure) override {
        // freexl's cells and the ones read here, merged row by row (rows from 0 here).
        const auto start = rowAt_.lower_bound(first - 1);
        SheetBytesReader in(cells_, start == rowAt_.end() ? cells_.size() : start->second);
        quint32 row = 0;
        bool pending = in.get(row);
        auto extra = extra_.lower_bound({first - 1, 0});
        std::vector<RowCell> cells;
        for (;;) {
            const int next = std::min(pending ? int(row) : last, extra != extra_.end() ? extra->first.first : last);
            if (next >= last) return true;
            cells.clear();
            while (pending && int(row) == next) {
                quint16 column = 0;
                quint8 type = 0;
                if (!in.get(column) || !in.get(type)) break;
                WorkbookCell c = cellOf(in, type);
                pending = in.get(row);
                if (column >= columns) continue;
                if (!finite(c, next, column, failure)) return false;
                // freexl gives some long texts cut: such a text is refused, never taken cut.
                const qsizetype declared = declaredLength(next, column);
                if (c.type == WorkbookCell::Type::Text && c.text.size() < declared) {
                    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
                    failure = {WorkbookError::Unreadable,
                               QStringLiteral("%1 hücresindeki metin %2 karakter, yalnızca %3 karakteri okunabildi")
                                   .arg(cellReference(next + 1, column + 1), turkish.toString(declared),
                                        turkish.toString(c.text.size()))};
                    return false;
                }
                putCell(cells, column + 1, std::move(c));
            }
            for (; extra != extra_.end() && extra->first.first == next; ++extra) {
                const int column = extra->first.second + 1;
                if (column > columns) continue;
                if (extra->second.isEmpty()) {  // a formula with no result: nothing, whatever freexl saw
                    putCell(cells, column, WorkbookCell(), true);
                } else {
                    if (!finite(extra->second, next, column - 1, failure)) return false;
                    putCell(cells, column, WorkbookCell(extra->second), true);
                }
            }
            if (!cells.empty() && !sink(next + 1, cells)) return true;
            if (pending && int(row) == next) pending = false;  // a cell cut short
        }
    }

private:
    // A number cell holding NaN or an infinity, (row, column) from 0: no number a
    // sheet holds, so the file is damaged there.
    static bool finite(const WorkbookCell& c, int row, int column, SourceFailure& failure) {
        if (c.type != WorkbookCell::Type::Number || std::isfinite(c.number)) return true;
        failure = {WorkbookError::Damaged, QStringLiteral("%1 hücresi: sayı okunamadı: %2")
                                               .arg(cellReference(row + 1, column + 1), QString::number(c.number))};
        return false;
    }

    // The length the file declares for the text at (row, column) from 0; -1 when unknown.
    qsizetype declaredLength(int row, int column) const {
        const quint32 key = quint32(row) << 8 | quint32(column & 0xFF);
        const auto it = std::lower_bound(textLengths_.begin(), textLengths_.end(), std::make_pair(key, quint32(0)));
        return it != textLengths_.end() && it->first == key ? qsizetype(it->second) : -1;
    }

    static bool skipCell(SheetBytesReader& in) {
        quint16 column = 0;
        quint8 type = 0;
        if (!in.get(column) || !in.get(type)) return false;
        if (type == FREEXL_CELL_INT) return in.skip(4);
        if (type == FREEXL_CELL_DOUBLE) return in.skip(8);
        quint32 size = 0;
        return in.get(size) && in.skip(size);
    }

    WorkbookCell cellOf(SheetBytesReader& in, quint8 type) const {
        if (type == FREEXL_CELL_INT) {
            qint32 v = 0;
            in.get(v);
            return numberCell(v, false, dates1904);
        }
        if (type == FREEXL_CELL_DOUBLE) {
            double v = 0;
            in.get(v);
            return numberCell(v, false, dates1904);
        }
        QString text;
        in.getText(text);
        return textOrDate(type, text);
    }

private:
    WorkbookCell textOrDate(quint8 type, const QString& text) const {
        WorkbookCell c;
        switch (type) {
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            c.type = WorkbookCell::Type::Text;
            c.text = text;
            return c;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            // "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or, for a time alone, "HH:MM:SS"
            // on the first day the workbook counts from.
            c.type = WorkbookCell::Type::Date;
            const QDate day = type == FREEXL_CELL_TIME ? workbookDateTime(0, dates1904).date()
                                                        : QDate::fromString(text.left(10), Qt::ISODate);
            const QTime time = type == FREEXL_CELL_DATE ? QTime(0, 0)
                                                        : QTime::fromString(text.right(8), QStringLiteral("HH:mm:ss"));
            c.dateTime = QDateTime(day, time, Qt::UTC);
            return c;
        }
        default: return c;
        }
    }

    // freexl's cells holding a value, in row order, and where each row starts.
    QByteArray cells_;
    std::map<int, qsizetype> rowAt_;
    // The cells freexl cannot read, by (row, column) from 0.
    std::map<std::pair<int, int>, WorkbookCell> extra_;
    std::vector<std::pair<quint32, quint32>> textLengths_;
};

}  // namespace

std::unique_ptr<WorkbookReader::Source> openXlsSource(const QString& path, SourceFailure& failure) {
    auto source = std::make_unique<XlsSource>();
    if (!source->open(path, failure)) return nullptr;
    return source;
}

}  // namespace belgeon
