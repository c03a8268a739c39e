// .xls: a compound file holding a BIFF workbook stream, read through freexl.
//
// freexl reads text, number and date cells but gives booleans and error values
// alike as the number 0 or 1, skips formula cells, cannot say which sheets are
// worksheets and reports nothing of an encrypted .xlsx (a compound file too). So
// the compound file's directory and the workbook stream's sheet list, boolean,
// error and formula records are read here as well.

#include "platform/workbook/workbook_source.h"

#include <QFile>
#include <QtEndian>

#include <freexl.h>

#include <cstring>
#include <functional>
#include <map>

namespace belgeon {

namespace {

quint8 u8(const QByteArray& b, qsizetype at) { return at >= 0 && at < b.size() ? quint8(b.at(at)) : 0; }
quint16 u16(const QByteArray& b, qsizetype at) {
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

// The directory and streams of a compound file, read from its bytes.
class CompoundFile {
public:
    bool parse(const QByteArray& bytes) {
        bytes_ = bytes;
        const quint16 shift = u16(bytes_, 0x1E);
        const quint16 miniShift = u16(bytes_, 0x20);
        if (bytes_.size() < 512 || (shift != 9 && shift != 12) || miniShift != 6) return false;
        sectorSize_ = 1 << shift;
        miniCutoff_ = u32(bytes_, 0x38);
        // The allocation table's own sectors: 109 listed in the header, the rest in a chain.
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i) fatSectors.push_back(u32(bytes_, 0x4C + 4 * i));
        quint32 difat = u32(bytes_, 0x44);
        for (int guard = 0; difat < kMaxSector && guard < 1 << 16; ++guard) {
            const qsizetype at = offset(difat);
            if (at < 0) return false;
            for (int i = 0; i < sectorSize_ / 4 - 1; ++i) fatSectors.push_back(u32(bytes_, at + 4 * i));
            difat = u32(bytes_, at + sectorSize_ - 4);
        }
        for (quint32 s : fatSectors) {
            if (s >= kMaxSector) continue;
            const qsizetype at = offset(s);
            if (at < 0) return false;
            for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(u32(bytes_, at + 4 * i));
        }
        QByteArray directory;
        if (!chain(fat_, u32(bytes_, 0x30), -1, directory, false)) return false;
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
        if (!chain(fat_, entries_.front().start, entries_.front().size, miniStream_, false)) return false;
        QByteArray miniFat;
        if (!chain(fat_, u32(bytes_, 0x3C), -1, miniFat, false)) return false;
        for (qsizetype at = 0; at + 4 <= miniFat.size(); at += 4) miniFat_.push_back(u32(miniFat, at));
        return true;
    }

    bool hasStream(const QString& name) const { return find(name) != nullptr; }

    bool stream(const QString& name, QByteArray& out) const {
        const Entry* e = find(name);
        return e && chain(e->size < miniCutoff_ ? miniFat_ : fat_, e->start, e->size, out, e->size < miniCutoff_);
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

    qsizetype offset(quint32 sector) const {
        const qint64 at = (qint64(sector) + 1) * sectorSize_;
        return at + sectorSize_ <= bytes_.size() ? qsizetype(at) : -1;
    }

    // Follows a sector chain; `size` -1 takes every sector of it.
    bool chain(const std::vector<quint32>& table, quint32 sector, qint64 size, QByteArray& out, bool mini) const {
        out.clear();
        const int unit = mini ? 64 : sectorSize_;
        const QByteArray& from = mini ? miniStream_ : bytes_;
        for (size_t steps = 0; sector < kMaxSector; ++steps) {
            if (size >= 0 && out.size() >= size) break;
            if (steps > table.size()) return false;  // a loop
            const qint64 at = mini ? qint64(sector) * unit : (qint64(sector) + 1) * unit;
            if (at + unit > from.size() || sector >= table.size()) return false;
            out.append(from.constData() + at, unit);
            sector = table[sector];
        }
        if (size >= 0) {
            if (out.size() < size) return false;
            out.truncate(qsizetype(size));
        }
        return true;
    }

    QByteArray bytes_;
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
    Records(const QByteArray& stream, qsizetype at) : s_(stream), at_(at) {}
    bool next() {
        if (at_ + 4 > s_.size()) return false;
        type = u16(s_, at_);
        const quint16 length = u16(s_, at_ + 2);
        if (at_ + 4 + length > s_.size()) return false;
        data = QByteArray::fromRawData(s_.constData() + at_ + 4, length);
        at_ += 4 + length;
        return true;
    }
    quint16 type = 0;
    QByteArray data;

private:
    const QByteArray& s_;
    qsizetype at_;
};

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kBoundSheet = 0x0085, kFormat = 0x041E, kXf = 0x00E0,
                  kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207, kContinue = 0x003C;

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
    int firstWorksheet = -1;  // index among all sheets
    qsizetype firstWorksheetAt = -1;
    std::vector<bool> dateStyles;  // per cell format
    // Boolean, error and formula cells of the first worksheet, by (row, column) from 0.
    std::map<std::pair<int, int>, WorkbookCell> cells;

    // The workbook globals: encryption, sheets, number formats.
    void scanGlobals(const QByteArray& stream) {
        std::vector<int> formatOfStyle;
        std::map<int, QString> formatCodes;
        Records r(stream, 0);
        if (!r.next() || r.type != kBof || u16(r.data, 0) != 0x0600) return;
        biff8 = true;
        int sheet = 0;
        while (r.next() && r.type != kEof) {
            if (r.type == kFilePass) {
                encrypted = true;  // what follows is unreadable
                return;
            } else if (r.type == kBoundSheet) {
                if (u8(r.data, 5) == 0 && firstWorksheet < 0) {  // 0: a worksheet
                    firstWorksheet = sheet;
                    firstWorksheetAt = u32(r.data, 0);
                }
                ++sheet;
            } else if (r.type == kXf) {
                formatOfStyle.push_back(u16(r.data, 2));
            } else if (r.type == kFormat) {
                formatCodes[u16(r.data, 0)] = biffString(r.data, 2, 2, {});
            }
        }
        for (int id : formatOfStyle) {
            const auto custom = formatCodes.find(id);
            dateStyles.push_back(custom != formatCodes.end() ? isDateFormatCode(custom->second) : isBuiltInDateFormat(id));
        }
    }

    void scanSheet(const QByteArray& stream, bool dates1904) {
        if (firstWorksheetAt < 0) return;
        Records r(stream, firstWorksheetAt);
        if (!r.next() || r.type != kBof) return;
        std::pair<int, int> pendingString{-1, -1};
        while (r.next() && r.type != kEof) {
            if (r.data.size() < 8 && r.type != kString) continue;
            const std::pair<int, int> at{u16(r.data, 0), u16(r.data, 2)};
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

class XlsSource : public WorkbookReader::Source {
public:
    ~XlsSource() override {
        if (handle_) freexl_close(handle_);
    }

    bool open(const QString& path, SourceFailure& failure) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            failure = {WorkbookError::Missing, file.errorString()};
            return false;
        }
        CompoundFile compound;
        if (!compound.parse(file.readAll())) {
            failure = {WorkbookError::Damaged, QStringLiteral("bileşik dosya yapısı hasarlı")};
            return false;
        }
        file.close();
        // An .xlsx saved with a password is a compound file holding the encrypted package.
        if (compound.hasStream(QStringLiteral("EncryptedPackage"))) {
            failure = {WorkbookError::Encrypted, {}};
            return false;
        }
        QByteArray stream;
        if (!compound.stream(QStringLiteral("Workbook"), stream) && !compound.stream(QStringLiteral("Book"), stream)) {
            failure = {compound.hasStream(QStringLiteral("Workbook")) || compound.hasStream(QStringLiteral("Book"))
                           ? WorkbookError::Damaged
                           : WorkbookError::NotAWorkbook,
                       QStringLiteral("çalışma kitabı akışı okunamadı")};
            return false;
        }
        extra_.scanGlobals(stream);
        if (extra_.encrypted) {
            failure = {WorkbookError::Encrypted, {}};
            return false;
        }
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        if (rc != FREEXL_OK) {
            failure = {WorkbookError::Damaged, freexlProblem(rc)};
            return false;
        }
        unsigned int value = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED) {
            failure = {WorkbookError::Encrypted, {}};
            return false;
        }
        if (freexl_get_info(handle_, FREEXL_BIFF_DATEMODE, &value) == FREEXL_OK)
            dates1904 = value == FREEXL_BIFF_DATEMODE_1904;
        extra_.scanSheet(stream, dates1904);
        stream.clear();

        // The first worksheet, chosen explicitly: freexl would take the last sheet.
        unsigned int sheets = 0;
        freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &sheets);
        const int index = extra_.biff8 ? extra_.firstWorksheet : 0;
        if (index < 0 || unsigned(index) >= sheets) {
            failure = {WorkbookError::NotAWorksheet, QStringLiteral("çalışma sayfası yok")};
            return false;
        }
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle_, quint16(index), &name) == FREEXL_OK && name)
            sheetName = QString::fromUtf8(name);
        const int selected = freexl_select_active_worksheet(handle_, quint16(index));
        if (selected != FREEXL_OK || freexl_worksheet_dimensions(handle_, &rows_, &columns_) != FREEXL_OK) {
            failure = {WorkbookError::Damaged, freexlProblem(selected)};
            return false;
        }
        return true;
    }

    bool read(int first, int last, int columns, WorkbookRowMap& rows, SourceFailure& failure) override {
        const int lastRow = std::min<qint64>(last, rows_);
        const int lastColumn = std::min<int>(columns, columns_);
        for (int row = first; row <= lastRow; ++row) {
            for (int column = 1; column <= lastColumn; ++column) {
                const auto extra = extra_.cells.find({row - 1, column - 1});
                if (extra != extra_.cells.end()) {
                    putCell(rows, columns, row, column, WorkbookCell(extra->second));
                    continue;
                }
                FreeXL_CellValue v;
                const int rc = freexl_get_cell_value(handle_, unsigned(row - 1), quint16(column - 1), &v);
                if (rc != FREEXL_OK) {
                    failure = {WorkbookError::Damaged, freexlProblem(rc)};
                    return false;
                }
                putCell(rows, columns, row, column, cellOf(v));
            }
        }
        return true;
    }

