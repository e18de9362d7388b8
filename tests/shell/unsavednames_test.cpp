// Names a pupil or teacher types that go into a CP932 file: a character the
// file cannot hold is refused where it is typed, naming it, the box kept open
// with what was typed and nothing written; what the file holds is taken as
// typed, so the name the program goes on with is the name stored.
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "editor/canvas.h"
#include "editor/hooks.h"
#include "files_fixture.h"
#include "pictures/capture.h"
#include "pictures/cardpictures.h"
#include "shell/dataitems.h"
#include "shell/fileops.h"
#include "shell/form24.h"
#include "shell/login.h"
#include "shell/machinefolder.h"
#include "shell/newfile.h"
#include "shell/settings.h"
#include "store/card.h"
#include "store/filelist.h"
#include "store/textblock.h"
#include "store/unsaved.h"

#include <QDirIterator>
#include <QFile>
#include <functional>

using filesfixture::FilesTest;
using filesfixture::kData;
using filesfixture::kProgram;
using filesfixture::Row;
using platform::MsgAnswer;

namespace {

// Every file under `root`, with its bytes, and every folder.
QMap<QString, QByteArray> Snapshot(const QString& root) {
    QMap<QString, QByteArray> all;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        all.insert(path, it.fileInfo().isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<dir>"));
    }
    return all;
}

QString Refusal(const QString& characters) {
    return store::RefusedCharactersLine(characters) + QStringLiteral("\nほかの文字で書いてください。");
}

class UnsavedNamesTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        shell::state.SchoolName = QStringLiteral("ひかり小");
        shell::state.CrsFolder = QStringLiteral("C:\\DATA\\CRS\\");
        drives.WriteBytes("C:\\DATA\\KIPOMENU2.DAT", testenv::Cp932Lines({" 0 "}));
        shell::loginHooks = shell::LoginHooks{};
        shell::form37Window = [] {};
    }
    void TearDown() override {
        shell::form37Window = {};
        editor::editorHooks.BadFileNameReason = {};
    }

public:
    // The table's entries reach these through the fixture they are given.
    using FilesTest::Bytes;
    using FilesTest::drives;
    using FilesTest::WriteCatalogue;
    // One file of the user's own, selected.
    void OneFile() {
        WriteCatalogue({Row{QStringLiteral("むしずかん"), QStringLiteral("KIPO_1"), Own()}});
        platform::MakeFolder(kData + "KIPO_1");
        store::LoadCatalogue();
        store::DrawCatalogue();
        store::catalogue.SelectedListRow = 1;
    }
    QString CatalogueTitle() const {
        platform::TextReader r(kData + store::kCatalogueFileName);
        return r.Lines().value(1).section(u'\'', 1, 1);
    }
    QString FileInfoTitle(const QString& path) const {
        platform::TextReader r(path);
        return r.Lines().value(0).section(u'\'', 1, 1);
    }
    static void Set(const char* form, const char* control, const QString& text) {
        platform::SetControlText(QString::fromLatin1(form), QString::fromLatin1(control), text);
    }
    static QString Text(const char* form, const char* control) {
        return platform::ControlText(QString::fromLatin1(form), QString::fromLatin1(control));
    }
    // Files and folders listed in `folder`, their names without `suffix`.
    static QString OnlyFileIn(const QString& folder, const QString& suffix) {
        const QStringList names = platform::ListFiles(folder);
        EXPECT_EQ(names.size(), 1) << names.join(u'|').toStdString();
        QString name = names.value(0);
        if (name.endsWith(suffix, Qt::CaseInsensitive)) name.chop(suffix.size());
        return name;
    }
    static void FillForm24(const QString& folder, const QString& school) {
        shell::Form24_Load();
        shell::Form24_DriveButton_Click(2);
        platform::SetControlText(shell::kForm24, "Combo1", folder);
        platform::SetControlChecked(shell::kForm24, "Check1", false);
        platform::SetControlValue(shell::kForm24, "Check1", 0);
        platform::SetControlText(shell::kForm24, "Text2", QStringLiteral("5"));
        platform::SetControlText(shell::kForm24, "Text4", school);
    }
};

