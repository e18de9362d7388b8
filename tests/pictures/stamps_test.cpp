// The stamp library files and the stamp picker.
#include "pictures/stamplib.h"
#include "pictures/stamppicker.h"
#include "pictures_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "platform/imaging.h"

using namespace pictures_test;
using drawing::ToolCode;
using pictures::state;

namespace {

// The fields are found by their quotes, so commas, blanks and text after the third field don't
// matter. A line with only two closed fields is accepted with an empty caption, but a third field
// that is opened and not closed fails the whole line. The first character is skipped whatever it
// is: the line starting with X still gives a.txt.
TEST(StampMaster, LinesGiveTheirThreeQuotedFields) {
    struct Case {
        const char16_t* line;
        bool ok;
        const char16_t* list;
        const char16_t* strip;
        const char16_t* caption;
    };
    const Case cases[] = {
        {u"\"STP01.TXT\",\"STP01.PNG\",\"かたち\"", true, u"STP01.TXT", u"STP01.PNG", u"かたち"},
        {u"\"a.txt\" , \"b.png\"  ,  \"c\" trailing \"x\"", true, u"a.txt", u"b.png", u"c"},
        {u"\"a.txt\",\"b.png\"", true, u"a.txt", u"b.png", u""},
        {u"\"a.txt\" \"b.png", false, u"", u"", u""},
        {u"\"a.txt\"", false, u"", u"", u""},
        {u"\"a.txt\",\"b.png\",\"\"", true, u"a.txt", u"b.png", u""},
        {u"Xa.txt\",\"b.png\",\"c\"", true, u"a.txt", u"b.png", u"c"},
        {u"", false, u"", u"", u""},
        {u"\"a.txt\",\"b.png\",\"c", false, u"", u"", u""},
        {u"\"", false, u"", u"", u""},
    };
    for (const Case& c : cases) {
        const auto parsed = pictures::ParseStampMasterLine(QString::fromUtf16(c.line));
        ASSERT_EQ(parsed.has_value(), c.ok) << QString::fromUtf16(c.line).toStdString();
        // A refused line leaves the optional empty, so there are no fields to read.
        if (!c.ok) continue;
        EXPECT_EQ(parsed->listFile, QString::fromUtf16(c.list));
        EXPECT_EQ(parsed->stripPicture, QString::fromUtf16(c.strip));
        EXPECT_EQ(parsed->caption, QString::fromUtf16(c.caption));
    }
}

// With two dots the first one counts, so a.b.png gives a; a name without a dot gives an empty
// caption, not the whole name.
TEST(StampMaster, CaptionIsTheNameBeforeTheFirstDot) {
    EXPECT_EQ(pictures::StampCaption(QStringLiteral("ねこ.png")), QStringLiteral("ねこ"));
    EXPECT_EQ(pictures::StampCaption(QStringLiteral("a.b.png")), QStringLiteral("a"));
    EXPECT_EQ(pictures::StampCaption(QStringLiteral("nodot")), QString());
}

// Adds a stamp library to the picture fixture, either made up by MakeLibrary or copied from a real
// folder by CopyLibrary. Both only write files; the program reads them when a test calls
// StampButton_Click or ReadStampMaster.
class StampTest : public PicturesTest {
protected:
    const QString img = kProgram + QStringLiteral("IMG\\");
    // A library of n categories; category k lists stamps "k_1.png" .. (count per category).
    void MakeLibrary(int n, int stampsEach = 8) {
        // Category 2 gets the master line "L2.TXT","S2.PNG","cat2" and the names 2_1.png, 2_2.png
        // and so on. The strip is 80 pixels wide per stamp, and its red value is the category
        // number, so a pixel on the page tells which category is drawn there. The stamp pictures
        // themselves are not written; a test that needs one adds it.
        QStringList master;
        for (int k = 1; k <= n; ++k) {
            master << QStringLiteral("\"L%1.TXT\",\"S%1.PNG\",\"cat%1\"").arg(k);
            QStringList names;
            for (int j = 1; j <= stampsEach; ++j) names << QStringLiteral("%1_%2.png").arg(k).arg(j);
            Write(img + QStringLiteral("L%1.TXT").arg(k), testenv::Cp932Lines(names));
            WritePng(img + QStringLiteral("S%1.PNG").arg(k), Filled(80 * stampsEach, 80, qRgb(k, 100, 100)));
        }
        Write(img + QStringLiteral("STPMST.TXT"), testenv::Cp932Lines(master));
    }
    static platform::Canvas& Page() { return platform::CanvasOf(pictures::kForm33, QStringLiteral("Picture1")); }
    // A library folder of the source tree installed as the program's.
    void CopyLibrary(const QString& folder) {
        for (const QString& n : QDir(folder).entryList(QDir::Files)) {
            QFile f(folder + u'/' + n);
            // A failed ASSERT leaves only this helper, and the calling test goes on.
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n.toStdString();
            Write(img + n, f.readAll());
        }
    }
};

TEST_F(StampTest, MasterReadingStopsAtAnUnclosedLineAndAt300) {
    // The second line has no caption but still counts as a category. The empty third line can't be
    // parsed and ends the reading, so the fourth line is not reached.
    Write(img + QStringLiteral("STPMST.TXT"),
          testenv::Cp932Lines({QStringLiteral("\"a\",\"b\",\"one\""), QStringLiteral("\"c\",\"d\""), QString(),
                               QStringLiteral("\"e\",\"f\",\"three\"")}));
    EXPECT_FALSE(pictures::ReadStampMaster());
    EXPECT_EQ(state.StampCategoryCount, 2);
    // Categories count from 1, and field 3 is the caption; the missing one is kept as an empty
    // string and still takes a row in List1.
    EXPECT_EQ(state.StampCategories[2][3], QString());
    EXPECT_EQ(platform::ControlItems(pictures::kForm33, QStringLiteral("List1")),
              QStringList({QStringLiteral("one"), QString()}));
    // Twice: each category once.
    pictures::ReadStampMaster();
    EXPECT_EQ(platform::ControlItems(pictures::kForm33, QStringLiteral("List1")).size(), 2);
    // 310 good lines are ten more than are kept. Reaching the limit gives true, while the reading
    // above, ended by a bad line, gave false.
    QStringList many;
    for (int i = 0; i < 310; ++i) many << QStringLiteral("\"a\",\"b\",\"c\"");
    Write(img + QStringLiteral("STPMST.TXT"), testenv::Cp932Lines(many));
    EXPECT_TRUE(pictures::ReadStampMaster());
    EXPECT_EQ(state.StampCategoryCount, 300);
}

// SetUp makes the IMG folder but puts no STPMST.TXT in it. Passing the form's name as the control
// as well asks about the form itself.
TEST_F(StampTest, NoLibraryOpensNoPicker) {
    pictures::StampButton_Click();
    EXPECT_EQ(state.StampCategoryCount, 0);
    EXPECT_FALSE(platform::ControlVisible(pictures::kForm33, pictures::kForm33));
}

// A page is five rows of eight cells, one category to a row. Cells count from 0 but names from 1,
// so the name of column c in row r is at 8 * r + c + 1: the last cell gives 8 * 4 + 7 + 1 = 40,
// stamp 5_8.png. Row 1 shows category 2, whose strip is qRgb(2, 100, 100); Point has blue in the
// high byte and red in the low one, hence 0x646402.
TEST_F(StampTest, StampButtonShowsTheFirstPageWithCellZeroSelected) {
    MakeLibrary(12);
    pictures::StampButton_Click();
    EXPECT_TRUE(platform::ControlVisible(pictures::kForm33, pictures::kForm33));
    EXPECT_EQ(state.StampFirstCategory, 1);
    EXPECT_EQ(state.StampSelection, 0);
    EXPECT_EQ(state.StampNameCount, 40);
    EXPECT_EQ(state.StampNames[1], QStringLiteral("1_1.png"));
    EXPECT_EQ(state.StampNames[40], QStringLiteral("5_8.png"));
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Picture));
    EXPECT_EQ(store::editPoints.PointCount, 1);
    // The strip of row 1 stands at y 104, the grid in black, the frame in red.
    EXPECT_EQ(Page().Point(10, 110), 0x646402);
    // The strip of row 0 covers y 0 to 79, so y 80 is the first line below it.
    EXPECT_EQ(Page().Point(40, 80), 0x000000);
    EXPECT_EQ(Page().Point(0, 50), store::tables.PaletteTable[2]);
}

