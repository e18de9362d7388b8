// The sound picker Form8: the head its ＯＫ leaves, recording through the
// recorder, saving, deleting, listening and copying in with Form35.
#include "dialogs/mediafiles.h"
#include "dialogs/soundpicker.h"
#include "media_fixture.h"
#include "platform/clock.h"
#include "platform/textfile.h"

using namespace dialogs_test;
using platform::MsgAnswer;

namespace {

using dialogs::kForm8;

// Fixture for the sound picker tests. Each test hands its button presses to Picker as a lambda
// that runs while Form8 is open and ends it with ＯＫ (Command1) or cancel (Command2). The checks
// after Picker therefore see what the closed dialog left behind: the pending line head, the tool,
// the files and the messages shown.
class SoundTest : public MediaTest {
protected:
    // `work` runs with Form8 open. `other` receives the name of a further form opened from it,
    // such as Form35, and has to answer that form. Tests that expect no second form leave it out.
    void Picker(std::function<void()> work, std::function<void(const QString&)> other = {}) {
        Open(kForm8, dialogs::ShowForm8, std::move(work), std::move(other));
    }
    // Writes the name box directly, as typing would, without going through the File1 click
    // handler.
    static void Name(const QString& name) { platform::SetControlText("Form8", "Text1", name); }
    static QString Name() { return platform::ControlText("Form8", "Text1"); }
    // Reads the list control itself, so it shows what the dialog last filled in and can be read
    // after the dialog has closed too.
    static QStringList List() { return platform::ControlItems("Form8", "File1"); }
};

TEST_F(SoundTest, OpeningListsTheFilesOwnSoundsAndOkLeavesTheHead) {
    // The files go in out of order and with mixed letter case, so the list check covers sorting
    // (a.wav before b.MID), the filter that drops c.txt, and endings matched in either case.
    Put(kOwn + "b.MID");
    Put(kOwn + "a.wav");
    Put(kOwn + "c.txt");
    Put(kShared + "s.WAV");
    Picker([] {
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::Sound));
        EXPECT_FALSE(editor::state.ToolboxVisible);
        EXPECT_EQ(List(), (QStringList{"a.wav", "b.MID"}));
        dialogs::Form8_Option3_Click();
        EXPECT_EQ(List(), QStringList{"s.WAV"});
        // With the shared folder chosen the head has nothing after the quote. The file's own
        // folder adds "1:", so going back through Option5 before picking a.wav gives '1:a.wav'
        // below.
        EXPECT_EQ(dialogs::mediaPicker.PendingMediaCommand, QStringLiteral("＞サウンド '"));
        dialogs::Form8_Option5_Click();
        dialogs::Form8_File1_Click(QStringLiteral("a.wav"));
        dialogs::Form8_Command1_Click();
    });
    const auto& m = dialogs::mediaPicker;
    // ＯＫ adds the name, the closing quote and a comma. The head stops there because the position
    // comes only with the later press on the card.
    EXPECT_EQ(m.PendingMediaCommand, QStringLiteral("＞サウンド '1:a.wav',"));
    EXPECT_EQ(m.MediaPausedFlag, 0);
    EXPECT_EQ(m.SoundIcon, 1);
    // The visible icon is loaded by ＯＫ itself, which sets the path and the 32 by 32 extent. The
    // next test relies on this to show that the invisible button loads nothing.
    EXPECT_EQ(render::rs.PicturePath, kProgram + "SPEEKER.ico");
    EXPECT_EQ(render::rs.ExtentWidth, 32);
    EXPECT_EQ(render::rs.ExtentHeight, 32);
    EXPECT_EQ(drawing::feedback.LastX, -1);
    // The sound tool waits for the press; the toolbox stays hidden.
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::Sound));
    EXPECT_FALSE(editor::state.ToolboxVisible);
    EXPECT_TRUE(editor::OpenModalForm().isEmpty());
}

