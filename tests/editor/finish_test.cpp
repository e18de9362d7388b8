// "終": the card and its thumbnail are written; a card that cannot be written
// keeps the editor; a damaged card is saved over only when the user agrees.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/smalldialogs.h"
#include "editor/titleboxes.h"
#include "editor_fixture.h"
#include "platform/imaging.h"
#include "shell/cardfinish.h"
#include "shell/state.h"
#include "support/callseam.h"
#include "support/heldwait.h"
#include "support/stalledstep.h"
#include "thumb_fixture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

const QString kWriteFailed = QStringLiteral(
    "ファイルに書き込めませんでした。ディスクの空きや書き込み先を確かめてください。");

class FinishTest : public EditorTest {
protected:
    void DrawBox() {
        render::view.FillColour = 2;
        Tool(ToolCode::Box);
        Click(0, 0);
        Click(775, 491);
    }
    QString CardPath() const { return drives->Local(kFileFolder + "N_1.DAT"); }
    QString ThumbPath() const { return drives->Local(kFileFolder + "N_1.BMP"); }
};

TEST_F(FinishTest, WritesTheCardAndItsThumbnail) {
    DrawBox();
    platform::SetControlText("Form1", "Text3", QStringLiteral("はるのえ"));
    editor::ShowToolbox();
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(editor::StoreEditedCard(), 0);
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_FALSE(editor::state.ToolboxVisible);
    const QByteArray bytes = drives->ReadBytes(kFileFolder + "N_1.DAT");
    EXPECT_TRUE(bytes.contains(testenv::Cp932Lines({"＞カードタイトル 'はるのえ'"})));
    EXPECT_TRUE(bytes.contains(testenv::Cp932Lines({"＞座標箱,0,0,775,491,0, 2, 0,1,0"})));
    const QImage thumb(ThumbPath());
    ASSERT_EQ(thumb.size(), QSize(84, 54));
    // The red card fills the top-left 80 x 50; the rest keeps the box's colour.
    EXPECT_EQ(platform::FromQRgb(thumb.pixel(40, 25)), static_cast<int>(store::PaletteColour(2)));
    EXPECT_EQ(platform::FromQRgb(thumb.pixel(82, 52)), 0xFFFFFF);
}

// A line one pixel wide shows in the 80 × 50 thumbnail wherever it lies,
// as a game's grid and pad keep all their lines there.
TEST_F(FinishTest, ThinLinesStayInTheThumbnail) {
    struct Case {
        float x1, y1, x2, y2;  // card-relative
    };
    const Case cases[] = {{100, 60, 100, 400}, {205, 60, 205, 400}, {333, 60, 333, 400},
                          {517, 60, 517, 400}, {60, 77, 700, 77},   {60, 250, 700, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1 * 1000 + c.y1);
        store::card.CardLineCount = 0;
        render::DrawCard();
        Tool(ToolCode::Line);
        Click(c.x1, c.y1);
        Click(c.x2, c.y2);
        platform::ScriptedDialogs dialogs;
        ASSERT_EQ(editor::StoreEditedCard(), 0);
        const QImage thumb(ThumbPath());
        ASSERT_EQ(thumb.size(), QSize(84, 54));
        const platform::Canvas& canvas = render::Picture5();
        // Where the middle of the line lands in the thumbnail, give or take a pixel.
        const int tx = static_cast<int>((8 + (c.x1 + c.x2) / 2) * 80 / canvas.Width());
        const int ty = static_cast<int>((8 + (c.y1 + c.y2) / 2) * 50 / canvas.Height());
        int darkest = 255;
        for (int y = ty - 1; y <= ty + 1; ++y)
            for (int x = tx - 1; x <= tx + 1; ++x)
                darkest = std::min(darkest, qGray(thumb.pixel(x, y)));
        EXPECT_LT(darkest, 64);
    }
}

