// The card as a picture: clipboard copies, the BMP save and the part-save tool.
#include "editor/form2.h"
#include "pictures/cardpictures.h"
#include "platform/imaging.h"
#include "pictures_fixture.h"
#include "render/drawcard.h"

using namespace pictures_test;

namespace {

class CardPictureTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        store::geometry.CardLeft = 8;
        store::geometry.CardTop = 8;
        store::geometry.CardWidth = 776;
        store::geometry.CardHeight = 492;
        render::view.CurrentTool = 0;
    }
};

TEST_F(CardPictureTest, ClipboardCopiesAtFullAndHalfSize) {
    pictures::MNUIMGCOPY_Click();
    EXPECT_EQ(pictures::ClipboardPicture().size(), QSize(776, 492));
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
    pictures::MNUIMGCOPY2_Click();
    EXPECT_EQ(pictures::ClipboardPicture().size(), QSize(388, 246));
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
}

TEST_F(CardPictureTest, BmpSaveAppendsItsExtensionAndAsksFirst) {
    platform::ScriptedDialogs dialogs;
    struct Case {
        QString chosen;
        QString written;
    };
    const Case cases[] = {
        {kShared + QStringLiteral("card1"), kShared + QStringLiteral("card1.BMP")},
        {kShared + QStringLiteral("card2.bmp"), kShared + QStringLiteral("card2.bmp")},
    };
    for (const Case& c : cases) {
        dialogs->inputs = {c.chosen};
        dialogs->answers = {platform::MsgAnswer::Ok};
        pictures::MNUIMGSAVE2_Click();
        EXPECT_TRUE(platform::FileExists(c.written)) << c.written.toStdString();
        EXPECT_EQ(platform::LoadPicture(c.written).size(), QSize(776, 492));
    }
    EXPECT_EQ(dialogs->Texts().mid(0, 2),
              QStringList({QStringLiteral("イメージファイル　選択"), QStringLiteral("保存しますか")}));
    // Cancelled in the question: nothing written.
    dialogs->inputs = {kShared + QStringLiteral("card3")};
    dialogs->answers = {platform::MsgAnswer::Cancel};
    pictures::MNUIMGSAVE2_Click();
    EXPECT_FALSE(platform::FileExists(kShared + QStringLiteral("card3.BMP")));
    // A folder that does not exist: reported, and the card is drawn for the screen.
    dialogs->inputs = {QStringLiteral("C:\\NOWHERE\\card4")};
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    pictures::MNUIMGSAVE2_Click();
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("画像ファイルを保存できませんでした。"));
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
}

// A name typed with 〜 is saved as the ～ a card line gives back, so a card
// that names the picture finds it when it is opened again.
TEST_F(CardPictureTest, APictureSavedWithALookAlikeIsFoundByTheCardThatNamesIt) {
    const QString folder = kShared + QStringLiteral("SAKURA\\");
    platform::MakeFolder(folder.chopped(1));
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {folder + QStringLiteral("さくら〜いろ.BMP")};
    dialogs->answers = {platform::MsgAnswer::Ok};
    pictures::MNUIMGSAVE2_Click();
    const QStringList saved = platform::ListFiles(folder);
    ASSERT_EQ(saved, QStringList{QStringLiteral("さくら～いろ.BMP")});
    // The card line names the picture as the picker lists it.
    const QString card = kShared + QStringLiteral("N_1.DAT");
    ASSERT_EQ(platform::WriteTextFile(card, {QStringLiteral("'1:") + saved[0] + u'\''}), platform::WriteResult::Ok);
    platform::TextReader r(card);
    const QString named = r.Lines().value(0).section(u':', -1).chopped(1);
    EXPECT_EQ(named, saved[0]);
    EXPECT_TRUE(platform::FileExists(folder + named));
}

TEST_F(CardPictureTest, PartSaveStartsItsToolWithTheCardDrawnAsOutput) {
    store::editPoints.PointCount = 2;
    editor::ShowToolbox();
    pictures::MNUIMGBSAVE_Click();
    EXPECT_FALSE(editor::state.ToolboxVisible);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::PartSave));
    EXPECT_EQ(render::view.CurrentPrintMode, 1);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(drawing::feedback.LastX, -1);
}

}  // namespace
