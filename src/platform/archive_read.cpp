#include "platform/archive.h"

#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <locale.h>

namespace platform {

namespace {

// No member is larger than an LHA archive can hold (sizes are 32-bit).
constexpr la_int64_t kMaxMemberBytes = la_int64_t(1) << 32;

// Member names in LHA archives written on Windows are CP932.
QString MemberName(archive_entry* entry) {
    // libarchive turns the CP932 name into the locale's charset; asked for
    // UTF-8 it gives the same name whatever the locale.
    if (const char* utf8 = archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
    const char* raw = archive_entry_pathname(entry);
    if (!raw) return QString();
    return DecodeCP932(QByteArray(raw));
}

// libarchive converts CP932 names to the charset of the current locale; a
// UTF-8 locale for this thread lets every name through, whatever the
// process was started with.
class Utf8Locale {
public:
    Utf8Locale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
        if (locale_) previous_ = uselocale(locale_);
    }
    ~Utf8Locale() {
        if (!locale_) return;
        uselocale(previous_);
        freelocale(locale_);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    locale_t locale_;
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace

ExtractResult ExtractArchive(const QString& archivePath, const QString& windowsFolder) {
    ExtractResult result;
    Utf8Locale utf8;
    archive* a = archive_read_new();
    archive_read_support_format_all(a);
    archive_read_support_filter_all(a);
    // Keep names as bytes; they are decoded above.
    archive_read_set_options(a, "hdrcharset=CP932");
    const QByteArray local = QFile::encodeName(LocalPath(archivePath));
    if (archive_read_open_filename(a, local.constData(), 64 * 1024) != ARCHIVE_OK) {
        result.error = QString::fromLocal8Bit(archive_error_string(a));
        archive_read_free(a);
        return result;
    }
    archive_entry* entry = nullptr;
    int r;
    while ((r = archive_read_next_header(a, &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        QString name = MemberName(entry);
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
            archive_read_free(a);
            return result;
        }
        const void* buf;
        size_t size;
        la_int64_t offset;
        int dr;
        bool written = true, tooLarge = false;
        while ((dr = archive_read_data_block(a, &buf, &size, &offset)) == ARCHIVE_OK) {
            if (offset < 0 || size > size_t(kMaxMemberBytes) || offset > kMaxMemberBytes - la_int64_t(size)) {
                tooLarge = true;
                break;
            }
            if (!out.Seek(offset) || !out.Write(static_cast<const char*>(buf), qint64(size))) {
                written = false;
                break;
            }
        }
        if (tooLarge) {
            out.Discard();
            result.error = QStringLiteral("%1 が大きすぎます。").arg(name);
            archive_read_free(a);
            return result;
        }
        if (written && dr != ARCHIVE_EOF) {
            out.Discard();
            result.error = QString::fromLocal8Bit(archive_error_string(a));
            archive_read_free(a);
            return result;
        }
        if (!written || !out.Commit()) {
            result.error = QStringLiteral("%1 を書き出せません。").arg(name);
            archive_read_free(a);
            return result;
        }
        result.written << name;
    }
    if (r != ARCHIVE_EOF) {
        result.error = QString::fromLocal8Bit(archive_error_string(a));
        archive_read_free(a);
        return result;
    }
    archive_read_free(a);
    result.ok = true;
    return result;
}

}  // namespace platform
