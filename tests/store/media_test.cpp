/*
 * Runs the five functions that copy a card's media between the user's folders, the scrapbook, a
 * share and the work folder. A test describes a card in the shared state, puts source files on the
 * temporary drives, calls a copier, and then checks the returned list of missed names and the
 * files at the destination. The copiers take no arguments: folders, target and card must be set
 * before the call. Further tests cover stock and unusable names, files already at the destination,
 * and media folders that are missing or made by another copy of the program at the same moment.
 */
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "store/card.h"
#include "store/media.h"
#include "store/state.h"
#include "store/tables.h"
#include "support/callseam.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

using namespace store;

namespace {

const QString kUser = QStringLiteral("C:\\KIPORIN\\TARO\\");
const QString kFile = kUser + QStringLiteral("KIPO_1\\");
const QString kScrap = kUser + QStringLiteral("SCRAPBOOK\\");
const QString kShare = QStringLiteral("D:\\SHARE\\");
// Lies inside the share, so a listing of kShare also takes in this file's own media folders.
const QString kOther = kShare + QStringLiteral("KIPO_7\\");
const QString kWork = QStringLiteral("C:\\KIPORIN\\PROG\\WORK");

// Starts with an empty card and with the media folders present in all five places, so a test has
// to add only the card's lines and the source files.
struct MediaTest : ::testing::Test {
    testenv::TempDrives drives;
    platform::ScriptedDialogs dialogs;
    void SetUp() override {
        InitTables();
        ResetSharedState();
        card = CurrentCard{};
        folders.FileFolder = kFile;
        folders.FilePrefix = kFile + u'N';
        folders.ImageFolder = kUser + QStringLiteral("IMG\\");
        folders.MediaFolder = kUser + QStringLiteral("MMDRV");  // joined with one separator
        folders.ScrapbookFolder = kScrap;
        folders.WorkFolder = kWork;
        target.TargetFolder = kShare;
        target.TargetBaseFolder = kShare;
        target.TargetFileFolder = kOther;
        // The folder that stands for drive D:.
        QDir(drives.root()).mkpath(QStringLiteral("d"));
        // The empty entry makes the folder itself. IMG and MMDRV hold the media of plain names;
        // IMG1, IMG2 and MMDRV1 hold those a card marks with "1:" or "2:".
        for (const QString& f : {kUser, kFile, kScrap, kShare, kOther})
            for (const char* sub : {"", "IMG", "IMG1", "IMG2", "MMDRV", "MMDRV1"})
                QDir().mkpath(drives.Local(f) + u'/' + QString::fromLatin1(sub));
        QDir().mkpath(drives.Local(kWork));
    }
    void Put(const QString& path, const QByteArray& bytes = "data") { drives.WriteBytes(path, bytes); }
    bool Has(const QString& path) const { return platform::FileExists(path); }
    // The count is raised first, because card lines are numbered from 1: on an empty card the
    // first line goes to CardLines[1].
    void AddLine(const QString& line) { card.CardLines[++card.CardLineCount] = line; }
    // Every file under a drive folder, for "nothing else was written".
    QStringList FilesUnder(const QString& windowsFolder) const {
        QStringList out;
        QDirIterator it(drives.Local(windowsFolder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out.append(it.next());
        return out;
    }
};

}  // namespace

TEST_F(MediaTest, ToTargetCopiesEachKindFromItsFolder) {
    card.CardBackground = QStringLiteral("mybg.png");
    Put(kUser + QStringLiteral("IMG\\MYBG.PNG"));  // names in any case
    // No file is put anywhere for this "STP:" name, yet the missed list below is expected to be
    // empty: such a picture is passed over, not reported.
    AddLine(QStringLiteral("＞イメージ部品 'STP:ねこ.GIF',10,10,1,998,0,0 <20,20"));
    // The prefix picks the folder: "1:" reads from the file's IMG1 and "2:" on the next line from
    // its IMG2, while a plain name reads from the user's IMG. The copy goes to the matching folder
    // of the target, without the prefix in its name.
    AddLine(QStringLiteral("＞イメージ部品 '1:own1.bmp',10,10,1,998,0,0 <20,20"));
    AddLine(QStringLiteral("＞動くスタンプ '2:own2.png',10,10,1,0,998,0"));
    AddLine(QStringLiteral("＞画像移動 'shared.bmp',1,2,3,4,1,1,0,998,0,0"));
    // The pictures of this line and the next two are not copied, although their files are put in
    // the source folder below. The checks at the end of the test hold the copier to that.
    AddLine(QStringLiteral("＞イメージ 'image.bmp',1,2"));
    AddLine(QStringLiteral("＞画像自由移動 'free.bmp',1,2"));
    AddLine(QStringLiteral("＞ウィンド 'win.bmp','text',1,2,3,4"));
    AddLine(QStringLiteral("＞サウンド '1:s1.wav',10,10,0,0"));
    AddLine(QStringLiteral("＞ビデオ 'v.avi',10,10,320,240,0"));
    AddLine(QStringLiteral("＞座標点,10,20,0"));
    card.GameLines[1] = QStringLiteral("位置,10,10,740,490");
    // The game's picture stands alone in quotes on the line after its position.
    card.GameLines[2] = QStringLiteral("'game.bmp'");
    card.GameLineCount = 2;
    // The number after the name decides: with 5 the quoted text is a picture to copy, with 1 it is
    // not, even when it looks like a file name as on the next button.
    card.LinkButtons[1] = QStringLiteral("'btn.bmp',5,1,10,10,40,40,1,0");
    card.LinkButtons[2] = QStringLiteral("'text.bmp',1,1,10,10,40,40,1,0");
    // An empty button in the middle must not end the search: the one after it still has a picture
    // to copy. That one also has a space after its comma, which must not hide the 5.
    card.LinkButtons[3] = QString();
    card.LinkButtons[4] = QStringLiteral("'1:btn1.bmp', 5,2,10,10,40,40,1.5,1");
    card.LinkButtonCount = 4;
    Put(kFile + QStringLiteral("img1\\own1.bmp"));
    Put(kFile + QStringLiteral("IMG2\\OWN2.PNG"));
    Put(kUser + QStringLiteral("IMG\\shared.bmp"));
    // All of these exist at the source, so a picture absent from the share was left out by choice
    // and not because it could not be found.
    for (const char* n : {"image.bmp", "free.bmp", "win.bmp", "text.bmp", "game.bmp", "btn.bmp"})
        Put(kUser + QStringLiteral("IMG\\") + QString::fromLatin1(n));
    Put(kFile + QStringLiteral("MMDRV1\\s1.wav"));
    Put(kUser + QStringLiteral("MMDRV\\v.avi"));
    Put(kFile + QStringLiteral("IMG1\\btn1.bmp"));

    EXPECT_EQ(CopyCardMediaToTarget(), QStringList());
    EXPECT_TRUE(Has(kShare + QStringLiteral("IMG\\mybg.png")));
    EXPECT_TRUE(Has(kOther + QStringLiteral("IMG1\\own1.bmp")));
    EXPECT_TRUE(Has(kOther + QStringLiteral("IMG2\\own2.png")));
    EXPECT_TRUE(Has(kShare + QStringLiteral("IMG\\shared.bmp")));
    EXPECT_TRUE(Has(kOther + QStringLiteral("MMDRV1\\s1.wav")));
    EXPECT_TRUE(Has(kShare + QStringLiteral("MMDRV\\v.avi")));
    EXPECT_TRUE(Has(kShare + QStringLiteral("IMG\\game.bmp")));
    EXPECT_TRUE(Has(kShare + QStringLiteral("IMG\\btn.bmp")));
    EXPECT_TRUE(Has(kOther + QStringLiteral("IMG1\\btn1.bmp")));
    for (const char* n : {"image.bmp", "free.bmp", "win.bmp", "text.bmp"})
        EXPECT_FALSE(Has(kShare + QStringLiteral("IMG\\") + QString::fromLatin1(n))) << n;
    // The nine files checked above and nothing else. The share's listing includes the other file's
    // folders.
    EXPECT_EQ(FilesUnder(kShare).size(), 9);
    EXPECT_TRUE(dialogs->seen.empty());
}

// With no lines on the card the background is its one medium, so each round shows the fate of a
// single name.
TEST_F(MediaTest, BackgroundsStockOrOwn) {
    struct Case {
        QString name;
        bool copied;
    };
    // Four letters and a number of three digits pass for a stock background, whatever the letters:
    // abcd123.png is not copied, but photo123.png, with five letters, is. The number 000 does not
    // count as stock, so back000.PNG is copied.
    const Case cases[] = {
        {QStringLiteral("back012.PNG"), false}, {QStringLiteral("back100.PNG"), false},
        {QStringLiteral("abcd123.png"), false},  {QStringLiteral("photo123.png"), true},
        {QStringLiteral("back000.PNG"), true},   {QStringLiteral("はな.png"), true},
        {QStringLiteral("..\\x.png"), false},
    };
    for (const Case& c : cases) {
        card.CardBackground = c.name;
        // Stock names get a source file too, so their absence at the destination comes from the
        // rule on names. For the last case this path leads out of IMG into the user's folder.
        Put(kUser + QStringLiteral("IMG\\") + c.name);
        const QStringList missed = CopyCardMediaToScrapbook();
        EXPECT_EQ(Has(kScrap + QStringLiteral("IMG\\") + c.name), c.copied) << c.name.toStdString();
        // A stock background is neither copied nor reported as missed. The name that climbs out of
        // the folder is reported, although its file exists.
        EXPECT_EQ(missed.isEmpty(), c.name != QStringLiteral("..\\x.png")) << c.name.toStdString();
    }
    // A background is copied over a file of the same name.
    card.CardBackground = QStringLiteral("photo123.png");
    // The loop has already copied this name with the bytes "data", so reading "new" afterwards
    // proves that the old copy was replaced.
    Put(kUser + QStringLiteral("IMG\\photo123.png"), "new");
    CopyCardMediaToScrapbook();
    EXPECT_EQ(drives.ReadBytes(kScrap + QStringLiteral("IMG\\photo123.png")), QByteArray("new"));
}

TEST_F(MediaTest, PictureAtDestinationIsKeptSoundIsReplaced) {
    AddLine(QStringLiteral("＞イメージ部品 'same.bmp',1,2,1,998,0,0 <1,1"));
    AddLine(QStringLiteral("＞サウンド 'same.wav',1,2,0,0"));
    Put(kUser + QStringLiteral("IMG\\same.bmp"), "mine");
    Put(kUser + QStringLiteral("MMDRV\\same.wav"), "mine");
    // Differs from the card's same.bmp in case alone and must still count as the same picture, so
    // the copier leaves it. The sound beside it is overwritten.
    Put(kShare + QStringLiteral("IMG\\SAME.BMP"), "theirs");
    Put(kShare + QStringLiteral("MMDRV\\same.wav"), "theirs");
    EXPECT_TRUE(CopyCardMediaToTarget().isEmpty());
    EXPECT_EQ(drives.ReadBytes(kShare + QStringLiteral("IMG\\SAME.BMP")), QByteArray("theirs"));
    EXPECT_EQ(drives.ReadBytes(kShare + QStringLiteral("MMDRV\\same.wav")), QByteArray("mine"));
}

TEST_F(MediaTest, UnusableAndMissingNamesArePassedOver) {
    card.CardBackground = QStringLiteral("gone.png");  // missing source
    AddLine(QStringLiteral("＞イメージ部品 '..\\x.bmp',1,2,1,998,0,0 <1,1"));
    // Without its prefix this name is "..", which is a folder and no file name.
    AddLine(QStringLiteral("＞イメージ部品 '1:..',1,2,1,998,0,0 <1,1"));
    AddLine(QStringLiteral("＞イメージ部品 'C:\\x.bmp',1,2,1,998,0,0 <1,1"));
    AddLine(QStringLiteral("＞サウンド '2:s2.wav',1,2,0,0"));  // "2:" is no prefix for sounds
    // The part after the prefix has a forward slash, which makes a name unusable just as a
    // backslash does.
    AddLine(QStringLiteral("＞ビデオ '1:sub/v.avi',1,2,320,240,0"));
    AddLine(QStringLiteral("＞イメージ部品 'missing.bmp',1,2,1,998,0,0 <1,1"));
    AddLine(QStringLiteral("＞イメージ部品 'ok.bmp',1,2,1,998,0,0 <1,1"));
    card.GameLines[1] = QStringLiteral("位置,10,10,740,490");
    card.GameLines[2] = QStringLiteral("'nochar.bmp'");  // missing game character
    card.GameLineCount = 2;
    // Expected to be copied from the scrapbook after all the failures before it, the game's
    // picture included.
    card.LinkButtons[1] = QStringLiteral("'btn.bmp',5,1,10,10,40,40,1,0");
    card.LinkButtonCount = 1;
    Put(kScrap + QStringLiteral("IMG\\btn.bmp"));
    Put(kUser + QStringLiteral("x.bmp"));
    Put(QStringLiteral("C:\\x.bmp"));
    // A share cannot hold a name with ":" (its client fails on one).
    if (!testenv::IsShare(drives.root())) Put(kUser + QStringLiteral("MMDRV\\2:s2.wav"));
    Put(kUser + QStringLiteral("IMG\\ok.bmp"));
    // From the scrapbook the unsafe names would write outside the data folder.
    Put(kScrap + QStringLiteral("IMG\\ok.bmp"));
    // This is where "..\x.bmp" leads from the scrapbook's IMG folder. The file exists, so a copier
    // that followed the name would find it.
    Put(kScrap + QStringLiteral("x.bmp"));
    const QStringList missed = CopyCardMediaFromScrapbook();
    // Names come back as the card writes them, prefix included, and in the order the media are
    // visited: the background, the card's lines from first to last, then the game's picture.
    EXPECT_EQ(missed, (QStringList{"gone.png", "..\\x.bmp", "1:..", "C:\\x.bmp", "2:s2.wav", "1:sub/v.avi",
                                   "missing.bmp", "nochar.bmp"}));
    // Each failure is passed over: the media after it are still copied.
    EXPECT_TRUE(Has(kUser + QStringLiteral("IMG\\ok.bmp")));
    EXPECT_TRUE(Has(kUser + QStringLiteral("IMG\\btn.bmp")));
    EXPECT_FALSE(Has(kUser + QStringLiteral("IMG\\x.bmp")));
    EXPECT_TRUE(dialogs->seen.empty());
}

// One small card is run through all five copiers, and the table gives the folders each must read
// from and write to.
TEST_F(MediaTest, EachCopierUsesItsOwnFolders) {
    struct Case {
        const char* copier;
        QStringList (*run)();
        QString pictureFrom, pictureTo, own1From, own1To, soundFrom, soundTo, backgroundTo;
    };
    const QString img = QStringLiteral("IMG\\"), img1 = QStringLiteral("IMG1\\"), mm = QStringLiteral("MMDRV\\");
    // ToTarget and ForArchive differ in one entry: for an archive the background goes to the work
    // folder and not to the share's IMG. kWork has no separator at its end, so one is added there.
    const Case cases[] = {
        {"ToTarget", &CopyCardMediaToTarget, kUser + img, kShare + img, kFile + img1, kOther + img1, kUser + mm,
         kShare + mm, kShare + img},
        {"ForArchive", &CopyCardMediaForArchive, kUser + img, kShare + img, kFile + img1, kOther + img1, kUser + mm,
         kShare + mm, kWork + u'\\'},
        {"ToScrapbook", &CopyCardMediaToScrapbook, kUser + img, kScrap + img, kFile + img1, kScrap + img1,
         kUser + mm, kScrap + mm, kScrap + img},
        {"FromScrapbook", &CopyCardMediaFromScrapbook, kScrap + img, kUser + img, kScrap + img1, kFile + img1,
         kScrap + mm, kUser + mm, kUser + img},
        {"FromTarget", &CopyCardMediaFromTarget, kShare + img, kUser + img, kOther + img1, kFile + img1, kShare + mm,
         kUser + mm, kUser + img},
    };
    int k = 0;
    for (const Case& c : cases) {
        card = CurrentCard{};
        // The number makes the file names differ from round to round. Otherwise a file left by an
        // earlier copier could satisfy a later check, or a picture already at the destination
        // would be kept and no copy made.
        const QString n = QString::number(++k);
        card.CardBackground = QStringLiteral("bg%1.png").arg(n);
        AddLine(QStringLiteral("＞イメージ部品 'p%1.bmp',1,2,1,998,0,0 <1,1").arg(n));
        AddLine(QStringLiteral("＞イメージ部品 '1:q%1.bmp',1,2,1,998,0,0 <1,1").arg(n));
        AddLine(QStringLiteral("＞サウンド 's%1.wav',1,2,0,0").arg(n));
        // The background's source is the same folder as that of the plain pictures; only its
        // destination has a column of its own.
        Put(c.pictureFrom + QStringLiteral("bg%1.png").arg(n));
        Put(c.pictureFrom + QStringLiteral("p%1.bmp").arg(n));
        Put(c.own1From + QStringLiteral("q%1.bmp").arg(n));
        Put(c.soundFrom + QStringLiteral("s%1.wav").arg(n));
        EXPECT_TRUE(c.run().isEmpty()) << c.copier;
        EXPECT_TRUE(Has(c.backgroundTo + QStringLiteral("bg%1.png").arg(n))) << c.copier;
        EXPECT_TRUE(Has(c.pictureTo + QStringLiteral("p%1.bmp").arg(n))) << c.copier;
        EXPECT_TRUE(Has(c.own1To + QStringLiteral("q%1.bmp").arg(n))) << c.copier;
        EXPECT_TRUE(Has(c.soundTo + QStringLiteral("s%1.wav").arg(n))) << c.copier;
    }
}

// A file opened from a class file has no IMG1, IMG2 or MMDRV1 of its own: a
// card copied into it makes each folder its media need, and a medium that is
// missing makes none.
TEST_F(MediaTest, ACardCopiedInMakesTheMediaFoldersTheFileLacks) {
    for (QStringList (*run)() : {&CopyCardMediaFromScrapbook, &CopyCardMediaFromTarget}) {
        // Done in each round, since the first copier has made two of these folders again by the
        // time the second runs.
        for (const char* sub : {"IMG1", "IMG2", "MMDRV1"})
            ASSERT_TRUE(QDir(drives.Local(kFile + QString::fromLatin1(sub))).removeRecursively());
        // Media marked "1:" come from the scrapbook itself for one copier and from the other
        // file's folder for the other.
        const QString from = run == &CopyCardMediaFromScrapbook ? kScrap : kOther;
        card = CurrentCard{};
        AddLine(QStringLiteral("＞イメージ部品 '1:q.bmp',1,2,1,998,0,0 <1,1"));
        AddLine(QStringLiteral("＞サウンド '1:s.wav',1,2,0,0"));
        // No source exists for this film, so it must be the one name reported, while the sound
        // before it still gets its folder and its copy.
        AddLine(QStringLiteral("＞ビデオ '1:missing.avi',10,10,320,240,0"));
        Put(from + QStringLiteral("IMG1\\q.bmp"), "Q");
        Put(from + QStringLiteral("MMDRV1\\s.wav"), "S");
        EXPECT_EQ(run(), QStringList{QStringLiteral("1:missing.avi")});
        EXPECT_EQ(drives.ReadBytes(kFile + QStringLiteral("IMG1\\q.bmp")), QByteArray("Q"));
        EXPECT_EQ(drives.ReadBytes(kFile + QStringLiteral("MMDRV1\\s.wav")), QByteArray("S"));
        // No medium on the card is marked "2:", so IMG2 must stay absent.
        EXPECT_FALSE(platform::FolderExists(kFile + QStringLiteral("IMG2")));
    }
}

// Two copies of the program add a card with a film into a file lacking its
// MMDRV1 at the same moment: the folder the other made, at whichever point of
// this copy's own making, takes this copy's film too.
TEST_F(MediaTest, AMediaFolderAnotherCopyMadeMeanwhileTakesTheFilm) {
    const QString folder = drives.Local(kFile + QStringLiteral("MMDRV1"));
    // The separator at the end is dropped, so that the path can equal the one the seam sees in a
    // call on the folder itself.
    const QString parent = drives.Local(kFile.chopped(1));
    const struct {
        const char* what;
        testenv::Call call;  // of this copy, on a file in the folder or the folder itself
        bool inParent;       // on the folder it is made in, as it sets out to make it
    } cases[] = {
        // The copy's first open in a missing folder fails before any call is
        // made there: the other copy's folder comes as this copy sets out
        // to make its own.
        {"made as this copy's first copy failed", testenv::Call::Stat, true},
        {"made as this copy looked for it", testenv::Call::Stat, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed again for each case, because the round before left the folder in place.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        card = CurrentCard{};
        AddLine(QStringLiteral("＞ビデオ '1:film.mpg',10,10,320,240,0"));
        Put(kOther + QStringLiteral("MMDRV1\\film.mpg"), "FILM");
        bool made = false;
        // Stands in for the other copy of the program. It waits for the first call of the chosen
        // kind on the chosen path, makes the folder at that moment, and lets later calls through
        // untouched.
        testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
            const QString p = path ? QFile::decodeName(path) : QString();
            const bool there = p == (c.inParent ? parent : folder);
            // Once made is set the seam steps aside. Without that it would go on answering ENOENT
            // for a folder that exists.
            if (made || call != c.call || !there) return 0;
            made = QDir().mkdir(folder);  // the other copy's
            // In the second case this copy is told that the folder is missing when it has just
            // been made, so its own attempt to make it meets one that exists. That must not count
            // as a failure.
            return c.inParent ? 0 : ENOENT;  // this copy's look went before it
        });
        // An empty list means the film was not given up, and the bytes read next prove that it
        // arrived.
        EXPECT_EQ(CopyCardMediaFromTarget(), QStringList());
        EXPECT_EQ(drives.ReadBytes(kFile + QStringLiteral("MMDRV1\\film.mpg")), QByteArray("FILM"));
    }
}

// The media come from the other file's own folders, so a copier that mixed up source and
// destination would leave something new on the share.
TEST_F(MediaTest, FromTargetWritesNothingIntoTheOtherFile) {
    AddLine(QStringLiteral("＞イメージ部品 '1:a.bmp',1,2,1,998,0,0 <1,1"));
    AddLine(QStringLiteral("＞動くスタンプ '2:b.bmp',1,2,1,0,998,0"));
    Put(kOther + QStringLiteral("IMG1\\a.bmp"));
    Put(kOther + QStringLiteral("IMG2\\b.bmp"));
    // Taken after the sources are put in place, so the list already holds them.
    const QStringList before = FilesUnder(kShare);
    EXPECT_TRUE(CopyCardMediaFromTarget().isEmpty());
    EXPECT_TRUE(Has(kFile + QStringLiteral("IMG1\\a.bmp")));
    EXPECT_TRUE(Has(kFile + QStringLiteral("IMG2\\b.bmp")));
    EXPECT_EQ(FilesUnder(kShare), before);
}

TEST_F(MediaTest, PictureFoundUnderItsSplitKanaName) {
    // A voiced kana becomes its plain form followed by a half-width mark: "が" gives "か" and "ﾞ",
    // "パ" gives "ハ" and "ﾟ". The next check shows that "ヴ" is left whole.
    EXPECT_EQ(SplitVoicedKana(QStringLiteral("がっこうのパン.bmp")), QStringLiteral("かﾞっこうのハﾟン.bmp"));
    EXPECT_EQ(SplitVoicedKana(QStringLiteral("ヴabc")), QStringLiteral("ヴabc"));
    AddLine(QStringLiteral("＞イメージ部品 'ぶた.bmp',1,2,1,998,0,0 <1,1"));
    // The card says "ぶた.bmp" but the disk has only the split form, so the copier has to try that
    // spelling before it reports the picture as missed.
    Put(kUser + QStringLiteral("IMG\\ふﾞた.bmp"));
    EXPECT_TRUE(CopyCardMediaToTarget().isEmpty());
    // The copy keeps the split name under which the picture was found.
    EXPECT_TRUE(Has(kShare + QStringLiteral("IMG\\ふﾞた.bmp")));
}

// A figure, a text button and a stock background name no file to copy, and none of them may be
// reported as missed.
TEST_F(MediaTest, CardWithoutMediaCopiesNothing) {
    AddLine(QStringLiteral("＞座標四角,1,2,3,4,0,0"));
    card.LinkButtons[1] = QStringLiteral("'次へ',1,2,10,10,40,20,1,0");
    card.LinkButtonCount = 1;
    card.CardBackground = QStringLiteral("back001.PNG");
    // Covers the whole of drive C: as well as the share, so a file written to a wrong folder on C:
    // would show too.
    const QStringList before = FilesUnder(QStringLiteral("C:\\")) + FilesUnder(kShare);
    EXPECT_TRUE(CopyCardMediaToTarget().isEmpty());
    EXPECT_EQ(FilesUnder(QStringLiteral("C:\\")) + FilesUnder(kShare), before);
}
