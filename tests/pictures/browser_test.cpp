// The folder browser and the copying of marked pictures.
#include "pictures/browser.h"
#include "pictures/picker.h"
#include "pictures_fixture.h"
#include "support/bigpicture.h"
#include "platform/folders.h"
#include "support/stalledstep.h"

#include <QFileInfo>

using namespace pictures_test;
using pictures::state;

namespace {

class BrowserTest : public PicturesTest {
protected:
    const QString source = QStringLiteral("D:\\PHOTOS\\");
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    void SetUp() override {
        PicturesTest::SetUp();
        MakeFolders(QStringLiteral("D:\\PHOTOS\\TRIP"));
        for (const char* n : {"a.png", "b.jpg", "c.bmp", "d.gif"})
            Write(source + QString::fromLatin1(n), Encoded(Filled(10, 10, qRgb(0, 128, 0)), "png"));
        pictures::PictureButton_Click();
        OpenOnPhotos();
    }
    static void OpenOnPhotos() {
        pictures::Form3_Command3_Click();
        pictures::Form40_Drive1_Change(int(pictures::BrowsePlaces().size()) - 1);  // D:
        pictures::Form40_Dir1_Change(QStringLiteral("PHOTOS"));
    }
    // Cells count six a row, from the top row shown.
    static void Mark(int cell) {
        pictures::Form40_Picture1_MouseDown(1, 100.0f * ((cell - 1) % 6) + 50, 110.0f * ((cell - 1) / 6) + 50);
    }
};

TEST_F(BrowserTest, OpensOnTheFirstPlaceWithoutMarksAndListsEveryType) {
    EXPECT_EQ(state.BrowseFolder, source);
    EXPECT_EQ(state.BrowseFileCount, 3);
    EXPECT_EQ(state.BrowseMarkCount, 0);
    EXPECT_EQ(pictures::BrowseFolderEntries(), QStringList({QStringLiteral(".."), QStringLiteral("TRIP")}));
    pictures::Form40_Dir1_Change(QStringLiteral(".."));
    EXPECT_EQ(state.BrowseFolder, QStringLiteral("D:\\"));
    EXPECT_EQ(pictures::BrowseFolderEntries(), QStringList({QStringLiteral("PHOTOS")}));
}

TEST_F(BrowserTest, MarkedPicturesAreCopiedAndThePickerListsThem) {
    Mark(1);
    Mark(2);
    Mark(3);
    Mark(2);  // taken back
    Mark(5);  // no picture there
    EXPECT_EQ(state.BrowseMarkCount, 2);
    pictures::Form40_Command1_Click();
    EXPECT_TRUE(platform::FileExists(img1 + QStringLiteral("a.png")));
    EXPECT_FALSE(platform::FileExists(img1 + QStringLiteral("b.jpg")));
    EXPECT_TRUE(platform::FileExists(img1 + QStringLiteral("c.bmp")));
    EXPECT_EQ(state.PickerFileCount, 2);
    EXPECT_EQ(state.BrowseMarkCount, 0);
}

// A picture that cannot be read is not copied into the file, where it would
// only be a damaged picture again: the copy says which it left.
TEST_F(BrowserTest, APictureThatCannotBeReadIsNotCopiedAndTheCopySaysSo) {
    QByteArray damaged = Encoded(Filled(10, 10, qRgb(0, 128, 0)), "png");
    damaged.truncate(damaged.size() / 2);
    Write(source + QStringLiteral("0bad.png"), damaged);
    OpenOnPhotos();  // 0bad.png, a.png, b.jpg, c.bmp
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Mark(1);
    Mark(2);
    pictures::Form40_Command1_Click();
    EXPECT_FALSE(platform::FileExists(img1 + QStringLiteral("0bad.png")));
    EXPECT_TRUE(platform::FileExists(img1 + QStringLiteral("a.png")));
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("読みこめない画像は、コピーしませんでした。\n0bad.png")});
    ASSERT_EQ(dialogs->seen.size(), 1u);
    EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("画像コピー"));
    EXPECT_EQ(state.PickerFileCount, 1);
}

