// The buttons the dialogs arm placed on the editing canvas: sound, video and
// program areas, link buttons placed, picked, edited and deleted, compared as
// the lines and records the card stores.
#include <limits>

#include "caption_size.h"
#include "dialogs/linkbuttons.h"
#include "dialogs/mediafiles.h"
#include "dialogs/placing.h"
#include "dialogs/state.h"
#include "dialogs/textentry.h"
#include "editor/editor_fixture.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "platform/basic.h"
#include "platform/imaging.h"
#include "shell/form1.h"
#include "shell/state.h"

using namespace editor_test;
using dialogs_test::Measure;
using drawing::ToolCode;
using platform::MsgAnswer;

namespace {

// Starts from the editor's own fixture and adds the dialogs' state and connections. Tests either
// arm a tool with Arm or open the real dialog, press on the canvas through Click and Move, and
// then compare the stored text, so a change to a record's format shows up here first.
class PlacingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialogs::ResetDialogsState();
        dialogs::ConnectDialogs();
        // Mode 1 is the editor's resting state. Arm replaces it with 999, and the tests expect 1
        // again once a placing is finished or given up.
        shell::state.CurrentPanelMode = 1;
    }
    // Leaves the state that a link dialog would leave, without opening one. Kind 1 is a text
    // button, 2 a transparent area and 5 a picture button. PictureScale and LinkTargetCard are not
    // touched here, so a test that needs them sets them after this call.
    static void Arm(int kind, int target, const QString& caption, int size = 1) {
        auto& l = dialogs::linkButton;
        l.LinkKind = static_cast<int16_t>(kind);
        l.LinkTarget = static_cast<int16_t>(target);
        l.LinkButtonCaption = caption;
        l.LinkTextSize = static_cast<int16_t>(size);
        Tool(ToolCode::LinkButton);
        shell::state.CurrentPanelMode = 999;
        // No point of the card has the coordinate -1, so a second Arm in one test does not start
        // from the position where the first placing ended.
        drawing::feedback.LastX = drawing::feedback.LastY = -1;
    }
    // The card's arrays count from 1, so slot 0 is not read. Slots past LinkButtonCount are not
    // reported either; a test that cares about a cleared slot must look at it directly.
    static QStringList Records() {
        QStringList out;
        for (int i = 1; i <= store::card.LinkButtonCount; ++i) out << store::card.LinkButtons[i];
        return out;
    }
};

// The picker leaves the head of the line, ending in a comma, and the press appends the rest: x, y,
// the paused flag and the icon number. Here 100,50 with flag 1 and icon 1 gives "100,50,1,1".
TEST_F(PlacingTest, ASoundWithAnIconIsPlacedByOnePress) {
    auto& m = dialogs::mediaPicker;
    m.PendingMediaCommand = QStringLiteral("＞サウンド '1:かえる.wav',");
    m.MediaPausedFlag = 1;
    m.SoundIcon = 1;
    render::rs.ExtentWidth = 32;
    render::rs.ExtentHeight = 32;
    drawing::KeepHeldPicture();  // as the picker's ＯＫ keeps the loaded icon
    Tool(ToolCode::Sound);
    Click(100, 50);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞サウンド '1:かえる.wav',100,50,1,1")});
    EXPECT_EQ(render::view.CurrentTool, 0);
    // One press must finish the job, so no point may stay behind to be taken as the first corner
    // of the next drawing.
    EXPECT_EQ(store::editPoints.PointCount, 0);
    // The frame lies exactly around the 32 × 32 icon.
    EXPECT_EQ(render::Picture5().Point(108 + 31, 58 + 31), 0);
}

// A sound button picked again with the select tool is placed anew by the next press.
TEST_F(PlacingTest, ASoundButtonPickedAgainMovesToTheNextPress) {
    store::card.CardLines[1] = QStringLiteral("＞サウンド '1:かえる.wav',100,50,1,1");
    store::card.CardLineCount = 1;
    render::view.SelectedLine = 1;
    render::DrawCard();
    // The point lies 5 to the right of and 5 below the stored position 100,50, which is inside the
    // icon. SelectedLine was set by hand above, because this call works on the line already
    // selected.
    editor::ReeditSelectedObject(store::geometry.CardLeft + 105, store::geometry.CardTop + 55);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Sound));
    Click(200, 80);
    // The line is replaced and not added to: the name, flag and icon number are kept while 100,50
    // becomes 200,80.
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞サウンド '1:かえる.wav',200,80,1,1")});
    EXPECT_EQ(render::view.CurrentTool, 0);
}

// With icon 2 the line is written in two stages. The first press stores the position, and the
// second appends width and height, counted with both end points: 50 to 10 gives 41 and 40 to 20
// gives 21. The position stays at the first press, even though the second lies above and to the
// left of it.
TEST_F(PlacingTest, AnInvisibleSoundAreaTakesItsSizeFromTheSecondPress) {
    auto& m = dialogs::mediaPicker;
    m.PendingMediaCommand = QStringLiteral("＞サウンド '1:a.wav',");
    m.MediaPausedFlag = 1;
    m.SoundIcon = 2;
    Tool(ToolCode::Sound);
    Click(50, 40);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞サウンド '1:a.wav',50,40,1,2")});
    Click(10, 20);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞サウンド '1:a.wav',50,40,1,2,41,21")});
    EXPECT_EQ(render::view.CurrentTool, 0);
}

