#pragma once

#include <QByteArray>
#include <QString>

namespace belgeon {

// Reads the whole of `path` into `bytes`: 0, or the errno of what failed
// (for fileErrorCause).
int readWholeFile(const QString& path, QByteArray& bytes);

// Makes `bytes` the whole of `path`, never leaving it half written: written
// aside in its folder, to the disk, then renamed over it with its permissions.
// Where `path` is a link, the file it leads to is written (in that file's
// folder) and the link stays. A file there that may not be written is kept.
// 0, or the errno of what failed.
int writeWholeFile(const QString& path, const QByteArray& bytes);

// The file a write of `path` replaces, so that a link stays a link: `path`
// itself when it is no link, else the file at the end of its links (one that
// leads nowhere yet names where it points). Empty, with `error` set, for a
// ring of links.
QString fileAtTheEndOfLinks(const QString& path, int& error);

// A name beside `file` to write it aside under: its name, cut at a whole
// character where the folder's longest name needs it, a dot and `tail`.
QString sideNameBeside(const QString& file, const QString& tail);

// Writes all `size` bytes at `data` to the open file `fd`: 0, or the errno of
// what failed (a write that takes nothing is a full disk).
int writeAll(int fd, const char* data, qsizetype size);

// Makes `folder` and the folders above it: empty when they are there, else
// the message naming the folder and why it could not be made.
QString foldersMadeOrWhy(const QString& folder);

}  // namespace belgeon
