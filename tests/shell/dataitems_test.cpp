/*
 * Takes a file's definitions through the Form37 dialog and back to disk. Command32_Click fills the
 * form's text boxes from NFILEINF.DAT, the tests change boxes by control name, and
 * Form37_Command11_Click writes the file and returns whether that worked. The fixture has to put a
 * one-row catalogue on disk, load it and select its row before the click. The choice-list
 * conversions and the key moves are plain functions, tested without the fixture.
 */
#include "files_fixture.h"
#include "shell/dataitems.h"
#include "store/filelist.h"

using filesfixture::FilesTest;
using filesfixture::kData;
using filesfixture::Row;

namespace {

class DataItemsTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        WriteCatalogue({Row{QStringLiteral("むしずかん"), QStringLiteral("KIPO_1"), Own(), QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ")}});
        platform::MakeFolder(kData + "KIPO_1");
        store::LoadCatalogue();
        store::DrawCatalogue();
        store::catalogue.SelectedListRow = 1;
        // A window that does nothing, so the test plays the user through the named controls.
        // TearDown clears it because the hook outlives the test.
        shell::form37Window = [] {};
    }
    void TearDown() override { shell::form37Window = {}; }
    static void Set(const QString& control, const QString& text) { platform::SetControlText("Form37", control, text); }
};

}  // namespace

TEST(DataItems, ChoiceListsAndBoxes) {
    // Each line break starts another choice, so a break at the end leaves an empty third one.
    EXPECT_EQ(shell::BoxToChoices(QStringLiteral("赤\r\n青\r\n")), QStringLiteral("{赤}{青}{}"));
    EXPECT_EQ(shell::BoxToChoices(QString()), QStringLiteral("{}"));
    // Braces delimit the choices, so typed ones become full-width and "a}{b" stays one choice.
    EXPECT_EQ(shell::BoxToChoices(QStringLiteral("a}{b")), QStringLiteral("{a｝｛b}"));
    EXPECT_EQ(shell::ChoicesToBox(QStringLiteral("{赤}{青}")), QStringLiteral("赤\r\n青"));
    EXPECT_EQ(shell::ChoicesToBox(QStringLiteral("{}")), QString());
}

// The dialog opens with the file's definitions; "ＯＫ" writes the ten lines.
TEST_F(DataItemsTest, OpenEditAndWrite) {
    drives.WriteBytes(kData + "KIPO_1\\NFILEINF.DAT",
                      testenv::Cp932Lines({"ファイル名 ='むしずかん'", "サブタイトル='なつ'", "タグ(1)='しゅるい','{ちょう}{せみ}'",
                                           "タグ(2)='','{}'", "タグ(3)='','{}'", "タグ(4)='','{}'", "項目(1)='ばしょ',''",
                                           "項目(2)='',''", "項目(3)='',''", "項目(4)='',''"}));
    platform::ScriptedDialogs dialogs;
    shell::Command32_Click();
    EXPECT_FALSE(platform::ControlVisible("Form1", "Command32"));
    EXPECT_EQ(platform::ControlText("Form37", "Text15"), QStringLiteral("むしずかん"));
    EXPECT_EQ(platform::ControlText("Form37", "Text16"), QStringLiteral("なつ"));
    // Control indexes count from 0 and the file's from 1: Text12(0) and Text14(0) are the name and
    // choices of タグ(1), Text13(0) is 項目(1).
    EXPECT_EQ(platform::ControlText("Form37", "Text12(0)"), QStringLiteral("しゅるい"));
    EXPECT_EQ(platform::ControlText("Form37", "Text14(0)"), QStringLiteral("ちょう\r\nせみ"));
    EXPECT_EQ(platform::ControlText("Form37", "Text13(0)"), QStringLiteral("ばしょ"));
    Set("Text16", QStringLiteral("なつ'やすみ"));
    Set("Text14(1)", QStringLiteral("赤\r\n青\r\n"));
    Set("Text12(1)", QStringLiteral("いろ"));
    EXPECT_TRUE(shell::Form37_Command11_Click());
    // The typed apostrophe comes back as ’, since a plain one closes a field. The 項目 lines lose
    // the second, empty field they were read with.
    EXPECT_EQ(drives.ReadBytes(kData + "KIPO_1\\NFILEINF.DAT"),
              testenv::Cp932Lines({"ファイル名 ='むしずかん'", "サブタイトル='なつ’やすみ'", "タグ(1)='しゅるい','{ちょう}{せみ}'",
                                   "タグ(2)='いろ','{赤}{青}{}'", "タグ(3)='','{}'", "タグ(4)='','{}'", "項目(1)='ばしょ'",
                                   "項目(2)=''", "項目(3)=''", "項目(4)=''"}));
    EXPECT_EQ(shell::state.CurrentScreen, int16_t(shell::ScreenCode::Home));
    EXPECT_EQ(dialogs->unexpected, 0);
}

TEST_F(DataItemsTest, FailedWriteIsToldAndKeepsTheFile) {
    // No definition line, just a marker that must survive the failed write byte for byte.
    drives.WriteBytes(kData + "KIPO_1\\NFILEINF.DAT", "old");
    shell::Command32_Click();
    // Set after the dialog has opened, so only the write back meets it, and cleared before the
    // checks so that no later write fails.
    platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::WriteProtected; });
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    EXPECT_FALSE(shell::Form37_Command11_Click());
    platform::SetWriteFaultHook({});
    EXPECT_EQ(dialogs->Texts(), QStringList{shell::kFileInfoNotWrittenMessage});
    EXPECT_EQ(drives.ReadBytes(kData + "KIPO_1\\NFILEINF.DAT"), QByteArray("old"));
}

// Enter and Down go on from the subtitle through the tag names to the first
// choice box, Up goes back; the other boxes keep their keys.
TEST(DataItemsKeys, EnterDownAndUpMoveFromBoxToBox) {
    struct Case {
        const char* box;
        int key;
        // Empty when the key moves nowhere, as with Up in Text16, the top of the chain.
        const char* next;
    };
    const Case cases[] = {
        {"Text16", 13, "Text12(0)"},
        {"Text16", 40, "Text12(0)"},
        {"Text16", 38, ""},
        {"Text12(0)", 13, "Text12(1)"},
        {"Text12(1)", 40, "Text12(2)"},
        {"Text12(2)", 13, "Text12(3)"},
        {"Text12(3)", 40, "Text14(0)"},
        {"Text12(3)", 38, "Text12(2)"},
        {"Text12(0)", 38, "Text16"},
        {"Text12(1)", 65, ""},
        {"Text14(0)", 38, ""},
        {"Text13(0)", 13, ""},
        {"Text15", 40, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::Form37_NextBox(QString::fromLatin1(c.box), c.key),
                  QString::fromLatin1(c.next))
            << c.box << " " << c.key;
}