// The first press has already put an unfinished line on the card, so giving up has to take it off
// again. The count goes from 2 to 3 and back to 2, and the two lines that were there before must
// be unchanged.
TEST_F(PlacingTest, ARightPressMidInvisibleAreaLeavesNoHalfLine) {
    auto& m = dialogs::mediaPicker;
    m.PendingMediaCommand = QStringLiteral("＞サウンド '1:a.wav',");
    m.SoundIcon = 2;
    FillCard(2);
    Tool(ToolCode::Sound);
    Click(50, 40);
    EXPECT_EQ(store::card.CardLineCount, 3);
    Click(60, 60, 2);
    EXPECT_EQ(store::card.CardLineCount, 2);
    EXPECT_EQ(Lines(), QStringList(2, QStringLiteral("＞座標点,1,1,0,0")));
}

TEST_F(PlacingTest, AVideoFrameIsPlacedByOnePress) {
    auto& m = dialogs::mediaPicker;
    m.PendingMediaCommand = QStringLiteral("＞ビデオ '1:川.avi',");
    m.MediaPausedFlag = 0;
    // The held size supplies the 320,240 of the finished line, so no second press is needed. The
    // closing 0 is MediaPausedFlag.
    drawing::KeepHeldSize(320, 240);  // as the picker's ＯＫ leaves it
    Tool(ToolCode::Video);
    Click(30, 40);
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("＞ビデオ '1:川.avi',30,40,320,240,0")});
    EXPECT_EQ(render::view.CurrentTool, 0);
}

TEST_F(PlacingTest, AFullCardTakesNoMediaLine) {
    platform::ScriptedDialogs dialogs;
    // The fallback answers whatever message the full card brings up, so the test does not depend
    // on its wording.
    dialogs->fallback = MsgAnswer::Ok;
    FillCard(store::kMaxCardLines);
    dialogs::mediaPicker.PendingMediaCommand = QStringLiteral("＞ビデオ '1:a.avi',");
    Tool(ToolCode::Video);
    Click(30, 40);
    EXPECT_EQ(store::card.CardLineCount, store::kMaxCardLines);
    // The count alone would not show an overwritten last slot, so the line in that slot is
    // compared too.
    EXPECT_EQ(store::card.CardLines[store::kMaxCardLines], QStringLiteral("＞座標点,1,1,0,0"));
}

// Each typed target becomes the quoted head of a program line. An address keeps its colon,
// question mark and equals sign, while a bare file name is completed with its folder.
TEST_F(PlacingTest, AWebAddressIsStoredAsTypedAndTheToolStays) {
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = MsgAnswer::Ok;
    struct Case {
        QString typed;
        QString head;
    };
    const Case cases[] = {
        {QStringLiteral("http://www.example.jp/a?b=1"),
         QStringLiteral("！プログラム 'http://www.example.jp/a?b=1',")},
        {QStringLiteral("https://example.jp/"),
         QStringLiteral("！プログラム 'https://example.jp/',")},
        {QStringLiteral("memo.txt"), QStringLiteral("！プログラム 'C:\\DATA\\memo.txt',")},
    };
    store::folders.DataFolder = QStringLiteral("C:\\DATA\\");
    // The file has to exist, because the picker refuses a name it cannot find.
    drives->WriteBytes(QStringLiteral("C:\\DATA\\memo.txt"), "memo");
    for (const Case& c : cases) {
        // Plays the pupil's part while the modal form is open: the text is typed and ＯＫ pressed
        // before the toolbox click below returns.
        editor::modalForms.answer = [&](const QString& form) {
            if (form != QStringLiteral("Form11")) return;
            platform::SetControlText("Form11", "Text1", c.typed);
            dialogs::Form11_Command1_Click();
        };
        editor::Form2_Command31_Click();
        EXPECT_EQ(dialogs::mediaPicker.PendingProgramCommand, c.head);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::ProgramButton));
    }
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("ボタンの範囲を指定してください。"));
    // The pending head is that of the last case, so both areas name memo.txt. Four presses make
    // two areas because the tool stays armed after the second. Each line stores two corners and no
    // size, sorted so that the upper left comes first: presses at 60,70 and 10,20 give
    // 10,20,60,70.
    Click(60, 70);
    Click(10, 20);
    Click(100, 100);
    Click(120, 130);
    EXPECT_EQ(Lines(),
              (QStringList{QStringLiteral("！プログラム 'C:\\DATA\\memo.txt',10,20,60,70"),
                           QStringLiteral("！プログラム 'C:\\DATA\\memo.txt',100,100,120,130")}));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::ProgramButton));
}

