#include "store/filelist.h"

#include "platform/canvas.h"
#include "platform/forms.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/tables.h"

#include <QRect>
#include <gtest/gtest.h>
#include <set>

using namespace store;
using platform::Colour;
using platform::RGB;

namespace {

constexpr Colour kWhite = RGB(255, 255, 255);
constexpr Colour kBlack = RGB(0, 0, 0);
constexpr Colour kBlue = RGB(0, 0, 255);
constexpr Colour kCyan = RGB(128, 255, 255);
constexpr Colour kYellow = RGB(255, 255, 64);
constexpr Colour kCardGreen = RGB(0, 255, 150);
constexpr Colour kDatabaseViolet = RGB(200, 128, 255);

Colour Inverted(Colour c) { return c ^ 0xFFFFFF; }

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        ResetCatalogueState();
        platform::ResetForms();
        InitTables();
        session.UserName = QStringLiteral("たろう");
        session.SchoolClassName = QStringLiteral("１年２組");
    }
    platform::Canvas& List() { return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture16")); }
    Colour At(int x, int y) { return List().Point(x, y); }
    // Files newest first: row i holds file number count - i + 1.
    void Fill(int count, const QString& owner = QStringLiteral("はなこ ＜１年３組＞")) {
        catalogue.CatalogueCount = static_cast<int16_t>(count);
        for (int i = 1; i <= count; ++i) {
            catalogue.Catalogue[i] = {owner, QStringLiteral("T%1").arg(i), QStringLiteral("KIPO_%1").arg(i),
                                      QStringLiteral("26/12/14 09"), QStringLiteral("カード"), QString(),
                                      QString::number(i)};
        }
    }
    // Pixels of one colour inside a rectangle, relative to its corner.
    std::set<std::pair<int, int>> Mask(const platform::Canvas& c, const QRect& r, Colour colour) {
        std::set<std::pair<int, int>> m;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (c.Point(x, y) == colour) m.insert({x - r.left(), y - r.top()});
        return m;
    }
    // The glyph pixels that text printed at (x, y) with the list's font leaves in `r`.
    std::set<std::pair<int, int>> Reference(const QString& text, int x, int y, const QRect& r) {
        platform::Canvas scratch(List().Width(), List().Height());
        scratch.FontName = QStringLiteral("ＭＳ 明朝");
        scratch.FontSize = 12;
        scratch.ForeColor = kBlack;
        scratch.CurrentX = x;
        scratch.CurrentY = y;
        scratch.Print(text);
        return Mask(scratch, r, kBlack);
    }
    // Inside row r, clear of the separators and column lines.
    static QRect NumberCell(int r) { return QRect(QPoint(0, 25 * r - 7), QPoint(24, 25 * r + 16)); }
    static QRect TitleCell(int r) { return QRect(QPoint(26, 25 * r - 7), QPoint(281, 25 * r + 16)); }
    static QRect MakerCell(int r) { return QRect(QPoint(283, 25 * r - 7), QPoint(363, 25 * r + 16)); }
    static QRect ClassCell(int r) { return QRect(QPoint(365, 25 * r - 7), QPoint(507, 25 * r + 16)); }
};

TEST_F(FileListTest, EmptyListShowsHeaderLinesAndNothingElse) {
    catalogue.SelectedListRow = 4;
    catalogue.ListRowMap.fill(9);
    DrawCatalogue();
    EXPECT_EQ(List().Width(), kFileListWidth);
    EXPECT_EQ(List().Height(), kFileListHeight);
    for (int k = 1; k <= 17; ++k) {
        EXPECT_EQ(At(150, 25 * k - 8), kBlack) << k;  // separator
        EXPECT_EQ(At(150, 25 * k - 5), kWhite) << k;  // no band
    }
    EXPECT_EQ(At(150, 442), kWhite);  // no line under row 17
    for (int x : {25, 282, 364, 508, 599, 670}) {
        EXPECT_EQ(At(x, 0), kBlack) << x;
        EXPECT_EQ(At(x, 447), kBlack) << x;
        EXPECT_EQ(At(x + 1, 440), kWhite) << x;
    }
    EXPECT_EQ(Mask(List(), NumberCell(1), kBlack).size(), 0u);
    EXPECT_EQ(Mask(List(), TitleCell(4), kBlack).size(), 0u);
    EXPECT_EQ(catalogue.SelectedListRow, 4);  // left as it was, nothing inverted
    for (int r = 0; r <= 20; ++r) EXPECT_EQ(catalogue.ListRowMap[r], 0) << r;
    EXPECT_EQ(catalogue.ListRowMap[21], 9);  // beyond the entries the list clears
    // The header is printed in black with the list's font.
    const QRect header(QPoint(0, 0), QPoint(24, 16));
    EXPECT_FALSE(Mask(List(), header, kBlack).empty());
    EXPECT_EQ(Mask(List(), header, kBlack), Reference(QStringLiteral("No. 　　　　フ ァ イ ル 名"), 1, 2, header));
}

