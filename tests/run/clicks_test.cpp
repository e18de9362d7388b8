/*
 * Checks what a press or move on the run canvas does to a card: step, follow a link, open a
 * document or window, carry a stamp, draw or play media. A test writes its cards first, shows one
 * with StartAt, then calls the mouse handlers directly and reads the result from shared state,
 * canvas pixels, the media log or the scripted dialogs. Answers must be scripted before the press
 * that asks for them. An area written at 100,100 stands at 108,108 on the canvas, which explains
 * many of the coordinates used here.
 */
#include "run/clicks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include "platform/dialogs.h"
#include "platform/imaging.h"
#include "platform/opener.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "render/canvases.h"
#include "run/mediaareas.h"
#include "run/navigation.h"
#include "run/pen.h"
#include "run_fixture.h"
#include "store/card.h"
#include "store/tables.h"

using namespace run_test;

namespace {

// Adds to the run fixture a data folder, an image folder and a desktop opener that records
// addresses instead of opening them. Most tests make one card more than they need, so that a press
// which wrongly steps on shows up as a changed position.
class RunClicksTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Both paths end in a backslash because file names are appended to them directly, as
        // Picture does.
        store::folders.DataFolder = QStringLiteral("C:\\DATA\\");
        store::folders.ImageFolder = QStringLiteral("C:\\DATA\\IMG\\");
        platform::MakeFolder(store::folders.ImageFolder);
        // Returning true reports a successful opening, so the code under test shows no failure
        // message.
        platform::SetDesktopOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override {
        // The recorder captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        platform::SetDesktopOpener({});
        RunTest::TearDown();
    }
    // Cards 1..n without lines; then card `n` gets the lines given.
    void Cards(int count, int withLines = 0, const QStringList& lines = {},
               const QStringList& buttons = {}) {
        // With withLines left at 0 no card is rewritten. Otherwise that one card alone gets the
        // lines and link buttons, and its neighbours stay plain.
        MakeCardCount(count);
        if (withLines) WriteCard(withLines, QString(), lines, buttons);
    }
    static void Press(int button, double x, double y) { run::Picture11_MouseDown(button, 0, x, y); }
    static int Position() { return store::openFile.CardPosition; }
    // One flat colour lets a test find the edges of a drawn picture by probing the pixels just
    // inside and just outside it.
    void Picture(const QString& name, int w, int h, QRgb colour) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        platform::SavePicture(image, store::folders.ImageFolder + name);
    }

    QStringList opened;
};

}  // namespace

TEST_F(RunClicksTest, MouseButtonsStepOnACardWithoutLinkButtons) {
    Cards(3);
    StartAt(2);
    // Button 4 neither steps nor adds to the history counted below.
    Press(4, 300, 300);
    EXPECT_EQ(Position(), 2);
    Press(1, 300, 300);
    EXPECT_EQ(Position(), 3);
    EXPECT_EQ(render::view.LastNavigation, 1);
    Press(2, 300, 300);
    Press(2, 300, 300);
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(render::view.LastNavigation, -1);
    {
        // The inner block ends this dialog script before the next one is created further down.
        platform::ScriptedDialogs dialogs;
        Press(2, 300, 300);  // the first card: nothing, no beep
        EXPECT_EQ(dialogs->beeps, 0);
    }
    // Four entries: the start on 2 and the steps to 3, 2 and 1. The press with button 4 and the
    // refused press on the first card add none.
    EXPECT_EQ(run::state.RunHistoryCount, 4);
    // "もどる（表示順）" walks the order shown: 2, 3, 2, 1.
    run::mnuback2_Click();
    EXPECT_EQ(Position(), 2);
    run::mnuback2_Click();
    EXPECT_EQ(Position(), 3);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Cancel};
    // The two steps back through the history ended on position 3, the last card, so a left press
    // has nowhere further to go.
    Press(1, 300, 300);  // past the last card: the end question
    EXPECT_EQ(dialogs->Texts(), QStringList{"実行モードを終了します。"});
}

