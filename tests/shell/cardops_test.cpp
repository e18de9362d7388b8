#include "shell/cardops.h"

#include <fcntl.h>

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "cardpanel_fixture.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/filelock.h"
#include "platform/locktiming.h"
#include "platform/paths.h"
#include "platform/putfiles.h"
#include "render/canvases.h"
#include "support/boxwatch.h"
#include "support/callseam.h"
#include "support/linkedout.h"
#include "shell/cardorder.h"
#include "store/catalogue.h"
#include "store/order.h"

using cardpanel_test::CardPanelTest;
using cardpanel_test::kFileFolder;

namespace {

// Another machine adds a card as soon as the number 2 is free (no card file
// N_2.DAT): it takes that number, and its card and thumbnail stand there.
const QByteArray kOtherCard = "other machine's card", kOtherThumbnail = "other machine's picture";
bool g_otherAdded = false;
int UnlinkThenOtherAdds(const char* path) {
    const int done = platform::sys::SystemCalls().unlink(path);
    const QString card = platform::LocalPath(kFileFolder + QStringLiteral("N_2.DAT"));
    if (!g_otherAdded && !QFileInfo::exists(card)) {
        g_otherAdded = true;
        for (const auto& [name, bytes] : {std::pair{QStringLiteral("N_2.DAT"), kOtherCard},
                                          std::pair{QStringLiteral("N_2.BMP"), kOtherThumbnail}}) {
            QFile f(platform::LocalPath(kFileFolder + name));
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        }
    }
    return done;
}

// Another machine puts its card under the number 4 right as this machine's
// copy goes to claim it (its lock was taken over while this one stalled).
bool g_numberTaken = false;
int LinkAfterOtherTakesTheNumber(const char* from, const char* to) {
    if (!g_numberTaken && QString::fromLocal8Bit(to).endsWith(QStringLiteral("/N_4.DAT"))) {
        g_numberTaken = true;
        QFile f(QString::fromLocal8Bit(to));
        if (f.open(QIODevice::WriteOnly)) f.write(kOtherCard);
    }
    return platform::sys::SystemCalls().link(from, to);
}

class CardOpsTest : public CardPanelTest {
protected:
    void SetUp() override {
        CardPanelTest::SetUp();
        shell::form12Answer = [this] {
            questions << shell::Form12Question(shell::state.CurrentPanelMode);
            return answer;
        };
        shell::InstallCardOperations();
    }
    void TearDown() override { shell::form12Answer = {}; }

    void Click(shell::PanelMode mode, int position) {
        shell::state.CurrentPanelMode = int16_t(mode);
        store::openFile.CardPosition = int16_t(position);
        switch (mode) {
            case shell::PanelMode::Insert: shell::InsertCard(); break;
            case shell::PanelMode::Move:
            case shell::PanelMode::Copy: shell::PickCardToMoveOrCopy(); break;
            case shell::PanelMode::Delete: shell::DeleteCard(); break;
            default: break;
        }
    }
    void Target(int position) {
        store::openFile.CardPosition = int16_t(position);
        if (shell::state.CurrentPanelMode == int16_t(shell::PanelMode::MoveTarget)) shell::MoveCardHere();
        else shell::CopyCardHere();
    }
    static QList<int> Order() {
        QList<int> out;
        for (int p = 1; p <= store::openFile.CardCount; ++p) out << store::openFile.CardOrder[p];
        return out;
    }
    QList<int> OrderOnDisk() const {
        QList<int16_t> n;
        store::ReadCardOrderFile(kFileFolder + "NFRAME.DAT", n);
        return QList<int>(n.begin(), n.end());
    }
    QByteArray Bytes(int n, const char* ext) const { return drives.ReadBytes(kFileFolder + QStringLiteral("N_%1").arg(n) + ext); }

    bool answer = true;
    QStringList questions;
};

}  // namespace