TEST_F(SoundTest, TheInvisibleButtonStopsAtFirstAndLoadsNoIcon) {
    // A marker that an icon load would overwrite with 32. Finding 7 still there at the end shows
    // that ＯＫ loaded no picture.
    render::rs.ExtentWidth = 7;
    Picker([] {
        // The handler is called directly, so the test first moves the option marks itself, as a
        // real click would have done.
        platform::SetControlChecked("Form8", "Option4(1)", false);
        platform::SetControlChecked("Form8", "Option4(2)", true);
        dialogs::Form8_Option4_Click(2);
        // Choosing the second icon option also moves the choice from Option1 to Option2. That is
        // only a preset: Option1 is set again below, and ＯＫ then leaves MediaPausedFlag at 0.
        EXPECT_TRUE(platform::ControlChecked("Form8", "Option2"));
        EXPECT_FALSE(platform::ControlChecked("Form8", "Option1"));
        platform::SetControlChecked("Form8", "Option2", false);
        platform::SetControlChecked("Form8", "Option1", true);  // 再生 again is allowed
        // No such file was put in the folder. ＯＫ takes the name as it stands and does not ask for
        // the file to exist.
        Name(QStringLiteral("nothere.wav"));
        dialogs::Form8_Command1_Click();
    });
    EXPECT_EQ(dialogs::mediaPicker.PendingMediaCommand,
              QStringLiteral("＞サウンド '1:nothere.wav',"));
    EXPECT_EQ(dialogs::mediaPicker.SoundIcon, 2);
    EXPECT_EQ(dialogs::mediaPicker.MediaPausedFlag, 0);
    EXPECT_EQ(render::rs.ExtentWidth, 7);
}

TEST_F(SoundTest, OkRefusesAnEmptyNameAndNamesThatWouldBreakTheLine) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
    Picker([] {
        // The name box is still empty here. This press gives the single beep counted below and no
        // message, so the three queued answers all go to the bad names.
        dialogs::Form8_Command1_Click();
        // The name is written between quotes in the card line, so a quote inside it would end it
        // early and gets its own message. Both kinds of folder separator get the bad file name
        // message.
        for (const QString& bad :
             {QStringLiteral("it's.wav"), QStringLiteral("..\\x.wav"), QStringLiteral("a/b.wav")}) {
            Name(bad);
            dialogs::Form8_Command1_Click();
        }
        // A refused ＯＫ adds nothing to the head and keeps the form open, so the user can correct
        // the name and press again.
        EXPECT_EQ(dialogs::mediaPicker.PendingMediaCommand, QStringLiteral("＞サウンド '1:"));
        EXPECT_EQ(editor::OpenModalForm(), QStringLiteral("Form8"));
        dialogs::Form8_Command2_Click();
    });
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{dialogs::kQuoteInNameMessage, dialogs::kBadFileNameMessage,
                           dialogs::kBadFileNameMessage}));
    // Cancel puts the tool back to 0 and shows the toolbox again, while ＯＫ keeps the sound tool
    // and leaves the toolbox hidden.
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

TEST_F(SoundTest, ARecordingIsSavedUnderTheTypedName) {
    platform::ScriptedDialogs dialogs;
    // One answer for each overwrite question, in order: the first save over test.WAV is declined,
    // the second accepted. The three first saves use new names and must not ask.
    dialogs->answers = {MsgAnswer::No, MsgAnswer::Yes};
    Picker([this] {
        dialogs::Form8_Command22_Click();
        // Recording starts the timer at an interval of 100. The test then calls the timer handler
        // itself, so the position checks do not depend on real time passing.
        EXPECT_EQ(platform::TimerOf("Form8", "Timer1").Interval(), 100);
        recorder.position = 1500;
        dialogs::Form8_Timer1_Timer();
        EXPECT_EQ(platform::ControlValue("Form8", "HScroll1"), 1500);
        // Past the bar's end: the position goes on, the bar stays at its end.
        recorder.position = 70000;
        dialogs::Form8_Timer1_Timer();
        EXPECT_EQ(dialogs::mediaPicker.RecordingPosition, 70000);
        EXPECT_EQ(platform::ControlValue("Form8", "HScroll1"), 30000);
        dialogs::Form8_Command21_Click();
        EXPECT_FALSE(recorder.recording);
        // Sets the length of what gets saved: test.WAV is compared with SilentWav(100) below, not
        // with the 70000 of the bar check.
        recorder.position = 100;
        // "test" has no ending and is saved as test.WAV. "Song.wav" and "a.Wav" already have one,
        // in whatever letter case, and keep it unchanged.
        for (const char* name : {"test", "Song.wav", "a.Wav"}) {
            Name(QString::fromLatin1(name));
            dialogs::Form8_Command19_Click();
        }
        EXPECT_EQ(Name(), QStringLiteral("a.Wav"));
        Name(QStringLiteral("test"));
        dialogs::Form8_Command19_Click();  // asks; No keeps the file
        Name(QStringLiteral("test"));
        dialogs::Form8_Command19_Click();  // Yes replaces it
        dialogs::Form8_Command2_Click();
    });
    // The order ignores letter case. A plain character order would put "Song.wav" before "a.Wav".
    EXPECT_EQ(List(), (QStringList{"a.Wav", "Song.wav", "test.WAV"}));
    EXPECT_EQ(drives->ReadBytes(kOwn + "test.WAV"), dialogs::SilentWav(100));
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{dialogs::kOverwriteQuestion, dialogs::kOverwriteQuestion}));
    EXPECT_EQ(recorder.log.first(), QStringLiteral("open"));
}

