/*
 * Checks how LoadFileInfo fills the shared fileInfo from a CP932 text file located through
 * folders.FilePrefix. The tests start from a blank fileInfo, plant old values where keeping or
 * clearing matters, write the lines if a file is wanted, load, then look at the fields. Together
 * they pin down which odd lines are passed over and which end the reading.
 */
#include "store/fileinfo.h"
#include "store/state.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

struct FileInfoTest : ::testing::Test {
    testenv::TempDrives drives;
    void SetUp() override {
        ResetSharedState();
        fileInfo = FileInfo{};
        folders.FilePrefix = QStringLiteral("C:\\KIPORIN\\Taro\\KIPO_1\\N");
    }
    // The path is FilePrefix in lower case followed by "fileinf.dat", so the load finds this file
    // only if the name lookup ignores case.
    void Write(const QStringList& lines) {
        drives.WriteBytes(QStringLiteral("C:\\kiporin\\taro\\kipo_1\\nfileinf.dat"), testenv::Cp932Lines(lines));
    }
};

}  // namespace

TEST_F(FileInfoTest, ReadsTheExampleFile) {
    Write({QStringLiteral("ファイル名 ='観察'"), QStringLiteral("サブタイトル='はる'"),
           QStringLiteral("タグ(1)='天気','{晴れ}{雨}'"), QStringLiteral("項目(2)='気温'")});
    // The file has no entry 3, so this value can only go if the load clears old entries even when
    // the file exists.
    fileInfo.TagCategories[3] = QStringLiteral("old");
    LoadFileInfo();
    EXPECT_EQ(fileInfo.FileSubtitle, QStringLiteral("はる"));
    EXPECT_EQ(fileInfo.TagChoices[1], QStringLiteral("天気"));
    // The second quoted value of a タグ line lands in ItemNames; a 項目 line fills TagCategories
    // instead.
    EXPECT_EQ(fileInfo.ItemNames[1], QStringLiteral("{晴れ}{雨}"));
    EXPECT_EQ(fileInfo.TagCategories[2], QStringLiteral("気温"));
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(fileInfo.TagChoices[i].isEmpty(), i != 1) << i;
        EXPECT_EQ(fileInfo.ItemNames[i].isEmpty(), i != 1) << i;
        EXPECT_EQ(fileInfo.TagCategories[i].isEmpty(), i != 2) << i;
    }
}

TEST_F(FileInfoTest, MissingFileEmptiesListsAndKeepsSubtitle) {
    fileInfo.FileSubtitle = QStringLiteral("前");
    fileInfo.TagChoices[1] = QStringLiteral("x");
    fileInfo.ItemNames[4] = QStringLiteral("y");
    fileInfo.TagCategories[0] = QStringLiteral("z");
    fileInfo.TagChoices[5] = QStringLiteral("five");
    LoadFileInfo();
    EXPECT_EQ(fileInfo.FileSubtitle, QStringLiteral("前"));
    EXPECT_TRUE(fileInfo.TagChoices[1].isEmpty());
    EXPECT_TRUE(fileInfo.ItemNames[4].isEmpty());
    EXPECT_TRUE(fileInfo.TagCategories[0].isEmpty());
    EXPECT_EQ(fileInfo.TagChoices[5], QStringLiteral("five"));  // entries 0 to 4 are emptied
}

TEST_F(FileInfoTest, OddLines) {
    fileInfo.FileSubtitle = QStringLiteral("前");
    Write({
        QStringLiteral("サブタイトル=はる"),         // no quotes: subtitle kept, reading goes on
        QStringLiteral("タグ(x)='ゼロ','{a}'"),      // not a digit: entry 0
        QStringLiteral("タグ(2)='色','{赤}{青}'"),
        QStringLiteral("項目(3)='長さ','ignored'"),
        QStringLiteral("タグ(7)='七','{}'"),         // index above 5 ends the reading
        QStringLiteral("項目(4)='not read'"),
    });
    LoadFileInfo();
    EXPECT_EQ(fileInfo.FileSubtitle, QStringLiteral("前"));
    EXPECT_EQ(fileInfo.TagChoices[0], QStringLiteral("ゼロ"));
    EXPECT_EQ(fileInfo.ItemNames[0], QStringLiteral("{a}"));
    EXPECT_EQ(fileInfo.TagChoices[2], QStringLiteral("色"));
    EXPECT_EQ(fileInfo.ItemNames[2], QStringLiteral("{赤}{青}"));
    EXPECT_EQ(fileInfo.TagCategories[3], QStringLiteral("長さ"));
    // The 項目(4) line is well formed, so an empty entry 4 shows that index 7 stopped the reading
    // before it.
    EXPECT_TRUE(fileInfo.TagCategories[4].isEmpty());
}

TEST_F(FileInfoTest, LineWithoutQuotesEndsReadingKeepingWhatWasTaken) {
    // 天気 is stored before the unquoted second value ends the reading, so the 項目(1) line is never
    // taken.
    Write({QStringLiteral("タグ(1)='天気',{晴れ}"), QStringLiteral("項目(1)='after'")});
    LoadFileInfo();
    EXPECT_EQ(fileInfo.TagChoices[1], QStringLiteral("天気"));
    EXPECT_TRUE(fileInfo.ItemNames[1].isEmpty());
    EXPECT_TRUE(fileInfo.TagCategories[1].isEmpty());
}