// With 12 categories the last full page starts at 12 - 4 = 8. Five on from 6 would be 11, so the
// page is held at 8. List1 counts from 0 and follows the page: its value is the first category
// less one.
TEST_F(StampTest, PagingMovesByFiveAndStaysInTheLibrary) {
    MakeLibrary(12);
    pictures::StampButton_Click();
    pictures::Form33_Command5_Click();
    EXPECT_EQ(state.StampFirstCategory, 6);
    EXPECT_EQ(platform::ControlValue("Form33", "List1"), 5);
    pictures::Form33_Command5_Click();
    EXPECT_EQ(state.StampFirstCategory, 8);
    EXPECT_EQ(platform::ControlValue("Form33", "List1"), 7);
    EXPECT_EQ(state.StampNames[33], QStringLiteral("12_1.png"));
    // Five back from 8 is 3, and five more would pass the start, so the second press stops at 1.
    pictures::Form33_Command4_Click();
    pictures::Form33_Command4_Click();
    EXPECT_EQ(state.StampFirstCategory, 1);
    pictures::Form33_Command7_Click();
    EXPECT_EQ(state.StampFirstCategory, 8);
    // Row 10 is category 11, which is past the last page start and so gives 8; row 2 is category 3
    // and can head its own page.
    pictures::Form33_List1_Click(10);
    EXPECT_EQ(state.StampFirstCategory, 8);
    pictures::Form33_List1_Click(2);
    EXPECT_EQ(state.StampFirstCategory, 3);
    // A category button near the end of the library still shows a full page.
    pictures::Form33_Command6_Click(11);
    EXPECT_EQ(state.StampFirstCategory, 8);
    EXPECT_EQ(state.StampNameCount, 40);
    EXPECT_EQ(state.StampNames[33], QStringLiteral("12_1.png"));
}

