// Reading archives on libarchive, in a module loaded when the first archive
// is opened.
#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <locale.h>
#include <unistd.h>

#include "platform/late/api.h"

namespace {

using platform::late::ArchiveHeader;
using Step = platform::late::ArchiveReader::Step;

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

class LibArchiveReader final : public platform::late::ArchiveReader {
public:
    LibArchiveReader() : archive_(archive_read_new()) {
        // LHA only, and no filter: libarchive would start lrzip, lzop or
        // grzip from the PATH for a file that merely begins with their magic.
        archive_read_support_format_lha(archive_);
        // Keep names as bytes; the program decodes them.
        archive_read_set_options(archive_, "hdrcharset=CP932");
    }
    ~LibArchiveReader() override {
        archive_read_free(archive_);
        if (fd_ >= 0) ::close(fd_);
    }

    bool Open(int fd) override {
        fd_ = fd;
        return archive_read_open_fd(archive_, fd, 64 * 1024) == ARCHIVE_OK;
    }
    Step NextHeader(ArchiveHeader& header) override {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(archive_, &entry);
        if (r == ARCHIVE_EOF) return Step::End;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return Step::Failed;
        header.regularFile = archive_entry_filetype(entry) == AE_IFREG;
        header.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        header.hasUtf8Name = utf8 != nullptr;
        header.utf8Name = utf8 ? QByteArray(utf8) : QByteArray();
        header.rawName = raw ? QByteArray(raw) : QByteArray();
        return Step::Item;
    }
    Step NextBlock(const char*& data, std::size_t& size, std::int64_t& offset) override {
        const void* buf = nullptr;
        la_int64_t at = 0;
        const int r = archive_read_data_block(archive_, &buf, &size, &at);
        if (r == ARCHIVE_EOF) return Step::End;
        if (r != ARCHIVE_OK) return Step::Failed;
        data = static_cast<const char*>(buf);
        offset = at;
        return Step::Item;
    }
    QString Error() override { return QString::fromLocal8Bit(archive_error_string(archive_)); }

private:
    Utf8Locale utf8_;  // for the reader's whole life, before the archive is made
    archive* archive_;
    int fd_ = -1;
};

}  // namespace

extern "C" platform::late::ArchiveReader* kiporin_archive_new_reader() { return new LibArchiveReader; }
