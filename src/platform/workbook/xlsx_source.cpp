// .xlsx: a zip of XML parts, each read as a stream straight out of the zip.

#include "platform/workbook/workbook_source.h"
#include "platform/workbook/xml_part_filter.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace belgeon {

namespace {

struct Relationship {
    QString type;
    QString target;  // the part's name within the zip
};

bool endsWithType(const QString& type, QStringView last) {
    return type.endsWith(u'/' + last.toString());
}

// Excel writes characters XML cannot carry (a carriage return, control codes)
// as _xHHHH_, and a literal "_x" as _x005F_x.
QString decodeEscapes(QString text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// What a read may hold at once, in bytes: every shared string of the workbook
// (two bytes a character, four a string), the number format of every cell
// format (four bytes each, eight a custom format) and the texts of the row at
// hand (two bytes a character). A workbook needing more is refused rather
// than taking the memory.
constexpr qint64 kMaxKeptBytes = qint64(128) << 20;
// The grid a sheet has: XFD1048576.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;
// Sheets a workbook may list.
constexpr int kMaxSheets = 1 << 16;

// The text of an <si> or <is> element: its own <t> or the <t> of each run,
// without the phonetic guides (<rPh>). The reader stands on the start tag.
// Stops, with `tooLong` set, once the text passes `room` characters.
QString readRichText(QXmlStreamReader& xml, qsizetype room, bool& tooLong) {
    QString out;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"t") {
                out += xml.readElementText();
                if (out.size() > room) {
                    tooLong = true;
                    return {};
                }
            } else if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
    return decodeEscapes(out);
}

// "BC12" to column 55 and row 12; 0 where a part is missing.
void splitReference(QStringView ref, int& column, int& row) {
    column = 0;
    row = 0;
    qsizetype i = 0;
    for (; i < ref.size(); ++i) {
        const char16_t c = ref[i].unicode();
        if (c >= u'A' && c <= u'Z') column = column * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z') column = column * 26 + (c - u'a' + 1);
        else break;
        if (column > 1 << 20) break;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    row = ok ? r : 0;
}

// `what` needs more memory than a read may hold.
QString tooMuchKept(const QString& what) {
    return QStringLiteral("%1 bellekte %2 bayttan çok yer tutuyor")
        .arg(what, QLocale(QLocale::Turkish, QLocale::Turkey).toString(kMaxKeptBytes));
}
const QString& sharedAndFormats() {
    static const QString what = QStringLiteral("ortak metinleri ve hücre biçimleri");
    return what;
}
QString tooLongText(const QString& what) {
    return QStringLiteral("%1 %2 bayttan uzun").arg(what, QLocale(QLocale::Turkish, QLocale::Turkey).toString(kMaxTextBytes));
}

using PartBody = std::function<void(QXmlStreamReader&, const ZipEntryDevice&)>;

// Every shared string of a workbook in one buffer, each found by its end. A
// string cut for its length while its part was read is kept as a mark alone.
class SharedStrings {
public:
    size_t size() const { return ends_.size(); }
    // What the strings hold in memory, as the read's cap counts it.
    qint64 keptBytes() const { return qint64(text_.size()) * 2 + qint64(ends_.size()) * 4; }
    void append(QStringView text) {
        text_ += text;
        ends_.push_back(quint32(text_.size()));
    }
    void appendCut() { ends_.push_back(quint32(text_.size()) | kCut); }
    bool isCut(size_t i) const { return ends_[i] & kCut; }
    QString text(size_t i) const {
        const quint32 begin = i == 0 ? 0 : ends_[i - 1] & ~kCut;
        return QString(text_.constData() + begin, qsizetype((ends_[i] & ~kCut) - begin));
    }

private:
    // The cap keeps the buffer far below 2^31 characters.
    static constexpr quint32 kCut = quint32(1) << 31;
    QString text_;
    std::vector<quint32> ends_;
};

class XlsxSource : public WorkbookReader::Source {
public:
    ~XlsxSource() override {
        if (zip_) zip_discard(zip_);
    }

    bool open(const QString& path, SourceFailure& failure);
    bool read(int first, int last, int columns, const WorkbookReader::RowCellsSink& sink, SourceFailure& failure) override;

private:
    // One cell of the rows asked for, as the sheet gives it.
    struct RawCell {
        int row = 0;
        int column = 0;
        QStringView type;
        QString value;
        int style = 0;
    };

    // Parses one part; `body` walks it and may stop early. False when the part
    // is missing (with `optional` false), its XML is bad or the zip cannot give it.
    bool parse(const QString& part, SourceFailure& failure, const PartBody& body, bool optional = false);
    bool hasPart(const QString& part) const;
    // The relationships of a part, by id, that `keep` takes.
    using Keep = std::function<bool(const QString& id, const Relationship&)>;
    std::unordered_map<QString, Relationship> relationships(const QString& part, SourceFailure& failure,
                                                            const Keep& keep);
    // A cell of the rows asked for as the workbook means it; false with
    // `damage` or `refusal` set.
    bool cellFrom(const RawCell& raw, WorkbookCell& cell, QString& damage, QString& refusal) const;
    // Reads the cell formats, then the shared strings, once for every read after;
    // a table the workbook names but lacks is empty.
    bool readTables(SourceFailure& failure);
    // Which cell formats show a date or a time.
    bool readDateStyles(SourceFailure& failure);
    bool readSharedStrings(SourceFailure& failure);
    // What the tables hold in memory, as the read's cap counts it.
    qint64 keptBytes() const { return shared_.keptBytes() + stylesBytes_; }

    zip_t* zip_ = nullptr;
    QString sheetPart_;
    QString sharedStringsPart_;
    QString stylesPart_;
    bool tablesRead_ = false;
    SharedStrings shared_;
    std::vector<bool> dateStyles_;  // by cell format
    qint64 stylesBytes_ = 0;
};

bool XlsxSource::hasPart(const QString& part) const {
    return zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

bool XlsxSource::parse(const QString& part, SourceFailure& failure, const PartBody& body, bool optional) {
    const zip_int64_t index = zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        if (optional) return true;
        failure = {WorkbookError::Damaged, QStringLiteral("%1 eksik").arg(part)};
        return false;
    }
    zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file) {
        failure = {WorkbookError::Damaged,
                   QStringLiteral("%1: %2").arg(part, zipFailure(zip_get_error(zip_)))};
        return false;
    }
    ZipEntryDevice device(file);
    QXmlStreamReader xml(&device);
    body(xml, device);
    if (!device.failure().isEmpty()) {
        failure = {WorkbookError::Damaged, QStringLiteral("%1: %2").arg(part, device.failure())};
        return false;
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::CustomError) {
        failure = {WorkbookError::Damaged, QStringLiteral("%1, satır %2: %3")
                                               .arg(part)
                                               .arg(xml.lineNumber())
                                               .arg(xml.errorString())};
        return false;
    }
    return true;
}

std::unordered_map<QString, Relationship> XlsxSource::relationships(const QString& part, SourceFailure& failure,
                                                                   const Keep& keep) {
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             part.mid(slash + 1) + QStringLiteral(".rels");
    std::unordered_map<QString, Relationship> out;
    parse(relsPart, failure, [&](QXmlStreamReader& xml, const ZipEntryDevice&) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == u"External") continue;
            const QString target = a.value(QLatin1String("Target")).toString();
            Relationship rel{a.value(QLatin1String("Type")).toString(),
                             target.startsWith(u'/') ? target.mid(1)
                                                     : QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target)};
            const QString id = a.value(QLatin1String("Id")).toString();
            if (keep(id, rel)) out[id] = std::move(rel);
        }
    }, true);
    return out;
}

