/*
 * Reads and writes layout files: text in Windows code page 1254 with CRLF line ends, a header of
 * one value per line (the configuration's text fields, quoted or #NULL#, then its flag fields as
 * #TRUE#, #FALSE# or #NULL#), then one line per field with key, x, y, width and height. Writing
 * turns a LayoutFile into text through layoutFileBytes and encodes it with encodeCp1254; reading
 * decodes the bytes, splits them into one flat stream of values and maps that stream by position
 * onto the header and the fields. layoutFileProblem checks a stream's shape before use, and
 * layoutFileFromDatabase builds a LayoutFile from the settings row and layout table.
 */
#include "layout/layout_file.h"

#include "platform/files/file_error.h"
#include "platform/files/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>
#include <iconv.h>

namespace belgeon {

// ---------------------------------------------------------------- code page 1254

namespace {

// A continuation or invalid lead byte counts as length 1, so a skip always advances.
int utf8SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// Converts with iconv; an input sequence the target lacks becomes `replacement`.
QByteArray convert(const QByteArray& in, const char* to, const char* from, const QByteArray& replacement,
                   bool utf8Input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) throw LayoutFileError(QStringLiteral("Karakter dönüştürücü açılamadı (%1).").arg(to));
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // The bytes converted so far are kept on every pass, also when iconv stops because the
        // buffer is full (E2BIG); the loop then goes on with a fresh buffer.
        out.append(buffer, qsizetype(sizeof buffer - outLeft));
        if (rc == size_t(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: replace one input character and go on
            size_t skip = utf8Input ? size_t(utf8SequenceLength(static_cast<unsigned char>(*inPtr))) : 1;
            if (skip > inLeft) skip = inLeft;
            inPtr += skip;
            inLeft -= skip;
            out.append(replacement);
            // Resets the converter's state before it carries on after the skipped input.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

QByteArray encodeCp1254(const QString& text) {
    // A character cp1254 lacks, such as an emoji, comes out as a single '?'.
    return convert(text.toUtf8(), "WINDOWS-1254", "UTF-8", QByteArrayLiteral("?"), true);
}

QString decodeLayoutText(const QByteArray& bytes) {
    // A UTF-8 byte-order mark decides the encoding outright; the mark itself is dropped.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Pure ASCII reads the same in every candidate encoding, so Latin-1 decoding gives the same
    // text.
    if (ascii) return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString asUtf8 = utf8.decode(bytes);
    // Bytes that are valid UTF-8 are taken as such; only invalid UTF-8 falls back to cp1254, with
    // U+FFFD for any byte it cannot map.
    if (!utf8.hasError()) return asUtf8;
    return QString::fromUtf8(convert(bytes, "UTF-8", "WINDOWS-1254", QByteArrayLiteral("\xEF\xBF\xBD"), false));
}

// ---------------------------------------------------------------- writing

QString layoutNumberText(double value, int significantDigits) {
    // Writes at most `significantDigits` significant digits, with no exponent and no trailing
    // zeros; a non-finite value or 0 is written as 0, and a count below 1 is taken as 1.
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    if (significantDigits < 1) significantDigits = 1;
    const QString e = QString::asprintf("%.*e", significantDigits - 1, value);
    const bool negative = e.startsWith(u'-');
    const int ePos = e.indexOf(u'e');
    QString digits = e.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);
    if (digits == QLatin1String("0")) return QStringLiteral("0");
    // Example: 10.5 at 7 digits formats as 1.050000e+01, giving digits 105 and exponent 1, so
    // intLen 2 and the result 10.5; 0.5 gives intLen 0 and 0.5.
    const int intLen = exponent + 1;
    QString out;
    if (intLen <= 0) {
        out = QStringLiteral("0.") + QString(-intLen, u'0') + digits;
    } else if (intLen >= digits.size()) {
        // Example: 1500 at 7 digits gives digits 15 and intLen 4, padded to 1500.
        out = digits + QString(intLen - digits.size(), u'0');
    } else {
        out = digits.left(intLen) + u'.' + digits.mid(intLen);
    }
    return negative ? u'-' + out : out;
}

std::optional<QString> layoutTextProblem(const QString& text) {
    // A double quote has no escape in a quoted value; every other character is checked one at a
    // time, a surrogate pair kept together.
    if (text.contains(u'"')) return QStringLiteral("çift tırnak (\")");
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // A literal '?' is exempt, since encodeCp1254 also returns '?' for an unmappable
        // character.
        if (character != QLatin1String("?") && encodeCp1254(character) == "?") {
            return QStringLiteral("\"%1\" karakteri").arg(character);
        }
        i += length;
    }
    return std::nullopt;
}

namespace {

QString quoted(const QString& text) {
    if (text.contains(u'"')) {
        throw LayoutFileError(
            QStringLiteral("Dizayn dosyasına çift tırnak (\") içeren bir değer yazılamaz: %1").arg(text));
    }
    return u'"' + text + u'"';
}

// A missing text is written as #NULL#, which parseLayoutFile reads back as no value because it is
// unquoted.
QString textValue(const std::optional<QString>& t) { return t ? quoted(*t) : QStringLiteral("#NULL#"); }

QString flagValue(const std::optional<bool>& f) {
    if (!f) return QStringLiteral("#NULL#");
    return *f ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
}

QString numberValue(const std::optional<double>& v, int digits) {
    return v ? layoutNumberText(*v, digits) : QStringLiteral("#NULL#");
}

// The key is always quoted; positions and sizes each use their own digit count.
QString fieldLine(const LayoutFileField& f, int positionDigits, int sizeDigits) {
    return quoted(f.key) + u',' + numberValue(f.x, positionDigits) + u',' + numberValue(f.y, positionDigits) + u',' +
           numberValue(f.width, sizeDigits) + u',' + numberValue(f.height, sizeDigits) + QStringLiteral("\r\n");
}

}  // namespace

QByteArray layoutFileBytes(const LayoutFile& file) {
    const LayoutConfiguration& shape = layoutConfiguration(file.kind);
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    for (int i = 0; i < shape.textFields.size(); ++i) {
        // The header always has as many lines as the configuration names, missing entries written
        // as #NULL#; entries beyond that count are not written.
        text += textValue(i < file.texts.size() ? file.texts[i] : std::nullopt) + crlf;
    }
    for (int i = 0; i < shape.flagFields.size(); ++i) {
        text += flagValue(i < file.flags.size() ? file.flags[i] : std::nullopt) + crlf;
    }
    for (const LayoutFileField& f : file.fields) text += fieldLine(f, file.positionDigits, file.sizeDigits);
    // The whole text is encoded at once, so each unmappable character becomes '?' in the file.
    return encodeCp1254(text);
}

namespace {

void writeWhole(const QString& path, const QByteArray& bytes) {
    if (const int error = writeWholeFile(path, bytes)) {
        throw LayoutFileError(fileErrorMessage(path, QStringLiteral("dizayn dosyası yazılamadı"), error, FileUse::Write));
    }
}

// The whole file; a failure names the file and its cause.
QByteArray readWhole(const QString& path) {
    QByteArray bytes;
    if (const int error = readWholeFile(path, bytes)) {
        throw LayoutFileError(fileErrorMessage(path, QStringLiteral("dizayn dosyası okunamadı"), error, FileUse::Read));
    }
    return bytes;
}

}  // namespace

void writeLayoutFile(const QString& path, const LayoutFile& file) { writeWhole(path, layoutFileBytes(file)); }

void addLayoutFileFields(const QString& path, LayoutKind kind, const QList<LayoutFileField>& fields) {
    // readLayoutFileBytes throws for a file that fails layoutFileProblem, so nothing is appended
    // to a malformed file.
    QByteArray bytes = readLayoutFileBytes(path, kind);
    QSet<QString> listed;
    // Keys are compared case-folded, so a field whose key differs only in case from a listed one
    // is not added.
    for (const LayoutFileField& f : parseLayoutFile(bytes, kind).fields) listed.insert(f.key.toCaseFolded());
    // A default-constructed LayoutFile supplies the digit counts for the new lines.
    const LayoutFile shape;
    QString lines;
    for (const LayoutFileField& f : fields) {
        if (!listed.contains(f.key.toCaseFolded())) lines += fieldLine(f, shape.positionDigits, shape.sizeDigits);
    }
    // When every field is already listed the file is not rewritten.
    if (lines.isEmpty()) return;
    // A CRLF is added when the old text lacks a final line end, so the first new line does not
    // join the last old one.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r')) bytes += "\r\n";
    writeWhole(path, bytes + encodeCp1254(lines));
}

// ---------------------------------------------------------------- reading

namespace {

struct RawValue {
    QString text;
    bool quoted = false;
};

// Commas and line ends both end a value, so the stream keeps no line structure: each header line
// gives one value and each field line five.
QList<RawValue> splitValues(const QString& s) {
    QList<RawValue> values;
    const int n = int(s.size());
    int i = 0;
    bool lineStart = true;
    auto lineEnd = [&](int k) { return k < n && (s[k] == u'\r' || s[k] == u'\n'); };
    auto skipLineEnd = [&]() {
        if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') i += 2;
        else ++i;
    };
    while (i < n) {
        while (i < n && (s[i] == u' ' || s[i] == u'\t')) ++i;
        if (i >= n) break;
        if (lineStart && lineEnd(i)) {  // a blank line carries no value
            skipLineEnd();
            continue;
        }
        RawValue v;
        if (s[i] == u'"') {
            v.quoted = true;
            // A quoted value runs to the next double quote; an unclosed one takes the rest of the
            // text.
            const int close = int(s.indexOf(u'"', i + 1));
            const int end = close < 0 ? n : close;
            v.text = s.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            while (i < n && s[i] != u',' && !lineEnd(i)) ++i;  // dropped
        } else {
            const int start = i;
            while (i < n && s[i] != u',' && !lineEnd(i)) ++i;
            v.text = s.mid(start, i - start);
        }
        values << v;
        if (i >= n) break;
        if (s[i] == u',') {
            ++i;
            lineStart = false;
            // a comma at the end of the data still ends a (empty) value
            if (i >= n) values << RawValue{};
        } else {
            skipLineEnd();
            lineStart = true;
        }
    }
    return values;
}

bool isFlagWord(const QString& t) {
    for (const char* w : {"#TRUE#", "#FALSE#", "#NULL#"}) {
        if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool readsAsNumber(const QString& t) {
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

bool readsTrue(const RawValue& v) {
    if (v.quoted) return false;
    const QString t = v.text.trimmed();
    if (t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) return true;
    // Besides #TRUE#, a value whose leading number is -1 reads as true; any other number or word,
    // and any quoted value, reads as false.
    const QString number = leadingNumberText(t);
    return !number.isEmpty() && number.toDouble() == -1.0;
}

}  // namespace

LayoutFile parseLayoutFile(const QByteArray& bytes, LayoutKind kind) {
    const LayoutConfiguration& shape = layoutConfiguration(kind);
    const QList<RawValue> values = splitValues(decodeLayoutText(bytes));
    LayoutFile file;
    file.kind = kind;
    int k = 0;
    // Values are taken by position: k walks the stream through the text fields, then the flags,
    // then groups of five.
    for (int i = 0; i < shape.textFields.size(); ++i, ++k) {
        // A short stream gives no value for each missing text field and false for each missing
        // flag.
        if (k >= values.size()) {
            file.texts << std::optional<QString>();
            continue;
        }
        const RawValue& v = values[k];
        // Only an unquoted #NULL# means no value; a quoted one is the text itself. Unquoted text
        // is trimmed, quoted text kept as is.
        if (!v.quoted && v.text.trimmed() == QLatin1String("#NULL#")) file.texts << std::optional<QString>();
        else file.texts << (v.quoted ? v.text : v.text.trimmed());
    }
    for (int i = 0; i < shape.flagFields.size(); ++i, ++k) {
        file.flags << (k < values.size() && readsTrue(values[k]));
    }
    // A trailing group of fewer than five values is ignored; this parse checks no shape.
    for (; k + 5 <= values.size(); k += 5) {
        LayoutFileField f;
        f.key = values[k].quoted ? values[k].text : values[k].text.trimmed();
        f.x = leadingNumber(values[k + 1].text);
        f.y = leadingNumber(values[k + 2].text);
        f.width = leadingNumber(values[k + 3].text);
        f.height = leadingNumber(values[k + 4].text);
        file.fields << f;
    }
    return file;
}

std::optional<QString> layoutFileProblem(const QByteArray& bytes, LayoutKind kind) {
    const LayoutConfiguration& shape = layoutConfiguration(kind);
    const QList<RawValue> values = splitValues(decodeLayoutText(bytes));
    const int header = shape.headerCount();
    // The checks run in order: empty stream, short header, then each flag value, each field key,
    // and last the count of field values.
    if (values.isEmpty()) return QStringLiteral("dosya boş");
    if (values.size() < header) {
        return QStringLiteral("başlıkta %1 değer olmalı, dosyada %2 değer var").arg(header).arg(values.size());
    }
    for (int k = int(shape.textFields.size()); k < header; ++k) {
        const RawValue& v = values[k];
        const QString t = v.text.trimmed();
        // A flag must be unquoted and either a flag word or a number; the text fields' values are
        // not checked.
        if (v.quoted || (!isFlagWord(t) && !readsAsNumber(t))) {
            return QStringLiteral("başlığın %1. değeri (%2) bir evet/hayır değeri değil").arg(k + 1).arg(v.text);
        }
    }
    // Only the first value of each group of five, the key, is checked: it must be non-empty and,
    // unless quoted, neither a flag word nor a number.
    for (int k = header; k < values.size(); k += 5) {
        const RawValue& v = values[k];
        const QString t = v.text.trimmed();
        if (t.isEmpty() || (!v.quoted && (isFlagWord(t) || readsAsNumber(t)))) {
            return QStringLiteral("%1. değer (%2) bir alan adı değil").arg(k + 1).arg(v.text);
        }
    }
    // A remainder of 1 to 4 values after the header means the last field line is short.
    if ((values.size() - header) % 5 != 0) {
        return QStringLiteral("son alan satırı eksik (her alan satırında ad, sütun, satır, genişlik ve yükseklik "
                              "olmalı)");
    }
    return std::nullopt;
}

QByteArray readLayoutFileBytes(const QString& path, LayoutKind kind) {
    QByteArray bytes = readWhole(path);
    // Unlike readLayoutFile, the bytes are checked first, and a problem throws with the file name
    // and the configuration's document word.
    if (const auto problem = layoutFileProblem(bytes, kind)) {
        throw LayoutFileError(QStringLiteral("\"%1\" bir %2 dizayn dosyası değil: %3.")
                                  .arg(QFileInfo(path).fileName(), layoutConfiguration(kind).documentWord, *problem));
    }
    return bytes;
}

LayoutFile readLayoutFile(const QString& path, LayoutKind kind) {
    // No shape check here: a malformed file parses as far as its values go.
    return parseLayoutFile(readWhole(path), kind);
}

// ---------------------------------------------------------------- the stored layout

namespace {

// No value when the column is absent, the cell is null or it does not convert to a number.
std::optional<double> measure(const RecordSet& rs, int row, const QString& field) {
    const int c = rs.columnIndex(field);
    if (c < 0) return std::nullopt;
    const QVariant v = rs.value(row, c);
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

// A Single column gives 7 significant digits and a Double 15; any other type, or a missing column,
// keeps `fallback`.
int digitsOf(const QList<FieldDef>& defs, const QString& name, int fallback) {
    for (const FieldDef& f : defs) {
        if (f.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (f.type == JetType::Single) return 7;
        if (f.type == JetType::Double) return 15;
    }
    return fallback;
}

}  // namespace

LayoutFile layoutFileFromDatabase(Database& db, LayoutKind kind, QStringList* nullMeasureKeys) {
    const LayoutConfiguration& shape = layoutConfiguration(kind);
    LayoutFile file;
    file.kind = kind;

    const RecordSet settings =
        db.query(QStringLiteral("SELECT * FROM \"%1\" WHERE id=1").arg(db.tableName(shape.settingsTable)));
    auto settingsValue = [&](const QString& field) -> QVariant {
        const int c = settings.columnIndex(field);
        // A missing column or a missing row with id 1 gives a null value, written as #NULL# for
        // texts and flags alike.
        if (c < 0 || settings.isEmpty()) return {};
        return settings.value(0, c);
    };
    for (const QString& f : shape.textFields) {
        const QVariant v = settingsValue(f);
        file.texts << (v.isNull() ? std::optional<QString>() : std::optional<QString>(v.toString()));
    }
    for (const QString& f : shape.flagFields) {
        const QVariant v = settingsValue(f);
        file.flags << (v.isNull() ? std::optional<bool>() : std::optional<bool>(v.toBool()));
    }

    const QString layoutTable = db.tableName(shape.layoutTable);
    // An empty name from tableName is taken as a missing table.
    if (layoutTable.isEmpty()) {
        throw DbError(DbError::NoSuchTable, QStringLiteral("'%1' tablosu yok.").arg(shape.layoutTable));
    }
    const QList<FieldDef> defs = db.fields(layoutTable);
    file.positionDigits = digitsOf(defs, QStringLiteral("dikey"), 15);
    file.sizeDigits = digitsOf(defs, QStringLiteral("en"), 7);
    // rowid orders rows with equal ids, so the order is fixed.
    const RecordSet rows = db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY id, rowid").arg(layoutTable));
    for (int r = 0; r < rows.rowCount(); ++r) {
        const auto x = measure(rows, r, QStringLiteral("dikey"));
        // Rows whose dikey is null, non-numeric or 0 are unplaced and left out of the file.
        if (!x || *x == 0) continue;
        LayoutFileField f;
        f.key = rows.text(r, QStringLiteral("alan_adi"));
        f.x = x;
        f.y = measure(rows, r, QStringLiteral("yatay"));
        f.width = measure(rows, r, QStringLiteral("en"));
        f.height = measure(rows, r, QStringLiteral("boy"));
        // A row with another measure null is still written, its null measures as #NULL#, and its
        // key is reported when the caller passes a list.
        if ((!f.y || !f.width || !f.height) && nullMeasureKeys) *nullMeasureKeys << f.key;
        file.fields << f;
    }
    return file;
}

}  // namespace belgeon