TEST_F(CardOpsTest, InsertBeforeTheFirstCard) {
    MakeCards({1, 2, 3});
    platform::ScriptedDialogs dialogs;
    Click(shell::PanelMode::Insert, 1);
    EXPECT_EQ(questions, QStringList{"【あける】ここに新しいカードを作りますか？"});
    EXPECT_EQ(Order(), (QList<int>{4, 1, 2, 3}));
    EXPECT_EQ(OrderOnDisk(), Order());
    EXPECT_EQ(Bytes(4, ".DAT"), testenv::Cp932Lines({"！カード 4", "！テキスト", "！表", "！ボタン", "！提示"}));
    EXPECT_EQ(store::openFile.CardMarks[1], 0);
    EXPECT_EQ(shell::state.CurrentPanelMode, int16_t(shell::PanelMode::Insert));
    EXPECT_EQ(dialogs->unexpected, 0);
}

// The freed number is given out again; the other cards keep their bytes.
TEST_F(CardOpsTest, DeleteThenInsertReusesTheNumber) {
    MakeCards({1, 2, 3});
    const QByteArray one = Bytes(1, ".DAT"), three = Bytes(3, ".BMP");
    platform::ScriptedDialogs dialogs;
    Click(shell::PanelMode::Delete, 2);
    EXPECT_EQ(questions, QStringList{"【消す】　このカードをけしますか？"});
    EXPECT_EQ(Order(), (QList<int>{1, 3}));
    EXPECT_EQ(OrderOnDisk(), Order());
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_2.DAT"));
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_2.BMP"));
    Click(shell::PanelMode::Insert, 1);
    EXPECT_EQ(Order(), (QList<int>{2, 1, 3}));
    EXPECT_EQ(Bytes(1, ".DAT"), one);
    EXPECT_EQ(Bytes(3, ".BMP"), three);
}

// A deleted card's files go the card file last: a machine that gives its
// number to a new card meanwhile keeps the new card's thumbnail.
TEST_F(CardOpsTest, DeleteLeavesTheFilesOfACardThatTookTheNumberMeanwhile) {
    MakeCards({1, 2, 3});
    platform::ScriptedDialogs dialogs;
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.unlink = UnlinkThenOtherAdds;
    g_otherAdded = false;
    platform::sys::InstallFileCalls(&calls);
    Click(shell::PanelMode::Delete, 2);
    platform::sys::InstallFileCalls(nullptr);
    ASSERT_TRUE(g_otherAdded);
    EXPECT_EQ(OrderOnDisk(), (QList<int>{1, 3}));
    EXPECT_EQ(Bytes(2, ".DAT"), kOtherCard);
    EXPECT_EQ(Bytes(2, ".BMP"), kOtherThumbnail);
}

// A deleted card whose files the share will not let go of for now is not
// left a card file no order names: the program takes it back at its end.
TEST_F(CardOpsTest, ADeletedCardsFilesThatCouldNotGoAreTakenBackAtTheEnd) {
    MakeCards({1, 2, 3});
    platform::ScriptedDialogs dialogs;
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    bool refuse = true;
    {
        const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
            if (refuse && call == testenv::Call::Unlink && path &&
                QByteArray(path).contains("/N_2.")) {
                clock.now += platform::CurrentLockTiming().busyRetryMs;
                return EBUSY;
            }
            return 0;
        });
        Click(shell::PanelMode::Delete, 2);
        EXPECT_EQ(OrderOnDisk(), (QList<int>{1, 3}));
        EXPECT_TRUE(platform::FileExists(kFileFolder + "N_2.DAT"));
        refuse = false;
        platform::TakeBackLeftPuts();
    }
    platform::InstallFakeClock(nullptr);
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_2.DAT"));
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_2.BMP"));
}

TEST_F(CardOpsTest, MoveKeepsTheMark) {
    struct Case {
        int from, to;
        QList<int> order;
    };
    for (const Case& c : {Case{2, 4, {1, 3, 4, 2, 5}}, Case{4, 2, {1, 4, 2, 3, 5}}, Case{2, 99, {1, 3, 4, 5, 2}}}) {
        MakeCards({1, 2, 3, 4, 5}, false);
        store::openFile.CardMarks = {};
        store::openFile.CardMarks[c.from] = 1;
        platform::ScriptedDialogs dialogs;
        Click(shell::PanelMode::Move, c.from);
        EXPECT_EQ(shell::state.CurrentPanelMode, int16_t(shell::PanelMode::MoveTarget));
        EXPECT_EQ(shell::state.MoveSourcePosition, c.from);
        EXPECT_EQ(platform::ControlText("Form1", "Label13"), QStringLiteral("いどう先を　おしえてください。"));
        Target(c.to);
        EXPECT_EQ(Order(), c.order) << c.from << "->" << c.to;
        EXPECT_EQ(OrderOnDisk(), Order());
        const int landed = int(Order().indexOf(2 + (c.from == 4 ? 2 : 0))) + 1;
        EXPECT_EQ(store::openFile.CardMarks[landed], 1);
        EXPECT_EQ(shell::state.CurrentPanelMode, int16_t(shell::PanelMode::Move));
        EXPECT_EQ(shell::state.MoveSourcePosition, -1);
        EXPECT_EQ(platform::ControlText("Form1", "Command20"), QStringLiteral("もどる"));
    }
}

// A copied card is the source's bytes under a new number, unmarked; every
// other card keeps its bytes.
TEST_F(CardOpsTest, CopyMakesAnUnmarkedTwin) {
    MakeCards({1, 2, 3});
    store::openFile.CardMarks[2] = 1;
    const QByteArray before1 = Bytes(1, ".DAT"), before3 = Bytes(3, ".DAT");
    platform::ScriptedDialogs dialogs;
    Click(shell::PanelMode::Copy, 2);
    EXPECT_EQ(platform::ControlText("Form1", "Label13"), QStringLiteral("コピー先を　おしえてください。"));
    Target(1);
    EXPECT_EQ(Order(), (QList<int>{4, 1, 2, 3}));
    EXPECT_EQ(store::openFile.CardMarks[1], 0);
    EXPECT_EQ(store::openFile.CardMarks[3], 1);
    EXPECT_EQ(Bytes(4, ".DAT"), Bytes(2, ".DAT"));
    EXPECT_EQ(Bytes(4, ".BMP"), Bytes(2, ".BMP"));
    EXPECT_EQ(Bytes(1, ".DAT"), before1);
    EXPECT_EQ(Bytes(3, ".DAT"), before3);
    // Past the last card: appended.
    Click(shell::PanelMode::Copy, 1);
    Target(50);
    EXPECT_EQ(Order(), (QList<int>{4, 1, 2, 3, 5}));
    EXPECT_EQ(OrderOnDisk(), Order());
}

// While its place is picked, the box at the top right shows the carried
// card, not whatever thumbnail the panel drew last.
TEST_F(CardOpsTest, TheCarriedBoxShowsTheChosenCard) {
    MakeCards({1, 2, 3, 4, 5});
    shell::Form1 form;
    ASSERT_TRUE(ShowPanel(form));
    platform::ScriptedDialogs dialogs;
    for (auto [mode, position] : {std::pair{shell::PanelMode::Move, 1}, std::pair{shell::PanelMode::Copy, 3}}) {
        Click(mode, position);
        QWidget* box = platform::FindControl("Form1", "Picture6");
        ASSERT_TRUE(box && box->isVisible());
        const QImage shown = box->grab().toImage();
        EXPECT_EQ(platform::FromQRgb(shown.pixel(40, 25)), cardpanel_test::ThumbColour(position)) << int(mode);
        EXPECT_EQ(platform::FromQRgb(shown.pixel(82, 52)), cardpanel_test::kThumbMargin) << int(mode);
        shell::BackToSourcePicking(int(mode));
    }
}