// A camera's photo of 5800 x 5800, a BMP of 100 MB, is shown and copied as
// any picture is, although the picture reader's own default limit refuses it.
TEST_F(BrowserTest, ALargePhotoIsShownAndCopied) {
    ASSERT_TRUE(
        testenv::MakeBlackBmp(drives->Local(source + QStringLiteral("0big.bmp")), 5800, 5800));
    OpenOnPhotos();  // a.png, b.jpg, 0big.bmp, c.bmp
    pictures::WaitForThumbnails();
    const platform::Canvas& grid =
        platform::CanvasOf(QStringLiteral("Form40"), QStringLiteral("Picture1"));
    EXPECT_EQ(grid.Point(250, 50), 0x000000);  // the black photo, not the damaged square
    platform::ScriptedDialogs dialogs;
    Mark(1);
    Mark(3);
    Mark(4);
    pictures::Form40_Command1_Click();
    pictures::WaitForThumbnails();
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(QFileInfo(drives->Local(img1 + QStringLiteral("0big.bmp"))).size(),
              54 + 17400 * 5800);
    EXPECT_EQ(state.PickerFileCount, 3);
}

// A picture beyond the program's limits (lowered here) says so in its cell,
// framed and not crossed out, and the copy leaves it with that reason.
TEST_F(BrowserTest, APictureBeyondTheLimitsIsToldTooLargeNotDamaged) {
    const testenv::LargestPictureForTest limit(50 * 50 * 4);
    Write(source + QStringLiteral("0huge.png"), Encoded(Filled(60, 60, qRgb(0, 128, 0)), "png"));
    OpenOnPhotos();  // 0huge.png, a.png, b.jpg, c.bmp
    const platform::Canvas& grid =
        platform::CanvasOf(QStringLiteral("Form40"), QStringLiteral("Picture1"));
    EXPECT_EQ(grid.Point(5, 5), pictures::kUnreadableSquareMark);    // framed
    EXPECT_EQ(grid.Point(15, 15), pictures::kUnreadableSquareBack);  // not crossed
    EXPECT_EQ(grid.Point(150, 50), 0x008000);                        // the next picture as ever
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Mark(1);
    Mark(2);
    pictures::Form40_Command1_Click();
    EXPECT_FALSE(platform::FileExists(img1 + QStringLiteral("0huge.png")));
    EXPECT_TRUE(platform::FileExists(img1 + QStringLiteral("a.png")));
    EXPECT_EQ(
        dialogs->Texts(),
        QStringList{QStringLiteral("大きすぎて使えない画像は、コピーしませんでした。\n0huge.png")});
}

TEST_F(BrowserTest, TheCopyMakesAPictureFolderThatTheFileDoesNotHave) {
    struct Case {
        int folderOption;
        QString folder;
    } cases[] = {{0, img1}, {1, kFileFolder + QStringLiteral("IMG2\\")}, {2, kShared}};
    for (const Case& c : cases) {
        platform::ScriptedDialogs dialogs;
        // As a file written by another program has it.
        ASSERT_TRUE(platform::RemoveFolder(c.folder.chopped(1))) << c.folderOption;
        pictures::SelectFolderOption(c.folderOption);
        ASSERT_EQ(state.PictureSourceFolder, c.folder);
        OpenOnPhotos();
        Mark(1);
        pictures::Form40_Command1_Click();
        EXPECT_TRUE(platform::FileExists(c.folder + QStringLiteral("a.png"))) << c.folderOption;
        EXPECT_TRUE(dialogs->seen.empty()) << c.folderOption << dialogs->Texts().join(u'/').toStdString();
        EXPECT_EQ(state.PickerFileCount, 1) << c.folderOption;
        platform::RemoveFile(c.folder + QStringLiteral("a.png"));
    }
}

