/*
 * Runs the media copier over a card of four lines whose second names an impossibly long picture,
 * and checks both the list of missed names and the files that arrive. The long name stands between
 * good ones, so a copier that stopped at it would leave the later two behind.
 */
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "store/card.h"
#include "store/media.h"
#include "store/state.h"
#include "store/tables.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace store;

// A card naming one medium longer than any disk holds: that one counts as
// missing, and every other medium of the card is copied. On a share the long
// name would otherwise stall the whole mount and fail the copies after it.
TEST(LongMediaName, CountsAsMissingAndTheOtherMediaAreCopied) {
    testenv::TempDrives drives;
    platform::ScriptedDialogs dialogs;
    InitTables();
    ResetSharedState();
    card = CurrentCard{};
    const QString user = QStringLiteral("C:\\KIPORIN\\TARO\\");
    const QString share = QStringLiteral("C:\\SHARE\\");
    folders.FileFolder = user + QStringLiteral("KIPO_1\\");
    folders.FilePrefix = folders.FileFolder + u'N';
    folders.ImageFolder = user + QStringLiteral("IMG\\");
    folders.MediaFolder = user + QStringLiteral("MMDRV");
    target.TargetFolder = share;
    target.TargetBaseFolder = share;
    target.TargetFileFolder = share + QStringLiteral("KIPO_7\\");
    // The empty entry makes the folder itself, the others its media folders. With all of them in
    // place, a missing folder cannot be the cause of a missed copy.
    for (const QString& f : {user, folders.FileFolder, share, target.TargetFileFolder})
        for (const char* sub : {"", "IMG", "IMG1", "IMG2", "MMDRV", "MMDRV1"})
            QDir().mkpath(drives.Local(f) + u'/' + QString::fromLatin1(sub));

    // The kana takes 3 bytes in UTF-8, so this is 120 * 3 + 4 = 364 bytes, over the usual Linux
    // limit of 255 for one name. The next is 81 * 3 + 4 = 247 and still fits.
    const QString tooLong = QString(120, QChar(u'え')) + QStringLiteral(".bmp");  // 364 bytes
    const QString longest = QString(81, QChar(u'え')) + QStringLiteral(".bmp");   // 247 bytes
    card.CardLines[1] = QStringLiteral("＞イメージ部品 'before.bmp',10,10,1,998,0,0 <20,20");
    card.CardLines[2] = QStringLiteral("＞イメージ部品 '%1',10,10,1,998,0,0 <20,20").arg(tooLong);
    card.CardLines[3] = QStringLiteral("＞イメージ部品 '%1',10,10,1,998,0,0 <20,20").arg(longest);
    card.CardLines[4] = QStringLiteral("＞サウンド 'after.wav',10,10,0,0");
    card.CardLineCount = 4;
    // No source is written for the long name, since the disk could not hold one.
    for (const QString& n : {QStringLiteral("before.bmp"), longest})
        drives.WriteBytes(user + QStringLiteral("IMG\\") + n, "picture");
    drives.WriteBytes(user + QStringLiteral("MMDRV\\after.wav"), "sound");

    // A missed medium is reported by its name as the card gives it, without a folder.
    EXPECT_EQ(CopyCardMediaToTarget(), QStringList{tooLong});
    EXPECT_TRUE(platform::FileExists(share + QStringLiteral("IMG\\before.bmp")));
    EXPECT_TRUE(platform::FileExists(share + QStringLiteral("IMG\\") + longest));
    EXPECT_TRUE(platform::FileExists(share + QStringLiteral("MMDRV\\after.wav")));
    EXPECT_TRUE(dialogs->seen.empty());
}
