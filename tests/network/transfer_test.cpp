/*
 * Drives the sending, choosing and taking in of card files between the open file and a data folder
 * on drive A:, then checks what stands on the disk and in memory. The fixture loads one open file
 * of five cards, and Answer replaces the window hooks so that a dialog is answered inside the call
 * that opens it. Message boxes take scripted answers, which have to be filled in before the menu
 * handler runs. The handlers share global state (target, target list, open file), so a later step
 * of a test starts from what the earlier one left.
 */
#include "network/transfer.h"

#include "network/connect.h"
#include "network/gallery.h"
#include "network/sharecopy.h"
#include "network_fixture.h"
#include "platform/basic.h"
#include "store/order.h"

using namespace netfixture;

namespace {

const QString kFloppy = QStringLiteral("A:\\KIPORIN\\");

class TransferTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        network::ResetTargetList();
        network::BuildNetworkWindows();
        // Makes the bare drive without a KIPORIN folder, so a test that needs a data folder writes
        // one itself and the others start from an empty disk.
        QDir().mkpath(drives.Local(QStringLiteral("A:\\")));
        // The open file: five cards numbered 1, 2, 5, 3, 4 in that order.
        MakeUserFile(1, {1, 2, 5, 3, 4});
        ASSERT_TRUE(network::ReadSourceFile(kUser + QStringLiteral("KIPO_1\\")));
        store::openFile.FileTitle = QStringLiteral("むし");
        // The fields of this entry come back in the line that sending writes into the
        // destination's catalogue. The row selected below has to be the same index, 1.
        store::catalogue.Catalogue[1] = {Own(),
                                         QStringLiteral("むし"),
                                         QStringLiteral("KIPO_1"),
                                         QStringLiteral("26/12/01 10"),
                                         QStringLiteral("カード"),
                                         QStringLiteral("めも"),
                                         QStringLiteral("0")};
        shell::state.SelectedCatalogueRow = 1;
    }
    void TearDown() override {
        network::DestroyNetworkWindows();
        NetworkTest::TearDown();
    }
    // The drive dialog answers with drive A: and its entry `entry` chosen;
    // the file dialog with its line `line` chosen.
    void Answer(int entry, int line = 1) {
        // Both numbers are captured by value because the hook runs long after Answer has returned.
        // The hook answers and presses OK before it returns, so the code that opened the dialog
        // goes on with the choice already made.
        network::windowHooks.ShowModal = [entry, line](const QString& form) {
            if (form == network::kForm27) {
                // The drive comes first: clicking it fills List1, and only then is there an entry
                // to choose. The entry counts from 0, while the line of the file dialog counts
                // from 1.
                network::Form27_DriveClick(u'A');
                platform::SetControlValue(network::kForm27, "List1", entry);
                network::Form27_Command9_Click();
            } else {
                network::targetList.TargetSelectedListRow = static_cast<int16_t>(line);
                network::Form28_Command1_Click();
            }
        };
        network::windowHooks.Hide = [](const QString&) {};
    }
    // Element 0 is the line with the number of entries; the entries start at element 1, so n files
    // give n + 1 lines.
    QStringList Catalogue() const { return Lines(kFloppy + store::kCatalogueFileName); }
};

}  // namespace

