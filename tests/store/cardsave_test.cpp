// Two machines saving one card at once: another machine's save lands as
// this machine's put of the card goes out. Nothing is lost: the other
// machine's card stays, and this machine is asked whether its card goes to
// a new card, never told of a full disk.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <memory>

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "store/card.h"
#include "store/order.h"
#include "store/state.h"
#include "support/callseam.h"
#include "support/hiddenshare.h"
#include "support/testenv.h"

using namespace store;

namespace {

const QString kFolder = QStringLiteral("C:\\SHARE\\KIPO_1\\");
const QString kOrder = kFolder + QStringLiteral("NFRAME.DAT");
const QString kCard = kFolder + QStringLiteral("N_3.DAT");
const QString kOpened = QStringLiteral("はじめ");
const QString kTheirs = QStringLiteral("ほかのカード");
const QString kOurs = QStringLiteral("わたしのカード");

QByteArray CardBytes(const QString& title) {
    return testenv::Cp932Lines({QStringLiteral("！カード 3"),
                                QStringLiteral("＞カードタイトル '%1'").arg(title),
                                QStringLiteral("！テキスト"), QStringLiteral("！表"),
                                QStringLiteral("！ボタン"), QStringLiteral("！オプション"),
                                QStringLiteral("！提示"), QStringLiteral("！回答"),
                                QStringLiteral("！ゲーム")});
}

QByteArray OrderBytes(const QList<int>& numbers) {
    QStringList lines{QStringLiteral(" %1 ").arg(numbers.size())};
    for (int n : numbers) lines.append(QStringLiteral(" %1 ").arg(n));
    return testenv::Cp932Lines(lines);
}

// How the other machine's save meets this machine's put.
enum class Meets {
    StallInside,        // this machine stalls inside the rename past the stale time
    BusyThenTakenOver,  // the rename is refused as busy; the other machine saves before the next try
    // The share holds the rename for the whole busy-retry time and refuses
    // it as busy; meanwhile the other machine, an older one that takes no
    // lock, saves.
    BusyThroughout,
};

struct Case {
    const char* what;
    Meets meets;
    bool share;  // a file system with no swap of names
    platform::MsgAnswer answer;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case kCases[] = {
    {"StallInsideTheRenameKeptAsANewCard", Meets::StallInside, false, platform::MsgAnswer::Yes},
    {"StallInsideTheRenameOnAShareKeptAsANewCard", Meets::StallInside, true,
     platform::MsgAnswer::Yes},
    {"StallInsideTheRenameBackToEditing", Meets::StallInside, false, platform::MsgAnswer::No},
    {"StallInsideTheRenameOnAShareBackToEditing", Meets::StallInside, true,
     platform::MsgAnswer::No},
    {"BusyRefusalThenASaveElsewhere", Meets::BusyThenTakenOver, false, platform::MsgAnswer::Yes},
    {"BusyRefusalThenASaveElsewhereOnAShare", Meets::BusyThenTakenOver, true,
     platform::MsgAnswer::Yes},
    {"BusyThroughoutAndASaveByAMachineWithoutLocks", Meets::BusyThroughout, true,
     platform::MsgAnswer::No},
};

class CardSaveBase : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        card = CurrentCard{};
        platform::ResetForms();
        folders.CurrentFolder = kFolder;
        folders.FilePrefix = kFolder + QStringLiteral("N");
        session.UserName = QStringLiteral("たろう");
        platform::InstallFakeClock(&clock);
        drives.WriteBytes(kOrder, OrderBytes({3}));
        drives.WriteBytes(kCard, CardBytes(kOpened));
        openFile.CardCount = 1;
        openFile.CardOrder[1] = 3;
        openFile.CardPosition = 1;
        const CardReadResult read = LoadCard();
        ASSERT_TRUE(read.opened && !read.damaged);
        ASSERT_EQ(card.CardTitle, kOpened);
    }
    void TearDown() override { platform::InstallFakeClock(nullptr); }

    QString TitleOnDisk(int number) {
        const CurrentCard kept = card;
        ReadCardFile(kFolder + QStringLiteral("N_%1.DAT").arg(number));
        const QString title = card.CardTitle;
        card = kept;
        return title;
    }

    testenv::TempDrives drives;
    testenv::FixedClock fixed;
    platform::FakeClock clock;
    platform::ScriptedDialogs dialogs;
};