TEST_F(SoundTest, WithoutAMicrophoneNothingIsRecorded) {
    recorder.microphone = false;
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    Picker([] {
        dialogs::Form8_Command22_Click();
        // The timer must not be left running after a failed start. The save that follows then
        // finds no recording and gives the second message.
        EXPECT_EQ(platform::TimerOf("Form8", "Timer1").Interval(), 0);
        Name(QStringLiteral("x"));
        dialogs::Form8_Command19_Click();
        dialogs::Form8_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{dialogs::kNoMicrophoneMessage, dialogs::kNoRecordingMessage}));
    EXPECT_EQ(dialogs->seen[0].title, QString());
    EXPECT_FALSE(Exists(kOwn + "x.WAV"));
}

TEST_F(SoundTest, AFailedSaveIsReported) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    // Makes each file write fail, so the save gets as far as writing and has to report the result
    // itself.
    platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::Failed; });
    Picker([this] {
        dialogs::Form8_Command22_Click();
        recorder.position = 500;
        Name(QStringLiteral("x"));
        // Saves without pressing stop (Command21) first, so a save during a running recording is
        // covered as well.
        dialogs::Form8_Command19_Click();
        dialogs::Form8_Command2_Click();
    });
    // The hook is set through a free function and does not end with this test's locals, so it is
    // taken out again to let later writes succeed.
    platform::SetWriteFaultHook({});
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kRecordingNotSavedMessage});
    EXPECT_FALSE(Exists(kOwn + "x.WAV"));
}

// Bytes put in a WAV file at `at`, little-endian.
QByteArray Patched(QByteArray wav, int at, quint32 value, int bytes = 4) {
    // Lowest byte first: value 2 with two bytes at offset 20 writes 02 at 20 and 00 at 21. The
    // array is taken by value, so the caller's copy is unchanged. The range must lie inside the
    // array.
    for (int k = 0; k < bytes; ++k) wav[at + k] = char((value >> (8 * k)) & 0xFF);
    return wav;
}

