#include "platform/archive.h"

#include "platform/atomicfile.h"
#include "platform/late/api.h"
#include "platform/latelibs.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <memory>

namespace platform {

namespace {

// No member is larger than an LHA archive can hold (sizes are 32-bit).
constexpr std::int64_t kMaxMemberBytes = std::int64_t(1) << 32;

// Member names in LHA archives written on Windows are CP932.
QString MemberName(const late::ArchiveHeader& header) {
    // libarchive turns the CP932 name into UTF-8 where it can.
    if (header.hasUtf8Name) return QString::fromUtf8(header.utf8Name);
    return DecodeCP932(header.rawName);
}

}  // namespace

ExtractResult ExtractArchive(const QString& archivePath, const QString& windowsFolder) {
    ExtractResult result;
    auto* make = LateFunction<late::NewArchiveReaderEntry>(late::kArchiveModule, late::kNewArchiveReaderEntry);
    if (!make) {
        result.error = QStringLiteral("書庫を読む部品が見つかりません。");
        return result;
    }
    const std::unique_ptr<late::ArchiveReader> a(make());
    if (!a->Open(QFile::encodeName(LocalPath(archivePath)))) {
        result.error = a->Error();
        return result;
    }
    late::ArchiveHeader header;
    using Step = late::ArchiveReader::Step;
    Step r;
    while ((r = a->NextHeader(header)) == Step::Item) {
        if (!header.regularFile) continue;
        QString name = MemberName(header);
        // A name with a folder part of only "." stays plain; anything else is refused.
        if (name.startsWith(QStringLiteral("./"))) name = name.mid(2);
        if (!IsPlainName(name)) {
            result.refused << name;
            continue;
        }
        // The member goes straight to a temporary file beside its target,
        // renamed over it once it is whole: a hole in a sparse member (whose
        // blocks come with their offsets) is skipped, never filled in memory,
        // and a member that cannot be read leaves the folder as it was.
        AtomicFile out(LocalPath(JoinPath(windowsFolder, name)));
        if (!out.Open()) {
            result.error = QStringLiteral("%1 を書き出せません。").arg(name);
            return result;
        }
        const char* buf = nullptr;
        std::size_t size = 0;
        std::int64_t offset = 0;
        Step dr;
        bool written = true, tooLarge = false;
        while ((dr = a->NextBlock(buf, size, offset)) == Step::Item) {
            if (offset < 0 || size > std::size_t(kMaxMemberBytes) || offset > kMaxMemberBytes - std::int64_t(size)) {
                tooLarge = true;
                break;
            }
            if (!out.Seek(offset) || !out.Write(buf, qint64(size))) {
                written = false;
                break;
            }
        }
        if (tooLarge) {
            out.Discard();
            result.error = QStringLiteral("%1 が大きすぎます。").arg(name);
            return result;
        }
        if (written && dr != Step::End) {
            out.Discard();
            result.error = a->Error();
            return result;
        }
        if (!written || !out.Commit()) {
            result.error = QStringLiteral("%1 を書き出せません。").arg(name);
            return result;
        }
        result.written << name;
    }
    if (r != Step::End) {
        result.error = a->Error();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace platform