TEST_F(FileListTest, ThreeFilesHaveBandsNumbersAndARowMap) {
    Fill(3);
    catalogue.Catalogue[2][4] = QStringLiteral("ノート");
    catalogue.Catalogue[3][4] = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    catalogue.SelectedListRow = 0;
    DrawCatalogue();
    EXPECT_EQ(catalogue.SelectedListRow, 1);
    const std::array<int16_t, 26> map = {0, 1, 2, 3};
    for (int r = 0; r <= 20; ++r) EXPECT_EQ(catalogue.ListRowMap[r], map[r]) << r;

    // Rows 2 and 3 as drawn; row 1 is the selected, inverted one.
    EXPECT_EQ(At(150, 45), kCyan);
    EXPECT_EQ(At(700, 45), kYellow);
    EXPECT_EQ(At(630, 45), kCyan);  // a note has no type band
    EXPECT_EQ(At(630, 70), kDatabaseViolet);
    EXPECT_EQ(At(630, 20), Inverted(kCardGreen));
    EXPECT_EQ(At(150, 95), kWhite);  // row 4 shows nothing
    EXPECT_EQ(At(700, 95), kWhite);

    // The inversion lies one pixel inside the band: y 18 to 41.
    EXPECT_EQ(At(150, 17), kBlack);
    EXPECT_EQ(At(150, 18), Inverted(kCyan));
    EXPECT_EQ(At(150, 41), Inverted(kCyan));
    EXPECT_EQ(At(150, 42), kBlack);
    EXPECT_EQ(At(700, 30), Inverted(kYellow));
    EXPECT_EQ(At(25, 30), kWhite);  // the black column line inverted

    // Numbers count down from the top, in blue for another user's files.
    for (int r : {2, 3}) {
        const QString number = ListNumberText(3 - r + 1);
        EXPECT_FALSE(Mask(List(), NumberCell(r), kBlue).empty()) << r;
        EXPECT_EQ(Mask(List(), NumberCell(r), kBlue), Reference(number, 2, 25 * r - 2, NumberCell(r))) << r;
        EXPECT_EQ(Mask(List(), TitleCell(r), kBlue),
                  Reference(QStringLiteral("T%1").arg(r), 29, 25 * r - 2, TitleCell(r)))
            << r;
        EXPECT_TRUE(Mask(List(), TitleCell(r), kBlack).empty()) << r;
    }
}

TEST_F(FileListTest, TopRowScrollsTheList) {
    Fill(30);
    catalogue.CatalogueTopRow = 13;
    catalogue.SelectedListRow = 17;
    DrawCatalogue();
    for (int r = 1; r <= 17; ++r) EXPECT_EQ(catalogue.ListRowMap[r], 13 + r) << r;
    EXPECT_EQ(catalogue.ListRowMap[18], 0);
    EXPECT_EQ(catalogue.SelectedListRow, 17);
    EXPECT_EQ(At(150, 420), Inverted(kCyan));
    EXPECT_EQ(At(150, 20), kCyan);
    // Row 1 shows table row 14, number 17; row 17 shows row 30, number 1.
    EXPECT_EQ(Mask(List(), NumberCell(1), kBlue), Reference(QStringLiteral(" 17"), 2, 23, NumberCell(1)));
    EXPECT_EQ(Mask(List(), TitleCell(1), kBlue), Reference(QStringLiteral("T14"), 29, 23, TitleCell(1)));
}

TEST_F(FileListTest, SelectionIsBroughtIntoTheList) {
    const std::tuple<int, int, int> cases[] = {{3, 0, 1}, {3, -1, 1}, {3, 5, 3}, {3, 2, 2}, {30, 17, 17}};
    for (auto [count, selected, expected] : cases) {
        SCOPED_TRACE(testing::Message() << count << " " << selected);
        Fill(count);
        catalogue.SelectedListRow = static_cast<int16_t>(selected);
        DrawCatalogue();
        EXPECT_EQ(catalogue.SelectedListRow, expected);
        for (int r = 1; r <= std::min(count, 17); ++r)
            EXPECT_EQ(At(150, 25 * r), r == expected ? Inverted(kCyan) : kCyan) << r;
    }
}