TEST_F(TransferTest, TheDriveDialogListsKiporinFoldersAndTakesLetterKeys) {
    struct Case {
        QStringList folders;
        QStringList listed;
    };
    // A disk without any data folder still offers KIPORIN, the folder that would be made. OTHER
    // and kiporin.old are left out although the latter begins with the same letters.
    const Case cases[] = {
        {{}, {"KIPORIN"}},
        {{"KIPORIN", "KIPORIN2", "OTHER", "kiporin.old"}, {"KIPORIN", "KIPORIN2"}},
    };
    for (const Case& c : cases) {
        // Clears the whole drive so that folders of the case before cannot turn up in this one's
        // list.
        QDir(drives.Local("A:\\")).removeRecursively();
        for (const QString& f : c.folders) QDir().mkpath(drives.Local("A:\\" + f));
        network::Form27_DriveClick(u'A');
        QStringList listed = platform::ControlItems(network::kForm27, "List1");
        listed.sort();
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(platform::ControlText(network::kForm27, "Text1"), QStringLiteral("Ａ"));
    }
    // The list still holds the two folders of the last case. The expected folder is read from the
    // control itself, not from the sorted copy, because index 1 refers to the control's own order.
    platform::SetControlValue(network::kForm27, "List1", 1);
    network::Form27_Command9_Click();
    EXPECT_EQ(store::target.TargetFolder,
              "A:\\" + platform::ControlItems(network::kForm27, "List1").at(1) + "\\");

    // A small letter counts as its capital and shows full-width. The digit that follows is no
    // drive, so the target stays at D:.
    network::Form27_Text1_KeyDown('d');
    EXPECT_EQ(store::target.TargetFolder, QStringLiteral("D:\\"));
    EXPECT_EQ(platform::ControlText(network::kForm27, "Text1"), QStringLiteral("Ｄ"));
    network::Form27_Text1_KeyDown('5');
    EXPECT_EQ(store::target.TargetFolder, QStringLiteral("D:\\"));

    // OK with nothing chosen beeps and keeps the dialog.
    bool hidden = false;
    network::windowHooks.Hide = [&hidden](const QString&) { hidden = true; };
    // With the list emptied no entry can be chosen, whatever was selected before.
    platform::ClearControlItems(network::kForm27, "List1");
    network::Form27_Command9_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_FALSE(hidden);
    // Cancel clears the target, which still held D: from the key above, and closes the dialog.
    network::Form27_Command10_Click();
    EXPECT_TRUE(store::target.TargetFolder.isEmpty());
    EXPECT_TRUE(hidden);
}

TEST_F(TransferTest, SendingTakesTheFirstFreeFolderAndAnnouncesItLast) {
    // Numbers 1, 2 and 4 are taken, so the gap at 3 has to be used and not 5.
    WriteCatalogue(kFloppy, {{"一", "KIPO_1", ""}, {"二", "KIPO_2", ""}, {"四", "KIPO_4", ""}});
    Answer(0);
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::mnutenso_Click();
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(dialogs->seen.at(0).text, QStringLiteral("全カードを A: へコピーします。"));
    EXPECT_EQ(dialogs->seen.at(0).title, QStringLiteral("転送メッセージ"));
    const QStringList catalogue = Catalogue();
    // One count line and four entries: the three from before and the new one. The count on the
    // first line has to rise from 3 to 4 with them.
    ASSERT_EQ(catalogue.size(), 5);
    EXPECT_EQ(platform::CInt(platform::Val(catalogue[0])), 4);
    EXPECT_TRUE(catalogue[1].startsWith(QStringLiteral("'一','KIPO_1'")));  // kept as it was
    EXPECT_TRUE(catalogue[4].startsWith(QStringLiteral("'むし','KIPO_3','") + Own() +
                                        QStringLiteral("','26/12/01 10','カード','めも'")));
    QList<int16_t> order;
    ASSERT_TRUE(store::ReadCardOrderFile(kFloppy + QStringLiteral("KIPO_3\\NFRAME.DAT"), order));
    // The cards keep their numbers and their unsorted order on the destination; nothing is
    // renumbered when the folder is new.
    EXPECT_EQ(order, (QList<int16_t>{1, 2, 5, 3, 4}));
    for (int c : {1, 2, 3, 4, 5}) {
        EXPECT_TRUE(platform::FileExists(kFloppy + QStringLiteral("KIPO_3\\N_%1.DAT").arg(c)));
        EXPECT_TRUE(platform::FileExists(kFloppy + QStringLiteral("KIPO_3\\N_%1.BMP").arg(c)));
    }
    EXPECT_EQ(Lines(kFloppy + QStringLiteral("KIPO_3\\NFRAMESIZE.DAT")).size(), 6);
    EXPECT_EQ(Lines(kFloppy + QStringLiteral("KIPO_3\\NFILEINF.DAT")),
              QStringList{QStringLiteral("サブタイトル'たのしい'")});
    // The picture goes to the data folder's shared IMG.
    EXPECT_TRUE(platform::FileExists(kFloppy + QStringLiteral("IMG\\pic.bmp")));
}