// A recording without a sample is refused with a word and nothing written;
// one with sound is saved as it is.
TEST_F(SoundTest, ARecordingWithoutSamplesIsNotSaved) {
    using dialogs::WavHeader;
    // 1600 bytes of 16-bit mono are 800 samples, a tenth of a second at 8000 per second. The value
    // is not zero, so a saved copy can be told from silence.
    const QByteArray sound(1600, '\x10');
    const QByteArray good = WavHeader(8000, 1, 16, 1600) + sound;
    QByteArray list("LIST");
    // The length 8 is given because the zero bytes would otherwise end the string early: four
    // bytes of size (3), "abc" and the pad byte. With "LIST" the chunk takes 12 bytes.
    list += QByteArray("\x03\0\0\0abc\0", 8);  // an odd chunk and its pad byte before the samples
    // The chunk goes in at 36, between the format chunk and the data chunk. The size at offset 4
    // counts all but the first 8 bytes: 36 + 12 + 1600 = 1648 for a file of 1656. A reader that
    // skips 3 bytes instead of 4 misses the data chunk.
    const QByteArray withList = Patched(good.left(36), 4, 36 + 12 + 1600) + list + good.mid(36);
    // Most refused rows break one rule of the good file. That has 2 bytes per block and 16000 per
    // second, so 4 at offset 32 or 8000 at offset 28 contradicts the rest. Two channels of 16 bits
    // need 4 bytes per block, so 2 bytes of data are less than one sample.
    const struct {
        const char* what;
        QByteArray wav;
        // True means the file must be written byte for byte as recorded, with no message. False
        // means exactly the empty-recording message and no file.
        bool saved;
    } cases[] = {
        {"a bare header: no channels, sizes near 2 GB", WavHeader(0, 0, 0, 0x7FFFFFDB), false},
        {"no samples", WavHeader(8000, 1, 16, 0), false},
        {"no channels", WavHeader(8000, 0, 16, 1600) + sound, false},
        {"no sample rate", WavHeader(0, 1, 16, 1600) + sound, false},
        {"no sample size", WavHeader(8000, 1, 0, 1600) + sound, false},
        {"less than one sample", WavHeader(8000, 2, 16, 2) + sound.left(2), false},
        {"more samples promised than the file holds", WavHeader(8000, 1, 16, 16000) + sound, false},
        {"the data chunk runs past the RIFF", Patched(WavHeader(8000, 1, 16, 16000) + sound, 4, 36 + 1600), false},
        {"a block size that disagrees", Patched(good, 32, 4, 2), false},
        {"bytes per second that disagree", Patched(good, 28, 8000), false},
        {"a compressed format", Patched(good, 20, 2, 2), false},
        {"no data chunk", Patched(good.left(36), 4, 28), false},
        {"no format chunk", Patched(good.left(12), 4, 4 + 8 + 1600) + good.mid(36), false},
        {"not a RIFF file", Patched(good, 0, 0x58464952), false},
        {"cut inside the header", good.left(20), false},
        {"16-bit mono", good, true},
        {"8-bit mono", dialogs::SilentWav(100), true},
        {"a chunk before the samples", withList, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that saves leaves t.WAV behind. Without this the next save would ask about
        // overwriting, and a refused row could find the old file.
        platform::RemoveFile(kOwn + "t.WAV");
        platform::ScriptedDialogs dialogs;
        // Meant for the empty-recording message. Rows that are saved show no message and leave
        // this answer unused.
        dialogs->answers = {MsgAnswer::Ok};
        recorder.wav = c.wav;
        Picker([] {
            dialogs::Form8_Command22_Click();
            Name(QStringLiteral("t"));
            dialogs::Form8_Command19_Click();
            dialogs::Form8_Command2_Click();
        });
        if (c.saved) {
            EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
            EXPECT_EQ(drives->ReadBytes(kOwn + "t.WAV"), c.wav);
        } else {
            EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kEmptyRecordingMessage});
            EXPECT_FALSE(Exists(kOwn + "t.WAV"));
        }
    }
}

TEST_F(SoundTest, ClosingTheDialogStopsTheRecording) {
    Picker([this] {
        dialogs::Form8_Command22_Click();
        EXPECT_TRUE(recorder.recording);
        // ＯＫ refuses an empty name, so one is needed to close the dialog. Stop is not pressed:
        // closing alone has to end the recording and the timer.
        Name(QStringLiteral("a.wav"));
        dialogs::Form8_Command1_Click();
    });
    EXPECT_FALSE(recorder.recording);
    EXPECT_EQ(platform::TimerOf("Form8", "Timer1").Interval(), 0);
    // The recording itself is kept: the next opening may still save it.
    EXPECT_TRUE(recorder.hasRecording);
}

TEST_F(SoundTest, DeleteAsksForAnExistingFileOnly) {
    Put(kOwn + "del.WAV");
    Put(kOwn + "keep.WAV");
    platform::ScriptedDialogs dialogs;
    // Four answers for five presses. The empty name, "keep", "del" and the path each bring a
    // message, while "none" matches no file and passes without a word.
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::No, MsgAnswer::Yes, MsgAnswer::Ok};
    Picker([] {
        dialogs::Form8_Command18_Click();
        // Typed without an ending: the delete adds it as the save does, so "keep" and "del" find
        // keep.WAV and del.WAV.
        Name(QStringLiteral("keep"));
        dialogs::Form8_Command18_Click();
        Name(QStringLiteral("del"));
        dialogs::Form8_Command18_Click();
        Name(QStringLiteral("none"));
        dialogs::Form8_Command18_Click();
        // The file name is a real one, but the folder step in front is refused before the delete
        // question, so keep.WAV stays.
        Name(QStringLiteral("..\\keep.WAV"));
        dialogs::Form8_Command18_Click();
        dialogs::Form8_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{dialogs::kPickNameMessage, dialogs::kDeleteQuestion,
                           dialogs::kDeleteQuestion, dialogs::kBadFileNameMessage}));
    EXPECT_TRUE(Exists(kOwn + "keep.WAV"));
    EXPECT_FALSE(Exists(kOwn + "del.WAV"));
}

