/*
 * Tests posting a pupil's file to the class board, and taking in or deleting what stands on the
 * board or in an inbox. PostTest starts from three files of the user's own folder and an empty
 * board; TakeInTest starts from a finished post whose media partly clash with the pupil's. A test
 * selects a row with ShowList, scripts the dialog answers in the order the questions come, and
 * runs the command. The command acts on the global catalogue and selection, so ShowList has to
 * come first. The results are read from the dialogs, the files on the drives and the reloaded
 * catalogue.
 */
#include "network/home.h"
#include "network/share.h"
#include "network_fixture.h"
#include "platform/openread.h"
#include "support/notfiles.h"

using namespace netfixture;

namespace {

// Three files that differ in what matters to a post: KIPO_1 has one card, KIPO_2 has two in the
// order 2, 1, and KIPO_3 has none and belongs to another pupil.
class PostTest : public NetworkTest {
protected:
    void SetUp() override {
        // The base comes first: it sets the session that Own() reads and clears the globals that
        // MakeUserFile works with.
        NetworkTest::SetUp();
        MakeUserFile(1, {1});
        MakeUserFile(2, {2, 1});
        MakeUserFile(3, {});
        WriteCatalogue(kUser, {{QStringLiteral("いち"), QStringLiteral("KIPO_1"), Own()},
                               {QStringLiteral("に"), QStringLiteral("KIPO_2"), Own()},
                               {QStringLiteral("ともだちの"), QStringLiteral("KIPO_3"),
                                QStringLiteral("たろう ＜ひかり小3-1＞")}});
    }
    QString Board() const { return network::BoardFolder(); }
    void Post(int row, platform::MsgAnswer answer = platform::MsgAnswer::Yes) {
        ShowList(kUser, row);
        // The first answer goes to the question whether to post, the second to the message that
        // tells the result. After a No the second is simply left over.
        dialogs->answers = {answer, platform::MsgAnswer::Ok};
        network::Command37_Click();
    }
    // The same file once more: asked, and answered はい.
    void PostAgain(int row) {
        ShowList(kUser, row);
        // One answer more than in Post: the wish to post, the question about posting the same file
        // again, and the closing message.
        dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes,
                            platform::MsgAnswer::Ok};
        network::Command37_Click();
    }
};

}  // namespace

// Row 2 posted from machine 5 becomes the folder TKIPO_5_2 and the fragment TKIPOMENU2_5_2.DAT,
// which a merge later turns into a catalogue row.
TEST_F(PostTest, APostIsCopiedWholeThenAnnounced) {
    Post(2);
    // The closing message has a second line here because the board has no catalogue yet.
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{QStringLiteral("えらんだファイルをけいじします。"),
                           network::kPostedMessage + u'\n' +
                               network::kGatheredByTheTeachersMachine}));
    const QString post = Board() + QStringLiteral("TKIPO_5_2\\");
    // KIPO_2 holds two cards, so the order file has three lines: the count and two card numbers.
    EXPECT_EQ(Lines(post + QStringLiteral("NFRAME.DAT")).size(), 3);
    EXPECT_TRUE(platform::FileExists(post + QStringLiteral("N_1.DAT")));
    EXPECT_TRUE(platform::FileExists(post + QStringLiteral("N_2.BMP")));
    EXPECT_TRUE(platform::FileExists(post + QStringLiteral("NFRAMESIZE.DAT")));
    EXPECT_EQ(Lines(post + QStringLiteral("NFILEINF.DAT")),
              QStringList{QStringLiteral("サブタイトル'たのしい'")});
    // Media named without a prefix travel in the post's own IMG folder.
    EXPECT_TRUE(platform::FileExists(post + QStringLiteral("IMG\\pic.bmp")));
    // A fragment's row has six fields, one fewer than a catalogue's row; merging adds the empty
    // seventh.
    EXPECT_EQ(
        Lines(Board() + QStringLiteral("TKIPOMENU2_5_2.DAT")),
        (QStringList{QStringLiteral("1"), QStringLiteral("'に','TKIPO_5_2','") + Own() +
                                              QStringLiteral("','26/12/01 10','カード','めも'")}));
    // The user's own file and catalogue are untouched.
    EXPECT_EQ(store::catalogue.CatalogueCount, 3);
}

