#pragma once
// The editor with the media pickers connected: the open file's sound folder
// "MMDRV1", a shared media folder, the program's folder with its icons, a
// fake recorder and players that only record their commands.
#include <QFile>

#include "dialogs/recorder.h"
#include "dialogs/state.h"
#include "dialogs/textentry.h"
#include "editor/editor_fixture.h"
#include "platform/media.h"
#include "shell/state.h"

namespace dialogs_test {

inline const QString kOwn = QStringLiteral("C:\\DATA\\KIPO_1\\MMDRV1\\");
inline const QString kShared = QStringLiteral("C:\\MEDIA\\");
inline const QString kProgram = QStringLiteral("C:\\PROG\\");

class MediaTest : public editor_test::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialogs::ResetDialogsState();
        dialogs::ConnectDialogs();
        for (const QString& f : {kOwn, kShared, kProgram, QStringLiteral("C:\\OTHER\\")}) platform::MakeFolder(f);
        store::folders.MediaFolder = kShared;
        store::folders.ProgramFolder = kProgram;
        for (const char* icon : {"misc31.ico", "speeker.ico"}) {
            QFile f(QStringLiteral(KIPORIN_DATA_DIR "/") + QString::fromLatin1(icon));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            drives->WriteBytes(kProgram + QString::fromLatin1(icon), f.readAll());
        }
        dialogs::InstallRecorder(&recorder);
        platform::InstallMediaBackend(&players);
    }
    void TearDown() override {
        dialogs::InstallRecorder(nullptr);
        dialogs::CurrentRecorder().StopListening();  // a fake microphone goes with its backend
        platform::ResetMediaPlayers();
        platform::InstallMediaBackend(nullptr);
        EditorTest::TearDown();
    }
    void Put(const QString& path, const QByteArray& bytes = QByteArrayLiteral("RIFF")) const {
        drives->WriteBytes(path, bytes);
    }
    bool Exists(const QString& path) const { return platform::FileExists(path); }
    // Opens a form and runs `work` inside it; other forms go to `other`.
    void Open(const QString& form, void (*show)(), std::function<void()> work,
              std::function<void(const QString&)> other = {}) {
        editor::modalForms.answer = [=, this](const QString& f) {
            forms << f;
            if (f == form)
                work();
            else if (other)
                other(f);
        };
        show();
    }
    dialogs::FakeRecorder recorder;
    platform::RecordingMediaBackend players;
    QStringList forms;
};

}  // namespace dialogs_test
