#include "output/printpage.h"

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "store/card.h"
#include "store/fileinfo.h"
#include "store/state.h"

namespace output {

namespace {

constexpr platform::Colour kBlack = platform::RGB(0, 0, 0);
constexpr platform::Colour kWhite = platform::RGB(255, 255, 255);
constexpr platform::Colour kLightGreen = platform::RGB(192, 255, 192);
const QString kFiller = QStringLiteral("　　　　　");

// The page starts from the run canvas's design font, so that what a run left
// on the canvas never reaches a print.
platform::Canvas& StartPage(int width, int height, platform::Colour back) {
    platform::Canvas& page = render::Picture11();
    page.SetPicture(QImage());
    page.Resize(width, height);
    page.BackColor = back;
    page.Cls();
    page.FontName = QStringLiteral("ＭＳ 明朝");
    page.FontSize = 12;
    page.FontBold = false;
    page.FontTransparent = true;
    page.ForeColor = kBlack;
    page.DrawWidth = 1;
    page.DrawStyle = 0;
    page.DrawMode = 13;
    page.FillStyle = 1;
    return page;
}

void CopyCardPicture(platform::Canvas& page) {
    const auto& g = store::geometry;
    platform::BitBlt(page, 0, 0, g.CardWidth + 16, g.CardHeight + 16, render::Picture5(), 0, 0, platform::SRCCOPY);
}

void PrintAt(platform::Canvas& page, int x, int y, const QString& text) {
    page.CurrentX = x;
    page.CurrentY = y;
    page.Print(text);
}

void OpenBox(platform::Canvas& page, int left, int top, int right, int bottom, int gapRight) {
    page.Line(left, top, right, bottom, kBlack, platform::LineKind::Box);
    page.Line(left + 6, top, gapRight, top, kWhite);
}

// A name brought to exactly five characters.
QString NameField(const QString& name) { return (name + kFiller).left(5); }

}  // namespace

void WrapText(platform::Canvas& canvas, const QString& text, int x, int y, int step, int limit) {
    QString line;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            PrintAt(canvas, x, y, line);
            y += step;
            ++i;
            line.clear();
            continue;
        }
        // A character is one code point: a surrogate pair stays together.
        QString ch(c);
        if (c.isHighSurrogate() && i + 1 < n) ch += text[++i];
        if (canvas.TextWidth(line + ch) > limit) {
            PrintAt(canvas, x, y, line);
            y += step;
            line = ch;
        } else {
            line += ch;
        }
    }
    PrintAt(canvas, x, y, line);
}

void ComposeMemoPrintPage() {
    const auto& g = store::geometry;
    const bool wide = g.ScreenWidth == 1024;
    const int width = wide ? g.ScreenWidth - 18 : g.ScreenWidth - 23;
    const int height = wide ? g.ScreenHeight - 100 : g.ScreenHeight - 90;
    const int memoBottom = wide ? g.ScreenHeight - 108 : g.CardHeight + 8;
    platform::Canvas& page = StartPage(width, height, kWhite);
    page.Line(0, 0, 1024, 768, kLightGreen, platform::LineKind::FilledBox);
    CopyCardPicture(page);
    const int left = g.CardWidth + 24, right = g.ScreenWidth - 35;
    page.Line(left, 8, right, 36, kWhite, platform::LineKind::FilledBox);
    page.Line(left, 8, right, 36, kBlack, platform::LineKind::Box);
    page.FontSize = wide ? 16 : 13;
    PrintAt(page, g.CardWidth + 28, 12, QStringLiteral("ﾀｲﾄﾙ  ") + store::card.CardTitle);
    page.Line(left, 44, right, memoBottom, kWhite, platform::LineKind::FilledBox);
    page.Line(left, 44, right, memoBottom, kBlack, platform::LineKind::Box);
    page.FontSize = wide ? 30 : 22;
    WrapText(page, store::card.CardMemo, g.CardWidth + 28, 50, wide ? 37 : 32, g.ScreenWidth - g.CardWidth - 59);
}

void ComposeInfoPrintPage() {
    const auto& g = store::geometry;
    const auto& c = store::card;
    const auto& info = store::fileInfo;
    const int w = g.CardWidth;
    platform::Canvas& page = StartPage(w + 260, g.ScreenHeight == 600 ? 502 : 632, kWhite);
    CopyCardPicture(page);
    PrintAt(page, w + 20, 2, QStringLiteral("ﾀｲﾄﾙ  ") + c.CardTitle);

    OpenBox(page, w + 18, 29, w + 254, 170, w + 144);
    page.FontSize = 12;
    page.ForeColor = kBlack;
    page.FontName = QStringLiteral("ＭＳ ゴシック");
    PrintAt(page, w + 28, 22, QStringLiteral(" ＜資料情報＞"));
    page.FontName = QStringLiteral("ＭＳ 明朝");
    const QString lines[7] = {QStringLiteral("作成者 ") + c.CardAuthor, QStringLiteral("作成日 ") + c.CardCreated,
                              QStringLiteral("更新日 ") + c.CardUpdated, c.CardSources[1], c.CardSources[2],
                              c.CardSources[3], c.CardSources[4]};
    for (int k = 1; k <= 7; ++k) PrintAt(page, w + 23, 24 + 18 * k, lines[k - 1]);

    // The tag category names are the first fields of the tag lines, the item
    // names those of the item lines (see store::FileInfo for their names).
    OpenBox(page, w + 18, 182, w + 254, 266, w + 75);
    PrintAt(page, w + 30, 175, QStringLiteral("タ グ"));
    for (int i = 0; i < 4; ++i) PrintAt(page, w + 23, 192 + 18 * i, NameField(info.TagChoices[i + 1]) + c.CardTags[i + 1]);
    OpenBox(page, w + 18, 278, w + 254, 360, w + 75);
    PrintAt(page, w + 30, 271, QStringLiteral("項 目"));
    for (int i = 0; i < 4; ++i)
        PrintAt(page, w + 23, 288 + 18 * i, NameField(info.TagCategories[i + 1]) + c.CardItems[i + 1]);

    page.FontSize = 14;
    WrapText(page, c.CardMemo, 8, g.CardHeight + 17, 17, w);
    OpenBox(page, w + 18, 372, w + 254, g.ScreenHeight == 600 ? 496 : 620, w + 112);
    PrintAt(page, w + 30, 365, QStringLiteral("コメント"));
    WrapText(page, c.CardComment, w + 23, 384, 18, 230);
}

}  // namespace output