// 画像コピー into the pupil's files on a share that holds one call for
// seconds (the photo's opening, the picture folder's making): the window
// shows that it copies and goes on painting, a click made meanwhile is not
// acted on, and the photo is copied all the same.
TEST_F(BrowserTest, AStalledCallOfTheCopyShowsTheSignAndDropsTheClicksOfItsTime) {
    for (const char* stalled : {"/PHOTOS/a.png", "/KIPO_1/IMG1"}) {
        SCOPED_TRACE(stalled);
        ASSERT_TRUE(platform::RemoveFolderTree(img1.chopped(1), {}));
        OpenOnPhotos();
        Mark(1);
        platform::ScriptedDialogs dialogs;
        const testenv::StalledStep seen = testenv::RunWithOneStalledCall(stalled, pictures::CopyMarkedImages);
        testenv::ExpectTheWaitShowed(seen, pictures::kCopyingPicturesHeading);
        EXPECT_TRUE(dialogs->seen.empty()) << dialogs->Texts().join(u'/').toStdString();
        EXPECT_TRUE(platform::FileExists(img1 + QStringLiteral("a.png")));
    }
}

// The look at a picture already under the name (its bytes compared) is on
// the share too: a call of it held shows the sign as the copy does, and the
// question comes once the wait is over.
TEST_F(BrowserTest, AStalledLookAtTheNamesPictureShowsTheSign) {
    ASSERT_TRUE(platform::RemoveFolderTree(img1.chopped(1), {}));
    ASSERT_TRUE(platform::MakeFolder(img1.chopped(1)));
    Write(img1 + QStringLiteral("a.png"), QByteArray("another card's picture"));
    OpenOnPhotos();
    Mark(1);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::No};
    const testenv::StalledStep seen = testenv::RunWithOneStalledCall("/KIPO_1/IMG1/a.png", pictures::CopyMarkedImages);
    testenv::ExpectTheWaitShowed(seen, pictures::kCopyingPicturesHeading);
    EXPECT_EQ(dialogs->Texts(), QStringList{pictures::kSamePictureNameQuestion.arg(QStringLiteral("a.png"))});
}

TEST_F(BrowserTest, LeavingAFolderWithMarksAsks) {
    platform::ScriptedDialogs dialogs;
    Mark(1);
    dialogs->answers = {platform::MsgAnswer::Yes};
    pictures::Form40_Dir1_Change(QStringLiteral("TRIP"));
    EXPECT_EQ(dialogs->Texts(), QStringList({QStringLiteral("えらんだ画像をコピーします。")}));
    EXPECT_TRUE(platform::FileExists(img1 + QStringLiteral("a.png")));
    EXPECT_EQ(state.BrowseMarkCount, 0);
    pictures::Form40_Dir1_Change(QStringLiteral(".."));
    Mark(2);
    dialogs->answers = {platform::MsgAnswer::No};
    pictures::Form40_Command2_Click();
    EXPECT_FALSE(platform::FileExists(img1 + QStringLiteral("b.jpg")));
    EXPECT_EQ(dialogs->seen.size(), 2u);
    // Opened again: no marks, no question.
    pictures::Form3_Command3_Click();
    pictures::Form40_Command2_Click();
    EXPECT_EQ(dialogs->seen.size(), 2u);
}

}  // namespace

namespace {

// The browser lists other drives' pictures through the image plane the
// picker's preview draws from: after a copy, and after the browser closes,
// the preview shows the picker's own selected picture, not the last picture
// the browser listed.
TEST_F(BrowserTest, ThePickerPreviewShowsItsOwnSelectedPicture) {
    const platform::Canvas& preview =
        platform::CanvasOf(pictures::kForm3, QStringLiteral("Picture1"));
    constexpr int kGreen = 0x008000;
    Mark(1);
    pictures::Form40_Command1_Click();  // a.png, green, into the empty IMG1
    ASSERT_EQ(shell::state.PickerSelection, 1);
    EXPECT_EQ(preview.Point(78, 78), kGreen);
    Write(source + QStringLiteral("TRIP\\x.png"), Encoded(Filled(10, 10, qRgb(0, 0, 255)), "png"));
    OpenOnPhotos();
    pictures::Form40_Dir1_Change(QStringLiteral("TRIP"));
    pictures::Form40_Command2_Click();
    EXPECT_EQ(preview.Point(78, 78), kGreen);
}

// After 画像コピー the picture just copied is the one chosen: framed,
// previewed, scrolled to where the list is long, and OK places it, not the
// picture chosen before.
TEST_F(BrowserTest, ThePictureJustCopiedIsTheOneChosen) {
    const platform::Canvas& preview =
        platform::CanvasOf(pictures::kForm3, QStringLiteral("Picture1"));
    constexpr int kGreen = 0x008000;
    struct Case {
        int standing;  // red pictures in IMG1 before, listed before the copy
        int topRow, selection;
    };
    const Case cases[] = {{1, 0, 2}, {40, 6, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standing);
        for (int k = 0; k < c.standing; ++k)
            Write(img1 + QStringLiteral("0p%1.png").arg(k, 2, 10, QLatin1Char('0')),
                  Encoded(Filled(10, 10, qRgb(255, 0, 0)), "png"));
        pictures::Form3_FolderOption_Click(0);
        pictures::Form3_Picture2_MouseDown(1, 50, 50);  // the first, red
        ASSERT_EQ(shell::state.PickerSelection, 1);
        OpenOnPhotos();
        Mark(3);
        pictures::Form40_Command1_Click();  // c.bmp, green
        EXPECT_EQ(state.PickerTopRow, c.topRow);
        EXPECT_EQ(platform::ControlValue(pictures::kForm3, QStringLiteral("VScroll1")), c.topRow);
        EXPECT_EQ(shell::state.PickerSelection, c.selection);
        EXPECT_EQ(preview.Point(78, 78), kGreen);
        pictures::Form3_Command1_Click();
        EXPECT_EQ(state.PickedPicturePath, img1 + QStringLiteral("c.bmp"));
        pictures::PictureButton_Click();
    }
}

}  // namespace