bool XlsxSource::open(const QString& path, SourceFailure& failure) {
    int code = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        failure = {WorkbookError::Damaged,
                   QStringLiteral("zip arşivi eksik ya da hasarlı (%1)").arg(zipFailure(&error))};
        zip_error_fini(&error);
        return false;
    }
    // A zip of another kind (a document, an archive) is no workbook.
    QString workbookPart;
    for (const auto& [id, rel] : relationships(QString(), failure, [](const QString&, const Relationship& r) {
             return endsWithType(r.type, u"officeDocument");
         }))
        workbookPart = rel.target;
    if (failure.kind != WorkbookError::None) return false;
    if (workbookPart.isEmpty() || !hasPart(workbookPart)) {
        failure = {WorkbookError::NotAWorkbook, {}};
        return false;
    }

    struct Sheet {
        QString name;
        QString relId;
    };
    std::vector<Sheet> sheets;
    int activeTab = -1;  // none recorded
    bool isWorkbook = false;
    bool tooMany = false;
    if (!parse(workbookPart, failure, [&](QXmlStreamReader& xml, const ZipEntryDevice&) {
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::EndElement && xml.name() == u"sheets") return;  // the rest is not needed
                if (token != QXmlStreamReader::StartElement) continue;
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == u"workbook") {
                    isWorkbook = true;
                } else if (!isWorkbook) {
                    xml.raiseError();  // some other document
                } else if (xml.name() == u"workbookPr") {
                    const auto v = a.value(QLatin1String("date1904"));
                    dates1904 = v == u"1" || v == u"true";
                } else if (xml.name() == u"workbookView" && activeTab < 0) {
                    activeTab = a.value(QLatin1String("activeTab")).toInt();  // the first window's; 0 when not given
                } else if (xml.name() == u"sheet") {
                    if (sheets.size() == size_t(kMaxSheets)) {
                        tooMany = true;
                        xml.raiseError();
                        return;
                    }
                    Sheet s{a.value(QLatin1String("name")).toString(), {}};
                    for (const QXmlStreamAttribute& at : a) {
                        if (at.name() == u"id" && !at.namespaceUri().isEmpty()) s.relId = at.value().toString();
                    }
                    sheets.push_back(s);
                }
            }
        }))
        return false;
    if (!isWorkbook) {
        failure = {WorkbookError::NotAWorkbook, {}};
        return false;
    }
    if (tooMany) {
        failure = {WorkbookError::Damaged, QStringLiteral("%1 sayfadan çok sayfa var").arg(kMaxSheets)};
        return false;
    }
    if (sheets.empty()) {
        failure = {WorkbookError::Damaged, QStringLiteral("çalışma kitabında sayfa yok")};
        return false;
    }

    std::unordered_set<QString> sheetIds;
    for (const Sheet& s : sheets) sheetIds.insert(s.relId);
    const auto rels = relationships(workbookPart, failure, [&](const QString& id, const Relationship& r) {
        return sheetIds.count(id) > 0 || endsWithType(r.type, u"sharedStrings") || endsWithType(r.type, u"styles");
    });
    if (failure.kind != WorkbookError::None) return false;
    auto worksheetPart = [&](const Sheet& s) {
        const auto rel = rels.find(s.relId);
        return rel != rels.end() && endsWithType(rel->second.type, u"worksheet") ? rel->second.target : QString();
    };
    // The active tab when it is a worksheet; else the first worksheet.
    size_t chosen = activeTab >= 0 && activeTab < int(sheets.size()) ? size_t(activeTab) : sheets.size();
    if (chosen < sheets.size() && rels.find(sheets[chosen].relId) == rels.end()) {
        failure = {WorkbookError::Damaged, QStringLiteral("'%1' sayfasının kaydı yok").arg(sheets[chosen].name)};
        return false;
    }
    if (chosen == sheets.size() || worksheetPart(sheets[chosen]).isEmpty()) {
        sheetFallback = true;
        chosen = 0;
        while (chosen < sheets.size() && worksheetPart(sheets[chosen]).isEmpty()) ++chosen;
        if (chosen == sheets.size()) {
            failure = {WorkbookError::NotAWorksheet, {}};
            return false;
        }
    }
    sheetName = sheets[chosen].name;
    sheetPart_ = worksheetPart(sheets[chosen]);
    for (const auto& [id, rel] : rels) {
        if (endsWithType(rel.type, u"sharedStrings")) sharedStringsPart_ = rel.target;
        if (endsWithType(rel.type, u"styles")) stylesPart_ = rel.target;
    }
    return true;
}