// A photo, white words on it and a card full of words look in the card list
// as they look from afar: as light as an average of each block, no darker.
TEST_F(FinishTest, PhotosAndWordsKeepTheirLightnessInTheThumbnail) {
    enum class Kind { Photo, WhiteWordsOnPhoto, Words };
    // Words on white darken a little: a stroke across a whole block keeps its ink.
    const struct Case {
        const char* what;
        Kind kind;
        double meanWithin;
    } cases[] = {{"photo", Kind::Photo, 2},
                 {"white words on a photo", Kind::WhiteWordsOnPhoto, 2},
                 {"a card full of words", Kind::Words, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store::card.CardLineCount = 0;
        render::DrawCard();
        platform::Canvas& canvas = render::Picture5();
        const auto& g = store::geometry;
        const QRect card(g.CardLeft + 1, g.CardTop + 1, g.CardWidth - 1, g.CardHeight - 1);
        if (c.kind != Kind::Words) PaintPhoto(canvas.image(), card);
        if (c.kind != Kind::Photo) {
            canvas.ForeColor =
                c.kind == Kind::Words ? platform::RGB(0, 0, 0) : platform::RGB(255, 255, 255);
            canvas.FontSize = 12;
            for (int row = 0; row < (c.kind == Kind::Words ? 24 : 6); ++row) {
                canvas.CurrentX = card.left() + 4;
                canvas.CurrentY = card.top() + 4 + 20 * row;
                canvas.Print(
                    QStringLiteral("きょうは はれ。みんなで こうえんに いきました。"
                                   "すなばで あそびました。"));
            }
        }
        const QImage expected = AreaAverage(canvas.image(), 80, 50);
        platform::ScriptedDialogs dialogs;
        ASSERT_EQ(editor::StoreEditedCard(), 0);
        const QImage thumb(ThumbPath());
        ASSERT_EQ(thumb.size(), QSize(84, 54));
        const QRect inside(2, 2, 76, 46);
        EXPECT_NEAR(MeanGrey(thumb, inside), MeanGrey(expected, inside), c.meanWithin);
        EXPECT_LT(GreyApart(thumb, expected, inside), 12);
    }
}

// The snap grid's dots are no part of the card: an empty card's thumbnail
// stays white inside its frame.
TEST_F(FinishTest, SnapGridDotsStayOutOfTheThumbnail) {
    render::view.GridFlag = 1;
    render::view.GridPitch = 8;
    render::DrawCard();
    ASSERT_EQ(render::Picture5().Point(8 + 16, 8 + 16), platform::RGB(128, 128, 128));
    platform::ScriptedDialogs dialogs;
    ASSERT_EQ(editor::StoreEditedCard(), 0);
    const QImage thumb(ThumbPath());
    const platform::Canvas& canvas = render::Picture5();
    const auto& g = store::geometry;
    // Inside the frame, a pixel clear of it each side.
    const int right = (g.CardLeft + g.CardWidth) * 80 / canvas.Width() - 1;
    const int bottom = (g.CardTop + g.CardHeight) * 50 / canvas.Height() - 1;
    for (int y = 2; y < bottom; ++y)
        for (int x = 2; x < right; ++x) ASSERT_EQ(qGray(thumb.pixel(x, y)), 255) << x << "," << y;
}

TEST_F(FinishTest, ACardThatCannotBeWrittenKeepsTheEditor) {
    DrawBox();
    Tool(ToolCode::Circle);
    QDir().mkpath(CardPath());  // a folder where the file should go
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    EXPECT_EQ(editor::StoreEditedCard(), 1);
    EXPECT_EQ(dialogs->Texts(), QStringList{kWriteFailed});
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Circle));
    EXPECT_FALSE(QFileInfo::exists(ThumbPath()));
    EXPECT_EQ(store::card.CardLineCount, 1);
}

