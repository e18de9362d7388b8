// Writers of the editor's dialogs whose put the share refuses as busy for
// the whole wait (other computers hold the file open): each tells the file
// in use, never its message of a failed write, and leaves the file as it
// stood.
#include <QFileInfo>
#include <functional>
#include <optional>

#include "dialogs/mediafiles.h"
#include "dialogs/soundpicker.h"
#include "dialogs/tableeditor.h"
#include "dialogs/videopicker.h"
#include "media_fixture.h"
#include "platform/clock.h"
#include "platform/textfile.h"
#include "support/busyrefusal.h"

using namespace dialogs_test;
using platform::MsgAnswer;

namespace {

// Adds a reading of a file that keeps absence apart from emptiness.
class WritersInUseTest : public MediaTest {
protected:
    // A missing file gives nullopt and an empty one gives empty bytes. One comparison thus covers
    // both a file that must keep its old content and one that must not have been created.
    std::optional<QByteArray> Stands(const QString& path) const {
        if (!platform::FileExists(path)) return std::nullopt;
        return drives->ReadBytes(path);
    }
};

}  // namespace

// The cases share one set of drives, so files put by one are still there for the next, and each
// uses a target name of its own.
TEST_F(WritersInUseTest, APutRefusedAsBusyIsToldAsAFileInUse) {
    // The first case's target, N07_きおん.CSV in C:\SHARE\, takes its folder from this root, its 07
    // from the machine number 7 and the rest from the title typed into Text2.
    store::folders.NetworkRoot = QStringLiteral("C:\\SHARE\\");
    platform::MakeFolder(QStringLiteral("C:\\SHARE"));
    shell::state.MachineNumber = QStringLiteral("7");
    platform::MakeFolder(QStringLiteral("A:\\"));
    struct Case {
        const char* what;
        // The file whose replacement the share refuses, as it stood before.
        QString refused;
        // With nullopt the target must be absent before and after the run; with a value, that
        // content is put first and must be found unchanged.
        std::optional<QByteArray> standing;
        // What the writer says of a failed write.
        QString failedMessage;
        std::function<void()> run;
        // Used up in the order the messages appear, so the last Ok answers the file-in-use
        // message.
        QList<MsgAnswer> answers;
        QStringList inputs;
    };
    const Case cases[] = {
        {"the table editor's CSV file",
         "C:\\SHARE\\N07_きおん.CSV",
         "old table",
         dialogs::kTableFileFailedMessage,
         [this] {
             Open(dialogs::kForm30, dialogs::ShowForm30, [] {
                 platform::SetControlText("Form30", "Text2", QStringLiteral("きおん"));
                 platform::SetControlText("Form30", "Text1", QStringLiteral("a"));
                 dialogs::Form30_Text1_Change();
                 dialogs::Form30_MNUFILESAVE_Click();
                 dialogs::Form30_Command2_Click();
             });
         },
         {MsgAnswer::Ok}},
        {"a recording saved",
         kOwn + "rec.WAV",
         std::nullopt,
         dialogs::kRecordingNotSavedMessage,
         [this] {
             Open(dialogs::kForm8, dialogs::ShowForm8, [this] {
                 dialogs::Form8_Command22_Click();
                 // Moves the recorder on from its start before the name is typed and the saving
                 // clicks run.
                 recorder.position = 500;
                 platform::SetControlText("Form8", "Text1", QStringLiteral("rec"));
                 dialogs::Form8_Command19_Click();
                 dialogs::Form8_Command2_Click();
             });
         },
         {MsgAnswer::Ok}},
        {"a sound copied in from another folder",
         kOwn + "x.wav",
         std::nullopt,
         dialogs::kCopyFailedMessage,
         [this] {
             Put("C:\\OTHER\\x.wav", "NEW");
             Open(dialogs::kForm8, dialogs::ShowForm8, [] {
                 dialogs::Form8_Command3_Click();
                 dialogs::Form8_Command2_Click();
             });
         },
         {MsgAnswer::Ok, MsgAnswer::Ok},
         {QStringLiteral("C:\\OTHER\\x.wav")}},
        {"a sound taken in from the floppy",
         kOwn + "one.WAV",
         "old one",
         dialogs::kCopyFailedMessage,
         [this] {
             Put("A:\\one.WAV", "NEW");
             Open(dialogs::kForm8, dialogs::ShowForm8, [] {
                 dialogs::Form8_Command4_Click();
                 dialogs::Form8_Command2_Click();
             });
         },
         {MsgAnswer::Yes, MsgAnswer::Ok}},
        {"a video copied in from another folder",
         kOwn + "m.avi",
         "old video",
         dialogs::kCopyFailedMessage,
         [this] {
             Put("C:\\OTHER\\m.avi", "NEW");
             Open(dialogs::kForm21, dialogs::ShowForm21, [] {
                 dialogs::Form21_Command3_Click();
                 dialogs::Form21_Command2_Click();
             });
         },
         // The copy's question, replacing the other video, the busy file told.
         {MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::Ok},
         {QStringLiteral("C:\\OTHER\\m.avi")}},
    };
    platform::FakeClock clock;
    // The waiting between tries runs on this clock instead of real time, and the refusal below is
    // given the same one.
    platform::InstallFakeClock(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the refusal is in force, so that the old content is on the drive when
        // the writer starts.
        if (c.standing) Put(c.refused, *c.standing);
        // The refusal is asked about local paths, so the name is taken from the mapped path;
        // QFileInfo would not split a path at backslashes on every platform.
        const QString refused = QFileInfo(drives->Local(c.refused)).fileName();
        // Made anew for each case, so that the texts read below are this case's alone.
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {c.answers.begin(), c.answers.end()};
        dialogs->inputs = {c.inputs.begin(), c.inputs.end()};
        {
            // Matches by bare file name, whatever the folder, and lasts until the end of this
            // block; the checks after it run with the share answering again.
            const testenv::BusyRefusal busy(
                [&](const QString& to) { return QFileInfo(to).fileName() == refused; }, clock);
            c.run();
            // A writer that gave up at the first refusal would count just one.
            EXPECT_GT(busy.Refusals(), 1);  // each try of the busy wait
        }
        const QStringList texts = dialogs->Texts();
        // The emptiness test comes first because last() needs a non-empty list.
        EXPECT_TRUE(!texts.isEmpty() && texts.last().startsWith(platform::kFileInUseMessage))
            << texts.join(u'|').toStdString();
        // filter() matches parts of texts, so the failure message is also found inside a longer
        // one.
        EXPECT_TRUE(texts.filter(c.failedMessage).isEmpty()) << texts.join(u'|').toStdString();
        EXPECT_EQ(Stands(c.refused), c.standing);
    }
    // The clock is a local variable, so the installed pointer must be dropped before it goes. The
    // EXPECT checks above do not return on failure, so this line is still reached.
    platform::InstallFakeClock(nullptr);
}
