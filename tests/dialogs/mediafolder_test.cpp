// A file opened from a class file, or written by another program, has no
// media folder of its own (MMDRV1) until something is put in it: a sound or a
// film copied in, or a recording saved, makes it. A copy that fails says why:
// the folder, the disk or the file it comes from. A file whose name the card
// line cannot hold is refused in the file dialog, before anything is copied.
#include "dialogs/mediafiles.h"
#include "dialogs/soundpicker.h"
#include "dialogs/videopicker.h"
#include "media_fixture.h"
#include "store/unsaved.h"
#include "support/callseam.h"

using namespace dialogs_test;
using platform::MsgAnswer;

namespace {

class MediaFolderTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // As a class file's members are unpacked: the cards, no media folder.
        ASSERT_TRUE(platform::RemoveFolder(kOwn));
    }
    // A fixture of its own for each case of a table.
    void Fresh() {
        TearDown();
        SetUp();
    }
    QStringList OwnFiles() const { return platform::ListFiles(kOwn, QStringLiteral("*.*")); }
};

struct Way {
    const char* what;
    const char* form;
    void (*show)();
    std::function<void(MediaFolderTest&)> work;  // run inside the picker
    const char* fileDialog;                      // the title of its file dialog
    const char* made;                            // the file it leaves in MMDRV1
};

const QString kSound = QStringLiteral("C:\\OTHER\\s.wav");
const QString kFilm = QStringLiteral("C:\\OTHER\\film.mpg");

const Way kSoundCopy = {"a sound copied in", "Form8", dialogs::ShowForm8,
                        [](MediaFolderTest&) {
                            dialogs::Form8_Command3_Click();
                            dialogs::Form8_Command2_Click();
                        },
                        "音ファイル　選択", "s.wav"};
const Way kFilmCopy = {"a film copied in", "Form21", dialogs::ShowForm21,
                       [](MediaFolderTest&) {
                           dialogs::Form21_Command3_Click();
                           dialogs::Form21_Command2_Click();
                       },
                       "ビデオファイル　選択", "film.mpg"};

}  // namespace

TEST_F(MediaFolderTest, ASoundAFilmOrARecordingMakesTheFilesMediaFolder) {
    const Way recording = {"a recording saved", "Form8", dialogs::ShowForm8,
                           [this](MediaFolderTest&) {
                               dialogs::Form8_Command22_Click();
                               recorder.position = 500;
                               platform::SetControlText("Form8", "Text1", QStringLiteral("rec"));
                               dialogs::Form8_Command19_Click();
                               dialogs::Form8_Command2_Click();
                           },
                           "", "rec.WAV"};
    for (const Way& w : {kSoundCopy, kFilmCopy, recording}) {
        SCOPED_TRACE(w.what);
        Fresh();
        Put(kSound, "SOUND");
        Put(kFilm, "FILM");
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {QString::fromLatin1(w.form) == "Form21" ? kFilm : kSound};
        dialogs->answers = {MsgAnswer::Ok};
        Open(QString::fromLatin1(w.form), w.show, [&] { w.work(*this); });
        EXPECT_TRUE(dialogs->Texts().filter(QStringLiteral("できませんでした")).isEmpty())
            << dialogs->Texts().join(u'|').toStdString();
        EXPECT_EQ(OwnFiles(), QStringList{QString::fromLatin1(w.made)});
    }
}

TEST_F(MediaFolderTest, ACopyThatFailsSaysWhy) {
    const QString folder = QStringLiteral("C:\\DATA\\KIPO_1\\MMDRV1");
    struct Failure {
        const char* what;
        QString message;  // %1: the file copied from
        testenv::Call call;
        const char* path;  // part of the call's path, "" for a call on an open file
        int error;
    };
    const Failure failures[] = {
        {"the folder refuses writing", dialogs::kCopyFolderMessage.arg(folder), testenv::Call::Open, "/mmdrv1/",
         EACCES},
        {"the disk is full", dialogs::kCopyDiskFullMessage, testenv::Call::Write, "", ENOSPC},
        {"the file cannot be read", dialogs::kCopySourceMessage, testenv::Call::Open, "/other/", EACCES},
    };
    for (const Way& w : {kSoundCopy, kFilmCopy}) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(w.what) + ", " + f.what);
            Fresh();
            Put(kSound, "SOUND");
            Put(kFilm, "FILM");
            const QString from = QString::fromLatin1(w.form) == "Form21" ? kFilm : kSound;
            platform::ScriptedDialogs dialogs;
            dialogs->inputs = {from};
            dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
            {
                const testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
                    if (call != f.call) return 0;
                    if (*f.path == 0) return path == nullptr ? f.error : 0;
                    return path && QString::fromUtf8(path).toLower().contains(QLatin1String(f.path)) ? f.error
                                                                                                      : 0;
                });
                Open(QString::fromLatin1(w.form), w.show, [&] { w.work(*this); });
            }
            const QString told = f.message.contains(QStringLiteral("%1")) ? f.message.arg(from) : f.message;
            EXPECT_EQ(dialogs->Texts(), (QStringList{QString::fromUtf8(w.fileDialog), dialogs::kCopyQuestion, told}))
                << dialogs->Texts().join(u'|').toStdString();
            EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u'|').toStdString();
        }
    }
    // Where the folder cannot be made at all (a file stands in its place).
    Fresh();
    Put(kSound, "SOUND");
    Put(QStringLiteral("C:\\DATA\\KIPO_1\\MMDRV1"), "not a folder");
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {kSound};
    dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    Open(QStringLiteral("Form8"), dialogs::ShowForm8, [&] { kSoundCopy.work(*this); });
    EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("音ファイル　選択"), dialogs::kCopyQuestion,
                                             dialogs::kCopyFolderMessage.arg(folder)}));
}

TEST_F(MediaFolderTest, AFileTheCardLineCannotNameIsRefusedInTheDialogWhichStays) {
    for (const Way& w : {kSoundCopy, kFilmCopy}) {
        SCOPED_TRACE(w.what);
        Fresh();
        const QString from = QString::fromLatin1(w.form) == "Form21" ? kFilm : kSound;
        const QString unnamed = QStringLiteral("C:\\OTHER\\ねこ😀ü.") + from.section(u'.', -1);
        Put(from, "MEDIUM");
        Put(unnamed, "MEDIUM");
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {unnamed, from};
        dialogs->answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        Open(QString::fromLatin1(w.form), w.show, [&] { w.work(*this); });
        EXPECT_EQ(dialogs->Texts(), (QStringList{QString::fromUtf8(w.fileDialog),
                                                 store::UnsavedCharactersRefusal(QStringLiteral("😀ü")),
                                                 dialogs::kCopyQuestion}));
        EXPECT_TRUE(dialogs->inputs.empty());
        EXPECT_EQ(OwnFiles(), QStringList{QString::fromLatin1(w.made)});
    }
}
