#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace belgeon {

// Opening the working database, once per database file: it is opened (its path
// resolved and its lock taken by the caller), its number writing is taken from
// what it keeps or decided from its stored amounts and kept in it (a file whose
// amounts tell nothing takes the locale's, kept once an amount tells), and it is
// brought up to date in place. What stands in the way is said in one sentence
// with its cause and what to do; the file is then left as it was, and the
// writes that need what it lacks are refused with that sentence.
struct WorkingDatabaseOpening {
    enum class Outcome {
        Ready,           // up to date, its number writing known
        NotOpened,       // missing, damaged or locked: the start-up check names it; tried again at next use
        Behind,          // the fields its saves need could not be added: those saves are refused
        WritingUnknown,  // its amounts tell both decimal marks: nothing of it is read or written
    };
    QString path;
    Outcome outcome = Outcome::NotOpened;
    QString message;       // the sentence said once (Behind, WritingUnknown)
    QChar decimalMark;     // the mark its figures are read and written with (Ready, Behind)
    bool said = false;     // the message was shown
};

// Opens the database at `path` as above. `decimals`: the decimals setting its
// amounts were written with (nothing when it does not read); `localeMark`: the
// decimal mark a database without telling amounts takes (a new one).
WorkingDatabaseOpening openWorkingDatabase(const QString& path, std::optional<int> decimals, QChar localeMark);

}  // namespace belgeon
