// .xlsx: a zip of XML parts, each read as a stream straight out of the zip.

#include "platform/workbook/workbook_source.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace belgeon {

namespace {

// What one part may ask of memory. QXmlStreamReader holds a whole text, tag or
// comment in memory and an entry per open element, so a few kilobytes of
// zipped XML could otherwise grow to gigabytes before any cell is reached.
// A text longer than kMaxTextBytes is cut there while the part is read (a text
// that a requested row needs is then refused); a longer tag or comment, or
// elements nested deeper than kMaxDepth, make the part unreadable.
constexpr qint64 kMaxTextBytes = 16 << 20;
constexpr int kMaxDepth = 256;

// One zip entry as a sequential device, so that the XML reader pulls it in
// pieces as it parses, within the bounds above.
class ZipEntryDevice : public QIODevice {
public:
    explicit ZipEntryDevice(zip_file_t* file) : file_(file) { QIODevice::open(QIODevice::ReadOnly); }
    ~ZipEntryDevice() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    QString failure() const { return failure_; }
    // How many texts were cut so far.
    int cuts() const { return cuts_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        for (;;) {
            const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(maxSize));
            if (n < 0) {
                failure_ = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file_)));
                return -1;
            }
            if (n == 0) return 0;
            const qint64 kept = filter(data, n);
            if (!failure_.isEmpty()) return -1;
            if (kept > 0) return kept;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class Mode { Text, TagStart, Tag, Markup };

    // Keeps the bytes the parser is given, in place; follows text, tags and depth.
    qint64 filter(char* data, qint64 size) {
        qint64 kept = 0;
        for (qint64 i = 0; i < size; ++i) {
            const char c = data[i];
            switch (mode_) {
            case Mode::Text:
                if (c == '<') {
                    mode_ = Mode::TagStart;
                    run_ = 0;
                    dropping_ = false;
                    inEntity_ = false;
                    break;
                }
                if (dropping_) continue;
                // Cut between characters, outside an entity reference (a name
                // longer than any entity's is no reference).
                if (run_ >= kMaxTextBytes && (quint8(c) & 0xC0) != 0x80 && (!inEntity_ || run_ - entityAt_ > 64)) {
                    dropping_ = true;
                    ++cuts_;
                    continue;
                }
                if (c == '&') {
                    inEntity_ = true;
                    entityAt_ = run_;
                } else if (c == ';') {
                    inEntity_ = false;
                }
                ++run_;
                break;
            case Mode::TagStart:
                closing_ = c == '/';
                mode_ = c == '!' || c == '?' ? Mode::Markup : Mode::Tag;
                quote_ = 0;
                previous_ = 0;
                run_ = 1;
                break;
            case Mode::Tag:
            case Mode::Markup:
                if (++run_ > kMaxTextBytes) {
                    failure_ = QStringLiteral("çok uzun bir öğe");
                    return -1;
                }
                if (mode_ == Mode::Markup) {
                    if (c == '>') mode_ = Mode::Text;
                } else if (quote_) {
                    if (c == quote_) quote_ = 0;
                } else if (c == '"' || c == '\'') {
                    quote_ = c;
                } else if (c == '>') {
                    if (closing_) depth_ = std::max(depth_ - 1, 0);
                    else if (previous_ != '/' && ++depth_ > kMaxDepth) {
                        failure_ = QStringLiteral("öğeler %1 düzeyden derin").arg(kMaxDepth);
                        return -1;
                    }
                    mode_ = Mode::Text;
                }
                if (mode_ == Mode::Text) run_ = 0;
                previous_ = c;
                break;
            }
            data[kept++] = c;
        }
        return kept;
    }

    zip_file_t* file_;
    QString failure_;
    Mode mode_ = Mode::Text;
    qint64 run_ = 0;  // bytes of the current text, tag or comment
    bool dropping_ = false;
    bool inEntity_ = false;
    qint64 entityAt_ = 0;
    bool closing_ = false;
    char quote_ = 0;
    char previous_ = 0;
    int depth_ = 0;
    int cuts_ = 0;
};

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

// All the text that the requested rows need together, in characters (the
// shared strings they use counted once): what a read keeps of the file beyond
// its cells. More is refused rather than taking the memory.
constexpr qsizetype kMaxRowsText = 64 << 20;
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

QString tooMuchText() {
    return QStringLiteral("seçilen satırların metinleri birlikte %1 karakterden uzun")
        .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(kMaxRowsText));
}
QString tooLongText(const QString& what) {
    return QStringLiteral("%1 %2 bayttan uzun").arg(what, QLocale(QLocale::Turkish, QLocale::Turkey).toString(kMaxTextBytes));
}

using PartBody = std::function<void(QXmlStreamReader&, const ZipEntryDevice&)>;