TEST_F(SoundTest, ListeningPlaysTheNamedFile) {
    Put(kOwn + "a.wav");
    platform::ScriptedDialogs dialogs;
    Picker([] {
        // Listening to a file that is not there does nothing visible: no message is seen, and the
        // picker goes on to play the next name.
        Name(QStringLiteral("missing.wav"));
        dialogs::Form8_Command20_Click();
        Name(QStringLiteral("a.wav"));
        dialogs::Form8_Command20_Click();
        dialogs::Form8_Command1_Click();
    });
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_TRUE(players.log.contains(QStringLiteral("MMControl1 OPEN a.wav")));
    EXPECT_TRUE(players.log.contains(QStringLiteral("MMControl1 PLAY")));
    EXPECT_EQ(players.log.last(), QStringLiteral("MMControl1 CLOSE"));  // ＯＫ ends the preview
}

// 他フォルダ with the same-name dialog: cancel, replace, another taken name, a new name.
TEST_F(SoundTest, CopyingInAsksWhenTheNameIsTaken) {
    Put("C:\\OTHER\\x.wav", "NEW");
    Put(kOwn + "x.wav", "OLD");
    Put(kOwn + "y.wav", "Y");
    QStringList answers;
    // Answers Form35, which must open with the taken name already in its box. An empty entry
    // presses cancel, another is typed in and confirmed. ASSERT_EQ leaves only this lambda, which
    // has to return void for it.
    const auto sameName = [&](const QString& form) {
        ASSERT_EQ(form, QStringLiteral("Form35"));
        EXPECT_EQ(platform::ControlText("Form35", "Text1"), QStringLiteral("x.wav"));
        const QString a = answers.takeFirst();
        if (a.isEmpty()) {
            dialogs::Form35_Command2_Click();
        } else {
            platform::SetControlText("Form35", "Text1", a);
            dialogs::Form35_Command1_Click();
        }
    };
    platform::ScriptedDialogs dialogs;
    for (int i = 0; i < 3; ++i) {
        // Each copy takes one input, the path of the source file, and one Ok for the copy
        // question.
        dialogs->inputs.push_back(QStringLiteral("C:\\OTHER\\x.wav"));
        dialogs->answers.push_back(MsgAnswer::Ok);
    }
    answers = {QString(), QStringLiteral("x.wav")};
    Picker(
        [this] {
            dialogs::Form8_Command3_Click();  // cancelled: nothing copied, the box empty
            EXPECT_EQ(Name(), QString());
            EXPECT_EQ(drives->ReadBytes(kOwn + "x.wav"), QByteArray("OLD"));
            dialogs::Form8_Command3_Click();  // the same name: replaced
            EXPECT_EQ(drives->ReadBytes(kOwn + "x.wav"), QByteArray("NEW"));
            EXPECT_EQ(Name(), QStringLiteral("x.wav"));
            dialogs::Form8_Command2_Click();
        },
        sameName);
    EXPECT_EQ(dialogs->beeps, 3);  // each same-name dialog, and the cancel
    EXPECT_EQ(forms.count("Form35"), 2);
}

