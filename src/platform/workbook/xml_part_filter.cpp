/*
 * Turns one zip entry into a stream an XML reader can take. pull reads the entry piece by piece,
 * start settles the encoding from the first kHeadBytes and strips the part's own declaration, and
 * filter scans every byte after that. The reader is handed a fresh UTF-8 declaration and then
 * UTF-8 text, whatever encoding the part marked or declared. filter keeps its mode, run length and
 * depth between calls, so a piece may split a tag, a comment or a character anywhere. A failure
 * stays in failure_ and makes every later read return -1; cuts_ counts text runs shortened to
 * kMaxTextBytes, which callers compare before and after an element.
 */
#include "platform/workbook/xml_part_filter.h"

#include "platform/files/file_error.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace belgeon {

// A failure of the zip library: a file's in Turkish, any other in its own words.
QString zipFailure(zip_error_t* error) {
    // An operating system error with a real errno is worded as a read error of any other file.
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return fileErrorCause(zip_error_code_system(error), FileUse::Read);
    QString cause;
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: cause = QStringLiteral("sıkıştırılmış veri bozuk"); break;
    case ZIP_ER_CRC: cause = QStringLiteral("veri bozuk, denetim toplamı tutmuyor"); break;
    case ZIP_ER_NOZIP: cause = QStringLiteral("dosya bir zip arşivi değil"); break;
    case ZIP_ER_INCONS: cause = QStringLiteral("zip arşivinin yapısı bozuk"); break;
    case ZIP_ER_EOF: cause = QStringLiteral("dosya beklenenden önce bitiyor, yarım kalmış"); break;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: cause = QStringLiteral("dosya okunamadı"); break;
    case ZIP_ER_NOENT: cause = QStringLiteral("dosya ya da arşivdeki parça yok"); break;
    case ZIP_ER_MEMORY: cause = QStringLiteral("bellek yetmedi"); break;
    case ZIP_ER_MULTIDISK: cause = QStringLiteral("birden çok parçaya bölünmüş zip arşivi açılamaz"); break;
    case ZIP_ER_COMPNOTSUPP: cause = QStringLiteral("bilinmeyen bir yöntemle sıkıştırılmış"); break;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: cause = QStringLiteral("dosya şifreli"); break;
    default: cause = QStringLiteral("zip arşivi okunamadı"); break;
    }
    // The library's own message follows the Turkish cause in parentheses.
    return QStringLiteral("%1 (%2)").arg(cause, QString::fromUtf8(zip_error_strerror(error)));
}

qint64 ZipEntryDevice::readData(char* data, qint64 maxSize) {
    // A pull may leave out_ empty, while the head is still gathering or when filter dropped every
    // byte, so this loops until there are bytes, a failure (-1) or the entry's end (0).
    while (at_ == out_.size()) {
        if (!failure_.isEmpty()) return -1;
        if (ended_) return 0;
        pull();
    }
    const qint64 n = std::min<qint64>(maxSize, out_.size() - at_);
    std::memcpy(data, out_.constData() + at_, size_t(n));
    at_ += n;
    return n;
}

void ZipEntryDevice::pull() {
    out_.clear();
    at_ = 0;
    const zip_int64_t n = zip_fread(file_, piece_.data(), zip_uint64_t(piece_.size()));
    if (n < 0) {
        failure_ = zipFailure(zip_file_get_error(file_));
        return;
    }
    // n == 0 marks the end; the rest of this pass still runs, so a head shorter than kHeadBytes
    // still gets started.
    ended_ = n == 0;
    const QByteArrayView piece(piece_.constData(), qsizetype(n));
    const bool first = !started_;
    QByteArray text;
    if (first) {
        // The first pieces are gathered up to kHeadBytes or the end, so the encoding is settled on
        // bytes that can hold the whole declaration.
        head_ += piece;
        if (!ended_ && head_.size() < kHeadBytes) return;
        text = start();
        head_ = QByteArray();
    } else if (utf8_) {
        text = piece.toByteArray();
    } else {
        // decoder_ keeps its state between pieces, so a character split across two reads still
        // decodes whole.
        text = QString(decoder_(piece)).toUtf8();
        if (decoder_.hasError()) failure_ = QStringLiteral("karakter kodlaması bozuk");
    }
    // filter rewrites the UTF-8 text in place and may shorten it; on refusal it sets failure_ and
    // returns -1, which the next line catches.
    if (failure_.isEmpty()) text.truncate(qsizetype(filter(text.data(), text.size())));
    if (!failure_.isEmpty()) return;
    // start stripped the part's declaration and the text is UTF-8 now, so a declaration saying so
    // goes first; it bypasses filter, so any declaration filter does meet comes later in the part.
    out_ = first ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + text : std::move(text);
}

