// Every step of the home screen that the pupil starts on the class share
// shows that it waits while one of its file calls stalls, and keeps the
// window painting; a click made meanwhile is not acted on.
#include <QDir>
#include <functional>

#include "network/home.h"
#include "network/share.h"
#include "network_fixture.h"
#include "support/stalledstep.h"

using namespace netfixture;

namespace {

class StalledStepTest;

struct StepCase {
    const char* name;
    // Lays out the share and the list before the step; answers its questions.
    std::function<void(StalledStepTest&)> prepare;
    std::function<void()> step;
    // The Windows path whose call stalls: its last two names are matched.
    std::function<QString()> stalled;
    QString heading;
    // Whether the step did its work all the same.
    std::function<bool()> done;
};

QString Board() { return network::BoardFolder(); }
QString Inbox() { return network::MachineInbox(shell::state.MachineNumber); }

class StalledStepTest : public NetworkTest, public ::testing::WithParamInterface<StepCase> {
public:
    using NetworkTest::ShowList;
    void Answer(std::initializer_list<platform::MsgAnswer> answers) { dialogs->answers = answers; }
    void ListOf(const QString& folder, const QString& title, const QString& name, const QString& owner) {
        QDir().mkpath(drives.Local(folder));
        WriteCatalogue(folder, {{title, name, owner}});
    }
    // A post of mine on the board, listed there, with the list on the screen.
    void MyPostOnTheBoard() {
        MakeUserFile(5, {1}, QStringLiteral("pic.bmp"), Board());
        ListOf(Board(), QStringLiteral("ぼくの"), QStringLiteral("KIPO_5"), Own());
        ShowList(Board(), 1);
    }
    // The last two names of a Windows path as the system names them.
    std::string PathEnd(const QString& path) const {
        const QStringList names = drives.Local(path).split(u'/');
        return (u'/' + names.mid(names.size() - 2).join(u'/')).toStdString();
    }

protected:
    void SetUp() override {
        NetworkTest::SetUp();
        MakeUserFile(1, {1});
        MakeUserFile(2, {2, 1});
        WriteCatalogue(kUser, {{QStringLiteral("いち"), QStringLiteral("KIPO_1"), Own()},
                               {QStringLiteral("に"), QStringLiteral("KIPO_2"), Own()}});
    }
};

const StepCase kCases[] = {
    {"Post",
     [](StalledStepTest& t) {
         t.ShowList(kUser, 2);
         t.Answer({platform::MsgAnswer::Yes, platform::MsgAnswer::Ok});
     },
     network::Command37_Click, [] { return Board() + QStringLiteral("TKIPO_5_2"); },
     network::kPostingHeading,
     [] { return platform::FileExists(Board() + QStringLiteral("TKIPOMENU2_5_2.DAT")); }},
    {"BoardTab",
     [](StalledStepTest& t) {
         t.ListOf(Board(), QStringLiteral("みんなの"), QStringLiteral("TKIPO_7_1"), QString());
     },
     network::Command49_Click, [] { return Board() + store::kCatalogueFileName; },
     network::kReadingListHeading, [] { return store::catalogue.CatalogueCount == 1; }},
    {"FriendsTab",
     [](StalledStepTest& t) {
         t.ListOf(Inbox(), QStringLiteral("とどいた"), QStringLiteral("TKIPO_7_1_AKU"), QString());
     },
     network::Command50_Click, [] { return Inbox() + store::kCatalogueFileName; },
     network::kReadingListHeading, [] { return store::catalogue.CatalogueCount == 1; }},
    {"TakeIntoMyFiles",
     [](StalledStepTest& t) {
         t.MyPostOnTheBoard();
         t.Answer({platform::MsgAnswer::Yes, platform::MsgAnswer::Ok});
     },
     network::Command38_Click, [] { return kUser + QStringLiteral("KIPO_3"); },
     network::kTakingInHeading,
     [] { return platform::FileExists(kUser + QStringLiteral("KIPO_3\\N_1.DAT")); }},
    {"DeleteMyPost",
     [](StalledStepTest& t) {
         t.MyPostOnTheBoard();
         t.Answer({platform::MsgAnswer::Ok});
     },
     network::Command31_Click, [] { return Board() + store::kCatalogueFileName; },
     network::kDeletingHeading,
     [] { return !platform::FolderExists(Board() + QStringLiteral("KIPO_5")); }},
};

}  // namespace

// One folder made or file opened on the share holds its call for seconds:
// meanwhile the window shows the step's sign and goes on painting, a click
// made then is never acted on, and the step does its work all the same.
TEST_P(StalledStepTest, OneStalledCallShowsTheSignAndDropsTheClicksOfItsTime) {
    const StepCase& c = GetParam();
    c.prepare(*this);
    const std::string stalled = PathEnd(c.stalled());
    const testenv::StalledStep seen = testenv::RunWithOneStalledCall(stalled, c.step);
    EXPECT_TRUE(seen.stalled) << "the step made no call on " << stalled;
    EXPECT_TRUE(seen.shownDuring) << "the window showed nothing while the call held";
    EXPECT_TRUE(seen.boxShown);
    EXPECT_TRUE(seen.headings.contains(c.heading)) << seen.headings.join(u' ').toStdString();
    EXPECT_GT(seen.paints, 0);
    EXPECT_EQ(seen.clicksActedOn, 0);
    EXPECT_TRUE(seen.clickAfterActedOn);
    EXPECT_FALSE(platform::WaitUnderWay());
    EXPECT_TRUE(c.done()) << dialogs->Texts().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(HomeSteps, StalledStepTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });
