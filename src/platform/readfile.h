#pragma once
// Reading a whole file that another machine may be replacing.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// Reads a whole local file. On a share a file being replaced is missing for
// a moment: found missing while a temporary of its name stands in its
// folder, it is looked for again at short pauses for at most
// kReplacementWaitMs. A file missing with no temporary beside it is missing
// at once, and so is one whose temporary was waited for in vain before (what
// a crash left). Nothing when it cannot be read.
constexpr int64_t kReplacementWaitMs = 250;
std::optional<QByteArray> ReadLocalFile(const QString& localPath);

}  // namespace platform