class CardSaveTest : public CardSaveBase, public ::testing::WithParamInterface<Case> {
protected:
    // A seam in which the first put of the card meets the other machine's
    // save: it takes over the card's lock where one stands (as a taker of
    // this program does, its pending put removed on a share; an older
    // machine leaves the lock be) and puts its card whole under a new name.
    std::unique_ptr<testenv::CallSeam> MeetAnotherSave() {
        const QString lock = drives.Local(kFolder + QStringLiteral("N_3.LCK"));
        const QByteArray local = QFile::encodeName(drives.Local(kCard));
        return std::make_unique<testenv::CallSeam>(
            [this, lock, local](testenv::Call call, const char*, const char* to) {
                if (call != testenv::Call::Rename || !to || local != to) return 0;
                const Meets meets = GetParam().meets;
                if (met) return 0;
                met = true;
                if (meets == Meets::StallInside) clock.now += platform::kLockStaleMs + 2000;
                if (meets == Meets::BusyThroughout) clock.now += platform::kBusyRetryMs + 1;
                QFile held(lock);
                if (meets != Meets::BusyThroughout && held.open(QIODevice::ReadOnly)) {
                    const QByteArray stale = held.readAll();
                    held.close();
                    EXPECT_TRUE(testenv::AsAnotherMachine(
                    [&] { return ::unlink(QFile::encodeName(lock).constData()); }));
                    if (GetParam().share)
                        platform::RemovePendingPuts(QFile::decodeName(local), stale);
                }
                drives.WriteBytes(kCard + QStringLiteral(".other"), CardBytes(kTheirs));
                ::rename(QFile::encodeName(drives.Local(kCard + QStringLiteral(".other"))), local);
                return meets == Meets::StallInside ? 0 : EBUSY;
            },
            GetParam().share);
    }

    bool met = false;
};

using CardInUseTest = CardSaveBase;

}  // namespace

TEST_P(CardSaveTest, ASaveThatMeetsAnotherSaveAsksAndLosesNothing) {
    const Case& c = GetParam();
    dialogs->answers = {c.answer};
    card.CardTitle = kOurs;
    int written;
    {
        const auto seam = MeetAnotherSave();
        written = WriteCard();
    }
    EXPECT_TRUE(met);
    EXPECT_EQ(dialogs->Texts(), QStringList{kCardChangedElsewhereMessage});
    EXPECT_EQ(dialogs->unexpected, 0);
    // The other machine's save stays.
    EXPECT_EQ(TitleOnDisk(3), kTheirs);
    EXPECT_FALSE(platform::FileExists(kFolder + QStringLiteral("N_3.LCK")));
    if (c.answer == platform::MsgAnswer::Yes) {
        EXPECT_EQ(written, 0);
        ASSERT_NE(openFile.CurrentCardNumber, 3);
        EXPECT_EQ(drives.ReadBytes(kOrder), OrderBytes({3, openFile.CurrentCardNumber}));
        EXPECT_EQ(TitleOnDisk(openFile.CurrentCardNumber), kOurs);
    } else {
        EXPECT_EQ(written, 1);
        EXPECT_EQ(drives.ReadBytes(kOrder), OrderBytes({3}));
        EXPECT_EQ(openFile.CurrentCardNumber, 3);
        EXPECT_EQ(card.CardTitle, kOurs);
    }
}

INSTANTIATE_TEST_SUITE_P(Meetings, CardSaveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Classmates' machines reading the card to show it hold it open, and the
// share refuses to replace it for the whole busy wait: the pupil is told the
// card is in use on another computer, never of a full disk, and the card
// stays in the editor, its file as it was.
TEST_F(CardInUseTest, ASaveRefusedAsBusyThroughoutIsToldAsInUse) {
    const QByteArray local = QFile::encodeName(drives.Local(kCard));
    const struct {
        const char* what;
        bool share;
        bool heldForReal;  // the real share's own refusal: the card held open meanwhile
    } cases[] = {
        {"local disk", false, false},
        {"share", true, false},
        {"the real share, the card held open", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.heldForReal && !testenv::OnRealShare(drives.Local(kFolder))) continue;
        drives.WriteBytes(kCard, CardBytes(kOpened));
        ASSERT_TRUE(LoadCard().opened);
        card.CardTitle = kOurs;
        dialogs->seen.clear();
        dialogs->answers = {platform::MsgAnswer::Ok};
        int refusals = 0;
        int written;
        {
            QFile held(QFile::decodeName(local));
            if (c.heldForReal) ASSERT_TRUE(held.open(QIODevice::ReadOnly));
            const testenv::CallSeam seam(
                [&](testenv::Call call, const char*, const char* to) {
                    if (c.heldForReal || call != testenv::Call::Rename || !to || local != to)
                        return 0;
                    ++refusals;
                    return EBUSY;
                },
                c.share);
            written = WriteCard();
        }
        if (!c.heldForReal) EXPECT_GT(refusals, 1);
        EXPECT_EQ(written, 1);
        EXPECT_EQ(dialogs->Texts(), QStringList{kCardInUseMessage});
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(TitleOnDisk(3), kOpened);
        EXPECT_EQ(card.CardTitle, kOurs);
        EXPECT_FALSE(platform::FileExists(kFolder + QStringLiteral("N_3.LCK")));
        // Once the reads have passed, the save goes through.
        EXPECT_EQ(WriteCard(), 0);
        EXPECT_EQ(TitleOnDisk(3), kOurs);
    }
}
