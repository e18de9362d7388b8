// The video picker Form21 and its preview Form20.
#include "dialogs/mediafiles.h"
#include "dialogs/videopicker.h"
#include "media_fixture.h"

using namespace dialogs_test;
using platform::MsgAnswer;

namespace {

class VideoTest : public MediaTest {
protected:
    void Picker(std::function<void()> work) {
        Open(dialogs::kForm21, dialogs::ShowForm21, std::move(work));
    }
    static void Name(const QString& name) { platform::SetControlText("Form21", "Text1", name); }
    static QString Name() { return platform::ControlText("Form21", "Text1"); }
    static QStringList List() { return platform::ControlItems("Form21", "File1"); }
};

TEST_F(VideoTest, OkLeavesTheHeadTheAreaAndTheTool) {
    Put(kOwn + "a.AVI");
    Put(kOwn + "b.mpg");
    Put(kOwn + "c.wav");
    Put(kShared + "s.avi");
    struct Case {
        bool shared, stopped;
        QString head;
    };
    const Case cases[] = {{false, false, QStringLiteral("＞ビデオ '1:a.AVI',")},
                          {true, true, QStringLiteral("＞ビデオ's.avi',")}};
    for (const Case& c : cases) {
        Picker([&] {
            EXPECT_EQ(List(), (QStringList{"a.AVI", "b.mpg"}));
            EXPECT_FALSE(editor::state.ToolboxVisible);
            if (c.shared) {
                dialogs::Form21_Option3_Click();
                EXPECT_EQ(List(), QStringList{"s.avi"});
            }
            if (c.stopped) {
                platform::SetControlChecked("Form21", "Option1", false);
                platform::SetControlChecked("Form21", "Option2", true);
            }
            dialogs::Form21_File1_Click(List().first());
            dialogs::Form21_Command1_Click();
        });
        EXPECT_EQ(dialogs::mediaPicker.PendingMediaCommand, c.head);
        EXPECT_EQ(dialogs::mediaPicker.MediaPausedFlag, c.stopped ? 1 : 0);
        EXPECT_EQ(render::rs.ExtentWidth, 320);
        EXPECT_EQ(render::rs.ExtentHeight, 240);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::Video));
        EXPECT_EQ(store::folders.MediaFolder, kShared);
    }
}

TEST_F(VideoTest, PreviewPlaysAnExistingFileAndOkEndsIt) {
    Put(kOwn + "a.avi");
    platform::ScriptedDialogs dialogs;
    Picker([] {
        Name(QStringLiteral("none.avi"));
        dialogs::Form21_Command4_Click();
        Name(QStringLiteral("..\\KIPO_1\\MMDRV1\\a.avi"));
        dialogs::Form21_Command4_Click();
        Name(QString());
        dialogs::Form21_Command4_Click();
        Name(QStringLiteral("a.avi"));
        dialogs::Form21_Command4_Click();
        EXPECT_TRUE(platform::ControlVisible("Form20", "Picture1"));
        dialogs::Form21_Command1_Click();
    });
    EXPECT_EQ(dialogs->beeps, 3);
    EXPECT_EQ(players.log, (QStringList{"MMControl1 CLOSE", "MMControl1 OPEN a.avi",
                                        "MMControl1 PLAY", "MMControl1 CLOSE"}));
    EXPECT_FALSE(platform::ControlVisible("Form20", "Picture1"));
}

TEST_F(VideoTest, CancelAndAnEmptyName) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    Picker([] {
        dialogs::Form21_Command1_Click();  // a beep; still open
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form21"));
        Name(QStringLiteral("it's.avi"));
        dialogs::Form21_Command1_Click();
        dialogs::Form21_Command2_Click();
    });
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kQuoteInNameMessage});
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
    EXPECT_TRUE(editor::OpenModalForm().isEmpty());
}

