/*
 * Loads a stored file's card order and screen geometry into the shared open-file state, then
 * writes that open file card by card into another folder. ReadSourceFile has to succeed first,
 * because CopyOpenFileTo takes its source prefix, card order and geometry from the store globals,
 * not from arguments.
 */
#include "network/sharecopy.h"

#include "platform/basic.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"
#include "store/order.h"
#include "store/state.h"
#include "store/writers.h"

namespace network {

// Both files are read and checked in locals before the globals are assigned here, so a false
// return does not leave a half-switched open file.
bool ReadSourceFile(const QString& fileFolder) {
    auto& f = store::folders;
    auto& o = store::openFile;
    QList<int16_t> order;
    if (!store::ReadCardOrderFile(fileFolder + QStringLiteral("NFRAME.DAT"), order)) return false;
    platform::TextReader size(fileFolder + QStringLiteral("NFRAMESIZE.DAT"));
    if (!size.IsOpen() || size.Lines().size() < 6) return false;
    store::Geometry g;
    int16_t* values[6] = {&g.ScreenWidth, &g.ScreenHeight, &g.CardLeft,
                          &g.CardTop,     &g.CardWidth,    &g.CardHeight};
    for (int i = 0; i < 6; ++i) *values[i] = platform::CInt(platform::Val(size.Lines().at(i)));
    if (!store::UsableGeometry(g)) return false;

    f.FileFolder = fileFolder;
    f.FilePrefix = fileFolder + u'N';
    o.CardCount = static_cast<int16_t>(order.size());
    // CardOrder counts from 1 and the list from 0: an order of 7, 3 gives CardOrder[1] = 7 and
    // CardOrder[2] = 3.
    for (int p = 1; p <= o.CardCount; ++p) {
        o.CardOrder[p] = order[p - 1];
        o.CardHitFlags[p] = 1;
    }
    store::geometry = g;
    return true;
}

bool CopyOpenFileTo(const QString& targetFileFolder, const QString& baseFolder) {
    auto& f = store::folders;
    auto& o = store::openFile;
    auto& t = store::target;
    platform::MakeFolder(targetFileFolder);
    for (const QString& sub : store::kAllMediaFolders) platform::MakeFolder(targetFileFolder + sub);
    t.TargetFileFolder = targetFileFolder;
    t.TargetBaseFolder = baseFolder.isEmpty() ? targetFileFolder : baseFolder;

    // A file without information keeps none; any other failure stops the copy.
    platform::TextReader info(f.FilePrefix + QStringLiteral("FILEINF.DAT"));
    if (info.IsOpen() && platform::WriteTextFile(targetFileFolder + QStringLiteral("NFILEINF.DAT"),
                                                 info.Lines()) != platform::WriteResult::Ok)
        return false;
    QList<int16_t> order;
    for (int p = 1; p <= o.CardCount; ++p) {
        // LoadCard and WriteCardForTransfer take no arguments, so the position and card number
        // must be set before them on each pass.
        o.CardPosition = static_cast<int16_t>(p);
        o.CurrentCardNumber = o.CardOrder[p];
        store::LoadCard();
        if (store::WriteCardForTransfer().flag != 0) return false;
        order << o.CardOrder[p];
    }
    const store::Geometry& g = store::geometry;
    // Same sequence as the values array in ReadSourceFile, which reads these six lines by
    // position.
    QStringList size;
    for (int v : {g.ScreenWidth, g.ScreenHeight, g.CardLeft, g.CardTop, g.CardWidth, g.CardHeight})
        size << platform::NumberLine(v);
    if (platform::WriteTextFile(targetFileFolder + QStringLiteral("NFRAMESIZE.DAT"), size) !=
        platform::WriteResult::Ok)
        return false;
    return store::WriteCardOrderFile(targetFileFolder + QStringLiteral("NFRAME.DAT"), order);
}

}  // namespace network