// Where a name is typed. `prepare` makes the place ready; `type` types the
// name and presses OK (an input box's or a file dialog's answers come from the
// script, a form's box is set). After a refusal the messages are `before`, the refusal and
// `after`; `kept` is what a form's box holds then ("" for an input box, the
// script's next answer going into the same box). `stored` reads back the name
// a taken name was stored as.
struct Entry {
    const char* what;
    std::function<void(UnsavedNamesTest&)> prepare;
    std::function<void(const QString& name, platform::DialogScript&)> type;
    QStringList before, after;
    std::function<QString()> kept;
    std::function<QString(UnsavedNamesTest&)> stored;
};

std::vector<Entry> Entries() {
    return {
        {"the login's name box",
         [](UnsavedNamesTest&) {},
         [](const QString& name, platform::DialogScript& s) {
             UnsavedNamesTest::Set("Form38", "Text10", name);
             s.answers = {MsgAnswer::Ok};
             shell::Form38_Command9_Click(0);
         },
         {},
         {},
         [] { return UnsavedNamesTest::Text("Form38", "Text10"); },
         [](UnsavedNamesTest& t) {
             EXPECT_EQ(t.Bytes(kProgram + "riyousya0.dat"), testenv::Cp932Lines({store::session.UserName}));
             return store::session.UserName;
         }},
        {"the login's name asked in a box",
         [](UnsavedNamesTest& t) {
             t.drives.WriteBytes(kProgram + "riyousya0.dat", testenv::Cp932Lines({"はなこ"}));
         },
         [](const QString& name, platform::DialogScript& s) {
             UnsavedNamesTest::Set("Form38", "Text10", QString());
             s.inputs = {name, QString()};
             s.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
             shell::Form38_Command9_Click(0);
         },
         {QStringLiteral("名前を入力してください")},
         {QStringLiteral("名前を書いてください。")},
         {},
         [](UnsavedNamesTest& t) {
             EXPECT_EQ(t.Bytes(kProgram + "riyousya0.dat"), testenv::Cp932Lines({store::session.UserName}));
             return store::session.UserName;
         }},
        {"作成",
         [](UnsavedNamesTest& t) {
             t.WriteCatalogue({});
             shell::Command13_Click();
         },
         [](const QString& name, platform::DialogScript& s) {
             UnsavedNamesTest::Set("Form1", "Text2", name);
             s.answers = {MsgAnswer::Ok};
             shell::Command2_Click();
         },
         {},
         {},
         [] { return UnsavedNamesTest::Text("Form1", "Text2"); },
         [](UnsavedNamesTest& t) {
             const QString folder = kData + store::catalogue.Catalogue[1][2];
             EXPECT_EQ(t.FileInfoTitle(folder + "\\NFILEINF.DAT"), t.CatalogueTitle());
             return t.CatalogueTitle();
         }},
        {"名前を変える",
         [](UnsavedNamesTest& t) { t.OneFile(); },
         [](const QString& name, platform::DialogScript& s) {
             s.inputs = {name, QString()};
             s.answers = {MsgAnswer::Ok};
             shell::Command29_Click();
         },
         {QStringLiteral("新しいファイル名をタイプしてください。")},
         {},
         {},
         [](UnsavedNamesTest& t) { return t.CatalogueTitle(); }},
        {"the file's data items",
         [](UnsavedNamesTest& t) {
             t.OneFile();
             shell::Command32_Click();
         },
         [](const QString& name, platform::DialogScript& s) {
             UnsavedNamesTest::Set("Form37", "Text15", name);
             s.answers = {MsgAnswer::Ok};
             shell::Form37_Command11_Click();
         },
         {},
         {},
         [] { return UnsavedNamesTest::Text("Form37", "Text15"); },
         [](UnsavedNamesTest& t) { return t.FileInfoTitle(kData + "KIPO_1\\NFILEINF.DAT"); }},
        {"the school in the drive settings",
         [](UnsavedNamesTest&) { UnsavedNamesTest::FillForm24(QStringLiteral("Kiporin"), QString()); },
         [](const QString& name, platform::DialogScript& s) {
             platform::SetControlText(shell::kForm24, "Text4", name);
             s.answers = {MsgAnswer::Ok};
             shell::Form24_Command7_Click();
         },
         {},
         {},
         [] { return platform::ControlText(shell::kForm24, QStringLiteral("Text4")); },
         [](UnsavedNamesTest& t) {
             platform::TextReader r(shell::MachineFolder() + shell::kDriveSettingsFile);
             return r.Lines().value(6);
         }},
        {"the data folder in the drive settings",
         [](UnsavedNamesTest&) { UnsavedNamesTest::FillForm24(QString(), QStringLiteral("北小")); },
         [](const QString& name, platform::DialogScript& s) {
             platform::SetControlText(shell::kForm24, "Combo1", name);
             s.answers = {MsgAnswer::Ok};
             shell::Form24_Command7_Click();
         },
         {},
         {},
         [] { return platform::ControlText(shell::kForm24, QStringLiteral("Combo1")); },
         [](UnsavedNamesTest& t) {
             platform::TextReader r(shell::MachineFolder() + shell::kDriveSettingsFile);
             return r.Lines().value(0).section(u'\\', 1, 1);
         }},
        {"the drive or folder of camera data",
         [](UnsavedNamesTest&) {},
         [](const QString& name, platform::DialogScript& s) {
             s.inputs = {QStringLiteral("E:\\") + name, QString()};
             s.answers = {MsgAnswer::Ok};
             shell::MNUSETFDDRV_Click();
         },
         {QStringLiteral("デジカメのデータ等がセットされるドライブ名を\n半角１文字でタイプしてください。")},
         {},
         {},
         [](UnsavedNamesTest&) {
             platform::TextReader r(shell::MachineFolder() + shell::kFloppyDriveFile);
             return r.Lines().value(0).mid(3);
         }},
        {"the card saved as a picture",
         [](UnsavedNamesTest&) { platform::MakeFolder(kData + "IMG"); },
         [](const QString& name, platform::DialogScript& s) {
             s.inputs = {kData + "IMG\\" + name, QString()};
             s.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
             pictures::MNUIMGSAVE2_Click();
         },
         {QStringLiteral("イメージファイル　選択")},
         {},
         {},
         [](UnsavedNamesTest&) { return UnsavedNamesTest::OnlyFileIn(kData + "IMG\\", QStringLiteral(".BMP")); }},
        {"a part of the card saved as a picture",
         [](UnsavedNamesTest&) {
             store::folders.FileFolder = kData + "KIPO_1\\";
             platform::MakeFolder(kData + "KIPO_1");
             platform::MakeFolder(kData + "KIPO_1\\IMG1");
             editor::editorHooks.BadFileNameReason = pictures::BadFileNameReason;
             render::view.CurrentTool = drawing::Code(drawing::ToolCode::PartSave);
             auto& e = store::editPoints;
             e.PointCount = 2;
             e.PointsX[1] = e.PointsY[1] = 10;
             e.PointsX[2] = e.PointsY[2] = 40;
         },
         [](const QString& name, platform::DialogScript& s) {
             s.inputs = {kData + "KIPO_1\\IMG1\\" + name, QString()};
             s.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
             editor::PicturePlacingPress();
         },
         {QStringLiteral("イメージファイル　選択")},
         {},
         {},
         [](UnsavedNamesTest&) { return UnsavedNamesTest::OnlyFileIn(kData + "KIPO_1\\IMG1\\", QStringLiteral(".PNG")); }},
    };
}

}  // namespace