// Libraries of any size: the list shows the clicked category, every button
// that can be pressed shows a page of the library, and no page starts before
// the first category or shows empty rows the library could fill.
TEST_F(StampTest, ListAndButtonsShowTheLibraryWhateverItsSize) {
    // The sizes run from less than a page, through exactly one page of five and exactly one
    // category for each of the 12 buttons, to far more categories than buttons.
    for (int n : {1, 2, 3, 4, 5, 7, 12, 40, 80}) {
        SCOPED_TRACE(n);
        // Clears the picker state left by the previous size; the files are written over by
        // MakeLibrary.
        pictures::ResetPicturesState();
        MakeLibrary(n, 2);
        pictures::StampButton_Click();
        ASSERT_EQ(state.StampCategoryCount, n);
        ASSERT_EQ(platform::ControlItems(pictures::kForm33, QStringLiteral("List1")).size(), n);
        // Each row r of the page holds category first + r, or nothing past the library.
        const auto expectPage = [&](int first) {
            // Checks the first cell of each row, at 8 * r + 1. For three categories and first = 1,
            // rows 0 to 2 hold 1_1.png to 3_1.png and rows 3 and 4 must be empty.
            EXPECT_EQ(state.StampFirstCategory, first);
            for (int r = 0; r < 5; ++r) {
                const int k = first + r;
                EXPECT_EQ(state.StampNames[8 * r + 1],
                          k <= n ? QStringLiteral("%1_1.png").arg(k) : QString())
                    << r;
            }
        };
        const auto onPage = [&](int k) {
            return k >= state.StampFirstCategory && k < state.StampFirstCategory + 5;
        };
        // The last page start: 12 categories give 8, while 3 would give -1 and are held at 1.
        const int lastFirst = std::max(1, n - 4);
        for (int i = 0; i < n; ++i) {
            pictures::Form33_List1_Click(i);
            // Row i is category i + 1. With 7 categories the last start is 3, so clicking category
            // 6 shows 3 to 7, which still includes it.
            expectPage(std::min(i + 1, lastFirst));
            EXPECT_TRUE(onPage(i + 1)) << i;
        }
        for (int b = 0; b < 12; ++b) {
            // Button b names and shows category b + 1; none is shown past the library.
            const int k = b + 1;
            const QString button = QStringLiteral("Command6(%1)").arg(b);
            // Category 0 means the button has none, since real categories count from 1.
            EXPECT_EQ(pictures::StampButtonCategory(b), k <= n ? k : 0) << b;
            EXPECT_EQ(platform::ControlVisible(pictures::kForm33, button), k <= n) << b;
            EXPECT_EQ(platform::ControlEnabled(pictures::kForm33, button), k <= n) << b;
            EXPECT_EQ(platform::ControlText(pictures::kForm33, button),
                      k <= n ? QStringLiteral("cat%1").arg(k) : QString())
                << b;
            // Steps back a page first, so that the button starts from a different page where the
            // library has one. The start is noted after this step, because a button without a
            // category must leave the page where it is.
            pictures::Form33_Command4_Click();
            const int before = state.StampFirstCategory;
            pictures::Form33_Command6_Click(b);
            if (k <= n) {
                expectPage(std::min(k, lastFirst));
                EXPECT_TRUE(onPage(k)) << b;
            } else {
                EXPECT_EQ(state.StampFirstCategory, before) << b;
            }
        }
        pictures::Form33_Command7_Click();
        expectPage(lastFirst);
        pictures::Form33_Command5_Click();
        expectPage(lastFirst);
        // The largest library starts back from 76 and needs 15 presses to reach 1; the limit of 20
        // ends the loop if the page stops moving.
        for (int guard = 0; guard < 20 && state.StampFirstCategory > 1; ++guard)
            pictures::Form33_Command4_Click();
        expectPage(1);
        // One more press on the first page must change nothing.
        pictures::Form33_Command4_Click();
        expectPage(1);
    }
}