TEST_F(RunClicksTest, LinkButtonsTakeEveryPressOnTheirCard) {
    // Card numbers differ from positions on purpose: a link to card 40 has to be looked up and
    // lands on position 4. Using the number as a position would fail.
    MakeCards({10, 20, 30, 40, 50});
    WriteCard(
        10, QString(), {},
        {QStringLiteral("'',2,40,100,100,80,40,1,0"), QStringLiteral("'',2,-2,90,90,80,40,1,0")});
    WriteCard(40, QString(), {}, {QStringLiteral("'',2,-999,100,100,80,40,1,0")});
    StartAt(1);
    Press(1, 400, 400);  // beside the buttons: nothing
    EXPECT_EQ(Position(), 1);
    // Set to -1 beforehand because a jump from 1 to 4 goes forward: if links wrote a direction,
    // the value would change to 1.
    render::view.LastNavigation = -1;
    // Both buttons cover this point. If the second one won, its target -2 would lead to the next
    // card, position 2, as it does in the following test.
    Press(2, 120, 120);  // overlap: the first button, card 40 at position 4, direction kept
    EXPECT_EQ(Position(), 4);
    EXPECT_EQ(render::view.LastNavigation, -1);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Cancel};
    // The button on card 40 has the target -999, which asks the end question. Cancel leaves the
    // run on the same card.
    Press(1, 110, 110);
    EXPECT_EQ(dialogs->Texts(), QStringList{"実行モードを終了します。"});
    EXPECT_EQ(Position(), 4);
}

TEST_F(RunClicksTest, ACorrectMarkWaitsThreeToFourSecondsThenFollows) {
    // The second field selects the mark: 3 gives the correct mark on card 1, 4 the wrong mark on
    // card 2. Both have the target -2, the next card, which card 2 does not have.
    Cards(2, 1, {}, {QStringLiteral("'',3,-2,100,100,80,40,1,0")});
    WriteCard(2, QString(), {}, {QStringLiteral("'',4,-2,100,100,80,40,1,0")});
    StartAt(1);
    const auto& v = render::rs.LinkButtonValues[1];
    // Values 2 and 3 serve as left and top, 4 and 5 as width and height, so this is the middle of
    // the button as it stands on the canvas.
    const double cx = v[2] + v[4] / 2.0, cy = v[3] + v[5] / 2.0;
    platform::ScriptedDialogs dialogs;
    std::vector<QImage> marks;
    QObject watching;  // the canvas outlives the test: the connection must not
    // Press returns only after the wait, when card 2 has replaced the mark. The first change of
    // the canvas is therefore copied while the handler is still running, and later changes are
    // ignored.
    QObject::connect(&render::Picture11(), &platform::Canvas::changed, &watching, [&] {
        if (marks.empty()) marks.push_back(render::Picture11().image().copy());
    });
    // The wait happens inside Press, so the fixture's clock is read on both sides of the call. The
    // upper bound leaves 200 ms beyond the four seconds.
    const int64_t before = clock.now;
    Press(1, cx, cy);
    EXPECT_GE(clock.now - before, 3000);
    EXPECT_LE(clock.now - before, 4000 + 200);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(Position(), 2);
    ASSERT_FALSE(marks.empty());
    const auto red = static_cast<platform::Colour>(store::PaletteColour(2));
    EXPECT_EQ(platform::FromQRgb(marks[0].pixel(int(cx - 1 + 25), int(cy - 1))), red);
    // The wrong mark at the last card crosses, waits and stays.
    Press(1, cx, cy);
    EXPECT_EQ(dialogs->beeps, 2);
    EXPECT_EQ(Position(), 2);
}