// The first post is TKIPO_5_2. The second finds that name taken and becomes 5_1001, the third
// 5_1002.
TEST_F(PostTest, RepostsTakeTheNextFreeNumberFrom1001) {
    Post(2);
    PostAgain(2);
    PostAgain(2);
    EXPECT_TRUE(platform::FileExists(Board() + QStringLiteral("TKIPO_5_1001\\NFRAME.DAT")));
    EXPECT_TRUE(platform::FileExists(Board() + QStringLiteral("TKIPOMENU2_5_1002.DAT")));
    // Another machine posting the same row is independent.
    shell::state.MachineNumber = QStringLiteral("6");
    // The machine number is part of the name, so 6_2 is still free although 5_2, 5_1001 and 5_1002
    // are taken.
    PostAgain(2);
    EXPECT_TRUE(platform::FileExists(Board() + QStringLiteral("TKIPOMENU2_6_2.DAT")));
}

// The owner in row 3 differs from Own(), which changes the first question; the number of dialogs
// stays the same, so Post's two answers still fit.
TEST_F(PostTest, AnotherUsersFileAsksAndKeepsItsOwner) {
    Post(3);
    EXPECT_EQ(dialogs->seen.at(0).text,
              QStringLiteral("他の人が作ったファイルです。けいじしますか。"));
    // KIPO_3 has no cards: a count of 0 is a readable order and can be posted.
    EXPECT_EQ(Lines(Board() + QStringLiteral("TKIPO_5_3\\NFRAME.DAT")).value(0).trimmed(),
              QStringLiteral("0"));
    EXPECT_TRUE(Lines(Board() + QStringLiteral("TKIPOMENU2_5_3.DAT"))
                    .value(1)
                    .contains(QStringLiteral("たろう ＜ひかり小3-1＞")));
}

// Both are checked, files and folders, because a post leaves a fragment file and a folder of its
// own.
TEST_F(PostTest, NoWritesNothing) {
    Post(1, platform::MsgAnswer::No);
    EXPECT_TRUE(Files(Board()).isEmpty());
    EXPECT_TRUE(platform::ListFolders(Board()).isEmpty());
}

TEST_F(PostTest, AnEmptyListOnlyBeeps) {
    WriteCatalogue(kUser, {});
    // Row 0 means that nothing is selected.
    ShowList(kUser, 0);
    network::Command37_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    // A beep is recorded among the seen dialogs too, so a size of 1 shows that no message came
    // with it.
    EXPECT_TRUE(dialogs->seen.size() == 1 && dialogs->seen[0].kind == QStringLiteral("beep"));
}

TEST_F(PostTest, AFileWhoseOrderCannotBeReadIsNotPosted) {
    // NFRAME.DAT is still there; the missing size file alone is enough to make the file unreadable
    // for a post.
    platform::RemoveFile(kUser + QStringLiteral("KIPO_1\\NFRAMESIZE.DAT"));
    Post(1);
    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("えらんだファイルを読み込めません。"));
    EXPECT_TRUE(Files(Board()).isEmpty());
}

TEST_F(PostTest, BoardWriteFailureIsToldAndAnnouncesNothing) {
    // Only writes to a path containing NFRAMESIZE fail, so the post breaks off partway through its
    // copying and not at the start.
    platform::SetWriteFaultHook([](const QString& path) {
        return path.contains(QStringLiteral("NFRAMESIZE")) ? platform::WriteResult::Failed
                                                           : platform::WriteResult::Ok;
    });
    Post(1);
    // The hook is global: left in place, it would make the second post below fail as well, and
    // later tests with it.
    platform::SetWriteFaultHook({});
    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("けいじ板に書き込めませんでした。"));
    EXPECT_TRUE(Files(Board(), QStringLiteral("TKIPOMENU*.*")).isEmpty());
    // The folder left without an order file is free for the next post.
    Post(1);
    // The retry gets number 1 again and not 1001, so the failed attempt has not used up the name.
    EXPECT_TRUE(platform::FileExists(Board() + QStringLiteral("TKIPO_5_1\\NFRAME.DAT")));
}

