#pragma once

#include <QString>

#include <stdexcept>

namespace belgeon {

// A database error with a number and a description, as the program reports it.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& description);
    int number() const { return number_; }
    const QString& description() const { return description_; }

    // Error numbers of our own (kept in the range the old engine used).
    enum : int {
        NotFound = 3024,         // database file does not exist
        NotADatabase = 3343,     // file is not a database
        Locked = 3260,           // file is locked by another process
        InUse = 3045,            // another copy of the program works on the file
        ReadOnly = 3051,         // file or folder cannot be written
        FieldTooSmall = 3163,    // a text longer than its field
        ZeroLength = 3315,       // empty text in a field that refuses it
        NotUpdatable = 3164,     // an auto-increment field written
        NoSuchTable = 3078,
        NoSuchField = 3265,
        FieldExists = 3191,
        Sql = 3000,              // any other engine error
        Io = 3043,               // disk or network error
    };

private:
    int number_;
    QString description_;
};

}  // namespace belgeon
