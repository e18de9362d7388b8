// The card panel's changes of the card order and 私のファイル's 消す, コピー
// and 名前を変える on the class share: while one of their file calls stalls the window shows that it
// waits and goes on painting, a click made meanwhile is not acted on, and a
// close of the program is answered as in any wait.
#include <QTest>
#include <deque>
#include <functional>

#include "cardpanel_fixture.h"
#include "files_fixture.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "shell/cardops.h"
#include "shell/cardorder.h"
#include "shell/fileops.h"
#include "shell/form1.h"
#include "shell/program.h"
#include "store/filelist.h"
#include "store/order.h"
#include "support/callseam.h"
#include "support/heldwait.h"
#include "support/stalledstep.h"

using cardpanel_test::CardPanelTest;
using cardpanel_test::kFileFolder;

namespace {

struct CardStepCase {
    const char* name;
    shell::PanelMode mode;
    int position;  // the card clicked in the mode
    int target;    // where a move or a copy goes; 0: none
    QList<int> after;
};

const CardStepCase kCardSteps[] = {
    {"Insert", shell::PanelMode::Insert, 2, 0, {1, 4, 2, 3}},
    {"Move", shell::PanelMode::Move, 1, 3, {2, 3, 1}},
    {"Copy", shell::PanelMode::Copy, 1, 2, {1, 4, 2, 3}},
    {"Delete", shell::PanelMode::Delete, 2, 0, {1, 3}},
};

class CardStepWaitTest : public CardPanelTest, public ::testing::WithParamInterface<CardStepCase> {
protected:
    void SetUp() override {
        CardPanelTest::SetUp();
        shell::form12Answer = [] { return true; };
        shell::InstallCardOperations();
        MakeCards({1, 2, 3});
    }
    void TearDown() override { shell::form12Answer = {}; }

    // The click of the mode (a move or a copy picks its card first); the
    // step is what changes the order.
    static std::function<void()> Prepare(const CardStepCase& c) {
        shell::state.CurrentPanelMode = int16_t(c.mode);
        store::openFile.CardPosition = int16_t(c.position);
        switch (c.mode) {
            case shell::PanelMode::Insert: return shell::InsertCard;
            case shell::PanelMode::Delete: return shell::DeleteCard;
            default: break;
        }
        shell::PickCardToMoveOrCopy();
        store::openFile.CardPosition = int16_t(c.target);
        return c.mode == shell::PanelMode::Move ? shell::MoveCardHere : shell::CopyCardHere;
    }
    static QList<int> OrderOnDisk() {
        QList<int16_t> n;
        store::ReadCardOrderFile(kFileFolder + "NFRAME.DAT", n);
        return QList<int>(n.begin(), n.end());
    }
};

}  // namespace

// The order file's lock made on a share that holds the call for seconds.
TEST_P(CardStepWaitTest, AStalledLockShowsTheSignAndDropsTheClicksOfItsTime) {
    const CardStepCase& c = GetParam();
    const std::function<void()> step = Prepare(c);
    platform::ScriptedDialogs dialogs;
    const testenv::StalledStep seen = testenv::RunWithOneStalledCall("/KIPO_1/NFRAME.LCK", step);
    testenv::ExpectTheWaitShowed(seen, shell::kCardChangingHeading);
    EXPECT_FALSE(platform::WaitUnderWay());
    EXPECT_TRUE(dialogs->seen.empty()) << dialogs->Texts().join(u' ').toStdString();
    EXPECT_EQ(OrderOnDisk(), c.after);
    if (c.mode == shell::PanelMode::Delete) {
        EXPECT_FALSE(platform::FileExists(kFileFolder + "N_2.DAT"));
    }
}

INSTANTIATE_TEST_SUITE_P(CardPanel, CardStepWaitTest, ::testing::ValuesIn(kCardSteps),
                         [](const ::testing::TestParamInfo<CardStepCase>& info) { return info.param.name; });

// The window's close box, clicked while the lock of 消す is held long: the
// pupil is asked whether to end, and with いいえ the card goes as ever.
TEST_F(CardStepWaitTest, TheCloseBoxDuringAHeldLockIsAnswered) {
    shell::Form1 form;
    ASSERT_TRUE(ShowPanel(form));
    shell::DrawCardGrid();
    shell::InstallWaitSign();
    const std::function<void()> step = Prepare(kCardSteps[3]);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::No};
    testenv::HeldWait::RunStep(platform::LocalPath(kFileFolder + "NFRAME.LCK"), platform::kAskToEndAfterMs,
                               [&] { testenv::QueueClose(&form); }, step);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    platform::SetWaitSign({});
    EXPECT_EQ(dialogs->Texts(), QStringList{platform::kEndWhileWaitingQuestion});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(OrderOnDisk(), (QList<int>{1, 3}));
}