TEST_F(SoundTest, CopyingUnderAnotherNameAndOntoItself) {
    Put("C:\\OTHER\\x.wav", "NEW");
    Put(kOwn + "x.wav", "OLD");
    Put(kOwn + "y.wav", "Y");
    // Used up one per Form35. "y.wav" is taken as well, so the form comes a second time and
    // "z.wav" settles it.
    QStringList answers = {QStringLiteral("y.wav"), QStringLiteral("z.wav")};
    platform::ScriptedDialogs dialogs;
    // The second path is x.wav in the picker's own folder in capitals, so source and target are
    // the same file.
    dialogs->inputs = {QStringLiteral("C:\\OTHER\\x.wav"), kOwn + "X.WAV"};
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    Picker(
        [this] {
            dialogs::Form8_Command3_Click();
            EXPECT_EQ(drives->ReadBytes(kOwn + "z.wav"), QByteArray("NEW"));
            EXPECT_EQ(drives->ReadBytes(kOwn + "y.wav"), QByteArray("Y"));
            EXPECT_EQ(Name(), QStringLiteral("z.wav"));
            // The list's own file, reached through another letter case: nothing is copied or lost.
            dialogs::Form8_Command3_Click();
            EXPECT_EQ(drives->ReadBytes(kOwn + "x.wav"), QByteArray("OLD"));
            // The name box takes the letter case of the path given, not that of the file on the
            // disk.
            EXPECT_EQ(Name(), QStringLiteral("X.WAV"));
            dialogs::Form8_Command2_Click();
        },
        [&](const QString&) {
            platform::SetControlText("Form35", "Text1", answers.takeFirst());
            dialogs::Form35_Command1_Click();
        });
    EXPECT_EQ(forms.count("Form35"), 2);  // y.wav was taken too
}

// A sound copied in under the name the card gives back for a look-alike
// asks (the same-name dialog) where a different sound has that name, and
// nothing where the sound there holds the same bytes.
TEST_F(SoundTest, OnlyADifferentSoundOfTheStoredNameIsAskedAbout) {
    // Differs from the source name below only in the wave mark. The copy has to look for a clash
    // under this stored form, not under the name as given.
    const QString stored = QStringLiteral("なみ～.wav");
    for (const char* standing : {"NEW", "OLD"}) {
        SCOPED_TRACE(standing);
        // The list belongs to the fixture and would carry the first round's forms into the second
        // count.
        forms.clear();
        Put(QStringLiteral("C:\\OTHER\\なみ〜.wav"), "NEW");
        Put(kOwn + stored, standing);
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {QStringLiteral("C:\\OTHER\\なみ〜.wav")};
        dialogs->answers = {MsgAnswer::Ok};
        Picker(
            [] {
                dialogs::Form8_Command3_Click();
                dialogs::Form8_Command2_Click();
            },
            [](const QString&) { dialogs::Form35_Command2_Click(); });
        // "OLD" differs from the incoming "NEW", so Form35 opens and is cancelled. With "NEW"
        // standing there the bytes agree and no form opens. In both rounds the standing file keeps
        // its content.
        EXPECT_EQ(forms.count("Form35"), QByteArray(standing) == "OLD" ? 1 : 0);
        EXPECT_EQ(drives->ReadBytes(kOwn + stored), QByteArray(standing));
        EXPECT_EQ(dialogs->unexpected, 0);
    }
}