// The picker offers the documents of the user's folder that an area opens
// (no program, nothing of a drive's root); a typed full path is kept as
// typed, and a target the area could never open is refused at once with the
// reason run mode would give, the picker staying open.
TEST_F(PlacingTest, TheProgramPickerOffersAndTakesOnlyWhatAnAreaOpens) {
    store::folders.DataFolder = QStringLiteral("C:\\DATA\\");
    store::folders.CurrentFolder = QStringLiteral("C:\\DATA\\CLASS_31\\");
    // Each file stands for one rule: memo.txt may be opened, game.exe is a program, note.txt is in
    // another folder below the data folder, secret.txt is outside it, and root.txt is at the
    // drive's root.
    drives->WriteBytes(QStringLiteral("C:\\DATA\\CLASS_31\\memo.txt"), "memo");
    drives->WriteBytes(QStringLiteral("C:\\DATA\\CLASS_31\\game.exe"), "MZ");
    drives->WriteBytes(QStringLiteral("C:\\DATA\\KIPO_1\\note.txt"), "note");
    drives->WriteBytes(QStringLiteral("C:\\OTHER\\secret.txt"), "x");
    drives->WriteBytes(QStringLiteral("C:\\root.txt"), "x");
    struct Case {
        const char* typed;
        const char* head;     // "" when refused
        const char* message;  // the refusal
    };
    // calc.exe does not exist, so it is reported as not found and not as a program; game.exe
    // exists and gets the program refusal. The order of the picker's checks decides which reason
    // the pupil reads.
    const Case cases[] = {
        {"memo.txt", "！プログラム 'C:\\DATA\\CLASS_31\\memo.txt',", ""},
        {"C:\\DATA\\KIPO_1\\note.txt", "！プログラム 'C:\\DATA\\KIPO_1\\note.txt',", ""},
        {"calc.exe", "", "「C:\\DATA\\CLASS_31\\calc.exe」が見つかりません。"},
        {"game.exe", "", "「C:\\DATA\\CLASS_31\\game.exe」はプログラムなので、開けません。"},
        {"C:\\OTHER\\secret.txt", "",
         "「C:\\OTHER\\secret.txt」は、データのフォルダーの外にあるので、開けません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this a refused case would still find the head left by the accepted case before
        // it.
        dialogs::mediaPicker.PendingProgramCommand.clear();
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = MsgAnswer::Ok;
        QStringList listed;
        bool stayed = false;
        editor::modalForms.answer = [&](const QString& form) {
            if (form != QStringLiteral("Form11")) return;
            listed = platform::ControlItems("Form11", "File1");
            platform::SetControlText("Form11", "Text1", QString::fromUtf8(c.typed));
            dialogs::Form11_Command1_Click();
            // A form still open after ＯＫ means that the target was refused. It then has to be
            // cancelled here, so that the next case starts with a newly opened picker.
            stayed = editor::OpenModalForm() == QStringLiteral("Form11");
            if (stayed) dialogs::Form11_Command2_Click();
        };
        editor::Form2_Command31_Click();
        EXPECT_EQ(listed, QStringList{"memo.txt"});
        EXPECT_EQ(dialogs::mediaPicker.PendingProgramCommand, QString::fromUtf8(c.head));
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(stayed, !message.isEmpty());
        if (!message.isEmpty()) {
            EXPECT_EQ(dialogs->Texts().first(), message);
            // The first refused case follows an accepted one that had armed the program tool, so 0
            // also shows that the earlier tool does not survive a refused attempt.
            EXPECT_EQ(render::view.CurrentTool, 0);
        } else {
            EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::ProgramButton));
        }
    }
}