namespace {

// The name a card line written with `line` gives back when the card is opened again.
QString NameGivenBack(const QString& line, const QString& cardFile) {
    EXPECT_EQ(platform::WriteTextFile(cardFile, {line}), platform::WriteResult::Ok);
    platform::TextReader r(cardFile);
    return r.Lines().value(0).section(u':', -1).chopped(1);
}

// The card names a copied picture in CP932: a picture whose name it cannot
// hold is refused before anything is copied, naming the characters; one
// whose name it holds only as another is copied under that name, which the
// card gives back.
TEST_F(BrowserTest, APictureIsCopiedUnderANameTheCardCanHoldOrRefused) {
    for (const QString& n : {QStringLiteral("ねこ😀.png"), QStringLiteral("さくら〜いろ.png")})
        Write(source + n, Encoded(Filled(10, 10, qRgb(0, 128, 0)), "png"));
    OpenOnPhotos();
    for (int i = 1; i <= state.BrowseFileCount; ++i)
        if (state.BrowseFileNames[i].at(0).unicode() > 0x7f) Mark(i);
    ASSERT_EQ(state.BrowseMarkCount, 2);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    pictures::Form40_Command1_Click();
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("この文字は保存できません：😀\nこの文字が名前にある画像は、コピーしませんでした。\n"
                                         "ねこ😀.png")});
    EXPECT_EQ(platform::ListFiles(img1), QStringList{QStringLiteral("さくら～いろ.png")});
    pictures::Form3_Command1_Click();
    EXPECT_EQ(state.PickedPicturePath, img1 + QStringLiteral("さくら～いろ.png"));
    const QString back = NameGivenBack(state.PendingCommand, kFileFolder + QStringLiteral("N_1.DAT"));
    EXPECT_EQ(back, QStringLiteral("さくら～いろ.png")) << state.PendingCommand.toStdString();
    EXPECT_TRUE(platform::FileExists(img1 + back));
}