TEST_F(CardOpsTest, CancelAndEmptyPlacesChangeNothing) {
    MakeCards({1, 2});
    answer = false;
    platform::ScriptedDialogs dialogs;
    for (auto mode : {shell::PanelMode::Insert, shell::PanelMode::Move, shell::PanelMode::Copy, shell::PanelMode::Delete})
        Click(mode, 1);
    EXPECT_EQ(questions.size(), 4);
    Click(shell::PanelMode::Delete, 3);  // the new-card slot
    EXPECT_EQ(questions.size(), 4);
    EXPECT_EQ(Order(), (QList<int>{1, 2}));
    EXPECT_EQ(OrderOnDisk(), Order());
    EXPECT_EQ(shell::state.CurrentPanelMode, int16_t(shell::PanelMode::Delete));
}

// A full file refuses a new card with a beep, before any question.
TEST_F(CardOpsTest, ThousandCardsBeep) {
    MakeCardCount(1000);
    platform::ScriptedDialogs dialogs;
    Click(shell::PanelMode::Insert, 5);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(dialogs->beeps, 1);
    Click(shell::PanelMode::Copy, 5);
    Target(7);
    EXPECT_EQ(dialogs->beeps, 2);
    EXPECT_EQ(store::openFile.CardCount, 1000);
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_1001.DAT"));
}

// An order file that cannot be written: told, the new card's file taken back,
// memory and the files as they were.
TEST_F(CardOpsTest, FailedOrderWriteLeavesTheFileAsItWas) {
    MakeCards({1, 2});
    const QByteArray order = drives.ReadBytes(kFileFolder + "NFRAME.DAT");
    platform::SetWriteFaultHook([](const QString& local) {
        return local.endsWith(QStringLiteral("NFRAME.DAT")) ? platform::WriteResult::Failed : platform::WriteResult::Ok;
    });
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    Click(shell::PanelMode::Insert, 1);
    Click(shell::PanelMode::Delete, 1);
    platform::SetWriteFaultHook({});
    EXPECT_EQ(dialogs->Texts(), (QStringList{shell::kCardNotWrittenMessage, shell::kCardNotWrittenMessage}));
    EXPECT_EQ(Order(), (QList<int>{1, 2}));
    EXPECT_EQ(drives.ReadBytes(kFileFolder + "NFRAME.DAT"), order);
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_3.DAT"));
    EXPECT_TRUE(platform::FileExists(kFileFolder + "N_1.DAT"));
}