// The dialogs that do not wait close with the editor: 終 leaves none of them
// over the card panel, nor over run mode or the exit question after it.
TEST_F(FinishTest, TheEditorsOpenDialogsCloseWithIt) {
    struct Case {
        const char* what;
        const char* form;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the line colours", "Form7", [] { editor::ShowForm7(QStringLiteral("線や縁の色設定")); }},
        {"the fill colours 塗り opens by itself", "Form7", editor::Form2_Command26_Click},
        {"the line style", "Form4", editor::ShowForm4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString form = QString::fromLatin1(c.form);
        c.open();
        QWidget* w = platform::FindBuiltForm(form);
        ASSERT_TRUE(w && w->isVisible());
        QPointer<QWidget> window = w;
        platform::ScriptedDialogs dialogs;
        EXPECT_EQ(editor::StoreEditedCard(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!window || !window->isVisible());
        EXPECT_EQ(platform::FindBuiltForm(form), nullptr);
    }
}

TEST_F(FinishTest, TheCardPanelComesBackOnlyAfterTheCardIsWritten) {
    shell::ResetShellState();
    shell::state.CardEditingFlag = 1;
    shell::state.CurrentScreen = 5;
    shell::cardFinishHooks.StoreEditedCard = editor::StoreEditedCard;
    QDir().mkpath(CardPath());
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        shell::Command34_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{kWriteFailed});
    }
    EXPECT_EQ(shell::state.CardEditingFlag, 1);
    EXPECT_EQ(shell::state.CurrentScreen, 5);
    QDir().rmdir(CardPath());
    platform::ScriptedDialogs dialogs;
    shell::Command34_Click();
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(shell::state.CardEditingFlag, 0);
    EXPECT_EQ(shell::state.CurrentScreen, 2);
    EXPECT_TRUE(QFileInfo::exists(CardPath()));
    shell::cardFinishHooks = shell::CardFinishHooks{};
}

TEST_F(FinishTest, ADamagedCardIsSavedOverOnlyWhenTheUserAgrees) {
    DrawBox();
    store::card.Damaged = true;
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::No};
        EXPECT_EQ(editor::StoreEditedCard(), 1);
        ASSERT_EQ(dialogs->seen.size(), 1u);
        EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::YesNo);
        EXPECT_FALSE(QFileInfo::exists(CardPath()));
    }
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    EXPECT_EQ(editor::StoreEditedCard(), 0);
    EXPECT_TRUE(QFileInfo::exists(CardPath()));
    EXPECT_TRUE(QFileInfo::exists(ThumbPath()));
}

TEST_F(FinishTest, ADatabaseCardTakesItsBoxes) {
    store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    platform::SetControlText("Form1", "Combo1(2)", QStringLiteral("どうぶつ"));
    platform::SetControlText("Form1", "Text5", QStringLiteral("ずかん"));
    platform::SetControlText("Form1", "Text18", QStringLiteral("メモ"));
    EXPECT_EQ(editor::StoreEditedCard(), 0);
    EXPECT_EQ(store::card.CardTags[3], QStringLiteral("どうぶつ"));
    EXPECT_EQ(store::card.CardSources[1], QStringLiteral("ずかん"));
    EXPECT_EQ(store::card.CardMemo, QStringLiteral("メモ"));
    EXPECT_EQ(store::openFile.CardHitFlags[1], 1);
}

TEST_F(FinishTest, AReadOnlyThumbnailIsReplaced) {
    drives->WriteBytes(kFileFolder + "N_1.BMP", "old");
    platform::SetReadOnly(kFileFolder + "N_1.BMP");
    EXPECT_EQ(editor::StoreEditedCard(), 0);
    EXPECT_EQ(QImage(ThumbPath()).size(), QSize(84, 54));
}

}  // namespace