private:
    WorkbookCell cellOf(const FreeXL_CellValue& v) const {
        WorkbookCell c;
        switch (v.type) {
        case FREEXL_CELL_INT: return numberCell(v.value.int_value, false, dates1904);
        case FREEXL_CELL_DOUBLE: return numberCell(v.value.double_value, false, dates1904);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            c.type = WorkbookCell::Type::Text;
            c.text = QString::fromUtf8(v.value.text_value);
            return c;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            // "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or, for a time alone, "HH:MM:SS"
            // on the first day the workbook counts from.
            const QString text = QString::fromUtf8(v.value.text_value);
            c.type = WorkbookCell::Type::Date;
            const QDate day = v.type == FREEXL_CELL_TIME ? workbookDateTime(0, dates1904).date()
                                                          : QDate::fromString(text.left(10), Qt::ISODate);
            const QTime time = v.type == FREEXL_CELL_DATE ? QTime(0, 0)
                                                          : QTime::fromString(text.right(8), QStringLiteral("HH:mm:ss"));
            c.dateTime = QDateTime(day, time, Qt::UTC);
            return c;
        }
        default: return c;
        }
    }

    const void* handle_ = nullptr;
    unsigned int rows_ = 0;
    unsigned short columns_ = 0;
    BiffScan extra_;
};

}  // namespace

std::unique_ptr<WorkbookReader::Source> openXlsSource(const QString& path, SourceFailure& failure) {
    auto source = std::make_unique<XlsSource>();
    if (!source->open(path, failure)) return nullptr;
    return source;
}

}  // namespace belgeon