// Thirty marked pictures whose names hold characters the card cannot keep:
// the characters are cut with "…" and the names counted where the box would
// leave the screen, and the box stands on an 800×600 screen with its OK.
TEST_F(BrowserTest, TheRefusalOfManyNamesLeavesTheBoxOnTheScreen) {
    const testenv::ScreenSize screen({800, 600});
    const QStringList places = QStringLiteral("학교 운동회 소풍 친구 선생님 교실 도서관 음악회 미술관 동물원 "
                                              "바다 산책 가을 겨울 봄날 여름 하늘 구름 나무 꽃밭 "
                                              "강아지 고양이 토끼 사자 호랑이 코끼리 기린 원숭이 펭귄 거북이")
                                   .split(u' ');
    QStringList names;
    for (int i = 0; i < int(places.size()); ++i) {
        names << QStringLiteral("%1_우리반_%2_가을_체험학습_사진모음.png").arg(i + 1, 2, 10, QChar(u'0')).arg(places[i]);
        Write(source + names.last(), Encoded(Filled(10, 10, qRgb(0, 128, 0)), "png"));
    }
    OpenOnPhotos();
    for (int cell = 1; cell <= 30; ++cell) Mark(cell);
    ASSERT_EQ(state.BrowseMarkCount, 30);
    platform::DialogRecord told;
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        pictures::Form40_Command1_Click();
        ASSERT_EQ(dialogs->seen.size(), 1u);
        told = dialogs->seen[0];
    }
    const QStringList lines = told.text.split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("…")));
    EXPECT_EQ(lines[1], QStringLiteral("この文字が名前にある画像は、コピーしませんでした。"));
    EXPECT_TRUE(lines[2].startsWith(names.first() + QStringLiteral("、")));
    // Those left out are counted.
    const qsizetype listed = lines[2].count(u'、');
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("、ほか %1 個").arg(names.size() - listed))) << lines[2].toStdString();
    EXPECT_FALSE(lines[2].contains(names.last()));
    EXPECT_TRUE(platform::ListFiles(img1).isEmpty());
    EXPECT_TRUE(testenv::ShowMessageBox(told.text, told.title).OnScreen());
}

}  // namespace

namespace {

// 画像コピー under a name that another picture has already, in the picker's
// folder or among the pictures marked with it (names differing only in a
// character the card keeps as a look-alike): a different picture is asked
// about and kept on いいえ; the same bytes need no question.
TEST_F(BrowserTest, APictureNeverReplacesAnotherOfItsStoredNameUnasked) {
    const QString stored = QStringLiteral("さくら～いろ.png");
    const QString question = pictures::kSamePictureNameQuestion.arg(stored);
    const QByteArray red = Encoded(Filled(10, 10, qRgb(255, 0, 0)), "png");
    const QByteArray green = Encoded(Filled(10, 10, qRgb(0, 128, 0)), "png");
    const QByteArray blue = Encoded(Filled(10, 10, qRgb(0, 0, 255)), "png");
    // The two names in the order the browser lists them, the order of the copy.
    for (const QString& f : platform::ListFiles(source)) platform::RemoveFile(source + f);
    Write(source + QStringLiteral("さくら〜いろ.png"), green);
    Write(source + stored, green);
    OpenOnPhotos();
    ASSERT_EQ(state.BrowseFileCount, 2);
    const QString firstName = state.BrowseFileNames[1], secondName = state.BrowseFileNames[2];
    struct Case {
        const char* what;
        QByteArray standing;                 // in the picker's folder before; empty: none
        QByteArray first, second;            // marked; an empty second: only one
        QList<platform::MsgAnswer> answers;  // one for each question
        QByteArray after;
    };
    using A = platform::MsgAnswer;
    const Case cases[] = {
        {"another card's picture kept", red, green, {}, {A::No}, red},
        {"another card's picture replaced", red, green, {}, {A::Yes}, green},
        {"the same picture", green, green, {}, {}, green},
        {"two marked, the second kept out", {}, green, blue, {A::No}, green},
        {"two marked, the second replacing", {}, green, blue, {A::Yes}, blue},
        {"two marked of the same bytes", {}, green, green, {}, green},
        {"two marked over another", red, green, blue, {A::Yes, A::No}, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : platform::ListFiles(img1)) platform::RemoveFile(img1 + f);
        for (const QString& f : platform::ListFiles(source)) platform::RemoveFile(source + f);
        if (!c.standing.isEmpty()) Write(img1 + stored, c.standing);
        Write(source + firstName, c.first);
        if (!c.second.isEmpty()) Write(source + secondName, c.second);
        OpenOnPhotos();
        for (int i = 1; i <= state.BrowseFileCount; ++i) Mark(i);
        platform::ScriptedDialogs dialogs;
        for (A a : c.answers) dialogs->answers.push_back(a);
        pictures::Form40_Command1_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList(QList<QString>(c.answers.size(), question)));
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(platform::ListFiles(img1), QStringList{stored});
        EXPECT_EQ(drives->ReadBytes(img1 + stored), c.after);
        pictures::PictureButton_Click();
    }
}

}  // namespace
