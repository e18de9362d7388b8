// The board fragment reader: the input is a fragment TKIPOMENU2_3_1.DAT in
// the share's SAKUHIN\ folder, merged by MergeFragments into the board's
// catalogue (two rows, as they were before every run): read, then set aside, or
// merged and deleted, as the master's timer does.
#include "fuzz_support.h"
#include "network/share.h"
#include "support/testenv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::ResetShareState();
    const QString board = network::BoardFolder();
    const QString name = QStringLiteral("TKIPOMENU2_3_1.DAT");
    static const QByteArray catalogue = testenv::Cp932Lines(
        {" 2 ", "'うさぎの話','TKIPO_3_1','たろう ＜ひかり小3-1＞','26/12/14 09','カード','','1'",
         "'ﾒﾓ～①','TKIPO_5_2','はなこ ＜ひかり小3-1＞','26/11/02 15','ノート','memo','2'"});
    // Written again only after a run that merged: the merge writes nothing else.
    static bool changed = true;
    if (changed) fuzz::WriteBytes(board + store::kCatalogueFileName, catalogue);
    fuzz::WriteBytes(board + name, fuzz::Bytes(data, size));
    changed = network::MergeFragments(board).merged > 0;
    // What the merge left (a fragment it could not read now) is not met by the next run.
    fuzz::Remove(board + name);
    return 0;
}