// Another machine changed the order meanwhile: its order is taken in and the
// change is not made on a card the user did not see.
TEST_F(CardOpsTest, OrderChangedElsewhereIsTakenIn) {
    MakeCards({1, 2});
    drives.WriteBytes(kFileFolder + "NFRAME.DAT", testenv::Cp932Lines({" 3 ", " 1 ", " 2 ", " 3 "}));
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Click(shell::PanelMode::Delete, 1);
    EXPECT_EQ(dialogs->Texts(), QStringList{shell::kOrderChangedMessage});
    EXPECT_EQ(Order(), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(platform::FileExists(kFileFolder + "N_1.DAT"));
}

namespace {

// Another machine that takes the order file's lock over while this one
// stalls inside a file call of its new card, adds a card of its own and lets
// the lock go. The stall comes at the first file made whose name holds
// `stallAt`.
struct Interloper {
    QString stallAt;
    int number = 0;  // the number it writes under; 0 for the one free on disk
    int wrote = 0;   // the number it wrote under, once it has
};
Interloper* g_interloper = nullptr;
const testenv::TempDrives* g_drives = nullptr;

int OpenWithInterloper(const char* path, int flags, mode_t mode) {
    Interloper* other = g_interloper;
    if (other && other->wrote == 0 && (flags & O_CREAT) &&
        QString::fromLocal8Bit(path).contains(other->stallAt)) {
        QList<int16_t> order;
        store::ReadCardOrderFile(kFileFolder + "NFRAME.DAT", order);
        const int n =
            other->number > 0 ? other->number : store::FreeCardNumber(order, kFileFolder + "N");
        g_drives->WriteBytes(kFileFolder + QStringLiteral("N_%1.DAT").arg(n), "their card");
        g_drives->WriteBytes(kFileFolder + QStringLiteral("N_%1.BMP").arg(n), "their thumbnail");
        order << int16_t(n);
        QStringList lines{QStringLiteral(" %1 ").arg(order.size())};
        for (int16_t c : order) lines << QStringLiteral(" %1 ").arg(c);
        g_drives->WriteBytes(kFileFolder + "NFRAME.DAT", testenv::Cp932Lines(lines));
        // Taken over, then let go.
        platform::RemoveFile(kFileFolder + "NFRAME.LCK");
        other->wrote = n;
    }
    return platform::sys::SystemCalls().open(path, flags, mode);
}

}  // namespace

// A new card or a copy stalled after choosing its number, while another
// machine took the lock over and added its own card: the other machine's card
// keeps its files, whatever number it chose, and only what this change put is
// taken back. The change runs again from its read and finds the order changed.
TEST_F(CardOpsTest, AStalledNewCardNeverTakesAnotherMachinesCard) {
    struct Case {
        const char* what;
        shell::PanelMode mode;
        Interloper other;
    };
    const Case cases[] = {
        {"new card, stalled at its card file", shell::PanelMode::Insert, {"N_2.DAT"}},
        {"copy, stalled at its card file", shell::PanelMode::Copy, {"N_2.DAT"}},
        {"copy, stalled at its thumbnail", shell::PanelMode::Copy, {"N_2.BMP"}},
        {"copy, its number written over by a late machine", shell::PanelMode::Copy, {"N_2.BMP", 2}},
    };
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.open = OpenWithInterloper;
    platform::sys::InstallFileCalls(&calls);
    g_drives = &drives;
    for (const Case& c : cases) {
        for (const QString& name : platform::ListFiles(kFileFolder))
            platform::RemoveFile(kFileFolder + name);
        MakeCards({1, 3});
        Interloper other = c.other;
        g_interloper = &other;
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        Click(c.mode, 1);
        if (c.mode == shell::PanelMode::Copy) Target(1);
        g_interloper = nullptr;
        ASSERT_GT(other.wrote, 0) << c.what;
        EXPECT_EQ(Bytes(other.wrote, ".DAT"), "their card") << c.what;
        EXPECT_EQ(Bytes(other.wrote, ".BMP"), "their thumbnail") << c.what;
        const QList<int> order{1, 3, other.wrote};
        EXPECT_EQ(OrderOnDisk(), order) << c.what;
        EXPECT_EQ(Order(), order) << c.what;
        EXPECT_EQ(dialogs->Texts(), QStringList{shell::kOrderChangedMessage}) << c.what;
        // Nothing of this change is left under a number no order names.
        QStringList left = platform::ListFiles(kFileFolder, "N_*.*");
        left.removeIf([&](const QString& name) {
            return order.contains(name.mid(2).section(u'.', 0, 0).toInt());
        });
        EXPECT_EQ(left.join(u' ').toStdString(), "") << c.what;
    }
    platform::sys::InstallFileCalls(nullptr);
}

// A copy whose number another machine took meanwhile is made again under the
// next free number, without a word: it is no full disk.
TEST_F(CardOpsTest, ACopyWhoseNumberAnotherMachineTookTakesTheNextOne) {
    MakeCards({1, 2, 3});
    platform::ScriptedDialogs dialogs;
    Click(shell::PanelMode::Copy, 2);
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.link = LinkAfterOtherTakesTheNumber;
    g_numberTaken = false;
    platform::sys::InstallFileCalls(&calls);
    Target(1);
    platform::sys::InstallFileCalls(nullptr);
    ASSERT_TRUE(g_numberTaken);
    EXPECT_EQ(Order(), (QList<int>{5, 1, 2, 3}));
    EXPECT_EQ(OrderOnDisk(), Order());
    EXPECT_EQ(Bytes(5, ".DAT"), Bytes(2, ".DAT"));
    EXPECT_EQ(Bytes(4, ".DAT"), kOtherCard);
    EXPECT_EQ(dialogs->Texts(), QStringList());
}

// A change of the order that fails tells the pupil only once its lock is let
// go: while the box is read, every other machine's change of the order would
// wait on the lock and then take it over.
TEST_F(CardOpsTest, AFailedChangeTellsOnlyOnceItsLockIsGone) {
    struct Case {
        const char* what;
        testenv::Call faulted;  // on the order file; none without an error
        int error;
        QString told;
    };
    const Case cases[] = {
        {"an order that cannot be read", testenv::Call::Open, EACCES,
         shell::kCardNotWrittenMessage},
        {"an order that cannot be written", testenv::Call::Rename, EIO,
         shell::kCardNotWrittenMessage},
        {"an order changed elsewhere", testenv::Call::Open, 0, shell::kOrderChangedMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCards({1, 2});
        if (c.error == 0)
            drives.WriteBytes(kFileFolder + "NFRAME.DAT",
                              testenv::Cp932Lines({" 3 ", " 1 ", " 2 ", " 3 "}));
        testenv::BoxWatch boxes({kFileFolder + "NFRAME.LCK"});
        {
            const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char* to) {
                const char* order = call == testenv::Call::Rename ? to : path;
                return call == c.faulted && order && QByteArray(order).endsWith("/NFRAME.DAT")
                           ? c.error
                           : 0;
            });
            Click(shell::PanelMode::Delete, 1);
        }
        EXPECT_EQ(boxes.told, QStringList{c.told});
        EXPECT_EQ(boxes.lockedWhileTold, QStringList());
        EXPECT_TRUE(platform::FileExists(kFileFolder + "N_1.DAT"));
    }
}