// 他フォルダ replaces a different file of the same name when told to, leaves
// a file onto itself alone, reports a failed copy; the list then shows every video.
TEST_F(VideoTest, CopyingInReplacesSkipsItselfAndReportsFailures) {
    Put("C:\\OTHER\\m.avi", "NEW");
    Put(kOwn + "m.avi", "OLD");
    Put(kOwn + "k.mpg", "K");
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {QStringLiteral("C:\\OTHER\\m.avi"), kOwn + "M.AVI",
                       QStringLiteral("C:\\OTHER\\m.avi"), QStringLiteral("C:\\OTHER\\m.avi")};
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Cancel, MsgAnswer::Ok,
                        MsgAnswer::Ok};
    Picker([this] {
        dialogs::Form21_Command3_Click();
        EXPECT_EQ(drives->ReadBytes(kOwn + "m.avi"), QByteArray("NEW"));
        EXPECT_EQ(List(), (QStringList{"k.mpg", "m.avi"}));
        dialogs::Form21_Command3_Click();  // its own file: nothing copied, nothing lost
        EXPECT_EQ(drives->ReadBytes(kOwn + "m.avi"), QByteArray("NEW"));
        dialogs::Form21_Command3_Click();  // the question cancelled
        EXPECT_EQ(Name(), QString());
        platform::RemoveFile(kOwn + "m.avi");
        platform::RemoveFile(kOwn + "k.mpg");
        platform::RemoveFolder(kOwn);
        Put(kOwn.chopped(1), "not a folder");  // where the folder would be made
        dialogs::Form21_Command3_Click();
        dialogs::Form21_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts().filter(dialogs::kCopyFolderMessage.arg(kOwn.chopped(1))).size(), 1);
    EXPECT_EQ(dialogs->beeps, 1);
}

// A film whose name the card keeps only as a look-alike is copied, and
// named, under that look-alike.
TEST_F(VideoTest, AFilmNamedWithALookAlikeIsCopiedUnderTheNameTheCardGivesBack) {
    Put("C:\\OTHER\\うみ〜.avi", "FILM");
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {QStringLiteral("C:\\OTHER\\うみ〜.avi")};
    dialogs->answers = {MsgAnswer::Ok};
    Picker([] {
        dialogs::Form21_Command3_Click();
        EXPECT_EQ(Name(), QStringLiteral("うみ～.avi"));
        EXPECT_EQ(List(), QStringList{QStringLiteral("うみ～.avi")});
        dialogs::Form21_Command2_Click();
    });
    EXPECT_EQ(drives->ReadBytes(kOwn + QStringLiteral("うみ～.avi")), QByteArray("FILM"));
    EXPECT_EQ(dialogs->unexpected, 0);
}

// A film copied in under a name another film has (the name the card gives
// back for a look-alike) asks first: いいえ copies nothing and leaves no name
// to place; a film of the same bytes asks nothing.
TEST_F(VideoTest, AFilmDoesNotReplaceAnotherOfItsStoredNameUnasked) {
    const QString stored = QStringLiteral("うみ～.avi");
    const QString question = dialogs::kSameFilmNameQuestion.arg(stored);
    struct Case {
        const char* standing;
        MsgAnswer answer;
        QStringList told;
        const char* after;
        QString name;
    };
    const Case cases[] = {
        {"OLD", MsgAnswer::No, {question}, "OLD", QString()},
        {"OLD", MsgAnswer::Yes, {question}, "NEW", stored},
        {"NEW", MsgAnswer::Ok, {}, "NEW", stored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.standing) + (c.answer == MsgAnswer::No ? " no" : ""));
        Put("C:\\OTHER\\うみ〜.avi", "NEW");
        Put(kOwn + stored, c.standing);
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {QStringLiteral("C:\\OTHER\\うみ〜.avi")};
        dialogs->answers = {MsgAnswer::Ok};
        if (!c.told.isEmpty()) dialogs->answers.push_back(c.answer);
        Picker([&] {
            dialogs::Form21_Command3_Click();
            EXPECT_EQ(Name(), c.name);
            dialogs::Form21_Command2_Click();
        });
        EXPECT_EQ(dialogs->Texts(),
                  QStringList({QStringLiteral("ビデオファイル　選択"), dialogs::kCopyQuestion}) + c.told);
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(drives->ReadBytes(kOwn + stored), QByteArray(c.after));
    }
}

TEST_F(VideoTest, ACancelledFileDialogChangesNothing) {
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {QString()};
    Picker([] {
        Name(QStringLiteral("keep.avi"));
        dialogs::Form21_Command3_Click();
        EXPECT_EQ(Name(), QStringLiteral("keep.avi"));
        dialogs::Form21_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("ビデオファイル　選択")});
    EXPECT_EQ(dialogs->beeps, 0);
}

// A video copied in from another folder stays in the list, whatever kind of
// video it is, and nothing else joins it.
TEST_F(VideoTest, ACopiedVideoOfEveryKindIsListed) {
    const QString kinds[] = {"clip.avi", "clip.MPG", "clip.mpeg"};
    for (const QString& name : kinds) {
        Put("C:\\OTHER\\" + name, "NEW");
        Put(kOwn + "note.wav");
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {"C:\\OTHER\\" + name};
        dialogs->answers = {MsgAnswer::Ok};
        Picker([&] {
            dialogs::Form21_Command3_Click();
            EXPECT_EQ(List(), QStringList{name}) << name.toStdString();
            EXPECT_EQ(Name(), name);
            dialogs::Form21_Command2_Click();
        });
        platform::RemoveFile(kOwn + name);
    }
}

