// Class files the program's earlier writer saved, and our own decoder that
// reads the streams of them that the archive library misreads.
#include "platform/archive.h"
#include "platform/lhadecode.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/testenv.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(KIPORIN_FIXTURES "/archive/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

const QByteArray kSong = platform::EncodeCP932(QStringLiteral("ぞうさん ぞうさん おはなが ながいのね\r\n")).repeated(40);

// The earlier writer coded 4 MiB and more of one byte in blocks that the
// archive library calls damaged; lhasa reads them, and so do we.
TEST(ArchiveEarlier, AFileTheEarlierWriterSavedOpensByteForByte) {
    testenv::TempDrives drives;
    const QByteArray archive = Fixture("earlier_zeros.kpo");
    ASSERT_FALSE(archive.isEmpty());
    drives.WriteBytes("C:\\IN\\A.KPO", archive);
    platform::MakeFolder("C:\\OUT");
    const auto result = platform::ExtractArchive("C:\\IN\\A.KPO", "C:\\OUT\\");
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.written, (QStringList{"ZERO8M.DAT", "UTA.TXT"}));
    EXPECT_EQ(drives.ReadBytes("C:\\OUT\\ZERO8M.DAT"), QByteArray(8 << 20, '\0'));
    EXPECT_EQ(drives.ReadBytes("C:\\OUT\\UTA.TXT"), kSong);
}

// A byte changed in such a stream is still damage, told as before.
TEST(ArchiveEarlier, ADamagedStreamOfThatKindIsRefused) {
    testenv::TempDrives drives;
    QByteArray archive = Fixture("earlier_zeros.kpo");
    ASSERT_GT(archive.size(), 2000);
    archive[1500] = char(archive[1500] ^ 0x10);
    drives.WriteBytes("C:\\IN\\A.KPO", archive);
    platform::MakeFolder("C:\\OUT");
    const auto result = platform::ExtractArchive("C:\\IN\\A.KPO", "C:\\OUT\\");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("このファイルは開けません。ZERO8M.DAT が壊れています。"));
    EXPECT_FALSE(QFile::exists(drives.Local("C:\\OUT\\ZERO8M.DAT")));
}

// Our decoder gives back what our coder packed, whatever the data's shape:
// it must be right for every stream it may take over.
TEST(ArchiveEarlier, OurDecoderReadsWhatOurCoderWrites) {
    QByteArray random(200000, '\0');
    QRandomGenerator gen(11);
    for (auto& c : random) c = char(gen.bounded(256));
    QByteArray mixed;
    for (int i = 0; i < 300000; ++i) mixed += char(i % 251 < 40 ? gen.bounded(4) : (i / 97) % 256);
    QByteArray far;  // matches from the far end of the window
    for (int i = 0; i < 40; ++i) far += random.mid(0, 8000);
    const QList<QByteArray> samples{QByteArray(100000, 'A'), random, mixed, far, kSong,
                                    QByteArray(5 << 20, '\0')};
    testenv::TempDrives drives;
    for (const QByteArray& data : samples) {
        const QByteArray packed = platform::CompressLh5(data);
        ASSERT_FALSE(packed.isEmpty());
        const QString path = platform::LocalPath("C:\\PACKED.BIN");
        drives.WriteBytes("C:\\PACKED.BIN", QByteArray(7, 'x') + packed);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        platform::LhaMemberPlace place;
        place.dictBits = 13;
        place.dataAt = 7;
        place.packed = packed.size();
        place.size = data.size();
        place.crc = platform::LhaCrc16(data);
        platform::LhaDecoder decoder(fd, place);
        QByteArray back;
        const char* chunk = nullptr;
        std::size_t size = 0;
        platform::LhaDecoder::Step step;
        while ((step = decoder.Next(chunk, size)) == platform::LhaDecoder::Step::Item)
            back.append(chunk, qsizetype(size));
        ::close(fd);
        EXPECT_EQ(step, platform::LhaDecoder::Step::End);
        EXPECT_TRUE(back == data) << data.size() << " bytes came back as " << back.size();
    }
}

}  // namespace
