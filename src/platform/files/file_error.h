#pragma once

#include <QString>

#include <system_error>

namespace belgeon {

// What the failed operation did to the file: an access refused reads
// "okuma izni yok" or "yazma izni yok" by it.
enum class FileUse { Read, Write, Any };

// Why a file operation failed, in Turkish, with the system's own text in
// brackets after it: "diskte yer kalmadı (No space left on device)". An error
// of 0 is a cause nobody told.
QString fileErrorCause(int error, FileUse use = FileUse::Any);
QString fileErrorCause(const std::error_code& error, FileUse use = FileUse::Any);

// "'<path>' <what>: <cause>", e.g. "'/yedek/FATURA.MDB' yazılamadı: diskte yer kalmadı (...)".
QString fileErrorMessage(const QString& path, const QString& what, int error, FileUse use = FileUse::Any);

}  // namespace belgeon