TEST_F(StampTest, ClickingMovesTheFrameAndEmptyCellsSelectTheLastStamp) {
    MakeLibrary(5, 3);
    pictures::StampButton_Click();
    // Cells are 80 wide and 104 high: 100 / 80 = 1 and 120 / 104 = 1, so the selection is 8 * 1 +
    // 1 = 9.
    pictures::Form33_Picture1_MouseDown(1, 100, 120);  // cell (1, 1)
    EXPECT_EQ(state.StampSelection, 9);
    // Both sides of cell 0 are black again, so the old frame was wiped when the selection moved.
    EXPECT_EQ(Page().Point(80, 50), 0x000000);
    EXPECT_EQ(Page().Point(0, 50), 0x000000);
    // The click is in column 6 of row 4, but that row has three stamps, so the selection falls
    // back to 8 * 4 + 2 = 34. MarkX and MarkY keep the cell that was clicked.
    pictures::Form33_Picture1_MouseDown(1, 500, 450);  // past the last stamp of row 4
    EXPECT_EQ(state.StampSelection, 34);
    EXPECT_EQ(state.MarkX, 6);
    EXPECT_EQ(state.MarkY, 4);
}

TEST_F(StampTest, OkLeavesTheHeadForThePlacingTool) {
    MakeLibrary(5);
    // The one stamp given a real file; its width of 30 is what ExtentWidth must show after OK.
    WritePng(img + QStringLiteral("1_2.png"), Filled(30, 20, qRgb(1, 2, 3)));
    struct Case {
        ToolCode tool;
        QString head;
        QString caption;
    };
    // Three tools get a command head that differs only in its first word. The link button gets no
    // command, and the stamp's name goes to its caption instead.
    const Case cases[] = {
        {ToolCode::Picture, QStringLiteral("＞イメージ部品 'STP:1_2.png'"), QString()},
        {ToolCode::MovingStamp, QStringLiteral("＞動くスタンプ 'STP:1_2.png'"), QString()},
        {ToolCode::PictureMove, QStringLiteral("＞画像移動 'STP:1_2.png'"), QString()},
        {ToolCode::LinkButton, QString(), QStringLiteral("STP:1_2.png")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a value left by the previous tool can't pass for this
        // one's.
        state.PendingCommand.clear();
        state.LinkButtonCaption.clear();
        pictures::StampButton_Click();
        pictures::Form33_Picture1_MouseDown(2, 90, 10);
        // Has to come after StampButton_Click, which sets the tool to Picture.
        render::view.CurrentTool = drawing::Code(c.tool);
        pictures::Form33_Command1_MouseDown(2);
        EXPECT_EQ(state.PendingCommand, c.head);
        EXPECT_EQ(state.LinkButtonCaption, c.caption);
        EXPECT_EQ(render::rs.ExtentWidth, 30);
        EXPECT_EQ(store::editPoints.PointCount, 0);
        EXPECT_FALSE(platform::ControlVisible(pictures::kForm33, pictures::kForm33));
    }
}

TEST_F(StampTest, AListNamingMissingStampsIsNoTrouble) {
    MakeLibrary(5);
    // Category 2 lists ten names (eight are read), none of them on disk; category 3 has no list.
    QStringList names;
    for (int j = 1; j <= 10; ++j) names << QStringLiteral("missing%1.png").arg(j);
    Write(img + QStringLiteral("L2.TXT"), testenv::Cp932Lines(names));
    // With no list, row 2 keeps its place and stays empty: index 17 is its first cell. Without its
    // strip picture, category 4 still has its names, from index 25 on.
    platform::RemoveFile(img + QStringLiteral("L3.TXT"));
    platform::RemoveFile(img + QStringLiteral("S4.PNG"));
    platform::ScriptedDialogs dialogs;
    pictures::StampButton_Click();
    EXPECT_EQ(state.StampNames[16], QStringLiteral("missing8.png"));
    EXPECT_TRUE(state.StampNames[17].isEmpty());
    EXPECT_EQ(state.StampNames[25], QStringLiteral("4_1.png"));
    // Row 1, column 0 is missing1.png. OK still writes the command from the name alone; only the
    // width stays 0, and there is no beep.
    pictures::Form33_Picture1_MouseDown(1, 10, 110);
    pictures::Form33_Command1_MouseDown(1);
    EXPECT_EQ(state.PendingCommand, QStringLiteral("＞イメージ部品 'STP:missing1.png'"));
    EXPECT_EQ(render::rs.ExtentWidth, 0);
    EXPECT_EQ(dialogs->beeps, 0);
}

TEST_F(StampTest, OkOnACellWithoutAStampBeepsAndThePickerStays) {
    MakeLibrary(5, 3);
    // Without its list, row 4 has no stamps, so the fallback to the last stamp gives 32 + 0 - 1 =
    // 31. That is the last cell of row 3, which has only three stamps, so OK finds no name there.
    platform::RemoveFile(img + QStringLiteral("L5.TXT"));
    platform::ScriptedDialogs dialogs;
    pictures::StampButton_Click();
    pictures::Form33_Picture1_MouseDown(1, 500, 450);
    EXPECT_EQ(state.StampSelection, 31);
    pictures::Form33_Command1_MouseDown(1);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_TRUE(state.PendingCommand.isEmpty());
    EXPECT_TRUE(platform::ControlVisible(pictures::kForm33, pictures::kForm33));
}

// Opening the picker had set the tool to Picture; cancelling puts it back to 0 and shows the
// toolbox.
TEST_F(StampTest, CancelReturnsToTheToolbox) {
    MakeLibrary(5);
    pictures::StampButton_Click();
    pictures::Form33_Command2_Click();
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
    EXPECT_FALSE(platform::ControlVisible(pictures::kForm33, pictures::kForm33));
}

TEST_F(StampTest, TheShippedLibraryReads) {
    CopyLibrary(QStringLiteral(KIPORIN_DATA_DIR "/IMG"));
    pictures::StampButton_Click();
    ASSERT_GE(state.StampCategoryCount, 1);
    EXPECT_EQ(state.StampCategories[1][3], QStringLiteral("かたち"));
    EXPECT_FALSE(state.StampNames[1].isEmpty());
    // The category buttons name the small library's own three categories.
    QStringList shown;
    // Only visible buttons are collected, so the exact list below also proves that the other nine
    // are hidden.
    for (int b = 0; b < 12; ++b) {
        const QString button = QStringLiteral("Command6(%1)").arg(b);
        if (platform::ControlVisible(pictures::kForm33, button))
            shown << platform::ControlText(pictures::kForm33, button);
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("かたち"), QStringLiteral("しるし"), QStringLiteral("しぜん")}));
    // Cell 0 is selected on opening, so OK without a click takes the first stamp, and a width
    // above 0 shows that its picture was loaded.
    pictures::Form33_Command1_MouseDown(1);
    EXPECT_GT(render::rs.ExtentWidth, 0);
}