namespace {

// A post from machine 7 set against the pupil's own media. pic.bmp and song.wav exist on both
// sides with different bytes, same.bmp with equal bytes, bg.png only in the post, and own.bmp lies
// in the post's IMG1. The pupil's rows use 1, 2 and 4, which leaves 3 free.
class TakeInTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        const QString post = network::BoardFolder() + QStringLiteral("TKIPO_7_1\\");
        for (const char* sub : {"IMG", "IMG1", "IMG2", "MMDRV", "MMDRV1"})
            QDir().mkpath(drives.Local(post + QString::fromLatin1(sub)));
        drives.WriteBytes(post + QStringLiteral("NFRAME.DAT"), testenv::Cp932Lines({" 1 ", " 1 "}));
        store::card = store::CurrentCard{};
        store::card.CardBackground = QStringLiteral("bg.png");
        store::card.CardLines[1] =
            QStringLiteral("＞イメージ部品 'pic.bmp',10,10,1,998,0,0 <20,20");
        store::card.CardLines[2] =
            QStringLiteral("＞イメージ部品 'same.bmp',10,10,1,998,0,0 <20,20");
        store::card.CardLines[3] = QStringLiteral("＞サウンド 'song.wav',10,10,0,0");
        store::card.CardLineCount = 3;
        // CardFileLines works from the global card, so the background, the lines and the count
        // have to be set before this call.
        platform::WriteTextFile(post + QStringLiteral("N_1.DAT"), store::CardFileLines(1));
        drives.WriteBytes(post + QStringLiteral("IMG\\pic.bmp"), "their picture");
        drives.WriteBytes(post + QStringLiteral("IMG\\same.bmp"), "same");
        drives.WriteBytes(post + QStringLiteral("IMG\\bg.png"), "their background");
        drives.WriteBytes(post + QStringLiteral("MMDRV\\song.wav"), "their song");
        drives.WriteBytes(post + QStringLiteral("IMG1\\own.bmp"), "own");
        WriteCatalogue(network::BoardFolder(), {{QStringLiteral("ABC"), QStringLiteral("TKIPO_7_1"),
                                                 QStringLiteral("たろう ＜ひかり小3-1＞")}});
        // These rows have no folders on the disk: the numbers 1, 2 and 4 are held by the catalogue
        // alone.
        WriteCatalogue(kUser, {{QStringLiteral("いち"), QStringLiteral("KIPO_1"), Own()},
                               {QStringLiteral("に"), QStringLiteral("KIPO_2"), Own()},
                               {QStringLiteral("よん"), QStringLiteral("KIPO_4"), Own()}});
        drives.WriteBytes(kUser + QStringLiteral("IMG\\pic.bmp"), "my picture");
        drives.WriteBytes(kUser + QStringLiteral("IMG\\same.bmp"), "same");
        drives.WriteBytes(kUser + QStringLiteral("MMDRV\\song.wav"), "my song");
    }
};

}  // namespace

// Media are compared by content as well as by name. Equal bytes are shared, different bytes under
// a used name come in under a new one, and the copied card is changed to match.
TEST_F(TakeInTest, ACopyGetsTheFirstFreeFolderAndNeverReplacesMyMedia) {
    ShowList(network::BoardFolder(), 1);
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    network::Command38_Click();
    EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("私のファイルにコピーします。"),
                                             QStringLiteral("私のファイルにコピーしました。")}));
    // After the copy the pupil's own list is showing, so the catalogue read below is no longer the
    // board's.
    EXPECT_EQ(shell::state.HomeTab, 0);
    EXPECT_EQ(store::folders.CurrentFolder, kUser);
    // Loaded rows count from 1 and hold owner, title and folder in that order, unlike the file,
    // which starts with the title. The copy is put on top.
    const auto& row = store::catalogue.Catalogue[1];
    EXPECT_EQ(row[1], QStringLiteral("ABC<ｺﾋﾟｰ>"));
    EXPECT_EQ(row[2], QStringLiteral("KIPO_3"));
    // The copy keeps the maker's name; only the title shows that it is a copy.
    EXPECT_EQ(row[0], QStringLiteral("たろう ＜ひかり小3-1＞"));
    EXPECT_EQ(store::catalogue.CatalogueCount, 4);

    const QString copy = kUser + QStringLiteral("KIPO_3\\");
    // Media in the file's numbered folders travel with the folder and keep their names, since they
    // cannot clash with the pupil's.
    EXPECT_TRUE(platform::FileExists(copy + QStringLiteral("IMG1\\own.bmp")));
    // My pictures and sounds stay mine; the different ones come in under new names.
    EXPECT_EQ(drives.ReadBytes(kUser + QStringLiteral("IMG\\pic.bmp")), QByteArray("my picture"));
    EXPECT_EQ(drives.ReadBytes(kUser + QStringLiteral("IMG\\pic_2.bmp")),
              QByteArray("their picture"));
    // No picture of this name was there before, so it keeps its name.
    EXPECT_EQ(drives.ReadBytes(kUser + QStringLiteral("IMG\\bg.png")),
              QByteArray("their background"));
    EXPECT_EQ(drives.ReadBytes(kUser + QStringLiteral("MMDRV\\song_2.wav")),
              QByteArray("their song"));
    EXPECT_FALSE(platform::FileExists(kUser + QStringLiteral("IMG\\same_2.bmp")));
    const QStringList card = Lines(copy + QStringLiteral("N_1.DAT"));
    // Without this change the copied card would show the pupil's own pic.bmp, which is another
    // picture.
    EXPECT_TRUE(card.join(u'\n').contains(QStringLiteral("'pic_2.bmp'")));
    EXPECT_TRUE(card.join(u'\n').contains(QStringLiteral("'same.bmp'")));
    EXPECT_TRUE(card.join(u'\n').contains(QStringLiteral("'song_2.wav'")));
}

