// .xlsx: a zip of XML parts, each read as a stream straight out of the zip.

#include "platform/workbook/workbook_source.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>

#include <zip.h>

#include <functional>
#include <unordered_map>

namespace belgeon {

namespace {

// One zip entry as a sequential device, so that the XML reader pulls it in
// pieces as it parses.
class ZipEntryDevice : public QIODevice {
public:
    explicit ZipEntryDevice(zip_file_t* file) : file_(file) { QIODevice::open(QIODevice::ReadOnly); }
    ~ZipEntryDevice() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    QString failure() const { return failure_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(maxSize));
        if (n < 0) {
            failure_ = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file_)));
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    QString failure_;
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

// The text of an <si> or <is> element: its own <t> or the <t> of each run,
// without the phonetic guides (<rPh>). The reader stands on the start tag.
QString readRichText(QXmlStreamReader& xml) {
    QString out;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"t") out += xml.readElementText();
            else if (xml.name() == u"rPh") xml.skipCurrentElement();
            else ++depth;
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

class XlsxSource : public WorkbookReader::Source {
public:
    ~XlsxSource() override {
        if (zip_) zip_discard(zip_);
    }

    bool open(const QString& path, SourceFailure& failure);
    bool read(int first, int last, int columns, WorkbookRowMap& rows, SourceFailure& failure) override;

private:
    // Parses one part; `body` walks it and may stop early. False when the part
    // is missing (with `optional` false), its XML is bad or the zip cannot give it.
    bool parse(const QString& part, SourceFailure& failure, const std::function<void(QXmlStreamReader&)>& body,
               bool optional = false);
    bool hasPart(const QString& part) const;
    std::unordered_map<QString, Relationship> relationships(const QString& part, SourceFailure& failure);
    bool readSharedStrings(const QString& part, SourceFailure& failure);
    bool readStyles(const QString& part, SourceFailure& failure);

    zip_t* zip_ = nullptr;
    QString sheetPart_;
    std::vector<QString> sharedStrings_;
    std::vector<bool> dateStyles_;  // per cell format index
};

bool XlsxSource::hasPart(const QString& part) const {
    return zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

bool XlsxSource::parse(const QString& part, SourceFailure& failure,
                       const std::function<void(QXmlStreamReader&)>& body, bool optional) {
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
    body(xml);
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

// The relationships of a part, by id, with targets resolved to part names.
std::unordered_map<QString, Relationship> XlsxSource::relationships(const QString& part, SourceFailure& failure) {
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             part.mid(slash + 1) + QStringLiteral(".rels");
    std::unordered_map<QString, Relationship> out;
    parse(relsPart, failure, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == u"External") continue;
            const QString target = a.value(QLatin1String("Target")).toString();
            QString name = target.startsWith(u'/') ? target.mid(1)
                                                   : QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
            out[a.value(QLatin1String("Id")).toString()] = {a.value(QLatin1String("Type")).toString(), name};
        }
    }, true);
    return out;
}

bool XlsxSource::readSharedStrings(const QString& part, SourceFailure& failure) {
    return parse(part, failure, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                if (xml.name() == u"sst") {
                    const uint count = xml.attributes().value(QLatin1String("uniqueCount")).toUInt();
                    sharedStrings_.reserve(std::min<uint>(count, 1u << 20));
                } else if (xml.name() == u"si") {
                    sharedStrings_.push_back(readRichText(xml));
                }
            }
        }
    });
}