TEST_F(UnsavedNamesTest, ANameTheFilesCannotHoldIsRefusedAtEveryBoxAndNothingIsWritten) {
    const std::vector<Entry> entries = Entries();
    struct Name {
        const char* typed;
        const char* refused;
    };
    const Name refusedNames[] = {
        {"ぱん😀é", "😀é"}, {"ねこ😀ü", "😀ü"}, {"𠮷田", "𠮷"}, {"くま🐻café", "🐻é"},
        // Kept only as a path's \ and a plain ~.
        {"やまだ¥‾", "¥‾"},
    };
    for (const Entry& e : entries) {
        for (const Name& n : refusedNames) {
            SCOPED_TRACE(std::string(e.what) + " / " + n.typed);
            SetUp();
            e.prepare(*this);
            const QString typed = QString::fromUtf8(n.typed);
            const auto before = Snapshot(drives.root());
            platform::ScriptedDialogs dialogs;
            e.type(typed, dialogs.script());
            QStringList told = e.before;
            told << Refusal(QString::fromUtf8(n.refused)) << e.after;
            EXPECT_EQ(dialogs->Texts(), told);
            EXPECT_EQ(dialogs->unexpected, 0);
            // A box that stays open takes the script's next answer.
            EXPECT_TRUE(dialogs->inputs.empty());
            if (e.kept) EXPECT_EQ(e.kept(), typed);
            EXPECT_EQ(Snapshot(drives.root()), before);
            EXPECT_NE(store::session.UserName, typed);
            TearDown();
        }
        // Characters CP932 holds (NEC and IBM ones too) are taken as typed.
        SCOPED_TRACE(e.what);
        SetUp();
        e.prepare(*this);
        const QString taken = QStringLiteral("はな～①㈱");
        platform::ScriptedDialogs dialogs;
        e.type(taken, dialogs.script());
        EXPECT_TRUE(dialogs->Texts().filter(store::kUnsavedCharactersMessage).isEmpty())
            << dialogs->Texts().join(u'|').toStdString();
        EXPECT_EQ(e.stored(*this), taken);
        TearDown();
    }
}