// A posted film byte for byte the one in my MMDRV is recognised however
// large it is: taking the file in adds no second copy of it.
TEST_F(TakeInTest, AFilmIHaveAlreadyIsNotCopiedAgainAtAnySize) {
    // Both films are one byte larger than platform::kLargestWholeFile, just past that limit. The
    // test is skipped where the file system cannot hold them.
    const QString post = network::BoardFolder() + QStringLiteral("TKIPO_7_1\\");
    for (const QString& folder : {post, kUser}) {
        if (!testenv::MakeNotAFile(drives.Local(folder + QStringLiteral("MMDRV\\film.mpg")),
                                   testenv::NotAFile::Larger, platform::kLargestWholeFile + 1))
            GTEST_SKIP() << "SKIPPED: this file system cannot hold a film of this size";
    }
    ShowList(network::BoardFolder(), 1);
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    network::Command38_Click();
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("私のファイルにコピーしました。"));
    // The pattern would also match a film_2.mpg, so a list of just one name shows that no second
    // copy was made.
    EXPECT_EQ(Files(kUser + QStringLiteral("MMDRV\\"), QStringLiteral("film*.*")),
              QStringList{QStringLiteral("film.mpg")});
}

TEST_F(TakeInTest, AFolderOnDiskWithoutARowIsNotReused) {
    // Rows hold 1, 2 and 4, and this bare folder holds 3, so the first free number is 5. Using 3
    // would mix the copy with whatever the folder contains.
    QDir().mkpath(drives.Local(kUser + QStringLiteral("KIPO_3")));
    ShowList(network::BoardFolder(), 1);
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    network::Command40_Click();
    EXPECT_EQ(store::catalogue.Catalogue[1][2], QStringLiteral("KIPO_5"));
}