TEST_F(SoundTest, AFailedCopyIsReportedNotAsANameClash) {
    Put("C:\\OTHER\\x.wav", "NEW");
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {QStringLiteral("C:\\OTHER\\x.wav")};
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    // A file stands where the sound folder would be made.
    platform::RemoveFolder(kOwn);
    // chopped(1) drops the separator at the end of kOwn, so the file has exactly the folder's name
    // and the folder cannot be made.
    Put(kOwn.chopped(1), "not a folder");
    Picker([] {
        dialogs::Form8_Command3_Click();
        EXPECT_EQ(Name(), QString());
        dialogs::Form8_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(), (QStringList{"音ファイル　選択", dialogs::kCopyQuestion,
                                             dialogs::kCopyFolderMessage.arg(kOwn.chopped(1))}));
    // Form35 must not open: a copy that failed for want of a folder would otherwise look like a
    // taken name.
    EXPECT_EQ(forms, QStringList{"Form8"});
}

TEST_F(SoundTest, TheFloppyImportReplacesWithoutAsking) {
    platform::MakeFolder(QStringLiteral("A:\\"));
    Put("A:\\one.WAV", "1");
    Put("A:\\two.MID", "2");
    Put("A:\\note.TXT", "3");
    Put(kOwn + "one.WAV", "old");
    platform::ScriptedDialogs dialogs;
    // The single Yes is for the import question. one.WAV is already there, but no second question
    // may come.
    dialogs->answers = {MsgAnswer::Yes};
    Picker([] {
        dialogs::Form8_Command4_Click();
        // note.TXT stays out of the list, and both endings named in the question come in.
        EXPECT_EQ(List(), (QStringList{"one.WAV", "two.MID"}));
        dialogs::Form8_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("フロッピー(A:\\)から音ﾃﾞｰﾀ(WAV,MID)を取り込みます。")});
    EXPECT_EQ(drives->ReadBytes(kOwn + "one.WAV"), QByteArray("1"));
}

TEST_F(SoundTest, AFileThatIsNotSoundIsListedAndPlaysSilently) {
    Put(kOwn + "bad.wav", "this is no sound");
    platform::InstallMediaBackend(nullptr);  // the real players
    platform::ScriptedDialogs dialogs;
    Picker([] {
        Name(QStringLiteral("bad.wav"));
        dialogs::Form8_Command20_Click();
        dialogs::Form8_Command1_Click();
    });
    EXPECT_TRUE(dialogs->seen.empty());
    // ＯＫ builds the head from the name alone, so content that cannot be played does not stop it.
    EXPECT_EQ(dialogs::mediaPicker.PendingMediaCommand, QStringLiteral("＞サウンド '1:bad.wav',"));
}

}  // namespace

namespace {

// The program's own recorder on a machine without a microphone says so and records nothing.
TEST_F(SoundTest, TheRealRecorderWithoutAMicrophoneSaysSo) {
    // Puts the program's own recorder in place of the fixture's, which is why the last check asks
    // CurrentRecorder() and not `recorder`. The test needs a machine without a microphone.
    dialogs::InstallRecorder(nullptr);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    Picker([] {
        dialogs::Form8_Command22_Click();
        Name(QStringLiteral("x"));
        dialogs::Form8_Command19_Click();
        dialogs::Form8_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{dialogs::kNoMicrophoneMessage, dialogs::kNoRecordingMessage}));
    EXPECT_FALSE(dialogs::CurrentRecorder().HasRecording());
}

// "音" lets go of what came before it: the point a closed picker left, an
// object out for its re-edit. The first press places the sound; no other
// line gets a size.
TEST_F(SoundTest, TheSoundButtonStartsAfresh) {
    Put(kOwn + "a.wav");
    const QString box = QStringLiteral("＞座標箱,100,100,200,200,0,-1, 1,1,0");
    // `before` brings about the leftover state that the picker has to clear, and `name` marks the
    // row in a failure.
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"after the stamp picker's キャンセル", [] { store::editPoints.PointCount = 1; }},
        {"during a re-edit",
         [] {
             // The point lies inside the box from 100,100 to 200,200. The first press picks it and
             // the second takes it out for its re-edit, which the check on CurrentEditSubMode
             // confirms before the picker opens.
             Click(150, 170);
             Click(150, 170);
             ASSERT_EQ(render::view.CurrentEditSubMode, 2);
         }},
    };
    for (const Case& c : cases) {
        // Each round starts from the one box again, since the round before added a sound line. The
        // lines must be set before DrawCard, and the picture is copied after it.
        store::card.CardLines[1] = box;
        store::card.CardLineCount = 1;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
        // The re-edit row needs the select tool for its presses, and the round before ended with a
        // sound being placed. The point count is cleared too, so only what `before` does is left
        // over.
        drawing::SetTool(drawing::ToolCode::Select);
        store::editPoints.PointCount = 0;
        c.before();
        Picker([] {
            dialogs::Form8_File1_Click(QStringLiteral("a.wav"));
            dialogs::Form8_Command1_Click();
        });
        Move(300, 300);
        Click(300, 300);
        ASSERT_EQ(store::card.CardLineCount, 2) << c.name;
        EXPECT_EQ(store::card.CardLines[1], box) << c.name;
        // The pending head '1:a.wav', is completed with the pressed point 300,300. The box line
        // must be unchanged, which shows that the press went to the sound and not to the object
        // being edited.
        EXPECT_EQ(store::card.CardLines[2], QStringLiteral("＞サウンド '1:a.wav',300,300,0,1"))
            << c.name;
    }
}

}  // namespace