class XlsxSource : public WorkbookReader::Source {
public:
    ~XlsxSource() override {
        if (zip_) zip_discard(zip_);
    }

    bool open(const QString& path, SourceFailure& failure);
    bool read(int first, int last, int columns, const WorkbookReader::RowSink& sink, SourceFailure& failure) override;

private:
    // One cell of the rows asked for, as the sheet gives it.
    struct RawCell {
        int row = 0;
        int column = 0;
        QStringView type;
        QString value;
        int style = 0;
    };
    using CellVisit = std::function<bool(const RawCell&)>;
    using RowEnd = std::function<bool(int row)>;

    // Parses one part; `body` walks it and may stop early. False when the part
    // is missing (with `optional` false), its XML is bad or the zip cannot give it.
    bool parse(const QString& part, SourceFailure& failure, const PartBody& body, bool optional = false);
    bool hasPart(const QString& part) const;
    // The relationships of a part, by id, that `keep` takes.
    using Keep = std::function<bool(const QString& id, const Relationship&)>;
    std::unordered_map<QString, Relationship> relationships(const QString& part, SourceFailure& failure,
                                                            const Keep& keep);
    // Walks the sheet's rows up to `last`, checking each against the grid, and
    // gives the cells of rows first..last within the columns, then each row's end.
    bool walkSheet(int first, int last, int columns, SourceFailure& failure, const CellVisit& cell,
                   const RowEnd& rowEnd);
    // The texts of the shared strings `needed` (sorted, unique) names, at the same places.
    bool readSharedStrings(const std::vector<qint64>& needed, std::vector<QString>& texts, SourceFailure& failure);
    // Of the cell formats `styles`, those whose number format shows a date or a time.
    bool readDateStyles(const std::set<int>& styles, std::set<int>& dateStyles, SourceFailure& failure);

    zip_t* zip_ = nullptr;
    QString sheetPart_;
    QString sharedStringsPart_;
    QString stylesPart_;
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
                   QStringLiteral("%1: %2").arg(part, QString::fromUtf8(zip_strerror(zip_)))};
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
                   QStringLiteral("zip arşivi eksik ya da hasarlı (%1)").arg(QString::fromUtf8(zip_error_strerror(&error)))};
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

// Reads the shared strings that `needed` names, and only those.
bool XlsxSource::readSharedStrings(const std::vector<qint64>& needed, std::vector<QString>& texts,
                                   SourceFailure& failure) {
    texts.assign(needed.size(), QString());
    if (needed.empty()) return true;
    qsizetype room = kMaxRowsText;
    size_t found = 0;
    QString refusal;
    if (!sharedStringsPart_.isEmpty() &&
        !parse(sharedStringsPart_, failure, [&](QXmlStreamReader& xml, const ZipEntryDevice& device) {
            qint64 index = 0;
            while (found < needed.size() && !xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si") continue;
                if (index++ != needed[found]) {
                    xml.skipCurrentElement();
                    continue;
                }
                const int cuts = device.cuts();
                bool over = false;
                texts[found] = readRichText(xml, room, over);
                if (over || device.cuts() != cuts) {
                    refusal = over ? tooMuchText() : tooLongText(QStringLiteral("ortak metin %1").arg(needed[found]));
                    xml.raiseError();
                    return;
                }
                room -= texts[found].size();
                ++found;
            }
        }))
        return false;
    if (!refusal.isEmpty()) {
        failure = {WorkbookError::TooLarge, refusal};
        return false;
    }
    if (found < needed.size()) {
        failure = {WorkbookError::Damaged, QStringLiteral("%1: ortak metin %2 yok").arg(sheetPart_).arg(needed[found])};
        return false;
    }
    return true;
}

// Of the cell formats used, those showing a date or a time, reading only the
// formats they use.
bool XlsxSource::readDateStyles(const std::set<int>& styles, std::set<int>& dateStyles, SourceFailure& failure) {
    dateStyles.clear();
    if (styles.empty() || stylesPart_.isEmpty()) return true;
    std::map<int, int> formatOfStyle;  // the cell formats used, to their number formats
    for (int style : styles) formatOfStyle[style] = -1;
    std::map<int, bool> dateFormat;  // the number formats used, custom ones read below
    const bool ok = parse(stylesPart_, failure, [&](QXmlStreamReader& xml, const ZipEntryDevice&) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"cellXfs") continue;
            for (int index = 0; xml.readNextStartElement();) {
                if (xml.name() == u"xf") {
                    const auto it = formatOfStyle.find(index++);
                    if (it != formatOfStyle.end()) {
                        it->second = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                        dateFormat[it->second] = isBuiltInDateFormat(it->second);
                    }
                }
                xml.skipCurrentElement();
            }
            return;
        }
    }) && parse(stylesPart_, failure, [&](QXmlStreamReader& xml, const ZipEntryDevice&) {
        while (!xml.atEnd()) {
            // Those of the cells, not those of conditional formats (dxfs).
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"numFmts") continue;
            while (xml.readNextStartElement()) {
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == u"numFmt") {
                    const auto it = dateFormat.find(a.value(QLatin1String("numFmtId")).toInt());
                    if (it != dateFormat.end()) it->second = isDateFormatCode(a.value(QLatin1String("formatCode")).toString());
                }
                xml.skipCurrentElement();
            }
            return;
        }
    });
    if (!ok) return false;
    for (const auto& [style, format] : formatOfStyle) {
        if (format >= 0 && dateFormat[format]) dateStyles.insert(style);
    }
    return true;
}

