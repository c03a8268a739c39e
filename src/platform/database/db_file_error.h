#pragma once

#include "platform/database/db_error.h"
#include "platform/files/file_error.h"

namespace belgeon {

// A database error met in a file operation of the engine (a full disk, an
// access refused), with the system's error number (errno) behind it.
class DbFileError : public DbError {
public:
    DbFileError(int number, const QString& description, int systemError)
        : DbError(number, description), systemError_(systemError) {}
    int systemError() const { return systemError_; }

private:
    int systemError_;
};

// The system's error number behind `e`; 0 when no file operation failed.
inline int fileErrorOf(const DbError& e) {
    const auto* f = dynamic_cast<const DbFileError*>(&e);
    return f ? f->systemError() : 0;
}

// "'<path>' <what>: <cause in Turkish>" for a failed file operation; the
// error's own description otherwise.
inline QString fileFailureText(const DbError& e, const QString& path, const QString& what,
                               FileUse use = FileUse::Any) {
    const int error = fileErrorOf(e);
    return error ? fileErrorMessage(path, what, error, use) : e.description();
}

}  // namespace belgeon
