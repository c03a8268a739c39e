#pragma once

#include <QByteArray>
#include <QString>

namespace belgeon {

// Reads the whole of `path` into `bytes`: 0, or the errno of what failed
// (for fileErrorCause).
int readWholeFile(const QString& path, QByteArray& bytes);

// Makes `bytes` the whole of `path`, never leaving it half written: written
// aside in its folder, to the disk, then renamed over it with its permissions.
// A file there that may not be written is kept. 0, or the errno of what failed.
int writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes all `size` bytes at `data` to the open file `fd`: 0, or the errno of
// what failed (a write that takes nothing is a full disk).
int writeAll(int fd, const char* data, qsizetype size);

// Makes `folder` and the folders above it: empty when they are there, else
// the message naming the folder and why it could not be made.
QString foldersMadeOrWhy(const QString& folder);

}  // namespace belgeon
