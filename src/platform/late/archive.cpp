// Reading archives on libarchive, in a module loaded when the first archive
// is opened.
#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <clocale>
#include <locale.h>
#include <unistd.h>

#include "platform/late/api.h"
#include "platform/lhadecode.h"

#include <algorithm>
#include <memory>
#include <optional>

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
        headerAt_ = archive_read_header_position(archive_);
        given_ = 0;
        ours_.reset();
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
        if (ours_) return OurBlock(data, size, offset);
        const void* buf = nullptr;
        la_int64_t at = 0;
        const int r = archive_read_data_block(archive_, &buf, &size, &at);
        if (r == ARCHIVE_EOF) return Step::End;
        // A stream libarchive calls damaged may be one it misreads (our
        // earlier writer made such): our own decoder gives the rest of it,
        // checked against the member's CRC, or the member is damaged.
        if (r == ARCHIVE_FAILED) return TakeOver(data, size, offset);
        if (r != ARCHIVE_OK) return Step::Failed;
        data = static_cast<const char*>(buf);
        offset = at;
        given_ = std::max(given_, std::int64_t(at) + std::int64_t(size));
        return Step::Item;
    }
    QString Error() override { return QString::fromLocal8Bit(archive_error_string(archive_)); }

private:
    Step TakeOver(const char*& data, std::size_t& size, std::int64_t& offset) {
        const std::optional<platform::LhaMemberPlace> place =
            headerAt_ >= 0 ? platform::ReadLhaMemberPlace(fd_, headerAt_) : std::nullopt;
        if (!place) return Step::Failed;
        ours_ = std::make_unique<platform::LhaDecoder>(fd_, *place);
        decoded_ = 0;
        return OurBlock(data, size, offset);
    }
    // The decoder's chunks from where libarchive's blocks stopped.
    Step OurBlock(const char*& data, std::size_t& size, std::int64_t& offset) {
        for (;;) {
            const Step r = Convert(ours_->Next(data, size));
            if (r != Step::Item) return r;
            const std::int64_t from = decoded_;
            decoded_ += std::int64_t(size);
            if (decoded_ <= given_) continue;
            if (from < given_) {
                data += given_ - from;
                size -= std::size_t(given_ - from);
            }
            offset = std::max(from, given_);
            given_ = decoded_;
            return Step::Item;
        }
    }
    static Step Convert(platform::LhaDecoder::Step s) {
        switch (s) {
        case platform::LhaDecoder::Step::Item: return Step::Item;
        case platform::LhaDecoder::Step::End: return Step::End;
        default: return Step::Failed;
        }
    }

    Utf8Locale utf8_;  // for the reader's whole life, before the archive is made
    archive* archive_;
    int fd_ = -1;
    std::int64_t headerAt_ = -1;  // where the current member's header starts
    std::int64_t given_ = 0;      // bytes of the member handed out so far
    std::unique_ptr<platform::LhaDecoder> ours_;
    std::int64_t decoded_ = 0;    // bytes our decoder has made
};

}  // namespace

extern "C" platform::late::ArchiveReader* kiporin_archive_new_reader() { return new LibArchiveReader; }