// A chosen file of a kind the list does not show is refused with the kinds
// it does show, before the copy's question: nothing is copied.
TEST_F(VideoTest, AKindTheListDoesNotShowIsRefusedBeforeAnyCopy) {
    const QString kinds[] = {"film.MP4", "film.mov", "film"};
    for (const QString& name : kinds) {
        Put("C:\\OTHER\\" + name, "FILM");
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {"C:\\OTHER\\" + name};
        dialogs->answers = {MsgAnswer::Ok};
        Picker([&] {
            dialogs::Form21_Command3_Click();
            EXPECT_TRUE(List().isEmpty()) << name.toStdString();
            EXPECT_EQ(Name(), QString());
            dialogs::Form21_Command2_Click();
        });
        EXPECT_FALSE(Exists(kOwn + name)) << name.toStdString();
        EXPECT_EQ(dialogs->Texts(),
                  (QStringList{QStringLiteral("ビデオファイル　選択"),
                               QStringLiteral("「%1」は使えない種類のファイルです。\n"
                                              "使えるのは AVI、MPEG、MPG のファイルです。")
                                   .arg(name)}))
            << name.toStdString();
    }
}

// A typed name of a kind the list does not show is not placed either: OK
// names the kinds it takes and the dialog stays with the name to mend.
TEST_F(VideoTest, ATypedKindTheListDoesNotShowIsNotPlaced) {
    const QString kinds[] = {"clip.MP4", "clip.mov", "clip"};
    for (const QString& name : kinds) {
        Put(kOwn + name, "FILM");
        platform::ScriptedDialogs dialogs;
        Picker([&] {
            Name(name);
            dialogs::Form21_Command1_Click();
            EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form21")) << name.toStdString();
            EXPECT_EQ(Name(), name);
            dialogs::Form21_Command2_Click();
        });
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("「%1」は使えない種類のファイルです。\n"
                                                               "使えるのは AVI、MPEG、MPG のファイルです。")
                                                    .arg(name)})
            << name.toStdString();
        EXPECT_EQ(render::view.CurrentTool, 0) << name.toStdString();
        EXPECT_FALSE(dialogs::mediaPicker.PendingMediaCommand.contains(name)) << name.toStdString();
        platform::RemoveFile(kOwn + name);
    }
}

// A file that is no video is listed, taken and previewed without a word.
TEST_F(VideoTest, AVideoThatCannotBeDecodedIsPassedOverSilently) {
    Put(kOwn + "bad.avi", "not a video at all");
    platform::InstallMediaBackend(nullptr);
    platform::ScriptedDialogs dialogs;
    Picker([] {
        Name(QStringLiteral("bad.avi"));
        dialogs::Form21_Command4_Click();
        dialogs::Form21_Command1_Click();
    });
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(dialogs::mediaPicker.PendingMediaCommand, QStringLiteral("＞ビデオ '1:bad.avi',"));
}

// A preview whose film cannot be played says so; the word goes with the preview.
TEST_F(VideoTest, APreviewThatFailsIsToldUntilThePreviewEnds) {
    Put(kOwn + "a.avi");
    for (void (*end)() : {dialogs::Form21_Command1_Click, dialogs::Form21_Command2_Click}) {
        Picker([&] {
            Name(QStringLiteral("a.avi"));
            dialogs::Form21_Command4_Click();
            players.filmFailed(QStringLiteral("MMControl1"));
            EXPECT_TRUE(platform::FilmFailedNoticeShown());
            end();
            EXPECT_FALSE(platform::FilmFailedNoticeShown());
        });
    }
}

// The video in hand keeps its 320 × 240 whatever the card draws before its place is pressed.
TEST_F(VideoTest, APlacedVideoKeepsItsSize) {
    Put(kOwn + "a.avi");
    Picker([] {
        dialogs::Form21_File1_Click(QStringLiteral("a.avi"));
        dialogs::Form21_Command1_Click();
    });
    render::rs.ExtentWidth = 40;  // a sound icon drawn by a redraw
    render::rs.ExtentHeight = 30;
    Move(20, 30);
    Click(20, 30);
    ASSERT_EQ(store::card.CardLineCount, 1);
    EXPECT_EQ(store::card.CardLines[1], QStringLiteral("＞ビデオ '1:a.avi',20,30,320,240,0"));
}

}  // namespace