TEST_F(TakeInTest, OnlyMyOwnPostCanBeDeletedAndLateRowsSurvive) {
    // The board's only row belongs to another pupil, so the delete ends with a message and the
    // folder stays.
    ShowList(network::BoardFolder(), 1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::Command31_Click();
    EXPECT_EQ(dialogs->seen.at(0).text,
              QStringLiteral("他の人が作ったファイルです。削除できません。"));
    EXPECT_EQ(dialogs->seen.at(0).title, QStringLiteral("削除エラー"));
    EXPECT_TRUE(platform::FolderExists(network::BoardFolder() + QStringLiteral("TKIPO_7_1")));

    WriteCatalogue(network::BoardFolder(),
                   {{QStringLiteral("ABC"), QStringLiteral("TKIPO_7_1"), Own()}});
    // The list in memory has ABC in row 1. The catalogue is then rewritten on the disk with ABC in
    // row 2, so memory and disk disagree when the delete runs.
    ShowList(network::BoardFolder(), 1);
    // The master merges a new post after this list was read.
    WriteCatalogue(network::BoardFolder(),
                   {{QStringLiteral("新しい"), QStringLiteral("TKIPO_2_1"), QString()},
                    {QStringLiteral("ABC"), QStringLiteral("TKIPO_7_1"), Own()}});
    dialogs->seen.clear();
    dialogs->answers = {platform::MsgAnswer::Ok};
    // Deleting row 1 by its position would remove the new post. The row has to be found again in
    // the catalogue on the disk, and only that one taken out.
    network::Command31_Click();
    EXPECT_EQ(dialogs->seen.at(0).text, QStringLiteral("ファイルを削除します。"));
    EXPECT_EQ(dialogs->seen.at(0).title, QStringLiteral("削除メッセージ"));
    EXPECT_FALSE(platform::FolderExists(network::BoardFolder() + QStringLiteral("TKIPO_7_1")));
    const QStringList lines = Lines(network::BoardFolder() + store::kCatalogueFileName);
    // The count line and the one row that is left.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("'新しい'")));
    EXPECT_EQ(store::catalogue.SelectedListRow, 1);
}

// The rows carry the pupil's own name, so being another's file cannot be what stops the delete.
TEST_F(TakeInTest, ARowNamingAPathOutsideTheShareDeletesNothing) {
    drives.WriteBytes(kUser + QStringLiteral("KIPO_1\\KEEP.DAT"), "keep");
    const QString inbox = network::MachineInbox(QStringLiteral("5"));
    WriteCatalogue(inbox, {{QStringLiteral("わな"),
                            QStringLiteral("..\\..\\..\\..\\C\\DATA\\CLASS_31\\KIPO_1"), Own()}});
    ShowList(inbox, 1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::Command47_Click();
    EXPECT_TRUE(platform::FileExists(kUser + QStringLiteral("KIPO_1\\KEEP.DAT")));
    // The row itself is removed even though no folder is deleted for it; otherwise it would stay
    // in the list for good.
    EXPECT_EQ(store::catalogue.CatalogueCount, 0);
    // Taking it in only beeps.
    WriteCatalogue(inbox, {{QStringLiteral("わな"), QStringLiteral("..\\..\\"), Own()}});
    ShowList(inbox, 1);
    dialogs->seen.clear();
    network::Command40_Click();
    EXPECT_EQ(dialogs->beeps, 1);
}

// The same file posted again would stand as a second, identical row on the
// board: the pupil is asked, whether the first post is listed already or its
// fragment still waits, and Enter (いいえ) posts nothing.
TEST_F(PostTest, PostingTheSameFileAgainAsks) {
    // The board is empty at this point, so the first post needs only the two answers of Post.
    Post(2);
    // The waiting fragment has to be tried first: the merge deletes it and leaves a catalogue row
    // in its place.
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged);
        if (merged) network::MergeFragments(Board());
        // File and folder names are taken after the merge, so the merge's own changes do not count
        // as something the refused post did.
        const QStringList before = Files(Board()) + platform::ListFolders(Board());
        dialogs->seen.clear();
        ShowList(kUser, 2);
        dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::No};
        network::Command37_Click();
        EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("えらんだファイルをけいじします。"),
                                                 network::kPostedAgainQuestion}));
        // The second button is いいえ, so pressing Enter without reading posts nothing.
        EXPECT_EQ(dialogs->seen.back().defaultButton, platform::MsgDefault::Second);
        EXPECT_EQ(Files(Board()) + platform::ListFolders(Board()), before);
    }
    // Another file is posted without the question.
    dialogs->seen.clear();
    // By now the merge has given the board a catalogue, so the closing message comes without the
    // line about the teacher's machine.
    Post(1);
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{QStringLiteral("えらんだファイルをけいじします。"),
                           QStringLiteral("えらんだファイルをけいじしました。")}));
}

// In a class without a machine numbered 0 a post was said to be posted, and
// the board stayed empty for good: only that machine puts it together. A
// board it never put together has no catalogue, and the post says who does.
TEST_F(PostTest, APostToABoardNeverPutTogetherSaysTheTeachersMachineDoesIt) {
    const struct {
        const char* what;
        bool catalogue;
        QString told;
    } cases[] = {
        {"never put together", false,
         QStringLiteral("えらんだファイルをけいじしました。\n"
                        "けいじ板とギャラリーは、先生のコンピュータ（番号0）がまとめます。")},
        {"put together", true, QStringLiteral("えらんだファイルをけいじしました。")},
    };
    for (const auto& c : cases) {
        // Removes the fragment and any catalogue of the round before. Folders stay, as Files lists
        // files only.
        for (const QString& name : Files(Board())) platform::RemoveFile(Board() + name);
        // A catalogue with no rows is enough: what counts is that it exists, not that something is
        // listed.
        if (c.catalogue) WriteCatalogue(Board(), {});
        dialogs->seen.clear();
        // Posts row 1 in the first round and row 2 in the second, so no file is posted twice and
        // the question about posting again stays out of the way.
        Post(1 + int(c.catalogue));
        // Text 0 is the question and text 1 the closing message. If the second is missing, value
        // gives an empty string and the comparison fails without a crash.
        EXPECT_EQ(dialogs->Texts().value(1), c.told) << c.what;
    }
}

// A row whose folder is not one of ours cannot be posted: the pupil is told
// why instead of a bare beep.
TEST_F(PostTest, ARowNamingNoFolderOfOursIsTold) {
    // The row has the pupil's own name, so the folder is the only thing wrong with it.
    WriteCatalogue(kUser, {{QStringLiteral("そと"), QStringLiteral("..\\..\\OTHER"), Own()}});
    ShowList(kUser, 1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::Command37_Click();
    // The message is the only dialog: the row is refused before the pupil is asked whether to post
    // it.
    EXPECT_EQ(dialogs->Texts(), QStringList{network::kCannotPostRowMessage});
    EXPECT_TRUE(Files(Board()).isEmpty());
}
