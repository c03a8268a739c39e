#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace belgeon {

// Opening the working database, once per database file: it is opened (its path
// resolved and its lock taken by the caller), its number writing is taken from
// what it keeps or decided from its stored figures (db/number_writing.h; where
// nothing tells, the locale's) and kept in it with the first write made to it,
// and it is brought up to date in place. What stands in the way is said in one sentence with its cause and what
// to do: a file whose figures tell both decimal marks is not used at all but
// for its settings, where another database is chosen; a file that cannot take
// the fields its saves need is left as it was and read as it is (the fields it
// lacks read empty), and the writes into those fields are refused with that
// sentence.
struct WorkingDatabaseOpening {
    enum class Outcome {
        Ready,           // up to date, its number writing known
        NotOpened,       // missing, damaged or locked: the start-up check names it; tried again at next use
        Behind,          // the fields its saves need could not be added: those saves are refused
        WritingSplit,    // its figures tell both decimal marks: nothing of it is used but its settings
    };
    QString path;
    Outcome outcome = Outcome::NotOpened;
    QString message;       // the sentence said once (Behind, WritingSplit)
    QChar decimalMark;     // the mark its figures are read and written with (Ready, Behind)
    bool said = false;     // the message was shown
};

// Opens the database at `path` as above. `decimals`: the decimals setting
// (nothing when it does not read); `localeMark`: the decimal mark a database
// whose figures tell nothing takes (a new one).
WorkingDatabaseOpening openWorkingDatabase(const QString& path, std::optional<int> decimals, QChar localeMark);

}  // namespace belgeon
