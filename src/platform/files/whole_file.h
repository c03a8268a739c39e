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

// Makes `folder` and the folders above it: 0 when they are there, else the
// errno of what failed.
int makeFolders(const QString& folder);

}  // namespace belgeon