// Every stamp the program carries is cut out: it is placed transparent, and
// its corners are outside the stamp.
TEST_F(StampTest, TheShippedStampsAreTransparent) {
    CopyLibrary(QStringLiteral(KIPORIN_DATA_DIR "/IMG"));
    pictures::StampButton_Click();
    ASSERT_GE(state.StampCategoryCount, 3);
    int stamps = 0;
    for (int k = 1; k <= state.StampCategoryCount; ++k) {
        const std::optional<QStringList> names = pictures::ReadStampNames(k);
        ASSERT_TRUE(names.has_value()) << k;
        for (const QString& name : *names) {
            SCOPED_TRACE(name.toStdString());
            // Read straight from the source tree, so the alpha is that of the file itself and not
            // of anything the picker made of it.
            const QImage stamp(QStringLiteral(KIPORIN_DATA_DIR "/IMG/") + name);
            ASSERT_FALSE(stamp.isNull());
            EXPECT_TRUE(stamp.hasAlphaChannel());
            for (QPoint corner : {QPoint(0, 0), QPoint(stamp.width() - 1, stamp.height() - 1)})
                EXPECT_EQ(qAlpha(stamp.pixel(corner)), 0);
            // OK closes the picker, so it is opened again for each stamp.
            pictures::StampButton_Click();
            pictures::Form33_List1_Click(k - 1);
            // The clicked category need not head the page, so its row is counted from the page
            // start. The click lands 10 pixels inside the cell: the third stamp of row 1 is at x
            // 170, y 114.
            const int row = k - state.StampFirstCategory;
            pictures::Form33_Picture1_MouseDown(1, 80 * names->indexOf(name) + 10, 104 * row + 10);
            pictures::Form33_Command1_MouseDown(1);
            EXPECT_EQ(state.PendingCommand, QStringLiteral("＞イメージ部品 'STP:") + name + u'\'');
            EXPECT_EQ(state.PictureTransparency, 998);
            ++stamps;
        }
    }
    // Keeps the test from passing on empty lists, where the inner loop would check nothing.
    EXPECT_GE(stamps, 3 * 5);
}

}  // namespace