QByteArray ZipEntryDevice::start() {
    started_ = true;
    // A byte order mark wins; without one, the bytes around '<' tell UTF-16 or UTF-32, with UTF-8
    // as the fallback.
    const auto mark = QStringConverter::encodingForData(head_);
    QStringDecoder decoder(
        mark.value_or(QStringConverter::encodingForData(head_, u'<').value_or(QStringConverter::Utf8)));
    QString text = decoder(head_);
    qsizetype body = 0;
    // The head is a declaration only when "<?xml" is followed by XML white space, so
    // "<?xml-stylesheet" stays body.
    if (text.startsWith(QLatin1String("<?xml")) && text.size() > 5 && isXmlSpace(text.at(5))) {
        qsizetype end = text.indexOf(QLatin1String("?>"));
        if (end < 0) {
            failure_ = QStringLiteral("XML bildirimi bitmiyor");
            return {};
        }
        static const QRegularExpression declared(QStringLiteral(R"re(\sencoding\s*=\s*(?:"([^"]*)"|'([^']*)'))re"));
        const QRegularExpressionMatch m = declared.match(QStringView(text).left(end));
        // A declared encoding counts only without a byte order mark; the head is decoded again
        // with it, and the declaration must still read as one.
        if (m.hasMatch() && !mark) {
            const QString name = m.captured(1) + m.captured(2);
            decoder = QStringDecoder(name.toLatin1().constData());
            if (!decoder.isValid()) {
                failure_ = QStringLiteral("'%1' karakter kodlaması okunamıyor").arg(name);
                return {};
            }
            text = decoder(head_);
            end = text.startsWith(QLatin1String("<?xml")) ? text.indexOf(QLatin1String("?>")) : -1;
            if (end < 0) {
                failure_ = QStringLiteral("XML bildirimi '%1' karakter kodlamasıyla okunamıyor").arg(name);
                return {};
            }
        }
        // body is the index, in characters, just past "?>".
        body = end + 2;
    }
    // utf8_ decides whether later pieces pass as they are or go through decoder_.
    utf8_ = decoder.name() == QLatin1String("UTF-8");
    if (!utf8_) {
        if (decoder.hasError()) failure_ = QStringLiteral("karakter kodlaması bozuk");
        decoder_ = std::move(decoder);
        return QStringView(text).mid(body).toUtf8();
    }
    // The declaration is ASCII alone (else the part is no XML): its
    // characters are its bytes, after a mark of three.
    const QStringView declaration = QStringView(text).left(body);
    if (std::any_of(declaration.begin(), declaration.end(), [](QChar c) { return c.unicode() > 0x7F; })) {
        failure_ = QStringLiteral("XML bildirimi bozuk");
        return {};
    }
    // For example, a head with a UTF-8 mark and a 38-character declaration yields its bytes from
    // offset 41.
    return head_.mid((mark ? 3 : 0) + body);
}

bool ZipEntryDevice::isXmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

qint64 ZipEntryDevice::refuse(const QString& why) {
    failure_ = why;
    return -1;
}

// Returns how many bytes stay at the front of data, or -1 on refusal; run_ counts the bytes of the
// current text run or markup.
qint64 ZipEntryDevice::filter(char* data, qint64 size) {
    qint64 kept = 0;
    for (qint64 i = 0; i < size; ++i) {
        const char c = data[i];
        const Mode was = mode_;
        // Markup counts toward kMaxTextBytes too, so an overlong tag, comment or CDATA section is
        // refused instead of cut.
        if (was != Mode::Text && was != Mode::TagStart && ++run_ > kMaxTextBytes)
            return refuse(QStringLiteral("çok uzun bir öğe"));
        switch (mode_) {
        case Mode::Text:
            if (c == '<') {
                mode_ = Mode::TagStart;
                run_ = 0;
                // A '<' ends any cut, and the next text run starts uncut.
                dropping_ = false;
                inEntity_ = false;
                break;
            }
            // A cut run's bytes are dropped by skipping the copy at the loop's end.
            if (dropping_) continue;
            // Cut between characters, outside an entity reference (a name
            // longer than any entity's is no reference).
            if (run_ >= kMaxTextBytes && (quint8(c) & 0xC0) != 0x80 && (!inEntity_ || run_ - entityAt_ > 64)) {
                // cuts_ grows once for each cut run, however many bytes follow.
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
            // The first byte after '<' is counted here, since the check above skips TagStart.
            run_ = 1;
            quote_ = 0;
            previous_ = 0;
            before_ = 0;
            markup_.clear();
            if (c == '!') {
                mode_ = Mode::Bang;
            } else if (c == '?') {
                mode_ = Mode::PiTarget;
            } else {
                closing_ = c == '/';
                mode_ = Mode::Tag;
            }
            break;
        case Mode::Bang: {
            // Markup of "<!" is a comment or a CDATA section in a
            // workbook's parts, never a DOCTYPE or another declaration.
            static const QByteArray comment("--");
            static const QByteArray cdata("[CDATA[");
            markup_ += c;
            // For example "<!-" stays open as a prefix, "<!--" starts a comment and "<!D" is
            // refused.
            if (markup_ == comment) mode_ = Mode::Comment;
            else if (markup_ == cdata) mode_ = Mode::CData;
            else if (!comment.startsWith(markup_) && !cdata.startsWith(markup_))
                return refuse(QStringLiteral("çalışma kitaplarında bulunmayan bir DOCTYPE ya da varlık bildirimi var"));
            break;
        }
        case Mode::PiTarget:
            // The part's declaration went before: another is refused, as
            // a reader would take it for the document's own.
            markup_ += c;
            previous_ = c;
            // For example "<?xml " and "<?XML?" are refused, while "<?xml-stylesheet" reaches four
            // bytes with '-' and goes on as an ordinary processing instruction.
            if (markup_.size() == 4 && markup_.first(3).toLower() == "xml" &&
                (isXmlSpace(QLatin1Char(c)) || c == '?'))
                return refuse(QStringLiteral("XML bildirimi belgenin başında değil"));
            if (markup_.size() == 4 || !QByteArrayView("xml").startsWith(markup_.toLower())) mode_ = Mode::Pi;
            break;
        case Mode::Comment:
        case Mode::CData:
        case Mode::Pi: {
            const char last = mode_ == Mode::Comment ? '-' : mode_ == Mode::CData ? ']' : '?';
            // A comment ends only at "-->" and a CDATA section only at "]]>", which need both
            // bytes before '>'; a processing instruction ends at "?>".
            if (c == '>' && previous_ == last && (mode_ == Mode::Pi || before_ == last)) mode_ = Mode::Text;
            before_ = previous_;
            previous_ = c;
            break;
        }
        case Mode::Tag:
            // Quotes are tracked so a '>' inside an attribute value does not end the tag.
            if (quote_) {
                if (c == quote_) quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                // A closing tag lowers the depth, never below 0; a self-closing "/>" leaves it as
                // it was.
                if (closing_) depth_ = std::max(depth_ - 1, 0);
                else if (previous_ != '/' && ++depth_ > kMaxDepth)
                    return refuse(QStringLiteral("öğeler %1 düzeyden derin").arg(kMaxDepth));
                mode_ = Mode::Text;
            }
            previous_ = c;
            break;
        }
        if (mode_ == Mode::Text && was != Mode::Text) run_ = 0;  // the markup ended
        // Every byte not dropped is kept, markup included, so the write position never passes the
        // read position.
        data[kept++] = c;
    }
    return kept;
}

}  // namespace belgeon
