/*
 * Turns the control's command strings into calls on the backend in use, and shows the notices
 * about missing sound and failed films. Players are kept by name and made on first use; PLAY,
 * PAUSE and a rewind pass through only after an OPEN that succeeded. The backend is looked up
 * again at each command, so one installed later also serves players that already exist.
 */
#include "platform/media.h"

#include <QApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QMessageBox>
#include <QPointer>
#include <map>
#include <memory>

#include "platform/forms.h"
#include "platform/late/api.h"
#include "platform/latelibs.h"
#include "platform/paths.h"

namespace platform {

namespace {
MediaBackend* g_backend = nullptr;

// Where the media module cannot be loaded nothing plays: every medium stays closed.
class SilentBackend final : public MediaBackend {
public:
    bool Open(const QString&, const QString&, QWidget*) override { return false; }
    void Play(const QString&) override {}
    void Pause(const QString&) override {}
    void Rewind(const QString&) override {}
    void Close(const QString&) override {}
};

void TellFilmFailed(const QString& player);

MediaBackend& QtMediaBackend() {
    // Resolved on first use and kept for the process, a failed load included: the module is not
    // tried again.
    static MediaBackend* backend = [] {
        auto* entry = LateFunction<late::MediaBackendEntry>(late::kMediaModule, late::kMediaBackendEntry);
        MediaBackend* b = entry ? entry() : nullptr;
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // needs.
        if (!b) return static_cast<MediaBackend*>(new SilentBackend);
        b->filmFailed = TellFilmFailed;
        return b;
    }();
    return *backend;
}

bool g_toldNoSound = false;
// The boxes delete themselves when closed; QPointer then turns null instead of dangling.
QPointer<QMessageBox> g_noSoundBox;  // the box while it is shown
QPointer<QMessageBox> g_filmBox;     // the box while it is shown

// A box over the active window that does not wait for its OK: a card's run goes on meanwhile.
QMessageBox* ShowNotice(const QString& name, const QString& text) {
    // Widgets need a QApplication; without one the caller's pointer just stays null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("きぽりん"), text,
                                QMessageBox::NoButton, QApplication::activeWindow());
    box->setObjectName(name);
    box->setTextFormat(Qt::PlainText);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

// A silent sound button leaves the user guessing: the reason is told, once.
void TellOnceWithoutSound(MediaBackend& backend) {
    // While a device is found the flag stays unset, so the next PLAY asks again.
    if (g_toldNoSound || backend.SoundOutputFound()) return;
    g_toldNoSound = true;
    g_noSoundBox = ShowNotice(QStringLiteral("NoSoundDevice"), kNoSoundDeviceMessage);
}

// A film standing still or black is told, not left for the pupil to wait on.
void TellFilmFailed(const QString& /*player*/) {
    if (g_filmBox && g_filmBox->isVisible()) return;
    g_filmBox = ShowNotice(QStringLiteral("FilmFailed"), kFilmFailedMessage);
}

// References from MediaPlayerOf point into this map and hold until ResetMediaPlayers clears it.
std::map<QString, std::unique_ptr<MediaPlayer>>& Players() {
    static std::map<QString, std::unique_ptr<MediaPlayer>> players;
    return players;
}
}  // namespace

void CloseMediaNotices() {
    if (g_noSoundBox) g_noSoundBox->close();
    if (g_filmBox) g_filmBox->close();
}

// A closed box is deleted only later, from the event loop, so a non-null pointer alone does not
// mean it is showing.
bool NoSoundNoticeShown() { return g_noSoundBox && g_noSoundBox->isVisible(); }
bool FilmFailedNoticeShown() { return g_filmBox && g_filmBox->isVisible(); }

// The pointer is not owned: the backend must outlive its use here, until another or null is
// installed.
void InstallMediaBackend(MediaBackend* backend) {
    g_backend = backend;
    if (backend) backend->filmFailed = TellFilmFailed;
}

MediaBackend& CurrentMediaBackend() { return g_backend ? *g_backend : QtMediaBackend(); }

MediaPlayer& MediaPlayerOf(const QString& name) {
    auto& slot = Players()[name];
    if (!slot) slot = std::make_unique<MediaPlayer>(name);
    return *slot;
}

void ResetMediaPlayers() {
    // Closing comes before clearing, because destroying a MediaPlayer tells the backend nothing.
    for (auto& [name, player] : Players()) player->Command(QStringLiteral("CLOSE"));
    Players().clear();
    g_toldNoSound = false;
}

void MediaPlayer::SetFrom(int position) {
    if (open_ && position == 0) CurrentMediaBackend().Rewind(name_);
}

void MediaPlayer::Command(const QString& command) {
    MediaBackend& backend = CurrentMediaBackend();
    if (command == QStringLiteral("CLOSE")) {
        // Passed on even when the player is already closed.
        backend.Close(name_);
        open_ = false;
    } else if (command == QStringLiteral("OPEN")) {
        // A file that is not there is never handed on: nothing waits for it.
        const QString local = FileName.isEmpty() ? QString() : LocalPath(FileName);
        QWidget* window =
            DisplayWindow.isEmpty() ? nullptr : FindControl(QStringLiteral("Form1"), DisplayWindow);
        // Tested left to right, so the backend sees only an existing regular file. With an empty
        // FileName, open_ becomes false and a following PLAY is dropped.
        open_ = !local.isEmpty() && QFileInfo(local).isFile() && backend.Open(name_, local, window);
    } else if (!open_) {
        return;  // a closed player takes no commands
    } else if (command == QStringLiteral("PLAY")) {
        TellOnceWithoutSound(backend);
        backend.Play(name_);
    } else if (command == QStringLiteral("PAUSE")) {
        backend.Pause(name_);
    }
}

namespace {
class FakeMicrophone final : public Microphone {
public:
    explicit FakeMicrophone(RecordingMediaBackend& backend) : backend_(backend) {}
    // Clearing the listener lets OpenMicrophone succeed again; the backend must outlive this
    // object.
    ~FakeMicrophone() override {
        backend_.listener = nullptr;
        backend_.heard.clear();
    }
    int SampleRate() const override { return RecordingMediaBackend::kMicrophoneRate; }
    int Channels() const override { return 1; }
    void Flush() override {
        if (backend_.listener && !backend_.heard.isEmpty()) backend_.listener->write(backend_.heard);
        // Emptied after each flush, so the same samples never reach the sink twice.
        backend_.heard.clear();
    }

private:
    RecordingMediaBackend& backend_;
};
}  // namespace

std::unique_ptr<Microphone> RecordingMediaBackend::OpenMicrophone(QIODevice* sink) {
    // One microphone at a time: while a listener is set, a second request gets null.
    if (!microphone || listener) return nullptr;
    listener = sink;
    return std::make_unique<FakeMicrophone>(*this);
}

bool RecordingMediaBackend::Open(const QString& player, const QString& localPath, QWidget* window) {
    // Logs the file name without its folder: /x/a.avi gives "MMControl1 OPEN a.avi".
    log << player + QStringLiteral(" OPEN ") + QFileInfo(localPath).fileName();
    return true;
}

}  // namespace platform
