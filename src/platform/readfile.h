#pragma once
// Reading a whole file that another machine may be replacing.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/openread.h"

namespace platform {

// Reads a whole local file. On a share a file being replaced is missing for
// a moment: found missing while a temporary of its name stands in its
// folder, it is looked for again at short pauses for at most
// kReplacementWaitMs, and opened once more when the temporary is gone; one
// that goes between its open and its read (the replacement landed) is
// opened again and, still missing, waited for alike.
// A file missing with no temporary beside it is missing, opened once more
// first where the look shows its name (a replacement landed between the
// open and the look), and so is one whose temporary a read waited for in
// vain before (what a crash left), for as long as that temporary stands. Nothing when it cannot be read
// whole. `since` is a ListingStamp taken when the read began (or -1: now):
// a look at the folder made after it serves the read. A name that is no
// regular file (a named pipe, a device) or one of more than `largest` bytes
// is not read at all (see OpenForRead).
constexpr int64_t kReplacementWaitMs = 250;
std::optional<QByteArray> ReadLocalFile(const QString& localPath, qint64 since = -1,
                                        qint64 largest = kLargestWholeFile);
// Reads the file at a Windows path (see LocalPath): the look at its folder
// that finding the path took serves the read too, and a name it found
// missing is not opened to learn so again. Within a ReadStep what the step
// learnt of the folder serves it.
std::optional<QByteArray> ReadFile(const QString& windowsPath, qint64 largest = kLargestWholeFile);

}  // namespace platform