// CP932 keeps seven characters only as their look-alikes: a name typed with
// them is taken as the file gives it back, so the name the program goes on
// with is the name stored.
TEST_F(UnsavedNamesTest, ANameWithCharactersStoredAsOthersIsTakenAsTheFileGivesItBack) {
    const QString typed = QStringLiteral("よしだ〜−¬‖—¢£");
    const QString stored = QStringLiteral("よしだ～－￢∥―￠￡");
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(e.what);
        SetUp();
        e.prepare(*this);
        platform::ScriptedDialogs dialogs;
        e.type(typed, dialogs.script());
        EXPECT_TRUE(dialogs->Texts().filter(store::kUnsavedCharactersMessage).isEmpty())
            << dialogs->Texts().join(u'|').toStdString();
        EXPECT_EQ(e.stored(*this), stored);
        TearDown();
    }
}

// The data folder is made under the name the settings give back, so the next
// start finds the class's files in it.
TEST_F(UnsavedNamesTest, ADataFolderTypedWithALookAlikeIsMadeUnderTheNameTheSettingsGiveBack) {
    FillForm24(QStringLiteral("３−１"), QStringLiteral("北小"));
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    EXPECT_EQ(shell::Form24_Command7_Click(), shell::Form24Outcome::Ended);
    platform::TextReader r(shell::MachineFolder() + shell::kDriveSettingsFile);
    EXPECT_EQ(r.Lines().value(0), QStringLiteral("C:\\３－１\\"));
    EXPECT_TRUE(platform::FileExists(QStringLiteral("C:\\３－１\\KIPOMENU2.DAT")));
    EXPECT_FALSE(platform::FolderExists(QStringLiteral("C:\\３−１")));
}

// The refusal names each character in a form the pupil sees: one the message
// box's font draws nowhere to be seen (the IPA fonts set ‾ above the line; no
// font has U+10FFFD) is followed by its code.
TEST_F(UnsavedNamesTest, EveryRefusedCharacterIsShownInAFormThatIsSeen) {
    const struct {
        QString typed, shown;
    } cases[] = {
        {QStringLiteral("ねこ‾"), QStringLiteral("‾（U+203E）")},
        {QStringLiteral("ねこ¥‾"), QStringLiteral("¥‾（U+203E）")},
        {QStringLiteral("ねこ¥"), QStringLiteral("¥")},
        {QStringLiteral("ねこ") + QString::fromUcs4(U"\U0010FFFD"), QString::fromUcs4(U"\U0010FFFD（U+10FFFD）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        SetUp();
        OneFile();
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {c.typed, QString()};
        dialogs->answers = {MsgAnswer::Ok};
        shell::Command29_Click();
        EXPECT_EQ(dialogs->Texts(),
                  QStringList({QStringLiteral("新しいファイル名をタイプしてください。"),
                               store::kUnsavedCharactersMessage + c.shown +
                                   QStringLiteral("\nほかの文字で書いてください。")}));
        TearDown();
    }
}
