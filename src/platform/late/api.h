#pragma once
// What the late-loaded modules give the program: each has C entry points
// returning objects that live to the program's end (or, for readers and
// microphones, to their owner's delete). Only Qt types cross: a module holds
// none of the program's own code or state.
#include <QByteArray>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <cstdint>

class QPaintDevice;

namespace platform {
class MediaBackend;
}

namespace platform::late {

// libkiporin_media: the players and the microphone.
using MediaBackendEntry = platform::MediaBackend*();
inline constexpr const char* kMediaModule = "media";
inline constexpr const char* kMediaBackendEntry = "kiporin_media_backend";

// libkiporin_print: the one printer of the program.
class Printer {
public:
    virtual ~Printer() = default;
    // `localWorkFolder` is the program's own work folder: the dialog's trial
    // of its file field goes to a fresh private folder there.
    virtual bool ShowDialog(const QString& localWorkFolder) = 0;
    virtual void SetDocName(const QString& title) = 0;
    // Writes the documents as PDF to this file; "" sends them to the printer.
    virtual void SetPdfFile(const QString& localPath) = 0;
    // Documents go to a file (chosen in the dialog, or no printer installed).
    virtual bool NowhereToPrint() = 0;
    virtual QPaintDevice* Device() = 0;
    virtual QRectF PageRect() = 0;  // in device pixels
    virtual bool NewPage() = 0;
};
using PrinterEntry = Printer*();
inline constexpr const char* kPrintModule = "print";
inline constexpr const char* kPrinterEntry = "kiporin_printer";

// libkiporin_archive: reading archives member by member.
struct ArchiveHeader {
    bool regularFile = false;
    std::int64_t size = -1;  // the member's size as its header declares it; -1 when not given
    bool hasUtf8Name = false;
    QByteArray utf8Name;  // the name as UTF-8, when the archive's charset could be converted
    QByteArray rawName;   // the name's bytes as stored (CP932 from Windows)
};
class ArchiveReader {
public:
    enum class Step { Item, End, Failed };
    virtual ~ArchiveReader() = default;
    // Reads the archive from an open file, which the reader then closes.
    virtual bool Open(int fd) = 0;
    virtual Step NextHeader(ArchiveHeader& header) = 0;
    // The member's next block: its bytes and their offset in the member.
    virtual Step NextBlock(const char*& data, std::size_t& size, std::int64_t& offset) = 0;
    virtual QString Error() = 0;
};
using NewArchiveReaderEntry = ArchiveReader*();
inline constexpr const char* kArchiveModule = "archive";
inline constexpr const char* kNewArchiveReaderEntry = "kiporin_archive_new_reader";

// libkiporin_net: one HTTP(S) download, whole, within a size limit.
using FetchEntry = bool(const QString& address, qint64 maxBytes, int timeoutMs, QByteArray* body);
inline constexpr const char* kNetModule = "net";
inline constexpr const char* kFetchEntry = "kiporin_net_fetch";

// libkiporin_wmf: a Windows metafile drawn into pixels (0xFFRRGGBB, rows
// one after the other, white where it draws nothing) at its own size: a
// placeable header's frame at kMetafileDpi, else what it draws, one unit to
// a pixel. False for a damaged metafile or one larger than the limits.
inline constexpr int kMetafileDpi = 96;
inline constexpr int kMetafileMaxSide = 4096;
inline constexpr std::size_t kMetafileMaxBytes = 32 * 1024 * 1024;
using RenderMetafileEntry = bool(const char* bytes, std::size_t size, std::uint32_t* pixels, std::int64_t maxPixels,
                                 int* width, int* height);
inline constexpr const char* kWmfModule = "wmf";
inline constexpr const char* kRenderMetafileEntry = "kiporin_wmf_render";

// kiporin-wmf, the program that draws metafiles for the program with the
// module's renderer, one at a time, over a socket on its standard input.
// Once ready it says kMetafileHelperReady; it ends when the program's end of
// the socket closes. Asked: the metafile's byte count (32 bits, this machine's order), then its
// bytes. Answered: a MetafileAnswer, then width * height pixels as the
// renderer draws them; 0 x 0 for a metafile it cannot draw.
inline constexpr const char* kMetafileHelper = "kiporin-wmf";
inline constexpr char kMetafileHelperReady = 'R';
inline constexpr std::int64_t kMetafileMaxPixels = 8 * 1024 * 1024;
// What the helper may map beyond what it maps when it starts.
inline constexpr std::int64_t kMetafileMemoryBytes = std::int64_t(1) << 30;
struct MetafileAnswer {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

}  // namespace platform::late