// Which cell formats show a date or a time: the number format of each of the
// first cellXfs, a built-in one or one of the first numFmts (not those of the
// conditional formats, dxfs).
bool XlsxSource::readDateStyles(SourceFailure& failure) {
    stylesBytes_ = 0;
    dateStyles_.clear();
    if (stylesPart_.isEmpty()) return true;
    std::vector<int> formatOfStyle;
    std::vector<std::pair<int, bool>> custom;  // a custom format's id, and whether it shows a date
    bool over = false;
    if (!parse(stylesPart_, failure, [&](QXmlStreamReader& xml, const ZipEntryDevice&) {
            auto take = [&](qint64 bytes) {
                stylesBytes_ += bytes;
                over = keptBytes() > kMaxKeptBytes;
                if (over) xml.raiseError();
                return !over;
            };
            bool formats = false;
            bool styles = false;
            while (!(formats && styles) && !xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement) continue;
                if (!formats && xml.name() == u"numFmts") {
                    formats = true;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"numFmt") {
                            if (!take(8)) return;
                            const QXmlStreamAttributes a = xml.attributes();
                            custom.emplace_back(a.value(QLatin1String("numFmtId")).toInt(),
                                                isDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
                        }
                        xml.skipCurrentElement();
                    }
                } else if (!styles && xml.name() == u"cellXfs") {
                    styles = true;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"xf") {
                            if (!take(4)) return;
                            formatOfStyle.push_back(xml.attributes().value(QLatin1String("numFmtId")).toInt());
                        }
                        xml.skipCurrentElement();
                    }
                }
            }
        }, true))
        return false;
    if (over) {
        failure = {WorkbookError::TooLarge, tooMuchKept(sharedAndFormats())};
        return false;
    }
    // A custom format of a built-in's id takes its place; the last of one id counts.
    std::stable_sort(custom.begin(), custom.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    dateStyles_.assign(formatOfStyle.size(), false);
    for (size_t style = 0; style < formatOfStyle.size(); ++style) {
        const int format = formatOfStyle[style];
        const auto after = std::upper_bound(custom.begin(), custom.end(), format,
                                            [](int id, const auto& c) { return id < c.first; });
        dateStyles_[style] = after != custom.begin() && std::prev(after)->first == format ? std::prev(after)->second
                                                                                           : isBuiltInDateFormat(format);
    }
    return true;
}