TEST_F(TransferTest, SendingToAnEmptyDiskMakesADataFolderAndAnUnreadableOneIsLeftAlone) {
    Answer(0);
    // Ok accepts the copy to the drive, Yes the making of the data folder.
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Yes};
    network::mnutenso_Click();
    EXPECT_EQ(dialogs->seen.at(1).text, QStringLiteral("きぽりんデータフォルダを作成します。"));
    for (const char* sub : {"IMG", "MMDRV", "CRS", "KIPO_1"})
        EXPECT_TRUE(platform::FolderExists(kFloppy + QString::fromLatin1(sub))) << sub;
    QStringList catalogue = Catalogue();
    ASSERT_EQ(catalogue.size(), 2);
    EXPECT_TRUE(catalogue[1].startsWith(QStringLiteral("'むし','KIPO_1'")));

    // A catalogue that cannot be read is neither written anew nor added to.
    const QByteArray damaged = "abc\r\n'x','KIPO_1'\r\n";
    drives.WriteBytes(kFloppy + store::kCatalogueFileName, damaged);
    // The data folder exists by now, so the question about making one is not asked and needs no
    // answer.
    dialogs->answers = {platform::MsgAnswer::Ok};
    dialogs->seen.clear();
    network::mnutenso_Click();
    EXPECT_EQ(dialogs->seen.back().text,
              QStringLiteral("きぽりんデータフォルダのファイルの一覧を読み込めません。"));
    EXPECT_EQ(drives.ReadBytes(kFloppy + store::kCatalogueFileName), damaged);
    // KIPO_1 is there from the first sending, so KIPO_2 is the folder a second one would have
    // taken.
    EXPECT_FALSE(platform::FolderExists(kFloppy + QStringLiteral("KIPO_2")));

    // Cancel at the drive question writes nothing.
    QDir(drives.Local(kFloppy)).removeRecursively();
    dialogs->answers = {platform::MsgAnswer::Cancel};
    network::mnutenso_Click();
    EXPECT_FALSE(platform::FolderExists(kFloppy));
}

TEST_F(TransferTest, ChoosingOnADiskWithoutDataFolderCreatesAnEmptyFileOrNothing) {
    Answer(0);
    // An empty name and No: nothing is made.
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Yes, platform::MsgAnswer::No};
    dialogs->inputs = {QString()};
    network::ChooseTransferFile();
    // An empty file folder is how the caller learns that no destination was chosen.
    EXPECT_TRUE(store::target.TargetFileFolder.isEmpty());
    EXPECT_FALSE(platform::FolderExists(kFloppy));
    EXPECT_EQ(
        dialogs->seen.at(0).text,
        QStringLiteral("A:\\KIPORIN\\ドライブには、きぽりんのデータフォルダが見つかりません。"));
    EXPECT_EQ(dialogs->seen.at(3).text, QStringLiteral("転送先ﾌｧｲﾙ名がありません。終了します。"));

    // An empty name, Yes, then a name: the new data folder with one empty file.
    dialogs->seen.clear();
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Yes,
                        platform::MsgAnswer::Yes};
    // The empty name leads to the question answered by the last Yes, which asks for the name
    // again.
    dialogs->inputs = {QString(), QStringLiteral("はこ")};
    network::ChooseTransferFile();
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(store::target.TargetFileFolder, kFloppy + QStringLiteral("KIPO_1\\"));
    EXPECT_EQ(store::target.TargetBaseFolder, kFloppy);
    // Starts with a card in the list, so that an empty result shows the file was read and the list
    // replaced, not merely left untouched.
    QList<int16_t> order = {9};
    ASSERT_TRUE(store::ReadCardOrderFile(kFloppy + QStringLiteral("KIPO_1\\NFRAME.DAT"), order));
    EXPECT_TRUE(order.isEmpty());
    const QStringList catalogue = Catalogue();
    ASSERT_EQ(catalogue.size(), 2);
    EXPECT_TRUE(catalogue[1].startsWith(QStringLiteral("'むし','KIPO_1','") + Own()));

    // Taking in that empty file adds no card.
    dialogs->seen.clear();
    dialogs->answers = {platform::MsgAnswer::Yes};
    network::MNUFILETUNAGU2_Click();
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(store::openFile.CardCount, 5);
}