// The picker walks the drives' folders: it opens in the class folder, goes
// into a pupil's file folder and takes a document there, goes up to the
// drive's root and no further, changes drive, and enters only a folder that
// its list holds. Each folder lists only the documents an area opens; in a
// folder outside the data folder, the list says why it is empty.
TEST_F(PlacingTest, TheProgramPickerWalksTheFoldersOfTheDrives) {
    store::folders.DataFolder = QStringLiteral("C:\\DATA\\");
    store::folders.CurrentFolder = QStringLiteral("C:\\DATA\\CLASS_31\\");
    drives->WriteBytes(QStringLiteral("C:\\DATA\\CLASS_31\\KIPOMENU2.DAT"), " 0 ");
    drives->WriteBytes(QStringLiteral("C:\\DATA\\CLASS_31\\KIPO_1\\kion.csv"), "1,2");
    drives->WriteBytes(QStringLiteral("C:\\DATA\\CLASS_31\\KIPO_1\\tool.exe"), "MZ");
    drives->WriteBytes(QStringLiteral("C:\\DATA\\CLASS_31\\KIPO_1\\IMG\\pic.png"), "\x89PNG\r\n");
    drives->WriteBytes(QStringLiteral("C:\\root.txt"), "x");
    drives->WriteBytes(QStringLiteral("S:\\SAKUHIN\\a.txt"), "x");
    // One move in the picker and what it must show afterwards. The steps run inside a single
    // opening of the form and each starts where the one before ended, so they cannot be reordered
    // or removed singly.
    struct Step {
        std::function<void()> act;
        const char* folder;
        QStringList folders;
        QStringList files;
    };
    // "NOWHERE" and "..\..\.." are not entries of the folder list, so both leave the picker in
    // IMG. At a root the list has no "..", and asking for it changes nothing. Drive 7 is beyond
    // the two drives offered, so S: stays.
    const Step steps[] = {
        {[] {}, "C:\\DATA\\CLASS_31\\", {"..", "KIPO_1"}, {"KIPOMENU2.DAT"}},
        {[] { dialogs::Form11_Dir1_Change("KIPO_1"); }, "C:\\DATA\\CLASS_31\\KIPO_1\\", {"..", "IMG"}, {"kion.csv"}},
        {[] { dialogs::Form11_Dir1_Change("IMG"); }, "C:\\DATA\\CLASS_31\\KIPO_1\\IMG\\", {".."}, {"pic.png"}},
        {[] { dialogs::Form11_Dir1_Change("NOWHERE"); }, "C:\\DATA\\CLASS_31\\KIPO_1\\IMG\\", {".."}, {"pic.png"}},
        {[] { dialogs::Form11_Dir1_Change("..\\..\\.."); }, "C:\\DATA\\CLASS_31\\KIPO_1\\IMG\\", {".."}, {"pic.png"}},
        {[] { dialogs::Form11_Dir1_Change(".."); }, "C:\\DATA\\CLASS_31\\KIPO_1\\", {"..", "IMG"}, {"kion.csv"}},
        {[] {
             // Three single steps lead from KIPO_1 through CLASS_31 and DATA to the root. The
             // root's list of documents is empty although root.txt is there.
             dialogs::Form11_Dir1_Change("..");
             dialogs::Form11_Dir1_Change("..");
             dialogs::Form11_Dir1_Change("..");
         },
         "C:\\", {"DATA"}, {}},
        {[] { dialogs::Form11_Dir1_Change(".."); }, "C:\\", {"DATA"}, {}},
        {[] { dialogs::Form11_Drive1_Change(1); }, "S:\\", {"SAKUHIN"}, {}},
        {[] { dialogs::Form11_Drive1_Change(7); }, "S:\\", {"SAKUHIN"}, {}},
        {[] { dialogs::Form11_Drive1_Change(0); }, "C:\\", {"DATA"}, {}},
        {[] {
             // Goes down again one listed name at a time. The walk has to end in KIPO_1, because
             // the name typed after the loop is looked up in the folder then shown.
             dialogs::Form11_Dir1_Change("DATA");
             dialogs::Form11_Dir1_Change("CLASS_31");
             dialogs::Form11_Dir1_Change("KIPO_1");
         },
         "C:\\DATA\\CLASS_31\\KIPO_1\\", {"..", "IMG"}, {"kion.csv"}},
    };
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = MsgAnswer::Ok;
    editor::modalForms.answer = [&](const QString& form) {
        if (form != QStringLiteral("Form11")) return;
        EXPECT_EQ(platform::ControlItems("Form11", "Drive1"), (QStringList{"C:", "S:"}));
        for (const Step& step : steps) {
            step.act();
            // The trace is set after the move, so a failed check names the folder that was
            // expected as the result of the step.
            SCOPED_TRACE(step.folder);
            EXPECT_EQ(platform::ControlText("Form11", "Label1"), QString::fromUtf8(step.folder));
            EXPECT_EQ(platform::ControlItems("Form11", "Dir1"), step.folders);
            EXPECT_EQ(platform::ControlItems("Form11", "File1"), step.files);
            EXPECT_EQ(platform::ControlValue("Form11", "Drive1"), step.folder[0] == 'S' ? 1 : 0);
            EXPECT_EQ(platform::ControlVisible("Form11", "Label2"),
                      !QString::fromUtf8(step.folder).startsWith(QStringLiteral("C:\\DATA\\")));
        }
        // CurrentFolder is still CLASS_31, which has no kion.csv, so the bare name can be
        // completed correctly only from the folder walked to.
        platform::SetControlText("Form11", "Text1", QStringLiteral("kion.csv"));
        dialogs::Form11_Command1_Click();
    };
    editor::Form2_Command31_Click();
    EXPECT_EQ(dialogs::mediaPicker.PendingProgramCommand,
              QStringLiteral("！プログラム 'C:\\DATA\\CLASS_31\\KIPO_1\\kion.csv',"));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::ProgramButton));
    // The one message is the request to mark the area: the moves that led nowhere were ignored
    // silently.
    EXPECT_EQ(dialogs->Texts(), QStringList{"ボタンの範囲を指定してください。"});
}

