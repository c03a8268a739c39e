#pragma once

#include "db/stored_values.h"

// The layout text file: print settings as header values, then one line per
// placed field. Written in code page 1254 with CR LF line ends; read in code
// page 1254 or UTF-8. One format, two configurations (invoice and waybill).

#include "db/records.h"
#include "layout/layout_records.h"
#include "platform/database/database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace belgeon {

// One field line: the key and its four measures in cm. A measure that holds no
// value is written as #NULL#.
struct LayoutFileField {
    QString key;
    std::optional<double> x, y, width, height;  // dikey, yatay, en, boy
};

struct LayoutFile {
    LayoutKind kind = LayoutKind::Invoice;
    QList<std::optional<QString>> texts;  // header texts; nullopt = #NULL#
    QList<std::optional<bool>> flags;     // header flags; nullopt = #NULL#
    QList<LayoutFileField> fields;
    // Significant digits written for x, y, width and height (15 for Double
    // fields, 7 for Single fields).
    int positionDigits = 15;
    int sizeDigits = 7;
};

class LayoutFileError : public std::runtime_error {
public:
    explicit LayoutFileError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// ---- values as the file writes them

// A number in plain decimal notation with '.' and no trailing zeros, rounded to
// `significantDigits` (7 for Single values, 15 for Double values): 2.35, 10, 0.5.
QString layoutNumberText(double value, int significantDigits);

// What keeps `text` from being written into a layout file and read back as it
// is: a double quote (a quoted value ends at the next quote) or a character
// that code page 1254 lacks, told as "çift tırnak (\")" or "\"€\" karakteri";
// nothing when the file holds it.
std::optional<QString> layoutTextProblem(const QString& text);

// The file's bytes (code page 1254, CR LF). Characters that code page 1254
// lacks are written as '?'. A text or key with a double quote is refused
// (LayoutFileError): the file would not read back.
QByteArray layoutFileBytes(const LayoutFile& file);
// Writes the file at `path` whole or not at all (a temporary file renamed over it).
void writeLayoutFile(const QString& path, const LayoutFile& file);
// Adds a line for each of `fields` whose key the layout file at `path` does not
// list yet (letter case aside) at its end, the rest of the file kept byte for
// byte; written whole or not at all. Throws LayoutFileError when the file cannot
// be read or written, or is no layout file of `kind`.
void addLayoutFileFields(const QString& path, LayoutKind kind, const QList<LayoutFileField>& fields);

// ---- reading


// Takes a file apart by the reader's rules: values in sequence whatever the
// lines, quoted texts up to the next quote, flags only from #TRUE# or -1,
// measures by their leading number. Reads code page 1254 or UTF-8.
LayoutFile parseLayoutFile(const QByteArray& bytes, LayoutKind kind);
LayoutFile readLayoutFile(const QString& path, LayoutKind kind);
// The bytes of the file at `path`; throws LayoutFileError when it cannot be read
// or does not read as a layout file of `kind` (layoutFileProblem).
QByteArray readLayoutFileBytes(const QString& path, LayoutKind kind);

// Why `bytes` do not read as a layout file of `kind`, or nothing when they do:
// the header is whole, its flags are flags (#TRUE#, #FALSE#, #NULL# or a
// number), and the field values come in whole lines of five, each starting with
// a key. A waybill file read as an invoice file fails here.
std::optional<QString> layoutFileProblem(const QByteArray& bytes, LayoutKind kind);

// Text conversions of code page 1254.
QString decodeLayoutText(const QByteArray& bytes);
QByteArray encodeCp1254(const QString& text);

// ---- the stored layout

// The settings row (id 1) and the placed rows of the layout table (dikey not 0,
// in id order), as the file carries them. Fields missing from the tables read as
// Null. Keys whose measures hold no value are added to `nullMeasureKeys`.
LayoutFile layoutFileFromDatabase(Database& db, LayoutKind kind, QStringList* nullMeasureKeys = nullptr);

}  // namespace belgeon