// Every shared string, in order, within what the cap leaves.
bool XlsxSource::readSharedStrings(SourceFailure& failure) {
    shared_ = SharedStrings();
    if (sharedStringsPart_.isEmpty()) return true;
    bool over = false;
    if (!parse(sharedStringsPart_, failure, [&](QXmlStreamReader& xml, const ZipEntryDevice& device) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si") continue;
                const int cuts = device.cuts();
                const qint64 room = (kMaxKeptBytes - keptBytes() - 4) / 2;
                const QString text = room < 0 ? QString() : readRichText(xml, qsizetype(room), over);
                if (over || room < 0) {
                    over = true;
                    xml.raiseError();
                    return;
                }
                // A string cut for its length is refused only where a cell uses it.
                if (device.cuts() != cuts) shared_.appendCut();
                else shared_.append(text);
            }
        }, true))
        return false;
    if (over) {
        failure = {WorkbookError::TooLarge, tooMuchKept(sharedAndFormats())};
        return false;
    }
    return true;
}

bool XlsxSource::readTables(SourceFailure& failure) {
    if (!tablesRead_) tablesRead_ = readDateStyles(failure) && readSharedStrings(failure);
    return tablesRead_;
}

bool XlsxSource::cellFrom(const RawCell& raw, WorkbookCell& c, QString& damage, QString& refusal) const {
    const QStringView type = raw.type;
    const QString& value = raw.value;
    auto cellDamage = [&](const QString& what) {
        damage = QStringLiteral("%1 hücresi: %2").arg(cellReference(raw.row, raw.column), what);
        return false;
    };
    if (type == u"s") {
        bool ok = false;
        const uint index = value.toUInt(&ok);
        if (!ok || index >= shared_.size()) return cellDamage(QStringLiteral("ortak metin %1 yok").arg(value));
        if (shared_.isCut(index)) {
            refusal = tooLongText(QStringLiteral("ortak metin %1").arg(index));
            return false;
        }
        c.type = WorkbookCell::Type::Text;
        c.text = shared_.text(index);
    } else if (type == u"inlineStr" || type == u"str") {
        c.type = WorkbookCell::Type::Text;
        c.text = type == u"str" ? decodeEscapes(value) : value;
    } else if (type == u"b") {
        c.type = WorkbookCell::Type::Boolean;
        c.number = value == u"1" || value == u"true" ? 1 : 0;
    } else if (type == u"e") {
        c.type = WorkbookCell::Type::Error;
        c.text = value;
    } else if (type == u"d") {
        c.type = WorkbookCell::Type::Date;
        c.dateTime = QDateTime::fromString(value, Qt::ISODateWithMs);
        if (!c.dateTime.isValid()) c.dateTime = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
        c.dateTime.setTimeSpec(Qt::UTC);
    } else if (!value.isEmpty()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // NaN, INF and the like are no number a sheet holds.
        if (!ok || !std::isfinite(number)) return cellDamage(QStringLiteral("sayı okunamadı: %1").arg(value));
        const bool date = raw.style >= 0 && size_t(raw.style) < dateStyles_.size() && dateStyles_[size_t(raw.style)];
        c = numberCell(number, date, dates1904);
    }
    return true;
}