// The target is stored between single quotes, so a quote inside it would end the name too early
// when the line is read back. Confirming an empty box afterwards must not arm the tool or leave a
// command either.
TEST_F(PlacingTest, AQuoteInAProgramTargetIsRefused) {
    platform::ScriptedDialogs dialogs;
    dialogs->fallback = MsgAnswer::Ok;
    editor::modalForms.answer = [&](const QString& form) {
        if (form != QStringLiteral("Form11")) return;
        platform::SetControlText("Form11", "Text1", QStringLiteral("http://example.jp/it's"));
        dialogs::Form11_Command1_Click();
        platform::SetControlText("Form11", "Text1", QString());
        dialogs::Form11_Command1_Click();
    };
    editor::Form2_Command31_Click();
    EXPECT_EQ(dialogs->Texts().first(), dialogs::kQuoteInNameMessage);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(dialogs::mediaPicker.PendingProgramCommand, QString());
}

// Nothing is stored until the second press, which makes a right press between the two harmless to
// the card. The corners are sorted, so 50,40 and 10,20 give the position 10,20 and the size 41 by
// 21.
TEST_F(PlacingTest, ATransparentAreaSpansBothPresses) {
    Arm(2, -2, QString());
    Click(50, 40);
    EXPECT_EQ(store::card.LinkButtonCount, 0);
    Click(10, 20);
    EXPECT_EQ(Records(), QStringList{QStringLiteral("'',2,-2,10,20,41,21")});
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(shell::state.CurrentPanelMode, 1);
    EXPECT_TRUE(platform::ControlEnabled("Form1", "MNUBUTTON0"));
    Arm(2, -1, QString());
    // Both end points count, so two presses on the same point make an area of 1 by 1 and not an
    // empty one.
    Click(5, 5);
    Click(5, 5);
    EXPECT_EQ(Records().last(), QStringLiteral("'',2,-1,5,5,1,1"));
}

// Target 0 means that the card number comes from LinkTargetCard. In the record a positive number
// keeps the blank that BASIC puts in place of a sign, hence "1, 7" here but "2,-2" elsewhere; a
// parser or a comparison must allow for both.
TEST_F(PlacingTest, ATextButtonToAChosenCardFollowsThePointerAndIsPlacedByOnePress) {
    Arm(1, 0, QStringLiteral("つぎ"), 2);
    dialogs::linkButton.LinkTargetCard = 7;
    Move(20, 20);
    EXPECT_EQ(store::editPoints.PointCount, 1);
    Click(30, 40);
    // The expected size is measured and not written as a number, since the extent of text depends
    // on the font. Text size 2 is measured at 28.
    const QString w = QString::number(Measure(QStringLiteral("つぎ"), 28, false));
    const QString h = QString::number(Measure(QStringLiteral("つぎ"), 28, true));
    EXPECT_EQ(Records(), QStringList{QStringLiteral("'つぎ',1, 7,30,40,") + w + u',' + h + QStringLiteral(",2,0")});
    EXPECT_EQ(dialogs::linkButton.LinkTarget, 7);
    EXPECT_EQ(render::view.CurrentTool, 0);
}

// The record holds the scaled size followed by the scale: 40 by 30 at 1.5 gives 60,45. A scale of
// 0.01 is raised to the lower limit of 0.1, giving 4,3, and is written ".1", without a leading
// zero.
TEST_F(PlacingTest, APictureButtonStoresItsScaledSize) {
    render::Picture6().Resize(40, 30);
    render::rs.ExtentWidth = 40;
    render::rs.ExtentHeight = 30;
    drawing::KeepHeldPicture();
    Arm(5, -2, QStringLiteral("1:hana.bmp"));
    dialogs::linkButton.PictureScale = 1.5f;
    Move(0, 0);
    Click(30, 40);
    EXPECT_EQ(Records(), QStringList{QStringLiteral("'1:hana.bmp',5,-2,30,40,60,45,1.5,0")});
    Arm(5, -2, QStringLiteral("1:hana.bmp"));
    render::rs.ExtentWidth = 40;
    render::rs.ExtentHeight = 30;
    drawing::KeepHeldPicture();
    dialogs::linkButton.PictureScale = 0.01f;
    Move(0, 0);
    Click(1, 2);
    EXPECT_EQ(Records().last(), QStringLiteral("'1:hana.bmp',5,-2,1,2,4,3,.1,0"));
}

