// Two machines working on one file of the class share: a click keeps to the
// card or new-card slot the grid showed when another machine changed the
// order meanwhile, and a save never replaces a card another machine saved
// or removed since it was read here without asking.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "cardpanel_fixture.h"
#include "shell/startup.h"
#include "store/order.h"

using namespace shell;
using namespace cardpanel_test;

namespace {

const char* const kPeerVariable = "KIPORIN_CARD_PEER";  // the other machine's job
const QString kOtherTitle = QStringLiteral("Aのカード");
const QString kOwnTitle = QStringLiteral("Bのカード");

class CardRaceTest : public CardPanelTest {
protected:
    void SetUp() override {
        CardPanelTest::SetUp();
        state.NetworkModeText = QStringLiteral("ネットワーク");
        state.CurrentPanelMode = static_cast<int16_t>(PanelMode::Edit);
        state.CurrentScreen = static_cast<int16_t>(ScreenCode::CardList);
    }
    // The file as this machine opened it: its order read and its grid drawn.
    void Open(const QList<int>& numbers) {
        MakeCards(numbers);
        DrawCardGrid();
    }
    // The other machine's program, on this drive: "new" makes a card in the
    // new-card slot, a number opens the card at that position; either way
    // the card gets the other machine's title and is saved.
    void RunOtherMachine(const QString& job) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KIPORIN_ROOT"), drives.root());
        env.insert(QString::fromLatin1(kPeerVariable), job);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CardRaceTest.OtherMachineWhenStartedAsOne")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAll();
        ASSERT_EQ(p.exitCode(), 0) << out.constData();
        ASSERT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
    }
    QString TitleOnDisk(int number) const {
        const auto kept = store::card;
        store::ReadCardFile(kFileFolder + QStringLiteral("N_%1.DAT").arg(number));
        const QString title = store::card.CardTitle;
        store::card = kept;
        return title;
    }
    static QList<int16_t> OrderOnDisk() {
        QList<int16_t> order;
        store::ReadCardOrderFile(kFileFolder + QStringLiteral("NFRAME.DAT"), order);
        return order;
    }
    static void WriteOrder(const QList<int16_t>& order) {
        ASSERT_TRUE(store::WriteCardOrderFile(kFileFolder + QStringLiteral("NFRAME.DAT"), order));
    }
};

}  // namespace