// The cell formats and shared strings first, then one walk of the sheet, each
// row handed over as it ends.
bool XlsxSource::read(int first, int last, int columns, const WorkbookReader::RowCellsSink& sink, SourceFailure& failure) {
    if (!readTables(failure)) return false;
    QString damage;
    QString refusal;
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    std::vector<RowCell> cells;
    const bool ok = parse(sheetPart_, failure, [&](QXmlStreamReader& xml, const ZipEntryDevice& device) {
        // Straight to the cells.
        while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheetData")) {
        }
        int row = 0;
        while (xml.readNextStartElement()) {  // <row>
            if (xml.name() != u"row") {
                xml.skipCurrentElement();
                continue;
            }
            const auto r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool number = false;
                const qint64 n = r.toLongLong(&number);
                if (!number || n <= row) {
                    damage = QStringLiteral("satır numarası %1, %2. satırdan sonra").arg(r.toString()).arg(row);
                } else {
                    row = int(std::min<qint64>(n, kSheetRows + 1));
                }
            }
            if (damage.isEmpty() && row > kSheetRows)
                damage = QStringLiteral("%1. satırdan sonra bir satır daha var").arg(turkish.toString(kSheetRows));
            if (!damage.isEmpty()) {
                xml.raiseError();
                return;
            }
            if (row > last) return;  // rows come in order: the rest is not needed
            const bool wanted = row >= first;
            // The texts of this row's cells, as the cap counts them.
            qint64 rowBytes = 0;
            auto rowTooLarge = [&]() {
                refusal = tooMuchKept(QStringLiteral("%1. satır, ortak metinleri ve hücre biçimleriyle birlikte").arg(row));
                xml.raiseError();
            };
            int column = 0;
            int count = 0;
            while (xml.readNextStartElement()) {  // <c>
                if (xml.name() != u"c") {
                    xml.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = xml.attributes();
                const auto ref = a.value(QLatin1String("r"));
                if (++count > kSheetColumns) {
                    damage = QStringLiteral("%1. satırda %2 hücreden çok hücre var").arg(row).arg(turkish.toString(kSheetColumns));
                } else if (ref.isEmpty()) {
                    ++column;
                } else {
                    int refRow = 0;
                    splitReference(ref, column, refRow);
                    if (column < 1 || column > kSheetColumns || refRow != row)
                        damage = QStringLiteral("%1. satırda %2 hücresi").arg(row).arg(ref.toString());
                }
                if (!damage.isEmpty()) {
                    xml.raiseError();
                    return;
                }
                if (!wanted || column > columns) {
                    xml.skipCurrentElement();
                    continue;
                }
                RawCell raw;
                raw.row = row;
                raw.column = column;
                raw.type = a.value(QLatin1String("t"));
                const auto s = a.value(QLatin1String("s"));
                raw.style = s.isEmpty() ? 0 : s.toInt();
                const int cuts = device.cuts();
                const qint64 room = (kMaxKeptBytes - keptBytes() - rowBytes) / 2;
                bool over = false;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"v") raw.value = xml.readElementText();
                    else if (xml.name() == u"is") raw.value = readRichText(xml, qsizetype(std::max<qint64>(room, 0)), over);
                    else xml.skipCurrentElement();
                }
                if (over) return rowTooLarge();
                if (device.cuts() != cuts) {
                    refusal = tooLongText(QStringLiteral("%1 hücresi").arg(cellReference(row, column)));
                    xml.raiseError();
                    return;
                }
                WorkbookCell cell;
                if (!cellFrom(raw, cell, damage, refusal)) {
                    xml.raiseError();
                    return;
                }
                rowBytes += qint64(cell.text.size()) * 2;
                if (keptBytes() + rowBytes > kMaxKeptBytes) return rowTooLarge();
                // A later cell of the same place takes it.
                putCell(cells, column, std::move(cell), true);
            }
            if (!cells.empty()) {
                const bool more = sink(row, cells);
                cells.clear();
                if (!more) return;
            }
        }
    });
    if (!ok) return false;
    if (!damage.isEmpty()) {
        failure = {WorkbookError::Damaged, QStringLiteral("%1, %2").arg(sheetPart_, damage)};
        return false;
    }
    if (!refusal.isEmpty()) {
        failure = {WorkbookError::TooLarge, refusal};
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<WorkbookReader::Source> openXlsxSource(const QString& path, SourceFailure& failure) {
    auto source = std::make_unique<XlsxSource>();
    if (!source->open(path, failure)) return nullptr;
    return source;
}

}  // namespace belgeon