// A deleted card's thumbnail that the share never lets go of (a classmate's
// window holds it open): the change that met it, each later change and the
// program's end spend one busy time on it at most, and a change after the
// share let go takes the card's files back.
TEST_F(CardOpsTest, AThumbnailTheShareKeepsCostsEachChangeOneBusyTimeAtMost) {
    MakeCards({1, 2, 3});
    platform::ScriptedDialogs dialogs;
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    const int64_t busy = platform::CurrentLockTiming().busyRetryMs;
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"消す", [&] { Click(shell::PanelMode::Delete, 2); }},
        {"作る", [&] { Click(shell::PanelMode::Insert, 1); }},
        {"消す again", [&] { Click(shell::PanelMode::Delete, 1); }},
        {"the program's end", [] { platform::TakeBackLeftPuts(); }},
    };
    bool refuse = true;
    {
        const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
            if (!refuse || call != testenv::Call::Unlink || !path ||
                !QByteArray(path).endsWith("/N_2.BMP"))
                return 0;
            clock.now += busy;
            return EBUSY;
        });
        for (const Step& step : steps) {
            const int64_t from = clock.now;
            step.run();
            // One busy time: the refusal that starts it and the one that
            // ends it (each made to last that long) and the pauses between.
            EXPECT_LE(clock.now - from, 2 * busy + 100) << step.what;
        }
        EXPECT_EQ(OrderOnDisk(), (QList<int>{1, 3}));
        EXPECT_TRUE(platform::FileExists(kFileFolder + "N_2.BMP"));
        refuse = false;
        Click(shell::PanelMode::Delete, 1);
    }
    platform::InstallFakeClock(nullptr);
    EXPECT_EQ(OrderOnDisk(), (QList<int>{3}));
    for (const char* name : {"N_2.BMP", "N_2.DAT", "N_1.DAT"})
        EXPECT_FALSE(platform::FileExists(kFileFolder + name)) << name;
    EXPECT_EQ(dialogs->unexpected, 0);
}

