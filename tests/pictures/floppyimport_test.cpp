// Taking pictures in from the floppy disk into the picker's folder.
#include "pictures/floppyimport.h"
#include "pictures/picker.h"
#include "platform/basic.h"
#include "pictures_fixture.h"

using namespace pictures_test;
using pictures::state;

namespace {

// Checks how pictures are copied from drive A: into the folder the picker shows, which SetUp makes
// IMG1 by opening the picker. Each test puts files on the disk or leaves it out, scripts the
// answer to the one question, presses the import button and compares the file names that arrive.
class FloppyImportTest : public PicturesTest {
protected:
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    void SetUp() override {
        PicturesTest::SetUp();
        // JPEG names may get the current time as a prefix, so the clock is held still: this moment
        // gives 20020623101530_.
        platform::SetNowFunction([] { return QDateTime(QDate(2002, 6, 23), QTime(10, 15, 30)); });
        pictures::PictureButton_Click();
    }
    void TearDown() override {
        platform::SetNowFunction({});
        PicturesTest::TearDown();
    }
    void OnDisk(std::initializer_list<const char*> names) {
        MakeFolders(QStringLiteral("A:\\"));
        for (const char* n : names)
            Write(QStringLiteral("A:\\") + QString::fromLatin1(n), Encoded(Filled(8, 8, qRgb(0, 0, 255)), "png"));
    }
    QStringList Imported() const { return platform::ListFiles(img1); }
};

TEST_F(FloppyImportTest, AsksFirstAndNoCopiesNothing) {
    OnDisk({"x.png"});
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::No};
    pictures::Form3_Command6_Click();
    EXPECT_EQ(dialogs->Texts(),
              QStringList({QStringLiteral("フロッピー(A:\\)からイメージ(BMP,PNG,JPJ,WMF)を取り込みます。")}));
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_TRUE(Imported().isEmpty());
}

TEST_F(FloppyImportTest, CameraPhotosGetTheTimePrefixAndTheOtherKindsTheirOwnNames) {
    OnDisk({"DSC00001.JPG", "DSC00002.JPG", "x.png", "y.bmp", "z.wmf", "w.gif"});
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    pictures::Form3_Command6_Click();
    // The GIF is left behind, and the prefix goes to the JPEGs only.
    EXPECT_EQ(Imported(), QStringList({QStringLiteral("20020623101530_DSC00001.JPG"),
                                       QStringLiteral("20020623101530_DSC00002.JPG"), QStringLiteral("x.png"),
                                       QStringLiteral("y.bmp"), QStringLiteral("z.wmf")}));
    EXPECT_EQ(state.PickerFileCount, 5);
    EXPECT_EQ(dialogs->unexpected, 0);
}

TEST_F(FloppyImportTest, TheFirstJpegAloneDecidesThePrefix) {
    OnDisk({"a.jpg", "DSC00003.JPG"});
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    pictures::Form3_Command6_Click();
    // a.jpg comes first and is no camera name, so DSC00003.JPG gets no prefix either. The JPEG
    // arrives in upper case, while x.png above kept its own spelling.
    EXPECT_EQ(Imported(), QStringList({QStringLiteral("A.JPG"), QStringLiteral("DSC00003.JPG")}));
}

TEST_F(FloppyImportTest, NoDiskCopiesNothingAndSaysNothingMore) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    // Written after the picker was opened on an empty folder, so a count of 1 shows that the
    // folder is listed again even when nothing was copied.
    Write(img1 + QStringLiteral("old.png"), Encoded(Filled(8, 8, qRgb(0, 0, 255)), "png"));
    pictures::Form3_Command6_Click();
    EXPECT_EQ(dialogs->seen.size(), 1u);
    EXPECT_EQ(state.PickerFileCount, 1);
}

}  // namespace