namespace {

// The quiz set-up's ○ and × belong to the card "終" closes.
TEST_F(FinishTest, TheQuizAnswerButtonsGoWithTheCard) {
    for (const char* b : {"Command63(0)", "Command63(1)"}) {
        platform::DefineControl("Form1", b);
        platform::SetControlVisible("Form1", b, true);
    }
    EXPECT_EQ(editor::StoreEditedCard(), 0);
    EXPECT_FALSE(platform::ControlVisible("Form1", "Command63(0)"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Command63(1)"));
}

// A typed title passes the text bar's entry check and reaches the file as it shows.
TEST_F(FinishTest, ATypedTitleIsCheckedAsTheTextBarsText) {
    platform::DefineControl("Form1", "Text20");
    struct Case {
        QString typed;
        QString shown;  // in both boxes
        QString written;
        bool refused;
    };
    const Case cases[] = {
        {QStringLiteral("ねこ"), QStringLiteral("ねこ"), QStringLiteral("'ねこ'"), false},
        {QStringLiteral("ねこ's"), QStringLiteral("ねこ’s"), QStringLiteral("'ねこ’s'"), false},
        // Characters CP932 cannot write: the title stays what it was.
        {QStringLiteral("é😀ねこ"), QStringLiteral("ねこ"), QStringLiteral("'ねこ'"), true},
        {QStringLiteral("あいうえおかきくけこさしすせそたち"),
         QStringLiteral("あいうえおかきくけこさしすせそ"),
         QStringLiteral("'あいうえおかきくけこさしすせそ'"), false},
    };
    for (const Case& c : cases) {
        platform::SetControlText("Form1", "Text3", QStringLiteral("ねこ"));
        platform::SetControlText("Form1", "Text20", QStringLiteral("ねこ"));
        platform::ScriptedDialogs dialogs;
        platform::SetControlText("Form1", "Text3", c.typed);
        editor::Text3_Edited();
        EXPECT_EQ(platform::ControlText("Form1", "Text3"), c.shown) << c.typed.toStdString();
        EXPECT_EQ(platform::ControlText("Form1", "Text20"), c.shown) << c.typed.toStdString();
        EXPECT_EQ(dialogs->seen.size(), c.refused ? 1u : 0u) << c.typed.toStdString();
        if (c.refused) {
            EXPECT_TRUE(dialogs->seen[0].text.contains(QStringLiteral("😀")));
        }
        ASSERT_EQ(editor::StoreEditedCard(), 0);
        const QByteArray bytes = drives->ReadBytes(kFileFolder + "N_1.DAT");
        EXPECT_TRUE(bytes.contains(testenv::Cp932Lines({"＞カードタイトル " + c.written})))
            << c.typed.toStdString();
    }
    // The twin box beside note cards is checked the same way.
    platform::SetControlText("Form1", "Text20", QStringLiteral("it's"));
    editor::Text20_Edited();
    EXPECT_EQ(platform::ControlText("Form1", "Text3"), QStringLiteral("it’s"));
}

}  // namespace

namespace {

// A card file that a classmate made a link to a file outside the drives is
// refused; then the card may be saved as a plain file in the link's place,
// or the editor left without saving, or kept: "終" always has a way out.
TEST_F(FinishTest, ACardFileLinkedOutsideIsReplacedOrLeftAsChosen) {
    if (!testenv::HoldsLinks(platform::DriveRoot()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    const QString refused =
        QStringLiteral("このファイルはドライブの外を指すリンクになっているため、保存できません。");
    const QString question =
        QStringLiteral("このカードを、リンクのかわりにふつうのファイルとして保存しますか。\n"
                       "「はい」：リンクを消して、そこにカードを保存します。"
                       "リンクの先のファイルはそのままです。\n"
                       "「いいえ」：保存しないで、編集を終わります。\n"
                       "「キャンセル」：編集にもどります。");
    struct Case {
        const char* name;
        platform::MsgAnswer answer;
        bool leaves;  // the editor closes
        bool saved;   // the card and its thumbnail are written in the link's place
    };
    const Case cases[] = {
        {"keep editing", platform::MsgAnswer::Cancel, false, false},
        {"leave unsaved", platform::MsgAnswer::No, true, false},
        {"save in its place", platform::MsgAnswer::Yes, true, true},
    };
    QTemporaryDir outside;
    const QString named = outside.path() + QStringLiteral("/secret.txt");
    shell::cardFinishHooks.StoreEditedCard = editor::StoreEditedCard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(named);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("mine");
        }
        QFile::remove(CardPath());
        QFile::remove(ThumbPath());
        ASSERT_TRUE(QFile::link(named, CardPath()));
        shell::ResetShellState();
        shell::state.CardEditingFlag = 1;
        shell::state.CurrentScreen = 5;
        DrawBox();
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok, c.answer};
        shell::Command34_Click();
        ASSERT_EQ(dialogs->Texts(), (QStringList{refused, question}));
        EXPECT_EQ(dialogs->seen[1].buttons, platform::MsgButtons::YesNoCancel);
        EXPECT_EQ(shell::state.CardEditingFlag, c.leaves ? 0 : 1);
        EXPECT_EQ(QFileInfo(CardPath()).isSymLink(), !c.saved);
        EXPECT_EQ(QFileInfo::exists(ThumbPath()), c.saved);
        if (c.saved) {
            EXPECT_TRUE(drives->ReadBytes(kFileFolder + "N_1.DAT")
                            .contains(testenv::Cp932Lines({"＞座標箱,0,0,775,491,0, 2, 0,1,0"})));
        }
        QFile f(named);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("mine"));
    }
    shell::cardFinishHooks = shell::CardFinishHooks{};
}

// Where the file's folder is the link, "終" offered to remove the card's
// file and save in its place, which failed with the same refusal: only the
// way out that can be taken is offered, Enter keeping the card.
TEST_F(FinishTest, ACardWhoseFolderLinksOutsideOffersOnlyToLeaveUnsaved) {
    if (!testenv::HoldsLinks(platform::DriveRoot()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    const QString refused =
        QStringLiteral("「C:\\DATA\\KIPO_1」は、ドライブの外を指すリンクなので、その中にはカードを保存できません。\n"
                       "先生に、このリンクを、ドライブの中のふつうのフォルダにかえてもらってください。");
    const QString question = QStringLiteral("このカードを保存しないで、編集を終わりますか。\n"
                                            "「はい」：保存しないで、編集を終わります。\n"
                                            "「いいえ」：編集にもどります。");
    store::folders.DataFolder = QStringLiteral("C:\\DATA\\");
    QTemporaryDir outside;
    const QString folder = drives->Local("C:\\DATA\\KIPO_1");
    ASSERT_TRUE(QDir().rename(folder, outside.path() + QStringLiteral("/held")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/held"), folder));
    // What the folder held stays as it was, and so does the folder, its
    // time too: nothing is made there, a lock neither.
    const QByteArray heldFolder = QFile::encodeName(outside.path() + QStringLiteral("/held"));
    const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, heldFolder.constData(), longAgo, 0), 0);
    const auto held = [&] {
        QFile f(outside.path() + QStringLiteral("/held/N_1.DAT"));
        struct stat st {};
        return ((f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("none")) + ' ' +
                QByteArray::number(qint64(::stat(heldFolder.constData(), &st) == 0 ? st.st_mtim.tv_sec : -1)))
            .toStdString();
    };
    const std::string before = held();
    shell::cardFinishHooks.StoreEditedCard = editor::StoreEditedCard;
    for (const auto answer : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
        const bool leaves = answer == platform::MsgAnswer::Yes;
        SCOPED_TRACE(leaves);
        shell::ResetShellState();
        shell::state.CardEditingFlag = 1;
        shell::state.CurrentScreen = 5;
        DrawBox();
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok, answer};
        shell::Command34_Click();
        ASSERT_EQ(dialogs->Texts(), (QStringList{refused, question}));
        EXPECT_EQ(dialogs->seen[1].buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(dialogs->seen[1].defaultButton, platform::MsgDefault::Second);
        EXPECT_EQ(shell::state.CardEditingFlag, leaves ? 0 : 1);
        EXPECT_EQ(held(), before);
    }
    shell::cardFinishHooks = shell::CardFinishHooks{};
}

}  // namespace

// A card saved on the share whose file call stalls for seconds: meanwhile the
// window shows that the card is being saved and goes on painting, a click made
// then is never acted on, and the card is written all the same.
TEST_F(FinishTest, OneStalledCallOfTheSaveShowsTheSignAndDropsTheClicksOfItsTime) {
    DrawBox();
    ASSERT_EQ(store::WriteCard(), 0);
    store::card.CardLineCount = 0;
    DrawBox();
    platform::SetControlText("Form1", "Text3", QStringLiteral("なつのえ"));
    platform::ScriptedDialogs dialogs;
    int result = -1;
    const testenv::StalledStep seen =
        testenv::RunWithOneStalledCall("/KIPO_1/N_1.DAT", [&] { result = editor::StoreEditedCard(); });
    EXPECT_TRUE(seen.stalled);
    EXPECT_TRUE(seen.shownDuring) << "the window showed nothing while the card was saved";
    EXPECT_TRUE(seen.boxShown);
    EXPECT_TRUE(seen.headings.contains(editor::kSavingHeading));
    EXPECT_GT(seen.paints, 0);
    EXPECT_EQ(seen.clicksActedOn, 0);
    EXPECT_TRUE(seen.clickAfterActedOn);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_TRUE(drives->ReadBytes(kFileFolder + "N_1.DAT").contains(testenv::Cp932Lines({"＞カードタイトル 'なつのえ'"})));
}

// The window's close box, pressed while the card's put is held on the
// share (its rename, or on this machine's disk the link of its swap name):
// the pupil is asked whether to end once the save's wait has lasted 5 s on
// the program's clock, while the call still holds, not once it returns.
TEST_F(FinishTest, TheCloseDuringAHeldPutIsAskedAfterFiveSeconds) {
    using Held = testenv::HeldWait::Held;
    struct Case {
        const char* what;
        Held kind;
        const char* name;  // of the file the call puts or links
    };
    const Case cases[] = {{"the rename", Held::PutUnder, "N_1.DAT"},
                          {"the link of the swap name", Held::LinkTo, ".kptmp.swap.N_1.DAT"}};
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::SetEndAskedDuringWait([&](const QWidget* target, bool closing) { return closing && target == &window; });
    bool noLinks = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawBox();
        ASSERT_EQ(store::WriteCard(), 0);
        // A share makes no second name of a file: its put has no swap name.
        const QByteArray card = QFile::encodeName(CardPath()), second = card + ".link";
        if (c.kind == Held::LinkTo && ::link(card.constData(), second.constData()) != 0) {
            noLinks = true;
            continue;
        }
        ::unlink(second.constData());
        store::card.CardLineCount = 0;
        DrawBox();
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::No};
        int result = -1;
        testenv::HeldWait::RunStepHolding(
            c.kind, QFileInfo(CardPath()).absolutePath() + u'/' + QLatin1String(c.name), platform::kAskToEndAfterMs,
            [&] { testenv::QueueClose(&window); }, [&] { result = editor::StoreEditedCard(); }, true,
            [&] { return !dialogs->seen.empty(); });
        EXPECT_TRUE(testenv::HeldWait::answeredWhen) << "not asked while the call held";
        EXPECT_EQ(dialogs->Texts(), QStringList{platform::kEndWhileWaitingQuestion});
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(window.isVisible());
    }
    platform::SetEndAskedDuringWait({});
    if (noLinks) GTEST_SKIP() << "SKIPPED the link of the swap name: the drives hold no hard links";
}

// Inside its wait the save hands its work to the helper thread in whole
// steps (the locked put of the card, its thumbnail), not each of its file
// calls on its own: on a loaded machine each hand-over costs a thread's wake.
TEST_F(FinishTest, TheSaveHandsItsWorkToTheHelperInWholeSteps) {
    DrawBox();
    ASSERT_EQ(store::WriteCard(), 0);
    store::card.CardLineCount = 0;
    DrawBox();
    platform::ScriptedDialogs dialogs;
    int calls = 0;
    int64_t handedOver = -1;
    {
        testenv::CallSeam counted([&calls](testenv::Call, const char*, const char*) {
            ++calls;
            return 0;
        });
        const int64_t before = platform::HandOvers();
        EXPECT_EQ(editor::StoreEditedCard(), 0);
        handedOver = platform::HandOvers() - before;
    }
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_GT(calls, 20);
    EXPECT_LE(handedOver, 3) << calls << " calls";
    EXPECT_TRUE(QFileInfo::exists(ThumbPath()));
}