TEST_F(RunClicksTest, ProgramAreasOpenOnlyWebAddressesAndDocumentsOfTheDataFolder) {
    // The refused files really exist, so that their messages come from the kind of file or its
    // folder and not from a failed search.
    drives.WriteBytes(QStringLiteral("C:\\DATA\\KIPO_1\\memo.txt"), "memo");
    drives.WriteBytes(QStringLiteral("C:\\DATA\\KIPO_1\\game.exe"), "MZ");
    drives.WriteBytes(QStringLiteral("C:\\OTHER\\secret.txt"), "x");
    // Each target is paired with the exact message expected. The last path begins with the text of
    // the data folder but climbs out of it with \"..\", so comparing only the beginning of the
    // path would wrongly accept it.
    struct Case {
        const char* target;
        const char* message;  // "" when it opens
    } cases[] = {
        {"https://example.org/a", ""},
        {"HTTP://example.org/", ""},
        {"C:\\DATA\\KIPO_1\\memo.txt", ""},
        {"rm -rf /", "「rm -rf /」が見つかりません。"},
        {"C:\\DATA\\KIPO_1\\nothing.txt", "「C:\\DATA\\KIPO_1\\nothing.txt」が見つかりません。"},
        {"C:\\DATA\\KIPO_1\\game.exe",
         "「C:\\DATA\\KIPO_1\\game.exe」はプログラムなので、開けません。"},
        {"C:\\OTHER\\secret.txt",
         "「C:\\OTHER\\secret.txt」は、データのフォルダーの外にあるので、開けません。"},
        {"C:\\DATA\\..\\OTHER\\secret.txt",
         "「C:\\DATA\\..\\OTHER\\secret.txt」は、データのフォルダーの外にあるので、開けません。"},
    };
    for (const Case& c : cases) {
        // Card 1 is written anew for each case because the target is part of the area's own line.
        // StartAt must follow so that the new area is the one in force.
        Cards(
            2, 1,
            {QStringLiteral("！プログラム '%1',100,100,200,200").arg(QString::fromUtf8(c.target))});
        StartAt(1);
        opened.clear();
        platform::ScriptedDialogs dialogs;
        // An answer is scripted for the opening cases too, where no dialog comes and it stays
        // unused.
        dialogs->answers = {platform::MsgAnswer::Ok};
        Press(2, 150, 150);
        const QString message = QString::fromUtf8(c.message);
        // Opening and telling exclude each other: one recorded address with no text, or no address
        // with exactly one message.
        EXPECT_EQ(opened.size(), message.isEmpty() ? 1 : 0) << c.target;
        EXPECT_EQ(dialogs->Texts(), message.isEmpty() ? QStringList{} : QStringList{message})
            << c.target;
        EXPECT_EQ(Position(), 1) << c.target;  // the press went nowhere else
    }
}