TEST_F(FileListTest, OwnFilesAreBlackAndTheOwnerIsSplit) {
    struct Case {
        QString user, schoolClass, owner;
        bool own;
    };
    const Case cases[] = {
        {"たろう", "１年２組", "たろう ＜１年２組＞", true},
        {"たろう", "１年２組", "たろう", false},              // the bracketed part is missing
        {"たろう", "１年２組", "はなこ ＜１年２組＞", false},
        {"先生", "", "先生", false},                          // always compared with the bracketed form
        {"先生", "", "先生 ＜＞", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner.toStdString());
        session.UserName = c.user;
        session.SchoolClassName = c.schoolClass;
        EXPECT_EQ(IsOwnFile(c.owner), c.own);
        Fill(2, c.owner);
        catalogue.SelectedListRow = 1;
        DrawCatalogue();
        const OwnerParts parts = SplitOwner(c.owner);
        const Colour text = c.own ? kBlack : kBlue;
        EXPECT_FALSE(Mask(List(), TitleCell(2), text).empty());
        EXPECT_EQ(Mask(List(), TitleCell(2), text), Reference(QStringLiteral("T2"), 29, 48, TitleCell(2)));
        EXPECT_EQ(Mask(List(), MakerCell(2), text), Reference(parts.maker, 283, 48, MakerCell(2)));
        EXPECT_EQ(Mask(List(), ClassCell(2), text), Reference(parts.schoolClass, 365, 48, ClassCell(2)));
    }
}

TEST_F(FileListTest, OwnerSplitsIntoMakerAndClass) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"たろう ＜１年２組＞", "たろう", "１年２組"},
        {"たろう", "たろう", ""},
        {"", "", ""},
        {"A ＜B", "A", ""},          // no closing bracket: its last character is dropped
        {" ＜", "", ""},
        {"x＜y＞", "x＜y＞", ""},    // no blank before the bracket
    };
    for (auto [owner, maker, schoolClass] : cases) {
        const OwnerParts p = SplitOwner(QString::fromUtf8(owner));
        EXPECT_EQ(p.maker, QString::fromUtf8(maker)) << owner;
        EXPECT_EQ(p.schoolClass, QString::fromUtf8(schoolClass)) << owner;
    }
}

TEST_F(FileListTest, NumbersTakeThreeCharacters) {
    const std::pair<int, const char*> cases[] = {{1, "  1"}, {17, " 17"}, {999, "999"}, {1000, "000"}};
    for (auto [n, text] : cases) EXPECT_EQ(ListNumberText(n), QString::fromLatin1(text)) << n;
}

TEST_F(FileListTest, ThousandFilesShowTheTopNumberAs000) {
    Fill(1000);
    DrawCatalogue();
    EXPECT_EQ(Mask(List(), NumberCell(1), kBlack).size(), 0u);
    // Row 1 is selected: its blue text is inverted to yellow.
    EXPECT_EQ(Mask(List(), NumberCell(1), Inverted(kBlue)), Reference(QStringLiteral("000"), 2, 23, NumberCell(1)));
}

}  // namespace

// Each field stays in its column: a long one is cut to the characters that
// fit, and the next column shows its own text only.
TEST_F(FileListTest, LongFieldsStayInTheirColumns) {
    const QString longName = QStringLiteral("ながいながいなまえのひと");
    const QString longClass = QStringLiteral("ひかり小学校３年１組のみなさん");
    const QString longTitle = QStringLiteral("とてもとてもながいファイルのなまえです");
    // Row 1 is selected and shows inverted: row 2 is looked at.
    Fill(2, longName + QStringLiteral(" ＜") + longClass + QStringLiteral("＞"));
    catalogue.Catalogue[2][1] = longTitle;
    catalogue.SelectedListRow = 1;
    DrawCatalogue();
    const int y = 25 * 2 - 2;
    const auto fitting = [](const QString& text, int room) {
        platform::Canvas scratch;
        scratch.FontName = QStringLiteral("ＭＳ 明朝");
        scratch.FontSize = 12;
        QString shown = text;
        while (scratch.TextWidth(shown) > room) shown.chop(1);
        return shown;
    };
    const struct {
        QRect cell;
        QString text;
        int x, line;
    } columns[] = {
        {TitleCell(2), longTitle, 29, 282},
        {MakerCell(2), longName, 283, 364},
        {ClassCell(2), longClass, 365, 508},
    };
    for (const auto& col : columns) {
        const QString shown = fitting(col.text, col.line - col.x);
        EXPECT_LT(shown.size(), col.text.size()) << col.x;  // the case is long enough to be cut
        EXPECT_FALSE(shown.isEmpty()) << col.x;
        // Blue (another user's) text in the cell is exactly the cut field.
        const auto blue = Mask(List(), col.cell, kBlue);
        EXPECT_EQ(blue, Reference(shown, col.x, y, col.cell)) << col.x;
    }
    // The column lines are whole under the texts.
    for (int x : {282, 364, 508}) EXPECT_EQ(At(x, y + 6), kBlack) << x;
}