// What the other machine does; nothing when not started as one.
TEST_F(CardRaceTest, OtherMachineWhenStartedAsOne) {
    const QString job = qEnvironmentVariable(kPeerVariable);
    if (job.isEmpty()) return;
    platform::SetDriveRoot(qEnvironmentVariable("KIPORIN_ROOT"));
    platform::ScriptedDialogs dialogs;
    ASSERT_TRUE(ReadOpenFileOrder(store::folders.FilePrefix + QStringLiteral("FRAME.DAT")));
    DrawCardGrid();
    ClickCard(1, job == QStringLiteral("new") ? store::openFile.CardCount + 1 : job.toInt());
    ASSERT_EQ(state.CurrentScreen, static_cast<int16_t>(ScreenCode::Canvas));
    store::card.CardTitle = kOtherTitle;
    ASSERT_EQ(store::WriteCard(), 0);
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(CardRaceTest, TwoPupilsAddingACardAtOnceKeepBothCards) {
    Open({1, 2, 3, 4, 5});
    RunOtherMachine(QStringLiteral("new"));  // its card 6 is in the order now
    ASSERT_EQ(OrderOnDisk(), (QList<int16_t>{1, 2, 3, 4, 5, 6}));
    platform::ScriptedDialogs dialogs;
    ClickCard(1, 6);  // still drawn as the new-card slot here
    EXPECT_EQ(state.CurrentScreen, static_cast<int16_t>(ScreenCode::Canvas));
    EXPECT_EQ(store::openFile.CardCount, 7);
    EXPECT_EQ(store::openFile.CardPosition, 7);
    EXPECT_EQ(store::openFile.CurrentCardNumber, 7);
    EXPECT_EQ(store::card.CardTitle, QString());
    store::card.CardTitle = kOwnTitle;
    EXPECT_EQ(store::WriteCard(), 0);
    EXPECT_EQ(TitleOnDisk(6), kOtherTitle);
    EXPECT_EQ(TitleOnDisk(7), kOwnTitle);
    EXPECT_EQ(OrderOnDisk(), (QList<int16_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(dialogs->seen.empty());
}

namespace {

// Another machine changed the order after this grid was drawn; a click on
// what the grid showed at `clicked`.
struct ClickCase {
    const char* name;
    QList<int16_t> orderElsewhere;
    int clicked;
    int opensAt;    // the position the editor opens; 0: nothing opens (a beep)
    int opensCard;  // the card it opens; 0: a new card
};

class ClickAfterAChangeTest : public CardRaceTest,
                              public ::testing::WithParamInterface<ClickCase> {};

}  // namespace

TEST_P(ClickAfterAChangeTest, TheClickKeepsToWhatTheGridShowed) {
    const ClickCase& c = GetParam();
    Open({1, 2, 3, 4, 5});
    WriteOrder(c.orderElsewhere);
    platform::ScriptedDialogs dialogs;
    ClickCard(1, c.clicked);
    EXPECT_EQ(dialogs->beeps, c.opensAt == 0 ? 1 : 0);
    EXPECT_TRUE(dialogs->Texts().isEmpty());
    if (c.opensAt == 0) {
        EXPECT_EQ(state.CurrentScreen, static_cast<int16_t>(ScreenCode::CardList));
        // The grid shows the order read: each cell the card now there.
        for (int i = 0; i < c.orderElsewhere.size(); ++i)
            EXPECT_EQ(ThumbAt(i, 0), ThumbColour(c.orderElsewhere[i])) << i;
        return;
    }
    EXPECT_EQ(state.CurrentScreen, static_cast<int16_t>(ScreenCode::Canvas));
    EXPECT_EQ(store::openFile.CardPosition, c.opensAt);
    if (c.opensCard != 0) {
        EXPECT_EQ(store::openFile.CurrentCardNumber, c.opensCard);
        EXPECT_EQ(store::card.CardTitle, QStringLiteral("カード%1").arg(c.opensCard));
    } else {
        EXPECT_FALSE(c.orderElsewhere.contains(store::openFile.CurrentCardNumber));
        EXPECT_EQ(store::openFile.CardCount, c.orderElsewhere.size() + 1);
        EXPECT_EQ(store::card.CardTitle, QString());
    }
}

const ClickCase kClickCases[] = {
    {"NewSlotAfterACardWasAdded", {1, 2, 3, 4, 5, 6}, 6, 7, 0},
    {"NewSlotAfterACardWasRemoved", {1, 2, 3, 4}, 6, 5, 0},
    {"CardAfterAnEarlierOneWasRemoved", {1, 3, 4, 5}, 4, 3, 4},
    {"CardAfterTheOrderWasTurned", {5, 4, 3, 2, 1}, 2, 4, 2},
    {"CardThatWasRemoved", {1, 2, 4, 5}, 3, 0, 0},
    {"CardOfAnUnchangedOrder", {1, 2, 3, 4, 5}, 2, 2, 2},
};

INSTANTIATE_TEST_SUITE_P(Orders, ClickAfterAChangeTest, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// This machine edits card 3 while the other machine saves it (or not).
struct SaveCase {
    const char* name;
    bool changedElsewhere;
    QList<platform::MsgAnswer> answers;
    int written;        // WriteCard's flag
    int ownCardNumber;  // where this machine's card ends up; 0: nowhere
};

class SaveAfterAChangeTest : public CardRaceTest, public ::testing::WithParamInterface<SaveCase> {};

}  // namespace

TEST_P(SaveAfterAChangeTest, ASaveNeverReplacesACardSavedElsewhereUnasked) {
    const SaveCase& c = GetParam();
    Open({1, 2, 3, 4, 5});
    ClickCard(1, 3);
    ASSERT_EQ(store::openFile.CurrentCardNumber, 3);
    if (c.changedElsewhere) RunOtherMachine(QStringLiteral("3"));
    store::card.CardTitle = kOwnTitle;
    platform::ScriptedDialogs dialogs;
    dialogs->answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(store::WriteCard(), c.written);
    EXPECT_EQ(dialogs->Texts(), c.changedElsewhere
                                    ? QStringList{store::kCardChangedElsewhereMessage}
                                    : QStringList{});
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(TitleOnDisk(3), c.changedElsewhere ? kOtherTitle : kOwnTitle);
    QList<int16_t> order{1, 2, 3, 4, 5};
    if (c.ownCardNumber > 3) order << static_cast<int16_t>(c.ownCardNumber);
    EXPECT_EQ(OrderOnDisk(), order);
    if (c.ownCardNumber != 0) {
        EXPECT_EQ(TitleOnDisk(c.ownCardNumber), kOwnTitle);
        EXPECT_EQ(store::openFile.CurrentCardNumber, c.ownCardNumber);
        EXPECT_EQ(store::openFile.CardPosition, order.indexOf(c.ownCardNumber) + 1);
        // What this machine saved is what it has seen: a second save asks nothing.
        store::card.CardTitle = kOwnTitle + u'2';
        EXPECT_EQ(store::WriteCard(), 0);
        EXPECT_EQ(TitleOnDisk(c.ownCardNumber), kOwnTitle + u'2');
        EXPECT_EQ(dialogs->seen.size(), c.answers.size());
    }
}

const SaveCase kSaveCases[] = {
    {"Unchanged", false, {}, 0, 3},
    {"ChangedAndKeptAsANewCard", true, {platform::MsgAnswer::Yes}, 0, 6},
    {"ChangedAndBackToEditing", true, {platform::MsgAnswer::No}, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Saves, SaveAfterAChangeTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardRaceTest, ACardRemovedElsewhereIsKeptAsANewCard) {
    Open({1, 2, 3, 4, 5});
    ClickCard(1, 3);
    // The other machine removes card 3: its files and its place in the order.
    WriteOrder({1, 2, 4, 5});
    platform::RemoveFile(kFileFolder + QStringLiteral("N_3.DAT"));
    store::card.CardTitle = kOwnTitle;
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    EXPECT_EQ(store::WriteCard(), 0);
    EXPECT_EQ(dialogs->Texts(), QStringList{store::kCardRemovedElsewhereMessage});
    const QList<int16_t> order = OrderOnDisk();
    ASSERT_EQ(order.size(), 5);
    EXPECT_EQ(order.mid(0, 4), (QList<int16_t>{1, 2, 4, 5}));
    EXPECT_EQ(TitleOnDisk(order[4]), kOwnTitle);
}
