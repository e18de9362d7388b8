// The small files: the first byte picks the reader, the rest is the file.
// 0 the card order file, 1 the file information, 2 kipoinit.dat,
// 3 KIPODRV.DAT, 4 KIPODRV2.DAT.
#include "fuzz_support.h"

#include "shell/settings.h"
#include "shell/state.h"
#include "store/fileinfo.h"
#include "store/order.h"
#include "store/state.h"

#include <QList>

// Runs one fuzz input through one small-file reader on the throw-away drive. Both resets come
// before the write, so settings left by the previous input cannot change what this run does. The
// bytes then go to a fixed path and the matching reader is called.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    if (size < 1) return 0;
    fuzz::ResetReaderState();
    shell::ResetShellState();
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    // The remainder gives each byte value a reader: 7 % 5 is 2, kipoinit.dat. A one-byte input is
    // valid too and leaves that reader an empty file.
    switch (data[0] % 5) {
        case 0: {
            fuzz::WriteBytes(QStringLiteral("C:\\USER\\KIPO_1\\NFRAME.DAT"), bytes);
            QList<int16_t> numbers;
            store::ReadCardOrderFile(QStringLiteral("C:\\USER\\KIPO_1\\NFRAME.DAT"), numbers);
            break;
        }
        case 1:
            fuzz::WriteBytes(QStringLiteral("C:\\USER\\KIPO_1\\NFILEINF.DAT"), bytes);
            store::LoadFileInfo();
            break;
        case 2:
            fuzz::WriteBytes(QStringLiteral("C:\\KIPORIN\\kipoinit.dat"), bytes);
            shell::ReadScreenSettings(QStringLiteral("C:\\KIPORIN\\"));
            break;
        case 3:
            fuzz::WriteBytes(QStringLiteral("C:\\KIPORIN\\KIPODRV.DAT"), bytes);
            shell::ReadDriveSettings();
            break;
        case 4:
            fuzz::WriteBytes(QStringLiteral("C:\\KIPORIN\\KIPODRV2.DAT"), bytes);
            shell::ReadCurrentSettings();
            break;
    }
    return 0;
}