bool XlsxSource::walkSheet(int first, int last, int columns, SourceFailure& failure, const CellVisit& visit,
                           const RowEnd& rowEnd) {
    QString damage;
    QString refusal;
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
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
                RawCell c;
                c.row = row;
                c.column = column;
                c.type = a.value(QLatin1String("t"));
                const auto s = a.value(QLatin1String("s"));
                c.style = s.isEmpty() ? 0 : s.toInt();
                const int cuts = device.cuts();
                bool over = false;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"v") c.value = xml.readElementText();
                    else if (xml.name() == u"is") c.value = readRichText(xml, kMaxRowsText, over);
                    else xml.skipCurrentElement();
                }
                if (over || device.cuts() != cuts) {
                    refusal = over ? tooMuchText() : tooLongText(QStringLiteral("%1 hücresi").arg(cellReference(row, column)));
                    xml.raiseError();
                    return;
                }
                if (!visit(c)) {
                    xml.raiseError();
                    return;
                }
            }
            if (wanted && !rowEnd(row)) return;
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
    return failure.kind == WorkbookError::None;
}

bool XlsxSource::read(int first, int last, int columns, const WorkbookReader::RowSink& sink, SourceFailure& failure) {
    // First the sheet is walked for the shared strings and cell formats the rows
    // use; then again, handing each row over as it is read.
    std::vector<qint64> needed;
    std::set<int> styles;
    QString damage;
    auto cellDamage = [&](const RawCell& c, const QString& what) {
        failure = {WorkbookError::Damaged, QStringLiteral("%1, %2 hücresi: %3").arg(sheetPart_, cellReference(c.row, c.column), what)};
        return false;
    };
    const bool scanned = walkSheet(first, last, columns, failure, [&](const RawCell& c) {
        if (c.type == u"s") {
            bool ok = false;
            const uint index = c.value.toUInt(&ok);
            if (!ok) return cellDamage(c, QStringLiteral("ortak metin %1 yok").arg(c.value));
            needed.push_back(index);
            if (needed.size() > (size_t(1) << 20) && needed.size() % (size_t(1) << 20) == 0) {
                std::sort(needed.begin(), needed.end());
                needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
            }
        } else if (c.type.isEmpty() || c.type == u"n") {
            if (!c.value.isEmpty()) styles.insert(c.style);
        }
        return true;
    }, [](int) { return true; });
    if (!scanned) return false;
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    std::vector<QString> texts;
    std::set<int> dateStyles;
    if (!readSharedStrings(needed, texts, failure) || !readDateStyles(styles, dateStyles, failure)) return false;

    std::vector<WorkbookCell> cells;
    auto cellFrom = [&](const RawCell& raw, WorkbookCell& c) {
        const QStringView type = raw.type;
        const QString& value = raw.value;
        if (type == u"s") {
            const auto it = std::lower_bound(needed.begin(), needed.end(), qint64(value.toUInt()));
            c.type = WorkbookCell::Type::Text;
            c.text = texts[size_t(it - needed.begin())];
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
            if (!ok || !std::isfinite(number)) return cellDamage(raw, QStringLiteral("sayı okunamadı: %1").arg(value));
            c = numberCell(number, dateStyles.count(raw.style) > 0, dates1904);
        }
        return true;
    };
    return walkSheet(first, last, columns, failure, [&](const RawCell& raw) {
        WorkbookCell c;
        if (!cellFrom(raw, c)) return false;
        // A later cell of the same place takes it.
        if (!cells.empty()) cells[size_t(raw.column - 1)] = WorkbookCell();
        putCell(cells, columns, raw.column, std::move(c));
        return true;
    }, [&](int row) {
        if (cells.empty()) return true;
        const bool more = sink(row, cells);
        cells.clear();
        return more;
    });
}

}  // namespace

std::unique_ptr<WorkbookReader::Source> openXlsxSource(const QString& path, SourceFailure& failure) {
    auto source = std::make_unique<XlsxSource>();
    if (!source->open(path, failure)) return nullptr;
    return source;
}

}  // namespace belgeon
