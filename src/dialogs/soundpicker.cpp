/*
 * Runs the sound picker, kForm8, and the same-name question, kForm35. ShowForm8 resets the shared
 * mediaPicker state and the controls before the modal dialog opens; the handlers then work on the
 * name in Text1 and on the folder chosen by Option3 or Option5. Recording goes from Command22 to
 * Command21 and is written to that folder by Command19, while Command3 and Command4 bring in
 * existing files. Command1 accepts the picked sound, Command2 goes back to the Select tool, and
 * both end the dialog through Unload, which lets the microphone go.
 */
#include "dialogs/soundpicker.h"

#include "dialogs/mediafiles.h"
#include "dialogs/recorder.h"
#include "dialogs/state.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/media.h"
#include "platform/paths.h"
#include "platform/replacing.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/state.h"
#include "store/textblock.h"

class QDialog;

namespace dialogs {

QDialog* MakeForm8Window();
QDialog* MakeForm35Window();

namespace {

auto& M() { return mediaPicker; }

QString Name() { return platform::ControlText(kForm8, QStringLiteral("Text1")); }
void SetName(const QString& name) {
    platform::SetControlText(kForm8, QStringLiteral("Text1"), name);
}
// One option of a frame chosen, the others of its frame not.
void Choose(const QString& option, std::initializer_list<QString> others) {
    for (const QString& other : others) platform::SetControlChecked(kForm8, other, false);
    platform::SetControlChecked(kForm8, option, true);
}
QString IconOption(int k) { return QStringLiteral("Option4(%1)").arg(k); }

void Relist() { ListPickerFolder(kForm8); }

// ".WAV" is added unless the name ends so in any letter case; the box shows it.
QString WithWavEnding() {
    QString name = Name();
    // drum becomes drum.WAV and drum.wav stays, but song.MID becomes song.MID.WAV.
    if (name.right(4).toUpper() != QStringLiteral(".WAV")) {
        name += QStringLiteral(".WAV");
        SetName(name);
    }
    return name;
}

platform::MediaPlayer& Player() { return platform::MediaPlayerOf(QStringLiteral("MMControl1")); }

// The dialog closes: the preview ends, a recording still running stops and
// the microphone is let go, the bar's timer goes off.
void Unload() {
    CurrentRecorder().StopListening();
    // Without this the tick would go on asking for the position after the dialog has closed.
    platform::TimerOf(kForm8, QStringLiteral("Timer1")).SetInterval(0);
    editor::CloseModalForm(kForm8);
}

void LoadIcon(const QString& file) {
    render::rs.PicturePath = store::folders.ProgramFolder + file;
    const QImage icon = platform::LoadPicture(render::rs.PicturePath);
    platform::Canvas& plane = render::Picture6();
    // A picture that fails to load leaves the plane as it was; the extents below are read from the
    // plane, so they match it either way.
    if (!icon.isNull()) render::SetPlane(plane, icon);
    render::rs.LastPictureName.clear();
    render::rs.ExtentWidth = static_cast<int16_t>(plane.Width());
    render::rs.ExtentHeight = static_cast<int16_t>(plane.Height());
    drawing::KeepHeldPicture();
}

}  // namespace

void ShowForm8() {
    auto& m = M();
    // A sound is a new object: whatever was picked or half placed is let go first.
    editor::ReleaseSelection();
    store::editPoints.PointCount = 0;
    drawing::SetTool(drawing::ToolCode::Sound);
    editor::HideToolbox();
    m.MediaListPattern = QStringLiteral("*.WAV;*.MID");
    // Milliseconds, as PositionMs counts them: the bar covers 30 seconds.
    m.RecordingBarMax = 30000;
    m.RecordingPosition = 0;
    SetName(QString());
    platform::SetControlRange(kForm8, QStringLiteral("HScroll1"), 0, m.RecordingBarMax);
    platform::SetControlValue(kForm8, QStringLiteral("HScroll1"), 0);
    platform::FormTimer& timer = platform::TimerOf(kForm8, QStringLiteral("Timer1"));
    timer.SetInterval(0);
    timer.onTick = Form8_Timer1_Timer;
    Choose(QStringLiteral("Option1"), {QStringLiteral("Option2")});
    Choose(IconOption(1), {IconOption(0), IconOption(2)});
    Choose(QStringLiteral("Option5"), {QStringLiteral("Option3")});
    // Called directly to set the command and folder that belong to Option5 and to fill the list.
    Form8_Option5_Click();
    // Running before 録音 is pressed, the microphone gives the recording its first words.
    CurrentRecorder().Listen();
    editor::ShowModalForm(kForm8, MakeForm8Window);
}

void Form8_File1_Click(const QString& name) { SetName(name); }

void Form8_Option5_Click() {
    // The command prefix and the folder change together: the 1: form goes with MMDRV1, the plain
    // one with MediaFolder.
    M().PendingMediaCommand = QStringLiteral("＞サウンド '1:");
    M().MediaPickerFolder = store::folders.FileFolder + QStringLiteral("MMDRV1\\");
    Relist();
}

void Form8_Option3_Click() {
    M().PendingMediaCommand = QStringLiteral("＞サウンド '");
    M().MediaPickerFolder = store::folders.MediaFolder;
    Relist();
}

void Form8_Option4_Click(int index) {
    // Choosing icon 2 also moves the other frame to Option2; icons 0 and 1 leave that frame alone.
    if (index == 2) Choose(QStringLiteral("Option2"), {QStringLiteral("Option1")});
}

void Form8_Command22_Click() {
    auto& m = M();
    SoundRecorder& recorder = CurrentRecorder();
    QString error;
    // Open drops the earlier recording even when it then fails, so after this message there is
    // nothing to save.
    if (!recorder.Open(error)) {
        platform::MsgBox(error, platform::MsgButtons::Ok, QString(), platform::MsgIcon::Critical);
        return;
    }
    platform::TimerOf(kForm8, QStringLiteral("Timer1")).SetInterval(100);
    platform::SetControlRange(kForm8, QStringLiteral("HScroll1"), 0, m.RecordingBarMax);
    platform::SetControlValue(kForm8, QStringLiteral("HScroll1"), 0);
    // Last, so the sound heard while the controls were being reset is not recorded.
    recorder.Record();
}

void Form8_Timer1_Timer() {
    auto& m = M();
    // Asked also after Stop, since the timer runs until Unload; the bar then rests at the final
    // length, and 45000 ms shows as 30000.
    m.RecordingPosition = CurrentRecorder().PositionMs();
    // The bar ends at its maximum; a longer recording goes on.
    platform::SetControlValue(kForm8, QStringLiteral("HScroll1"),
                              std::clamp(m.RecordingPosition, 0, m.RecordingBarMax));
}

void Form8_Command21_Click() { CurrentRecorder().Stop(); }

void Form8_Command19_Click() {
    if (Name().isEmpty()) {
        platform::MsgBox(kTypeNameMessage);
        return;
    }
    QString name = WithWavEnding();
    if (!AcceptMediaName(name, false)) return;
    SoundRecorder& recorder = CurrentRecorder();
    if (!recorder.HasRecording()) {
        platform::MsgBox(kNoRecordingMessage, platform::MsgButtons::Ok, QString(),
                         platform::MsgIcon::Exclamation);
        return;
    }
    // Stops a recording that is still running, so saving needs no press of stop. The recording
    // itself is kept: after a refusal below it can be saved again.
    const QByteArray wav = recorder.Wav();
    // A recording the device left without a sample is no sound for a card.
    if (!wav.isEmpty() && !WavHoldsSound(wav)) {
        platform::MsgBox(kEmptyRecordingMessage, platform::MsgButtons::Ok, QString(),
                         platform::MsgIcon::Exclamation);
        return;
    }
    const QString path = PickerPath(name);
    // Asked before the folder is made, so a No changes nothing on disk.
    if (platform::FileExists(path) &&
        platform::MsgBox(kOverwriteQuestion, platform::MsgButtons::YesNo) !=
            platform::MsgAnswer::Yes)
        return;
    if (!MakePickerFolder()) {
        platform::MsgBox(kRecordingFolderMessage.arg(PickerFolderPath()), platform::MsgButtons::Ok,
                         QString(), platform::MsgIcon::Exclamation);
        return;
    }
    const platform::WriteResult written =
        wav.isEmpty() ? platform::WriteResult::Failed : platform::WriteBinaryFile(path, wav);
    if (written != platform::WriteResult::Ok)
        platform::MsgBox(platform::WriteFailureMessage(written, kRecordingNotSavedMessage),
                         platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
    // Renewed after a failed write too, so the list shows what the folder really holds.
    Relist();
}

void Form8_Command1_Click() {
    auto& m = M();
    Player().Command(QStringLiteral("CLOSE"));
    // The dialog stays open when no name is taken.
    if (!TakePickedName(kForm8)) return;
    // With none checked, SoundIcon keeps its earlier value.
    for (int k = 0; k <= 2; ++k)
        if (platform::ControlChecked(kForm8, IconOption(k))) {
            m.SoundIcon = static_cast<int16_t>(k);
            break;
        }
    // Icon 2 loads nothing, so the plane and its extents stay as they were.
    if (m.SoundIcon < 2) {
        LoadIcon(m.SoundIcon == 0 ? QStringLiteral("misc31.ico") : QStringLiteral("SPEEKER.ico"));
        render::CopyPicture5ToPicture11();
    }
    Unload();
}

void Form8_Command2_Click() {
    Player().Command(QStringLiteral("CLOSE"));
    drawing::SetTool(drawing::ToolCode::Select);
    Unload();
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

void Form8_Command3_Click() {
    // Emptied first, so a cancelled choice leaves no name behind.
    SetName(QString());
    const QString chosen =
        PickOtherFile(QStringLiteral("音ファイル　選択"),
                      {QStringLiteral("サウンド"), QStringLiteral("*.mid;*.wav;"),
                       QStringLiteral("すべて"), QStringLiteral("*.*")});
    if (chosen.isEmpty()) {
        platform::Beep();
        return;
    }
    QString name = NameOf(chosen);
    SetName(name);
    if (name.isEmpty()) return;
    if (!ConfirmCopy(kForm8)) return;
    // A name taken by a different file asks first; the answer may be the
    // same name (replace) or another.
    bool replace = false;
    // Each turn checks the current name. If bell.wav belongs to another file, the answer bell2.wav
    // becomes the name and is checked in its turn; the answer bell.wav sets replace and the next
    // turn copies over it. A refused answer asks again, an empty one gives up.
    while (true) {
        if (!replace && platform::LookAtNameHolder(chosen, PickerPath(name), kCopyingHeading) ==
                            platform::NameHolder::Other) {
            QString answer = AskSameName(name);
            if (answer.isEmpty()) {
                SetName(QString());
                platform::Beep();
                return;
            }
            if (!AcceptMediaName(answer, false)) continue;
            // Compared before name is overwritten, or the two would match every time.
            replace = answer == name;
            name = answer;
            SetName(name);
            continue;
        }
        if (const QString failed = CopyIntoPickerFolder(chosen, name); !failed.isEmpty()) {
            platform::MsgBox(failed, platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
            SetName(QString());
            return;
        }
        break;
    }
    SetName(name);
    Relist();
}

void Form8_Command4_Click() {
    const QString drive = shell::state.FloppyDrive;
    if (platform::MsgBox(QStringLiteral("フロッピー(") + drive +
                             QStringLiteral("\\)から音ﾃﾞｰﾀ(WAV,MID)を取り込みます。"),
                         platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes) {
        platform::Beep();
        return;
    }
    for (const QString& pattern : {QStringLiteral("*.WAV"), QStringLiteral("*.MID")}) {
        for (const QString& name : platform::ListFiles(drive + u'\\', pattern)) {
            if (const QString failed = CopyIntoPickerFolder(drive + u'\\' + name, name); !failed.isEmpty()) {
                platform::MsgBox(failed + u'\n' + name,
                                 platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
                // Leaves the inner loop: the rest of this pattern is skipped, but *.MID is still
                // tried after *.WAV fails.
                break;
            }
        }
    }
    Relist();
}

void Form8_Command18_Click() {
    if (Name().isEmpty()) {
        platform::MsgBox(kPickNameMessage);
        return;
    }
    QString name = WithWavEnding();
    if (!AcceptMediaName(name, false)) return;
    const QString path = PickerPath(name);
    // A name with no file behind it gives no message; the list is just renewed.
    if (platform::FileExists(path)) {
        if (platform::MsgBox(kDeleteQuestion, platform::MsgButtons::YesNo) !=
            platform::MsgAnswer::Yes)
            return;
        if (!platform::RemoveFile(path))
            platform::MsgBox(kDeleteFailedMessage, platform::MsgButtons::Ok, QString(),
                             platform::MsgIcon::Exclamation);
    }
    Relist();
}

void Form8_Command20_Click() {
    // Taken as it stands, without adding .WAV, so a MIDI file can be played too.
    QString name = Name();
    if (name.isEmpty()) {
        platform::MsgBox(kPickNameMessage);
        return;
    }
    if (!AcceptMediaName(name, false)) return;
    const QString path = PickerPath(name);
    if (!platform::FileExists(path)) return;
    platform::MediaPlayer& player = Player();
    // Ends the previous preview before the player is given another file; OPEN must come before
    // PLAY.
    player.Command(QStringLiteral("CLOSE"));
    player.FileName = path;
    player.Command(QStringLiteral("OPEN"));
    player.Command(QStringLiteral("PLAY"));
}

QString AskSameName(const QString& name) {
    platform::SetControlText(kForm35, QStringLiteral("Text1"), name);
    // Cleared first, so closing the dialog without Command1 returns an empty answer, which the
    // caller takes as giving up.
    M().SameNameAnswer.clear();
    platform::Beep();
    editor::ShowModalForm(kForm35, MakeForm35Window);
    return M().SameNameAnswer;
}

void Form35_Command1_Click() {
    M().SameNameAnswer = platform::ControlText(kForm35, QStringLiteral("Text1"));
    editor::CloseModalForm(kForm35);
}

void Form35_Command2_Click() {
    platform::SetControlText(kForm35, QStringLiteral("Text1"), QString());
    M().SameNameAnswer.clear();
    editor::CloseModalForm(kForm35);
}

}  // namespace dialogs