// A share that refuses to replace the order file as busy (other computers
// hold it open) for the whole wait: each change of the order tells the file
// in use, never a full disk, and the file and the cards stay as they were.
TEST_F(CardOpsTest, AnOrderFileInUseElsewhereIsToldAsSuch) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"作る", [&] { Click(shell::PanelMode::Insert, 1); }},
        {"消す", [&] { Click(shell::PanelMode::Delete, 2); }},
        {"the new-card slot",
         [] {
             store::openFile.CardPosition = int16_t(store::openFile.CardCount + 1);
             shell::OpenCardForEditing();
         }},
    };
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCards({1, 2, 3});
        const QByteArray order = drives.ReadBytes(kFileFolder + "NFRAME.DAT");
        platform::ScriptedDialogs dialogs;
        {
            const testenv::CallSeam seam([&](testenv::Call call, const char*, const char* to) {
                if (call != testenv::Call::Rename || !to || !QByteArray(to).endsWith("/NFRAME.DAT"))
                    return 0;
                clock.now += 100;
                return EBUSY;
            });
            c.run();
        }
        EXPECT_EQ(dialogs->Texts(), QStringList{platform::kFileInUseMessage});
        EXPECT_EQ(drives.ReadBytes(kFileFolder + "NFRAME.DAT"), order);
        EXPECT_EQ(Order(), (QList<int>{1, 2, 3}));
        EXPECT_TRUE(platform::FileExists(kFileFolder + "N_2.DAT"));
        EXPECT_FALSE(platform::FileExists(kFileFolder + "N_4.DAT"));
        EXPECT_EQ(shell::state.CardEditingFlag, 0);
    }
    platform::InstallFakeClock(nullptr);
}

// A change whose lock could not be confirmed before it read the order (a
// look at the lock stalled while it took back what an earlier change left)
// runs again under the lock taken anew. Another machine had put a card in
// before the one the pupil chose: the order is taken in and the pupil told,
// and the change run again is not made on that order either, at a place
// the pupil never saw.
TEST_F(CardOpsTest, AChangeRunAgainIsNotMadeOnAnOrderTakenIn) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"消す", [&] { Click(shell::PanelMode::Delete, 1); }},
        {"あける", [&] { Click(shell::PanelMode::Insert, 1); }},
        {"いどう",
         [&] {
             Click(shell::PanelMode::Move, 1);
             Target(2);
         }},
    };
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    const platform::LockTiming& timing = platform::CurrentLockTiming();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : platform::ListFiles(kFileFolder))
            platform::RemoveFile(kFileFolder + name);
        MakeCards({1, 2, 3});
        platform::ScriptedDialogs dialogs;
        enum { Refusing, Stalling, Done } step = Refusing;
        const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
            const QByteArray name = path ? QByteArray(path) : QByteArray();
            // The share keeps card 3's files for now: they are left to take back.
            if (step == Refusing && call == testenv::Call::Unlink && name.contains("/N_3.")) {
                clock.now += timing.busyRetryMs;
                return EBUSY;
            }
            // The look at the lock before that taking back stalls.
            if (step == Stalling && call == testenv::Call::Stat && name.endsWith("/NFRAME.LCK")) {
                step = Done;
                clock.now += timing.busyRetryMs + timing.SlowCallMs() + 1;
            }
            return 0;
        });
        Click(shell::PanelMode::Delete, 3);
        ASSERT_TRUE(platform::FileExists(kFileFolder + "N_3.DAT"));
        // Another machine puts card 4 in first.
        drives.WriteBytes(kFileFolder + "N_4.DAT", "their card");
        drives.WriteBytes(kFileFolder + "NFRAME.DAT", testenv::Cp932Lines({" 3 ", " 4 ", " 1 ", " 2 "}));
        step = Stalling;
        c.run();
        EXPECT_EQ(step, Done);
        EXPECT_EQ(dialogs->Texts(), QStringList{shell::kOrderChangedMessage});
        EXPECT_EQ(OrderOnDisk(), (QList<int>{4, 1, 2}));
        EXPECT_EQ(Order(), (QList<int>{4, 1, 2}));
        for (int n : {1, 2, 4}) EXPECT_TRUE(platform::FileExists(kFileFolder + QStringLiteral("N_%1.DAT").arg(n))) << n;
        EXPECT_FALSE(platform::FileExists(kFileFolder + "N_3.DAT"));
    }
    platform::InstallFakeClock(nullptr);
}