namespace {

// The library built at set-up from Debian's children's stamps, when it is there.
TEST_F(StampTest, EveryCategoryOfTheBuiltLibraryPagesAndLoads) {
    const QString built = QStringLiteral(KIPORIN_DATA_DIR "/stamps/IMG");
    if (!QFileInfo::exists(built + QStringLiteral("/STPMST.TXT"))) GTEST_SKIP() << "the stamp library is not built";
    CopyLibrary(built);
    pictures::StampButton_Click();
    const int count = state.StampCategoryCount;
    // More than five categories are needed for a second page, so that Command5 has somewhere to
    // go.
    ASSERT_GT(count, 5);
    QSet<int> seen;
    // Goes forward page by page until the last full one. The last page may overlap the one before:
    // 12 categories show 1 to 5, 6 to 10 and 8 to 12. The set counts repeats once, so its size
    // equals the count only if no category was skipped. The limit of 100 pages ends the loop if
    // paging gets stuck.
    for (int guard = 0; guard < 100; ++guard) {
        for (int r = 0; r < 5; ++r) {
            const int k = state.StampFirstCategory + r;
            seen.insert(k);
            EXPECT_FALSE(state.StampNames[8 * r + 1].isEmpty()) << k;
            EXPECT_FALSE(platform::LoadPicture(img + state.StampCategories[k][2]).isNull()) << k;
            // Names fill a row from the left, so the first empty one ends it.
            for (int j = 1; j <= 8 && !state.StampNames[8 * r + j].isEmpty(); ++j)
                EXPECT_FALSE(platform::LoadPicture(img + state.StampNames[8 * r + j]).isNull())
                    << state.StampNames[8 * r + j].toStdString();
        }
        if (state.StampFirstCategory == count - 4) break;
        pictures::Form33_Command5_Click();
    }
    EXPECT_EQ(seen.size(), count);
}

}  // namespace