// After the placing press the toolbox comes back beside the new button, never
// over it: on an ordinary card and on a small screen's, where the toolbox is
// kept above the title strip with 固, 点 and 終.
TEST_F(PlacingTest, TheToolboxComesBackBesideTheButtonJustPlaced) {
    // A real main window is shown because the toolbox and the button can be compared only in
    // screen coordinates, which need laid out widgets.
    shell::Form1 main;
    main.move(0, 0);
    main.show();
    platform::SetControlVisible("Form1", "Picture5", true);  // the editing canvas
    QWidget* canvas = platform::FindControl("Form1", "Picture5");
    ASSERT_TRUE(canvas && canvas->isVisible());
    render::Picture6().Resize(60, 50);
    struct Kind {
        const char* what;
        int kind;
        QString caption;
    };
    const Kind kinds[] = {
        {"text", 1, QStringLiteral("つぎへ")},
        {"picture", 5, QStringLiteral("1:hana.bmp")},
        {"transparent area", 2, QString()},
    };
    struct Screen {
        const char* what;
        int cardHeight;
        bool strip;  // the title strip just under the small card
        QPointF press;
    };
    // The presses lie in the middle and near the edges, so the toolbox has to find its free space
    // on different sides of the button. The two small screens come last, since the strip stays
    // visible once it has been shown.
    const Screen screens[] = {
        {"middle", 492, false, {300, 200}},
        {"top left", 492, false, {20, 15}},
        {"bottom right", 492, false, {650, 440}},
        {"small screen, bottom", 375, true, {400, 320}},
        {"small screen, top", 375, true, {100, 30}},
    };
    for (const Screen& sc : screens) {
        store::geometry.CardHeight = int16_t(sc.cardHeight);
        // Without a strip there is no lower limit, so the largest int lets the last check of the
        // loop pass.
        int stripTop = std::numeric_limits<int>::max();
        if (sc.strip) {
            QWidget* strip = platform::FindControl("Form1", "Picture10");
            const int parentTop = strip->parentWidget()->mapToGlobal(QPoint(0, 0)).y();
            const int canvasTop = canvas->mapToGlobal(QPoint(0, 0)).y();
            // The geometry is relative to the strip's parent, while canvasTop is a screen
            // coordinate, so parentTop is taken off. The strip begins 4 below the card, which
            // itself begins 8 inside the canvas: 8 + 375 + 4 puts it 387 below the canvas's top.
            platform::SetControlGeometry("Form1", "Picture10",
                                         QRect(0, canvasTop + 8 + sc.cardHeight + 4 - parentTop, 795, 41));
            platform::SetControlVisible("Form1", "Picture10", true);
            stripTop = strip->mapToGlobal(QPoint(0, 0)).y();
        }
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(sc.what) + ", " + k.what);
            // Emptying the list makes each case's button number 1, the one read back below.
            store::card.LinkButtonCount = 0;
            render::rs.ExtentWidth = 60;
            render::rs.ExtentHeight = 50;
            drawing::KeepHeldPicture();
            Arm(k.kind, -2, k.caption);
            const float x = float(sc.press.x()), y = float(sc.press.y());
            // A transparent area takes two presses, and this one lies 70 left of and 40 above the
            // final press. In the middle of the screen 230,160 and 300,200 make an area of 71 by
            // 41.
            if (k.kind == 2) Click(x - 70, y - 40);  // the area's first corner
            Move(x, y);
            Click(x, y);
            ASSERT_EQ(store::card.LinkButtonCount, 1);
            // After the split, fields 3 to 6 are x, y, width and height. This holds because no
            // caption in the table contains a comma.
            const QStringList f = store::card.LinkButtons[1].split(u',');
            // Records count from the card's corner, which lies 8 inside the canvas in both
            // directions.
            const QRect onCanvas(QPoint(f[3].toInt() + 8, f[4].toInt() + 8), QSize(f[5].toInt(), f[6].toInt()));
            const QRect button = onCanvas.translated(canvas->mapToGlobal(QPoint(0, 0)));
            const QRect toolbox(editor::state.ToolboxLeft, editor::state.ToolboxTop, editor::kToolboxWidth,
                                editor::kToolboxHeight);
            EXPECT_TRUE(editor::state.ToolboxVisible);
            EXPECT_FALSE(toolbox.intersects(button)) << "toolbox " << toolbox.x() << "," << toolbox.y()
                                                     << " button " << button.x() << "," << button.y() << " "
                                                     << button.width() << "x" << button.height();
            EXPECT_GE(toolbox.top(), 0);
            EXPECT_LE(toolbox.bottom(), stripTop);
        }
    }
}

TEST_F(PlacingTest, ARightPressAbandonsTheLinkSetUp) {
    // The menu is disabled by hand so that finding it enabled at the end shows that the right
    // press itself restored it.
    platform::SetControlEnabled("Form1", "MNUBUTTON0", false);
    Arm(1, -2, QStringLiteral("次へ"));
    Move(10, 10);
    Click(10, 10, 2);
    EXPECT_EQ(store::card.LinkButtonCount, 0);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(shell::state.CurrentPanelMode, 1);
    EXPECT_TRUE(platform::ControlEnabled("Form1", "MNUBUTTON0"));
}