// A program area whose opening fails says so: a document no program of this
// machine takes, and a desktop that could not open it. Nothing is started.
TEST_F(RunClicksTest, AProgramAreaThatCannotBeOpenedSaysSo) {
    const QString memo = QStringLiteral("C:\\DATA\\KIPO_1\\memo.txt");
    drives.WriteBytes(memo, "memo");
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    const QString web = QStringLiteral("https://example.org/");
    struct Case {
        const char* what;
        QString target;
        // An empty function removes the recorder from SetUp, so the search for a program on this
        // machine really runs.
        std::function<bool(const QUrl&)> opener;  // none: this machine's desktop, without programs
        QString message;
    };
    const Case cases[] = {
        {"no program takes it", memo, {}, "「" + memo + "」を開くプログラムが、このコンピュータにありません。"},
        {"the desktop failed", memo, [](const QUrl&) { return false; }, "「" + memo + "」を開けませんでした。"},
        {"a web address the desktop failed", web, [](const QUrl&) { return false; },
         "「" + web + "」を開けませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SetDesktopOpener(c.opener);
        // The folders searched for programs are replaced by an empty temporary one, so the outcome
        // does not depend on what the test machine has installed.
        platform::SetDesktopFoldersForTest({desktop.path()}, {desktop.path()});
        const QString& target = c.target;
        Cards(2, 1, {QStringLiteral("！プログラム '%1',100,100,200,200").arg(target)});
        StartAt(1);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        Press(2, 150, 150);
        // The folders go back to their defaults before the checks, while the opener is left for
        // TearDown to reset.
        platform::SetDesktopFoldersForTest({}, {});
        EXPECT_EQ(dialogs->Texts(), QStringList{c.message});
        EXPECT_EQ(Position(), 1);
    }
}

// The desktop's opener is started and left to the desktop; its end is looked
// at later, without the window waiting for it. When it ends in failure (the
// program it chose failed to start, aborted, or there was no opener at all)
// the pupil is told, once no wait holds the window.
TEST_F(RunClicksTest, AProgramAreaWhoseOpenerFailsLaterSaysSo) {
    const QString memo = QStringLiteral("C:\\DATA\\KIPO_1\\memo.txt");
    drives.WriteBytes(memo, "memo");
    const QString web = QStringLiteral("https://example.org/");
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    // A program of the desktop takes text, as a desktop entry of Exec=/bin/false does.
    QDir().mkpath(desktop.filePath(QStringLiteral("applications")));
    // Without an entry that takes text/plain the memo would end in the message that no program
    // exists, as in the test above, and no opener would be started at all.
    QFile entry(desktop.filePath(QStringLiteral("applications/broken.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/false %f\nMimeType=text/plain;\n");
    entry.close();
    // Writes a small shell script into the temporary folder and returns its path. The script's
    // exit status plays the outcome of the opener, and the owner's execute bit is needed for it to
    // start.
    const auto opener = [&desktop](const char* name, const QByteArray& script) {
        const QString path = desktop.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("#!/bin/sh\n" + script + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    // The field told says whether the failure message must appear in the end; inAWait only delays
    // it. The path for the case without an opener is never created, so starting it has to fail.
    struct Case {
        const char* what;
        QString target;
        QString program;  // the opener started
        bool inAWait;     // the opener ends while a wait holds the window
        bool told;
    };
    const Case cases[] = {
        {"the opener opened it", memo, opener("ok", "exit 0"), false, false},
        {"the action failed", memo, opener("failed", "exit 4"), false, true},
        {"the opener aborted", memo, opener("aborts", "kill -ABRT $$"), false, true},
        {"no opener to start", memo, desktop.filePath(QStringLiteral("missing")), false, true},
        {"a web address the action failed", web, opener("webfailed", "exit 3"), false, true},
        {"failed during a wait", memo, opener("waitfailed", "exit 4"), true, true},
    };
    platform::SetDesktopFoldersForTest({desktop.path()}, {desktop.path()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder must go first, since with it in place the replacement program set on the
        // next line would not be started.
        platform::SetDesktopOpener({});
        platform::SetDesktopOpenerProgramForTest(c.program);
        Cards(2, 1, {QStringLiteral("！プログラム '%1',100,100,200,200").arg(c.target)});
        StartAt(1);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        // Lets events run until no opener is left, for at most 30 seconds. The end of a process is
        // noticed through events, so a plain sleep would not do.
        const auto untilEnded = [] {
            EXPECT_TRUE(
                QTest::qWaitFor([] { return platform::DesktopOpenersRunning() == 0; }, 30000));
        };
        {
            // Held in an optional so that only some cases create a wait, yet it ends in each of
            // them at the closing brace of this block.
            std::optional<platform::Waiting> wait;
            if (c.inAWait) wait.emplace(QString());
            Press(2, 150, 150);
            // The press came back before the opener ended: nothing is told yet.
            EXPECT_TRUE(dialogs->Texts().isEmpty());
            untilEnded();
            // A plain failure has been told by now. For the failure during a wait, told and
            // inAWait are both true, so the list must still be empty; a success stays silent
            // either way.
            EXPECT_EQ(dialogs->Texts().isEmpty(), !c.told || c.inAWait);
        }
        // Told once the wait is over.
        if (c.told) QTest::qWaitFor([&dialogs] { return !dialogs->Texts().isEmpty(); }, 30000);
        EXPECT_EQ(dialogs->Texts(),
                  c.told ? QStringList{"「" + c.target + "」を開けませんでした。"} : QStringList{});
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(Position(), 1);
    }
    // These two replacements are undone here because TearDown resets only the opener function.
    platform::SetDesktopOpenerProgramForTest(QString());
    platform::SetDesktopFoldersForTest({}, {});
}

// On a class share every file has an execute bit: what a file holds decides.
TEST_F(RunClicksTest, ProgramAreasJudgeAFileByWhatItHoldsNotByItsModeBits) {
    // Some names appear with contents that contradict them, such as a .txt or .json that starts
    // like a program. Contents with zero bytes are given an explicit length, since a plain string
    // literal would be cut at the first zero.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
    } cases[] = {
        {"memo.txt", "memo", true},
        {"picture.png", "\x89PNG\r\n", true},
        {"noext", "just text", true},
        {"empty.doc", "", true},
        {"tool",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01",
                    7),
         false},
        {"tool.txt",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01",
                    7),
         false},
        {"run.txt", "#!/bin/sh\nrm -rf ~\n", false},
        {"start.txt", "# made by hand\n\n[Desktop Entry]\nExec=xterm\n", false},
        // What the desktop's MIME database calls a launcher, a program or a
        // script, whatever the name or the first line says.
        {"bom.txt", "\xef\xbb\xbf[Desktop Entry]\nType=Application\nExec=xterm\n", false},
        {"action.txt", "[Desktop Action a]\nExec=xterm\n\n[Desktop Entry]\nExec=xterm\n", false},
        {"kde.txt", "[KDE Desktop Entry]\nExec=xterm\n", false},
        {"start.kdelnk", "Exec=xterm\n", false},
        {"game.txt", QByteArray("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xff\xff", 14), false},
        {"run.csh", "echo hi\n", false},
        {"paper.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n", true},
        {"page.htm", "<!DOCTYPE html>\n<html><body>hi</body></html>\n", true},
        // Data that the MIME database files under JavaScript or desktop
        // entries for their syntax alone: nothing runs it.
        {"data.json", "{\"kion\": [12, 15]}\n", true},
        {"map.geojson", "{\"type\": \"FeatureCollection\", \"features\": []}\n", true},
        {"note.ipynb", "{\"cells\": [], \"nbformat\": 4}\n", true},
        {"model.gltf", "{\"asset\": {\"version\": \"2.0\"}}\n", true},
        {"index.theme", "[Icon Theme]\nName=kiporin\n", true},
        // What runs stays refused, under whatever name.
        {"run.js", "WScript.Echo(1);\n", false},
        {"run.jse", "#@~^AAAAAA==\n", false},
        {"crlf.txt", "[Desktop Entry]\r\nType=Application\r\nExec=xterm\r\n", false},
        {"start.json", "[Desktop Entry]\nExec=xterm\n", false},
        {"start.theme", "[Desktop Entry]\nExec=xterm\n", false},
        {"bom.json", "\xef\xbb\xbf[Desktop Entry]\nType=Application\nExec=xterm\n", false},
        {"tool.json",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01",
                    7),
         false},
        {"game.json", QByteArray("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xff\xff", 14), false},
        {"run.json", "#!/usr/bin/node\nconsole.log(1)\n", false},
        {"go.bat", "echo hi\r\n", false},
        {"go.cmd", "echo hi\r\n", false},
        {"go.jar", QByteArray("PK\x03\x04", 4), false},
        {"go.sh", "echo hi\n", false},
        {"go.py", "print(1)\n", false},
    };
    for (const Case& c : cases) {
        // Placed inside the data folder, so that a refusal can only come from the kind of file.
        const QString path = QStringLiteral("C:\\DATA\\KIPO_1\\") + QString::fromUtf8(c.name);
        drives.WriteBytes(path, c.bytes);
        // Sets the execute bits on the real file behind the drive path, for owner, group and
        // others alike. If these bits decided, memo.txt would be refused too.
        ASSERT_TRUE(QFile::setPermissions(
            drives.Local(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther));
        Cards(2, 1, {QStringLiteral("！プログラム '%1',100,100,200,200").arg(path)});
        StartAt(1);
        opened.clear();
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        Press(2, 150, 150);
        // The recorder from SetUp is still in force, so even an accepted file is only noted and
        // not opened.
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.name;
        const QStringList refused = {
            QStringLiteral("「%1」はプログラムなので、開けません。").arg(path)};
        EXPECT_EQ(dialogs->Texts(), c.opens ? QStringList{} : refused) << c.name;
    }
}

TEST_F(RunClicksTest, APopUpWindowFitsItsPictureAndShowsItsText) {
    // At 100 by 50 the picture is enlarged 4.9 times to 490 by 245. It fills x 6 to 495 and is
    // centred in height at y 128 to 372, which the four probes below bracket.
    Picture(QStringLiteral("wide.bmp"), 100, 50, qRgb(0, 0, 255));
    Cards(2, 1,
          {QStringLiteral("＞ウィンド'wide.bmp','はな<BR>きれい<br>',100,100,200,200"),
           QStringLiteral("＞ウィンド'none.bmp','ない',300,100,400,200")});
    StartAt(1);
    Press(1, 150, 150);
    platform::Canvas& square = platform::CanvasOf("Form6", "Picture1");
    EXPECT_EQ(square.Point(6, 128), platform::RGB(0, 0, 255));
    EXPECT_EQ(square.Point(495, 372), platform::RGB(0, 0, 255));
    EXPECT_NE(square.Point(6, 127), platform::RGB(0, 0, 255));
    EXPECT_NE(square.Point(6, 373), platform::RGB(0, 0, 255));
    // Only the upper-case <BR> becomes a line break; the lower-case one stays in the text as
    // written.
    EXPECT_EQ(platform::ControlText("Form6", "Text1"), QStringLiteral("はな\nきれい<br>"));
    // The extent keeps the picture's own width of 100, not the enlarged 490.
    EXPECT_EQ(render::rs.ExtentWidth, 100);
    EXPECT_EQ(Position(), 1);
    // A missing picture: the text with an empty square.
    Press(1, 350, 150);
    EXPECT_EQ(platform::ControlText("Form6", "Text1"), QStringLiteral("ない"));
    EXPECT_NE(square.Point(250, 250), platform::RGB(0, 0, 255));
    // Showing the window, with or without a picture, must leave no test.bmp in the program folder.
    EXPECT_FALSE(platform::FileExists(store::folders.ProgramFolder + QStringLiteral("test.bmp")));
}

TEST_F(RunClicksTest, AMovingStampIsPickedUpAndPutDown) {
    Picture(QStringLiteral("st.bmp"), 20, 20, qRgb(0, 200, 0));
    Cards(2, 1, {QStringLiteral("＞動くスタンプ 'st.bmp',100,100,1,0,999,0")});
    StartAt(1);
    const auto green = platform::RGB(0, 200, 0);
    EXPECT_EQ(render::Picture11().Point(118, 118), green);
    // The stamp covers 108 to 127, and the press takes it 2 pixels from its left and top edges.
    // That distance is kept while it is carried.
    Press(1, 110, 110);  // inside: 108 < x < 127
    EXPECT_EQ(render::rs.CarriedStamp, 1);
    EXPECT_NE(render::Picture11().Point(118, 118), green);
    run::Picture11_MouseMove(0, 0, 310, 210);
    // The pointer moved by 200 and 100, so the probe at 118,118 moves to 318,218. The left edge
    // stored below is 310 - 2 = 308.
    EXPECT_EQ(render::Picture11().Point(318, 218), green);
    Press(2, 310, 210);  // any button puts it down
    EXPECT_EQ(render::rs.CarriedStamp, 0);
    EXPECT_EQ(render::rs.MovingStampValues[1][1], 308);
    EXPECT_EQ(render::Picture11().Point(318, 218), green);
    EXPECT_EQ(Position(), 1);
    // Another button shows it enlarged; the next press shows the card again.
    Press(2, 315, 215);
    // The value -999 marks the enlarged view, where a positive value is the number of the stamp
    // being carried.
    EXPECT_EQ(render::rs.CarriedStamp, -999);
    EXPECT_EQ(render::Picture11().Point(400, 300), green);
    // A left press on a bare spot would normally step to card 2. Here it is used up by closing the
    // enlarged view.
    Press(1, 5, 5);
    EXPECT_EQ(render::rs.CarriedStamp, 0);
    EXPECT_EQ(Position(), 1);
    EXPECT_NE(render::Picture11().Point(400, 300), green);
}

TEST_F(RunClicksTest, ThePenDrawsAndNeverSteps) {
    Cards(2);
    StartAt(1);
    const auto red = static_cast<platform::Colour>(store::PaletteColour(2));
    const auto blue = static_cast<platform::Colour>(store::PaletteColour(1));
    QStringList captions;
    // The button runs through its five functions in a ring. Starting from 次へ, five clicks lead
    // back to it, so the sixth below selects the pen.
    for (int i = 0; i < 5; ++i) {
        run::Command26_Click();
        captions << platform::ControlText("Form1", "Command26");
    }
    EXPECT_EQ(captions, (QStringList{"／", "□", "○", "拡大", "次へ"}));
    run::Command26_Click();  // the pen
    Press(1, 100, 100);
    // The value is 2 only while a stroke is held and falls back to 1 on release, with the pen
    // still selected.
    EXPECT_EQ(render::view.CurrentRunPen, 2);
    run::Picture11_MouseMove(1, 0, 200, 100);
    run::Picture11_MouseUp(1, 0, 200, 100);
    EXPECT_EQ(render::view.CurrentRunPen, 1);
    EXPECT_EQ(render::Picture11().Point(150, 100), red);
    EXPECT_EQ(Position(), 1);
    // The swatch: red, blue, black, red.
    run::Picture7_MouseDown(1, 0, 500, 10);
    EXPECT_EQ(run::state.RunPenColour, 2);
    // The place pressed on the swatch picks the colour: x 500 gives palette 2, x 740 gives palette
    // 1. Later drawing uses the new one.
    run::Picture7_MouseDown(1, 0, 740, 10);
    EXPECT_EQ(run::state.RunPenColour, 1);
    EXPECT_EQ(platform::CanvasOf("Form1", "Picture7").Point(740, 15), blue);
    // A rectangle between two presses, whichever way round.
    run::Command26_Click();
    Press(1, 300, 300);
    run::Picture11_MouseMove(0, 0, 250, 250);
    // The second corner lies above and to the left of the first. The probes hit the middle of the
    // top edge at y 200 and of the right edge at x 300.
    Press(1, 200, 200);
    EXPECT_EQ(render::Picture11().Point(250, 200), blue);
    EXPECT_EQ(render::Picture11().Point(300, 250), blue);
    // The second press must clear the stored corner, or the next press would be taken as the end
    // of another rectangle.
    EXPECT_EQ(store::editPoints.PointCount, 0);
    // The zoom: the first press shows the frame, the second enlarges, a right press ends it.
    run::Command26_Click();
    run::Command26_Click();
    // Taken after the drawing, so the picture to return to includes the pen's line and the
    // rectangle.
    const QImage plain = render::Picture5().image();
    Press(1, 400, 300);
    Press(1, 400, 300);
    EXPECT_NE(render::Picture11().image(), plain);
    Press(2, 400, 300);
    // Only the part as large as the saved picture is compared, since the two canvases need not be
    // the same size.
    EXPECT_EQ(render::Picture11().image().copy(0, 0, plain.width(), plain.height()), plain);
    EXPECT_EQ(Position(), 1);
}

TEST_F(RunClicksTest, TheVideoWindowPausesPlaysAndRestarts) {
    store::folders.MediaFolder = QStringLiteral("C:\\DATA\\MMDRV\\");
    drives.WriteBytes(QStringLiteral("C:\\DATA\\MMDRV\\v.avi"), "x");
    drives.WriteBytes(QStringLiteral("C:\\DATA\\MMDRV\\s.wav"), "x");
    Cards(2, 1,
          {QStringLiteral("＞ビデオ 'v.avi',10,20,100,80,0"),
           QStringLiteral("＞ビデオ 'v.avi',300,20,100,80,1"),
           QStringLiteral("＞サウンド 's.wav',400,300,1,2,30,30")});
    StartAt(1);
    EXPECT_TRUE(media.log.filter("OPEN").isEmpty());  // two videos: none starts
    Press(2, 320, 50);                                // any button on a video area
    // Only the last two entries are compared: the video is played and paused at once, so it waits
    // in the paused state.
    EXPECT_EQ(media.log.mid(media.log.size() - 2),
              (QStringList{"MMControl1 PLAY", "MMControl1 PAUSE"}));
    EXPECT_EQ(run::state.MediaPausedFlag, 1);
    EXPECT_EQ(platform::ControlGeometry("Form1", "Picture12").topLeft(), QPoint(308, 28));
    media.log.clear();
    // Three presses make five entries: left plays, left again pauses, and right pauses, goes back
    // to the start and plays.
    run::Picture12_MouseDown(1, 0, 5, 5);
    run::Picture12_MouseDown(1, 0, 5, 5);
    run::Picture12_MouseDown(2, 0, 5, 5);
    EXPECT_EQ(media.log, (QStringList{"MMControl1 PLAY", "MMControl1 PAUSE", "MMControl1 PAUSE",
                                      "MMControl1 FROM 0", "MMControl1 PLAY"}));
    media.log.clear();
    Press(2, 420, 320);  // a right press passes the sound area by
    EXPECT_TRUE(media.log.isEmpty());
    Press(1, 455, 320);  // 19 pixels right of the area still plays it
    // The sound uses a player of its own, closed before it is opened. The absence of MMControl1
    // here shows that the video is left alone.
    EXPECT_EQ(media.log,
              (QStringList{"MMControl2 CLOSE", "MMControl2 OPEN s.wav", "MMControl2 PLAY"}));
    EXPECT_EQ(Position(), 1);
}

TEST_F(RunClicksTest, ThePointerMarksClickablePlacesOnlyWhenItEntersOrLeavesThem) {
    Cards(2, 1,
          {QStringLiteral("！プログラム 'http://example.org/',100,100,200,200"),
           QStringLiteral("＞ウィンド'none.bmp','ない',300,100,400,200")},
          {QStringLiteral("'',2,-2,500,100,80,40,1,0")});
    StartAt(1);
    // The steps alternate between outside and inside, so each one from the second on must change
    // the flag. The area written from 100 to 200 ends at 208 on the canvas, and 208 itself counts
    // as outside.
    struct Step {
        double x, y;
        int hover;
    } steps[] = {
        {50, 50, 0},   {150, 150, 1}, {208, 150, 0},  // program area, strict edges
        {320, 120, 1}, {350, 150, 0},                 // a pop-up area only near its corner
        {508, 108, 1}, {588, 148, 0},                 // a link button: left and top edges count
    };
    for (const Step& s : steps) {
        run::Picture11_MouseMove(0, 0, s.x, s.y);
        EXPECT_EQ(run::state.HoverFlag, s.hover) << s.x << "," << s.y;
        // The last value has to catch up within the same move, as the next move is compared with
        // it to detect entering or leaving.
        EXPECT_EQ(run::state.LastHoverFlag, s.hover);
    }
}

TEST_F(RunClicksTest, TheFunctionButtonDuringAStrokeReturnsToNext) {
    Cards(2);
    StartAt(1);
    // Set by hand to stand for a stroke in progress, without pressing the mouse first. The click
    // then drops the tool instead of moving on to the next one.
    render::view.CurrentRunPen = 2;
    run::Command26_Click();
    EXPECT_EQ(render::view.CurrentRunPen, 0);
    EXPECT_EQ(platform::ControlText("Form1", "Command26"), QStringLiteral("次へ"));
    // A second button while a stroke is held navigates as "次へ" does.
    render::view.CurrentRunPen = 2;
    Press(1, 300, 300);
    EXPECT_EQ(Position(), 2);
}

// The box is 700 by 420 and the smaller of the two ratios decides. Wide: 700/100 = 7 against
// 420/20 = 21, so 7. Tall: 700/20 = 35 against 420/40 = 10.5, so 10.5.
TEST_F(RunClicksTest, AnEnlargedStampFillsTheBoxOfTheScreen) {
    Picture(QStringLiteral("wide.bmp"), 100, 20, qRgb(0, 0, 200));
    Picture(QStringLiteral("tall.bmp"), 20, 40, qRgb(200, 0, 0));
    Cards(2, 1,
          {QStringLiteral("＞動くスタンプ 'wide.bmp',100,100,1,0,999,0"),
           QStringLiteral("＞動くスタンプ 'tall.bmp',300,300,1,0,999,0")});
    StartAt(1);
    const auto blue = platform::RGB(0, 0, 200), red = platform::RGB(200, 0, 0);
    // Wide: 700 wide from x 47, 140 high centred in 480: from y 170.
    Press(2, 150, 118);
    EXPECT_EQ(render::rs.CarriedStamp, -999);
    EXPECT_EQ(render::Picture11().Point(47, 170), blue);
    // The last pixel inside: 47 + 700 - 1 = 746 across and 170 + 140 - 1 = 309 down.
    EXPECT_EQ(render::Picture11().Point(746, 309), blue);
    EXPECT_NE(render::Picture11().Point(47, 169), blue);
    EXPECT_NE(render::Picture11().Point(747, 200), blue);
    // The enlarged view has to be closed first, because any press during it only brings the card
    // back and would not reach the second stamp.
    Press(1, 0, 0);
    // Tall: 420 high from y 30, 210 wide centred in 794: from x 292.
    Press(4, 318, 328);
    EXPECT_EQ(render::Picture11().Point(292, 30), red);
    EXPECT_EQ(render::Picture11().Point(501, 449), red);
    EXPECT_NE(render::Picture11().Point(291, 30), red);
    EXPECT_NE(render::Picture11().Point(292, 29), red);
}