// Every step that writes into the open file, a number claimed in another
// file and the catalogue's rewrite, in a class folder that a link out of the
// drives stands in for: nothing is made, opened or read where it leads, and
// the pupil is told the folder and what a teacher does of it, as 終 tells it.
TEST_F(CardOpsTest, StepsInAFolderThatLinksOutOfTheDrivesMakeAndReadNothingThere) {
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    store::folders.DataFolder = store::folders.CurrentFolder = QStringLiteral("C:\\DATA\\");
    drives.WriteBytes(
        QStringLiteral("C:\\DATA\\KIPOMENU2.DAT"),
        testenv::Cp932Lines({" 1 ", "'ふゆ','KIPO_1','わたし','2026/12/14','カード','','0'"}));
    drives.WriteBytes(QStringLiteral("C:\\DATA\\KIPO_2\\NFRAME.DAT"), testenv::Cp932Lines({" 0 "}));
    const QString inFile = QStringLiteral(
        "「C:\\DATA\\KIPO_"
        "1」は、ドライブの外を指すリンクなので、その中にはカードを保存できません。\n"
        "先生に、このリンクを、ドライブの中のふつうのフォルダにかえてもらってください。");
    const QString inData = QStringLiteral(
        "「C:\\DATA」は、ドライブの外を指すリンクなので、その中にはカードを保存できません。\n"
        "先生に、「ドライブ・環境設定」で、リンクになっていない登録フォルダをえらんでもらってくださ"
        "い。");
    const struct {
        const char* step;
        const char* link;  // the class folder that is the link
        std::function<void()> run;
        QStringList told;
    } steps[] = {
        {"あける", "C:\\DATA\\KIPO_1", [&] { Click(shell::PanelMode::Insert, 1); }, {inFile}},
        {"あける, the data folder the link",
         "C:\\DATA",
         [&] { Click(shell::PanelMode::Insert, 1); },
         {inData}},
        {"いどう",
         "C:\\DATA\\KIPO_1",
         [&] {
             Click(shell::PanelMode::Move, 1);
             Target(3);
         },
         {inFile}},
        {"コピー",
         "C:\\DATA\\KIPO_1",
         [&] {
             Click(shell::PanelMode::Copy, 1);
             Target(3);
         },
         {inFile}},
        {"消す", "C:\\DATA\\KIPO_1", [&] { Click(shell::PanelMode::Delete, 1); }, {inFile}},
        {"the new card slot",
         "C:\\DATA\\KIPO_1",
         [&] {
             store::openFile.CardPosition = 4;
             shell::OpenCardForEditing();
         },
         {inFile}},
        {"a number claimed in another file",
         "C:\\DATA\\KIPO_2",
         [&] {
             store::target.TargetFileFolder = QStringLiteral("C:\\DATA\\KIPO_2\\");
             EXPECT_EQ(store::AddTargetCardNumber(), store::kCardNotAdded);
             EXPECT_EQ(platform::LockLinkedOutFolder(), QStringLiteral("C:\\DATA\\KIPO_2"));
         },
         {}},
        {"the catalogue's rewrite",
         "C:\\DATA",
         [&] {
             EXPECT_EQ(store::ChangeCatalogue([] { return true; }),
                       store::CatalogueChange::WriteFailed);
         },
         {QStringLiteral("「C:"
                         "\\DATA」は、ドライブの外を指すリンクなので、その中にはファイルの一覧を書"
                         "き出しできません。\n"
                         "先生に、「ドライブ・環境設定」で、リンクになっていない登録フォルダをえら"
                         "んでもらってください。")}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        MakeCards({1, 2, 3});
        const QByteArray order = drives.ReadBytes(kFileFolder + "NFRAME.DAT");
        // The panel shows the cards' thumbnails before and after the step.
        const testenv::LinkedOutFolder linked(QString::fromUtf8(s.link), QStringLiteral(".BMP"));
        ASSERT_TRUE(linked.Moved());
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        const QStringList opened = linked.OpenedBy(s.run);
        EXPECT_EQ(dialogs->Texts(), s.told);
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u'\n').toStdString();
        EXPECT_EQ(linked.Changed().toStdString(), "");
        EXPECT_EQ(Order(), (QList<int>{1, 2, 3}));
        EXPECT_EQ(drives.ReadBytes(kFileFolder + "NFRAME.DAT"), order);
    }
}