// The panel gives a position in the file's order, not a card number, and CardOrder translates it:
// position 3 is card 7 and position 1 is card 5.
TEST_F(PlacingTest, TheCardPanelPicksTheTargetCard) {
    auto& f = store::openFile;
    f.CardCount = 3;
    f.CardOrder[1] = 5;
    f.CardOrder[2] = 2;
    f.CardOrder[3] = 7;
    shell::state.CurrentPanelMode = 999;
    dialogs::linkButton.LinkKind = 1;
    // Position 9 lies beyond the 3 cards and is taken as the last one, so both passes must give
    // card 7.
    for (int position : {3, 9}) {
        shell::state.LinkTargetPosition = static_cast<int16_t>(position);
        dialogs::PickLinkTarget();
        EXPECT_EQ(dialogs::linkButton.LinkTargetCard, 7);
        EXPECT_TRUE(platform::ControlVisible("Form1", "Picture5"));
        EXPECT_FALSE(platform::ControlVisible("Form1", "Picture2"));
        // The mode stays 999 because the button still has to be placed; choosing the card is only
        // half of the set-up.
        EXPECT_EQ(shell::state.CurrentPanelMode, 999);
    }
    // A transparent area is asked for once, then the canvas.
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    dialogs::linkButton.LinkKind = 2;
    shell::state.LinkTargetPosition = 1;
    dialogs::PickLinkTarget();
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kTransparentButtonMessage});
    EXPECT_EQ(dialogs::linkButton.LinkTargetCard, 5);
    // A game cell gets its link field; a full game section none.
    shell::state.CurrentPanelMode = 1999;
    // In mode 1999 the pick completes this waiting line with a comma and the card number. The line
    // already ends in a comma, so an empty field stands before the 7.
    editor::state.PendingGameLine = QStringLiteral("ポイント,3,4,");
    shell::state.LinkTargetPosition = 3;
    dialogs::PickLinkTarget();
    EXPECT_EQ(store::card.GameLineCount, 1);
    EXPECT_EQ(store::card.GameLines[1], QStringLiteral("ポイント,3,4,,7"));
    // With the section full, the pick must answer with a beep and write nothing past the last
    // slot.
    store::card.GameLineCount = store::kMaxGameLines;
    dialogs::PickLinkTarget();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(store::card.GameLineCount, store::kMaxGameLines);
}

// Both kinds of pick, the link button's 999 and the game cell's 1999, have to end in the same
// resting state. The menu is disabled by hand in each pass so that its return is seen twice.
TEST_F(PlacingTest, CancellingThePickGivesTheEditorBack) {
    for (int mode : {999, 1999}) {
        shell::state.CurrentPanelMode = static_cast<int16_t>(mode);
        Tool(ToolCode::LinkButton);
        platform::SetControlEnabled("Form1", "mnuq_a", false);
        dialogs::CancelLinkPick();
        EXPECT_EQ(shell::state.CurrentPanelMode, 1);
        EXPECT_EQ(render::view.CurrentTool, 0);
        EXPECT_TRUE(platform::ControlEnabled("Form1", "mnuq_a"));
        EXPECT_TRUE(editor::state.ToolboxVisible);
        EXPECT_EQ(store::card.GameLineCount, 0);
    }
}

// Starts with one transparent area that covers 10 to 50 across and 20 to 40 down, with the edit
// tool active. The presses of the tests below are chosen against these edges.
class LinkEditTest : public PlacingTest {
protected:
    void SetUp() override {
        PlacingTest::SetUp();
        store::card.LinkButtonCount = 1;
        store::card.LinkButtons[1] = QStringLiteral("'',2,-2,10,20,41,21");
        Tool(ToolCode::LinkEdit);
    }
};

TEST_F(LinkEditTest, ACornerResizesAndTheMiddleMoves) {
    struct Case {
        float grabX, grabY, dropX, dropY;
        QString record;
    };
    // A press near a corner, even 5 outside it, drags that corner to the drop point while the
    // opposite one stays: dropping the lower right at 80,70 gives 80 - 10 + 1 = 71 and 70 - 20 + 1
    // = 51. A press in the middle moves the upper left corner to the drop point and keeps the
    // size.
    const Case cases[] = {
        {55, 45, 80, 70, QStringLiteral("'',2,-2,10,20,71,51")},
        {12, 38, 30, 60, QStringLiteral("'',2,-2,30,20,21,41")},
        {30, 30, 100, 100, QStringLiteral("'',2,-2,100,100,41,21")},
        {30, 30, 5, 6, QStringLiteral("'',2,-2,5,6,41,21")},
    };
    for (const Case& c : cases) {
        store::card.LinkButtons[1] = QStringLiteral("'',2,-2,10,20,41,21");
        dialogs::linkButton.SelectedLinkButton = 0;
        Click(30, 30);  // selected
        EXPECT_EQ(dialogs::linkButton.SelectedLinkButton, 1);
        Click(c.grabX, c.grabY);
        // While a button is held its record is empty, so every way out of the edit has to write it
        // back.
        EXPECT_EQ(store::card.LinkButtons[1], QString());
        // The pointer stops one short of the drop point, so the record checked below must come
        // from the press and not from the last move.
        Move(c.dropX - 1, c.dropY);
        Click(c.dropX, c.dropY);
        EXPECT_EQ(store::card.LinkButtons[1], c.record);
        EXPECT_EQ(dialogs::linkButton.SelectedLinkButton, 0);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::LinkEdit));
    }
}

// The first press selects and the second picks the button up, which empties its record. Both a
// right press and a change of tool must restore the text exactly; otherwise the card would keep a
// counted but blank button.
TEST_F(LinkEditTest, ACancelledOrAbandonedEditPutsTheButtonBack) {
    Click(30, 30);
    Click(30, 30);
    Click(200, 200, 2);
    EXPECT_EQ(store::card.LinkButtons[1], QStringLiteral("'',2,-2,10,20,41,21"));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::LinkEdit));
    // Another tool chosen mid-edit: the button is not lost.
    Click(30, 30);
    Click(30, 30);
    drawing::SetTool(ToolCode::Box);
    EXPECT_EQ(store::card.LinkButtons[1], QStringLiteral("'',2,-2,10,20,41,21"));
}