bool XlsxSource::readStyles(const QString& part, SourceFailure& failure) {
    std::unordered_map<int, QString> codes;
    std::vector<int> formatIds;
    const bool ok = parse(part, failure, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"numFmts") {  // not those of conditional formats (dxfs)
                while (xml.readNextStartElement()) {
                    const QXmlStreamAttributes a = xml.attributes();
                    if (xml.name() == u"numFmt")
                        codes[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
                    xml.skipCurrentElement();
                }
            } else if (xml.name() == u"cellXfs") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"xf") formatIds.push_back(xml.attributes().value(QLatin1String("numFmtId")).toInt());
                    xml.skipCurrentElement();
                }
            }
        }
    });
    for (int id : formatIds) {
        const auto custom = codes.find(id);
        dateStyles_.push_back(custom != codes.end() ? isDateFormatCode(custom->second) : isBuiltInDateFormat(id));
    }
    return ok;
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
    for (const auto& [id, rel] : relationships(QString(), failure)) {
        if (endsWithType(rel.type, u"officeDocument")) workbookPart = rel.target;
    }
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
    int activeTab = 0;
    bool isWorkbook = false;
    bool views = false;
    if (!parse(workbookPart, failure, [&](QXmlStreamReader& xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement) continue;
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == u"workbook") {
                    isWorkbook = true;
                } else if (!isWorkbook) {
                    xml.raiseError();  // some other document
                } else if (xml.name() == u"workbookPr") {
                    const auto v = a.value(QLatin1String("date1904"));
                    dates1904 = v == u"1" || v == u"true";
                } else if (xml.name() == u"workbookView" && !views) {
                    views = true;  // the first window's active tab
                    activeTab = a.value(QLatin1String("activeTab")).toInt();
                } else if (xml.name() == u"sheet") {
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
    if (sheets.empty()) {
        failure = {WorkbookError::Damaged, QStringLiteral("çalışma kitabında sayfa yok")};
        return false;
    }
    if (activeTab < 0 || activeTab >= int(sheets.size())) activeTab = 0;
    const Sheet& sheet = sheets[size_t(activeTab)];
    sheetName = sheet.name;

    const auto rels = relationships(workbookPart, failure);
    if (failure.kind != WorkbookError::None) return false;
    const auto sheetRel = rels.find(sheet.relId);
    if (sheetRel == rels.end()) {
        failure = {WorkbookError::Damaged, QStringLiteral("'%1' sayfasının kaydı yok").arg(sheet.name)};
        return false;
    }
    if (!endsWithType(sheetRel->second.type, u"worksheet")) {
        failure = {WorkbookError::NotAWorksheet, sheet.name};
        return false;
    }
    sheetPart_ = sheetRel->second.target;
    for (const auto& [id, rel] : rels) {
        if (endsWithType(rel.type, u"sharedStrings") && !readSharedStrings(rel.target, failure)) return false;
        if (endsWithType(rel.type, u"styles") && !readStyles(rel.target, failure)) return false;
    }
    return true;
}

bool XlsxSource::read(int first, int last, int columns, WorkbookRowMap& rows, SourceFailure& failure) {
    QString damage;
    auto cellFrom = [&](QStringView type, const QString& value, int style) {
        WorkbookCell c;
        if (type == u"s") {
            bool ok = false;
            const uint index = value.toUInt(&ok);
            if (!ok || index >= sharedStrings_.size()) {
                damage = QStringLiteral("ortak metin %1 yok").arg(value);
                return c;
            }
            c.type = WorkbookCell::Type::Text;
            c.text = sharedStrings_[index];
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
            if (!ok) {
                damage = QStringLiteral("sayı okunamadı: %1").arg(value);
                return c;
            }
            const bool date = style >= 0 && size_t(style) < dateStyles_.size() && dateStyles_[size_t(style)];
            c = numberCell(number, date, dates1904);
        }
        return c;
    };

    const bool ok = parse(sheetPart_, failure, [&](QXmlStreamReader& xml) {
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
            row = r.isEmpty() ? row + 1 : r.toInt();
            if (row < first) {
                xml.skipCurrentElement();
                continue;
            }
            if (row > last) return;  // rows come in order: the rest is not needed
            int column = 0;
            while (xml.readNextStartElement()) {  // <c>
                if (xml.name() != u"c") {
                    xml.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = xml.attributes();
                const auto ref = a.value(QLatin1String("r"));
                int refRow = row;
                if (ref.isEmpty()) ++column;
                else splitReference(ref, column, refRow);
                if (column < 1 || column > columns) {
                    xml.skipCurrentElement();
                    continue;
                }
                const QStringView type = a.value(QLatin1String("t"));
                const auto s = a.value(QLatin1String("s"));
                const int style = s.isEmpty() ? 0 : s.toInt();
                QString value;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"v") value = xml.readElementText();
                    else if (xml.name() == u"is") value = readRichText(xml);
                    else xml.skipCurrentElement();
                }
                putCell(rows, columns, row, column, cellFrom(type, value, style));
                if (!damage.isEmpty()) {
                    damage = QStringLiteral("%1 hücresi: %2").arg(ref.toString(), damage);
                    xml.raiseError();
                    return;
                }
            }
        }
    });
    if (ok && !damage.isEmpty()) failure = {WorkbookError::Damaged, QStringLiteral("%1, %2").arg(sheetPart_, damage)};
    return ok && damage.isEmpty();
}

}  // namespace

std::unique_ptr<WorkbookReader::Source> openXlsxSource(const QString& path, SourceFailure& failure) {
    auto source = std::make_unique<XlsxSource>();
    if (!source->open(path, failure)) return nullptr;
    return source;
}

}  // namespace belgeon