namespace {

// 消す, コピー and 名前を変える of my own second file (a copy goes on top).
struct MyFilesStep {
    const char* name;
    void (*click)();
    const char* stalled;  // the end of the call held for seconds
    QString heading;
    std::deque<platform::MsgAnswer> answers;
    QStringList texts;  // the boxes shown, in order
    QStringList titles;  // the list's titles after
};

void PrintTo(const MyFilesStep& c, std::ostream* os) { *os << c.name; }

const char* const kLock = "/CLASS_31/KIPOMENU2.LCK";
const QString kRenamed = QStringLiteral("あたらしい名前");

const MyFilesStep kMyFilesSteps[] = {
    {"Delete", shell::Command15_Click, kLock, shell::kDeletingFileHeading,
     {platform::MsgAnswer::Ok}, {QStringLiteral("ファイルを削除します。")}, {QStringLiteral("ファイル1")}},
    {"CopyLock", shell::Command52_Click, kLock, shell::kCopyingFileHeading,
     {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok},
     {QStringLiteral("えらんだファイルをコピーします。"), QStringLiteral("えらんだファイルをコピーしました。")},
     {QStringLiteral("ファイル2 ｺﾋﾟｰ"), QStringLiteral("ファイル1"), QStringLiteral("ファイル2")}},
    {"CopyFolder", shell::Command52_Click, "/CLASS_31/KIPO_3", shell::kCopyingFileHeading,
     {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok},
     {QStringLiteral("えらんだファイルをコピーします。"), QStringLiteral("えらんだファイルをコピーしました。")},
     {QStringLiteral("ファイル2 ｺﾋﾟｰ"), QStringLiteral("ファイル1"), QStringLiteral("ファイル2")}},
    {"Rename", shell::Command29_Click, kLock, shell::kRenamingFileHeading,
     {}, {QStringLiteral("新しいファイル名をタイプしてください。")}, {QStringLiteral("ファイル1"), kRenamed}},
};

class MyFilesWaitTest : public filesfixture::FilesTest, public ::testing::WithParamInterface<MyFilesStep> {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        WriteCatalogue(Files(2));
        for (const char* folder : {"KIPO_1", "KIPO_2"})
            drives.WriteBytes(filesfixture::kData + folder + "\\N_1.DAT", "card");
        store::LoadCatalogue();
        store::DrawCatalogue();
        store::catalogue.SelectedListRow = 2;
    }
    static void Script(platform::ScriptedDialogs& dialogs, const MyFilesStep& c) {
        dialogs->answers = c.answers;
        dialogs->inputs = {kRenamed};
    }
    void Done(const MyFilesStep& c, platform::ScriptedDialogs& dialogs) const {
        EXPECT_EQ(dialogs->Texts(), c.texts);
        QStringList titles;
        for (int i = 1; i <= store::catalogue.CatalogueCount; ++i) titles << store::catalogue.Catalogue[i][1];
        EXPECT_EQ(titles, c.titles);
        const bool deleted = c.click == shell::Command15_Click;
        EXPECT_EQ(platform::FolderExists(filesfixture::kData + "KIPO_2"), !deleted);
        EXPECT_EQ(platform::FileExists(filesfixture::kData + "KIPO_3\\N_1.DAT"), c.click == shell::Command52_Click);
    }
};

}  // namespace

// The step while the share holds its lock or its folder's making for seconds.
TEST_P(MyFilesWaitTest, AStalledCallShowsTheSignAndDropsTheClicksOfItsTime) {
    const MyFilesStep& c = GetParam();
    platform::ScriptedDialogs dialogs;
    Script(dialogs, c);
    const testenv::StalledStep seen = testenv::RunWithOneStalledCall(c.stalled, c.click);
    testenv::ExpectTheWaitShowed(seen, c.heading);
    EXPECT_FALSE(platform::WaitUnderWay());
    Done(c, dialogs);
}

// Every file call of the step, a folder's removal or copy too, is made inside a wait.
TEST_P(MyFilesWaitTest, EveryFileCallIsMadeInsideAWait) {
    const MyFilesStep& c = GetParam();
    platform::ScriptedDialogs dialogs;
    Script(dialogs, c);
    const auto [inside, outside] = testenv::CallsInsideAndOutsideWaits(c.click);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    Done(c, dialogs);
}

INSTANTIATE_TEST_SUITE_P(MyFiles, MyFilesWaitTest, ::testing::ValuesIn(kMyFilesSteps),
                         [](const ::testing::TestParamInfo<MyFilesStep>& info) { return info.param.name; });