TEST_F(LinkEditTest, ARightPressElsewhereEndsTheTool) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    // The point lies outside the only button, so the right press is meant for the tool itself and
    // not for a button under it.
    Click(300, 300, 2);
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("リンクボタン編集を終わります。")});
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

// The buttons start at 10, 110 and 210 and are 60 wide, so 120,30 hits the second. A left press
// selects it, and a right press on it opens Form10, where the scripted click asks for the deletion
// and Yes confirms it.
TEST_F(LinkEditTest, DeletingTheSecondOfThreeMovesTheThirdUp) {
    store::card.LinkButtonCount = 3;
    store::card.LinkButtons[1] = dialogs::LinkButtonRecord(QStringLiteral("一"), 1, -2, 10, 20, 60, 30, 1);
    store::card.LinkButtons[2] = dialogs::LinkButtonRecord(QStringLiteral("二"), 1, -2, 110, 20, 60, 30, 1);
    store::card.LinkButtons[3] = dialogs::LinkButtonRecord(QStringLiteral("三"), 1, -2, 210, 20, 60, 30, 1);
    const QString third = store::card.LinkButtons[3];
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Yes};
    editor::modalForms.answer = [](const QString& form) {
        if (form == dialogs::kForm10) dialogs::Form10_Command2_Click();
    };
    Click(120, 30);
    EXPECT_EQ(dialogs::linkButton.SelectedLinkButton, 2);
    Click(120, 30, 2);
    EXPECT_EQ(store::card.LinkButtonCount, 2);
    EXPECT_EQ(store::card.LinkButtons[2], third);
    // The slot left over after the third record moves up must be emptied as well, or a stale copy
    // would remain behind the count.
    EXPECT_EQ(store::card.LinkButtons[3], QString());
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kDeleteLinkButtonQuestion});
}

TEST_F(PlacingTest, TheToolboxButtonsOpenTheirDialogs) {
    QStringList forms;
    // The forms are only noted and nothing is pressed in them. The checks look for both names
    // without regard to order or to further forms.
    editor::modalForms.answer = [&](const QString& form) { forms << form; };
    editor::Form2_Command28_Click();
    editor::Form2_Command13_Click();
    EXPECT_TRUE(forms.contains(QStringLiteral("Form8")));
    EXPECT_TRUE(forms.contains(QStringLiteral("Form30")));
}

}  // namespace

namespace {

TEST_F(LinkEditTest, APictureButtonIsRemadeWithTheChosenPicture) {
    platform::MakeFolder(kFileFolder + "IMG1");
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_EQ(platform::SavePicture(picture, kFileFolder + "IMG1\\neko.bmp"), platform::WriteResult::Ok);
    // Kind 5 with target card 3 at scale 1.5. The old size 60,45 belongs to the old picture and
    // must not be carried over.
    store::card.LinkButtons[1] = QStringLiteral("'1:hana.bmp',5, 3,30,40,60,45,1.5,0");
    dialogs::linkButton.SelectedLinkButton = 1;
    render::rs.PicturePath = render::rs.PictureLoadPath = kFileFolder + "IMG1\\neko.bmp";
    dialogs::RemakePictureLinkButton(QStringLiteral("1:neko.bmp"));
    // The new picture of 20 by 10 is scaled by the kept 1.5 to 30,15. Position, target and scale
    // stay as they were.
    EXPECT_EQ(store::card.LinkButtons[1], QStringLiteral("'1:neko.bmp',5, 3,30,40,30,15,1.5,0"));
    // A text button is no picture button.
    platform::ScriptedDialogs dialogs;
    store::card.LinkButtons[1] = QStringLiteral("'次へ',1,-2,30,40,60,45,1,0");
    dialogs::RemakePictureLinkButton(QStringLiteral("1:neko.bmp"));
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(store::card.LinkButtons[1], QStringLiteral("'次へ',1,-2,30,40,60,45,1,0"));
}

}  // namespace

namespace {

TEST_F(PlacingTest, TheKeysScaleAPictureButtonBeforeItIsPlaced) {
    render::Picture6().Resize(40, 30);
    render::rs.ExtentWidth = 40;
    render::rs.ExtentHeight = 30;
    drawing::KeepHeldPicture();
    Arm(5, -1, QStringLiteral("1:hana.bmp"));
    Move(10, 10);
    editor::Picture5_KeyDown(50, 0);  // "2": scale 0.4
    editor::Picture5_KeyDown(38, 0);  // Up: 0.5
    EXPECT_FLOAT_EQ(dialogs::linkButton.PictureScale, 0.5f);
    Click(20, 30);
    EXPECT_EQ(Records(), QStringList{QStringLiteral("'1:hana.bmp',5,-1,20,30,20,15,.5,0")});
}

}  // namespace