TEST_F(TransferTest, TakingInAppendsTheCardsAndTheirLinksFollow) {
    // The other file: cards 3, 1, 8; card 3 has buttons to 1 and to the next card.
    const QString other = kFloppy + QStringLiteral("KIPO_1\\");
    WriteCatalogue(kFloppy, {{"ほか", "KIPO_1", ""}});
    MakeUserFile(1, {3, 1, 8}, QStringLiteral("pic.bmp"), kFloppy);
    // Starts from a blank card, so nothing of a card loaded earlier is written into N_3.DAT.
    store::card = store::CurrentCard{};
    store::card.CardTitle = QStringLiteral("三");
    // The number after the first comma pair is the target: here card 1, in the next button -2,
    // which means the next card and names no number.
    store::card.LinkButtons[1] = QStringLiteral("'つぎへ',1, 1,10,10,60,30,1,0");
    store::card.LinkButtons[2] = QStringLiteral("'すすむ',1,-2,10,50,60,30,1,0");
    store::card.LinkButtonCount = 2;
    platform::WriteTextFile(other + QStringLiteral("N_3.DAT"), store::CardFileLines(3));
    // Copies the open file's size lines, because a file of another card size would be refused
    // before any card is taken in.
    drives.WriteBytes(
        other + QStringLiteral("NFRAMESIZE.DAT"),
        Lines(kUser + QStringLiteral("KIPO_1\\NFRAMESIZE.DAT")).join("\r\n").toLatin1() + "\r\n");
    Answer(0);
    dialogs->answers = {platform::MsgAnswer::Yes};
    network::MNUFILETUNAGU2_Click();
    EXPECT_EQ(dialogs->unexpected, 0);
    // A reference, so the counts checked further down are those after the second attempt too.
    auto& o = store::openFile;
    ASSERT_EQ(o.CardCount, 8);
    // Positions 1 to 5 hold the old cards, so 3, 1 and 8 come in at 6, 7 and 8. Card numbers 1 and
    // 3 are already in use here, which is why the new ones are read from the order.
    const int newThree = o.CardOrder[6];
    const int newOne = o.CardOrder[7];
    // Position and card number are set together to make the new card the current one before it is
    // loaded.
    o.CardPosition = 6;
    o.CurrentCardNumber = static_cast<int16_t>(newThree);
    store::LoadCard();
    EXPECT_EQ(store::card.CardTitle, QStringLiteral("三"));
    // The link that named card 1 of the other file now names the number that card received here.
    // The relative -2 below stays as it was.
    EXPECT_EQ(store::card.LinkButtons[1],
              QStringLiteral("'つぎへ',1, %1,10,10,60,30,1,0").arg(newOne));
    EXPECT_EQ(store::card.LinkButtons[2], QStringLiteral("'すすむ',1,-2,10,50,60,30,1,0"));
    EXPECT_EQ(drives.ReadBytes(store::folders.FilePrefix + QStringLiteral("_%1.BMP").arg(newOne)),
              QByteArray("thumb"));

    // A file of another card size is refused.
    drives.WriteBytes(other + QStringLiteral("NFRAMESIZE.DAT"),
                      testenv::Cp932Lines({" 800 ", " 600 ", " 9 ", " 8 ", " 776 ", " 492 "}));
    dialogs->seen.clear();
    network::MNUFILETUNAGU2_Click();
    EXPECT_EQ(dialogs->seen.at(0).text, QStringLiteral("転送もとの画面サイズがちがいます。"));
    EXPECT_EQ(dialogs->seen.at(0).title, QStringLiteral("エラーメッセージ"));
    // The size is checked before anything is appended, so the count remains the 5 + 3 of the first
    // attempt.
    EXPECT_EQ(o.CardCount, 8);
}

TEST_F(TransferTest, OnlyAFileFolderOfTheDataFolderIsTakenIn) {
    // The first name is not of the KIPO_n form, and the second would lead up and out of the data
    // folder.
    WriteCatalogue(kFloppy, {{"ほか", "TKIPO_3_1", ""}, {"そと", "..\\..\\", ""}});
    for (int line : {1, 2}) {
        Answer(0, line);
        dialogs->seen.clear();
        network::MNUFILETUNAGU2_Click();
        EXPECT_EQ(store::openFile.CardCount, 5) << line;
        ASSERT_FALSE(dialogs->seen.empty()) << line;
        EXPECT_EQ(dialogs->seen.front().text, QStringLiteral("このファイルには転送できません。")) << line;
        // The beeps add up over the loop, one for each refusal, so they equal the line number; the
        // boxes seen are cleared each time round.
        EXPECT_EQ(dialogs->beeps, line) << line;
    }
}
