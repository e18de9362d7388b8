// Our LHA writer: level-2 headers (the one-byte DOS attribute 0x20, a CRC of
// the header in its common extension, the CP932 name in its own extension)
// and -lh5- data; the archive ends with a zero byte.
#include "platform/archive.h"

#include "platform/atomicfile.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

void Put16(QByteArray& b, int at, quint32 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void Put32(QByteArray& b, int at, quint32 v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

QByteArray Extension(quint8 type, const QByteArray& data) {
    QByteArray e(1, char(type));
    e += data;
    e += QByteArray(2, '\0');  // size of the next extension; set by the caller
    return e;
}

QByteArray MemberHeader(const QByteArray& name, const char* method, quint32 packed, quint32 size, quint32 time,
                        quint16 crc) {
    QByteArray common = Extension(0x00, QByteArray(2, '\0'));
    QByteArray file = Extension(0x01, name);
    QByteArray h(26, '\0');
    h.replace(2, 5, method);
    Put32(h, 7, packed);
    Put32(h, 11, size);
    Put32(h, 15, time);
    h[19] = char(0x20);  // archive attribute
    h[20] = char(2);     // header level
    Put16(h, 21, crc);
    h[23] = 'M';
    Put16(h, 24, quint32(common.size()));
    Put16(common, common.size() - 2, quint32(file.size()));
    // The file-name extension ends the chain with a next size of 0.
    h += common;
    const int crcAt = h.size() - common.size() + 1;
    h += file;
    // A total whose low byte is 0 would read as the end of the archive.
    if ((h.size() & 0xFF) == 0) h += '\0';
    Put16(h, 0, quint32(h.size()));
    Put16(h, crcAt, LhaCrc16(h));
    return h;
}

// Why the members cannot go into one class file that opens again, before
// anything is written; empty when they can.
QString OverLimits(const QList<ArchiveMember>& members) {
    if (members.size() > kMaxArchiveMembers)
        return QStringLiteral("ファイルの数が多すぎて、圧縮ファイルに入れられません（%1 個、上限 %2 個）。")
            .arg(members.size())
            .arg(kMaxArchiveMembers);
    std::int64_t total = 0;
    for (const ArchiveMember& m : members) {
        // One that cannot be looked at is told when it is read.
        const std::int64_t size = QFileInfo(LocalPath(m.windowsPath)).size();
        if (size > kMaxArchiveMemberBytes)
            return QStringLiteral("%1 は大きすぎて、圧縮ファイルに入れられません（%2 MB、上限 %3 MB）。")
                .arg(m.name, MegabytesText(size), MegabytesText(kMaxArchiveMemberBytes));
        total += size;
    }
    if (total > kMaxArchiveBytes)
        return QStringLiteral("中身が大きすぎて、圧縮ファイルに入れられません（%1 MB、上限 %2 MB）。")
            .arg(MegabytesText(total), MegabytesText(kMaxArchiveBytes));
    return {};
}

}  // namespace

WriteArchiveResult WriteArchive(const QString& archivePath, const QList<ArchiveMember>& members) {
    WriteArchiveResult result;
    result.error = OverLimits(members);
    if (!result.error.isEmpty()) return result;
    AtomicFile out(LocalPath(archivePath));
    if (!out.Open()) {
        result.error = QStringLiteral("%1 を作成できません。").arg(archivePath);
        return result;
    }
    bool written = true;
    for (const ArchiveMember& m : members) {
        // An archive goes to other machines, Windows ones too.
        if (!NameWindowsHolds(m.name)) {
            result.error = QStringLiteral("%1 は書庫に入れられません。").arg(m.name);
            return result;
        }
        const QString local = LocalPath(m.windowsPath);
        QFile in;
        if (!OpenForRead(in, local, kMaxArchiveMemberBytes)) {
            result.error = QStringLiteral("%1 を読めません。").arg(m.name);
            return result;
        }
        const QByteArray data = in.readAll();
        if (data.size() != in.size()) {
            result.error = QStringLiteral("%1 を読めません。").arg(m.name);
            return result;
        }
        const quint32 time = quint32(QFileInfo(local).lastModified().toSecsSinceEpoch());
        QByteArray packed = data.isEmpty() ? QByteArray() : CompressLh5(data);
        const char* method = "-lh5-";
        if (packed.isEmpty() || packed.size() >= data.size()) {
            packed = data;
            method = "-lh0-";
        }
        const QByteArray header = MemberHeader(EncodeCP932(m.name), method, quint32(packed.size()),
                                               quint32(data.size()), time, LhaCrc16(data));
        if (!out.Write(header) || !out.Write(packed)) {
            written = false;
            break;
        }
    }
    if (!written || !out.Write(QByteArray(1, '\0')) || !out.Commit()) {
        out.Discard();
        result.error = QStringLiteral("%1 を書き込めません。").arg(archivePath);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace platform
