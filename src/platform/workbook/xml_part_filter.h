#pragma once

// The filter every XML part of an .xlsx passes on its way out of the zip: it
// hands the part over in UTF-8, bounds what the XML reader may hold, and
// refuses a DOCTYPE or a declaration anywhere but at the start.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>

#include <zip.h>

namespace belgeon {

// A failure of the zip library in Turkish, the library's own text in brackets.
QString zipFailure(zip_error_t* error);

// What one part may ask of memory. QXmlStreamReader holds a whole text, tag or
// comment in memory and an entry per open element, so a few kilobytes of
// zipped XML could otherwise grow to gigabytes before any cell is reached.
// A text longer than kMaxTextBytes is cut there while the part is read (a text
// that a requested row needs is then refused); a longer tag or comment, or
// elements nested deeper than kMaxDepth, make the part unreadable.
inline constexpr qint64 kMaxTextBytes = 16 << 20;
inline constexpr int kMaxDepth = 256;

// One zip entry as a sequential device, so that the XML reader pulls it in
// pieces as it parses, within the bounds above. The reader is given the part
// in UTF-8 under a declaration of this device's own, whatever encoding the part
// declares, so that the bytes checked here are the characters it reads.
//
// A part carrying a DOCTYPE is refused before the reader gets it: the reader
// would keep the entities its internal subset declares and expand each
// reference to one in full, a few bytes of the part giving thousands of
// characters that no bound here sees. Without one, the only references left
// are the predefined entities and character references, each fewer characters
// than its bytes, so that counting bytes bounds what the reader makes of them.
class ZipEntryDevice : public QIODevice {
public:
    explicit ZipEntryDevice(zip_file_t* file) : file_(file), piece_(kPieceBytes, Qt::Uninitialized) {
        QIODevice::open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }
    QString failure() const { return failure_; }
    // How many texts were cut so far.
    int cuts() const { return cuts_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qsizetype kPieceBytes = 64 << 10;
    // Enough of the part's start for its byte-order mark and declaration.
    static constexpr qsizetype kHeadBytes = 4 << 10;

    enum class Mode { Text, TagStart, Tag, Bang, Comment, CData, PiTarget, Pi };

    // The next piece of the entry, in UTF-8 and filtered, into out_.
    void pull();

    // The part's encoding from its start, as an XML reader finds it: a
    // byte-order mark, else a declared encoding, else the first character '<'
    // in UTF-16 or UTF-32, else UTF-8. Gives what follows the declaration, in UTF-8.
    QByteArray start();

    static bool isXmlSpace(QChar c);

    qint64 refuse(const QString& why);

    // Keeps the bytes the parser is given, in place; follows text, tags, other
    // markup and depth.
    qint64 filter(char* data, qint64 size);

    zip_file_t* file_;
    QByteArray piece_;  // what the zip gave last
    QByteArray head_;   // the part's start, until its encoding is known
    bool started_ = false;
    bool ended_ = false;
    bool utf8_ = true;  // else decoded by decoder_
    QStringDecoder decoder_;
    QByteArray out_;  // what the reader gets next, from at_
    qsizetype at_ = 0;
    QString failure_;
    Mode mode_ = Mode::Text;
    qint64 run_ = 0;  // bytes of the current text, tag or other markup
    bool dropping_ = false;
    bool inEntity_ = false;
    qint64 entityAt_ = 0;
    bool closing_ = false;
    char quote_ = 0;
    char previous_ = 0;
    char before_ = 0;     // the byte before previous_
    QByteArray markup_;   // the first bytes after "<!" or "<?"
    int depth_ = 0;
    int cuts_ = 0;
};

}  // namespace belgeon
