// The quiz's answer set-up on the editing canvas: connecting lines (tool 80),
// regions or pieces of one size (tool 81), and the answer fields of a
// piece quiz or the correct region of a region quiz (tool 82). They add
// lines to the card's answer record, never to its command lines.
#include <cmath>

#include "drawing/feedback.h"
#include "drawing/state.h"
#include "drawing/toolstatus.h"
#include "drawing/toolcodes.h"
#include "editor/canvas.h"
#include "editor/commandlines.h"
#include "editor/form2.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/quiz_record.h"
#include "render/state.h"
#include "shell/menus.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace editor {

namespace {

auto& E() { return store::editPoints; }
auto& Card() { return store::card; }
platform::Canvas& Canvas() { return render::Picture5(); }
double CX(double x) { return store::geometry.CardLeft + x; }
double CY(double y) { return store::geometry.CardTop + y; }
platform::Colour Palette(int index) { return static_cast<platform::Colour>(store::PaletteColour(index)); }
int Rounded(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

void ForgetPoints() {
    E().PointCount = 0;
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
}

// A filled dot of radius 10 in the line colour.
void Dot(float x, float y) {
    platform::Canvas& c = Canvas();
    const platform::Colour colour = Palette(E().LineColour);
    c.DrawWidth = 1;
    c.FillColor = colour;
    c.FillStyle = 0;
    c.Circle(CX(x), CY(y), 10, colour);
    c.FillStyle = 1;
}

// Two frames of the common size from a corner: the outer in blue, the inner in `inner`.
void Frames(float x, float y, int inner) {
    platform::Canvas& c = Canvas();
    const auto& rs = render::rs;
    c.DrawWidth = 1;
    c.FillStyle = 1;
    c.Line(CX(x), CY(y), CX(x) + rs.ExtentWidth - 1, CY(y) + rs.ExtentHeight - 1, Palette(1), platform::LineKind::Box);
    c.Line(CX(x) + 1, CY(y) + 1, CX(x) + rs.ExtentWidth - 2, CY(y) + rs.ExtentHeight - 2, Palette(inner),
           platform::LineKind::Box);
}

bool RegionQuiz() { return Card().AnswerLines[1].startsWith(QStringLiteral("タイプ８")); }

void Reminder() {
    if (RegionQuiz())
        platform::MsgBox(QStringLiteral("選択肢をすべて指定できたら、終わるボタンを押してください。"));
    else
        platform::MsgBox(QStringLiteral("選択肢をすべて指定できたら、決定ボタンを押してください。\r回答らんの指定に進みます。"));
}

// The pieces or regions tool 82 searches: those before the separator of a piece quiz, else all.
int SearchedCount() {
    const auto& card = Card();
    for (int i = 1; i <= card.AnswerCount; ++i)
        if (card.AnswerLines[i + 1] == QStringLiteral("イメージ貼り付け先")) return i - 1;
    return card.AnswerCount;
}

// The first piece or region strictly containing the card point, 0 none.
int PieceAt(float x, float y) {
    const auto& rs = render::rs;
    const int count = std::min(SearchedCount(), static_cast<int>(rs.AnswerPieces.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const int px = rs.AnswerPieces[i][1], py = rs.AnswerPieces[i][2];
        if (px < x && x < px + rs.ExtentWidth && py < y && y < py + rs.ExtentHeight) return i;
    }
    return 0;
}

QString PointLine(float x, float y) { return QStringLiteral("ポイント,") + Plain(x) + u',' + Plain(y); }

// A region or piece at the card point: its line, its corner, its frames.
bool AddRegion(float x, float y) {
    if (!render::quiz::AppendAnswerLine(PointLine(x, y))) return false;
    auto& rs = render::rs;
    const int n = Card().AnswerCount;
    if (n < static_cast<int>(rs.AnswerPieces.size())) {
        rs.AnswerPieces[n][1] = static_cast<int16_t>(Rounded(x));
        rs.AnswerPieces[n][2] = static_cast<int16_t>(Rounded(y));
    }
    Frames(x, y, 2);
    return true;
}

}  // namespace

Branch AnswerLinesPress() {
    auto& e = E();
    if (e.PointCount == 1) {
        Dot(e.PointsX[1], e.PointsY[1]);
        return Branch::Ended;
    }
    if (e.PointCount != 2) {
        ForgetPoints();
        return Branch::Ended;
    }
    const float x1 = e.PointsX[1], y1 = e.PointsY[1], x2 = e.PointsX[2], y2 = e.PointsY[2];
    drawing::SuspendToolFeedback();
    // A twentieth answer line is refused (with a beep): nothing more is drawn.
    if (render::quiz::AppendAnswerLine(QStringLiteral("線,") + Plain(x1) + u',' + Plain(y1) + u',' + Plain(x2) + u',' +
                                       Plain(y2) + u',' + Plain(static_cast<int>(e.LineColour)))) {
        Dot(x2, y2);
        platform::Canvas& c = Canvas();
        c.DrawWidth = 5;
        c.Line(CX(x1), CY(y1), CX(x2), CY(y2), Palette(e.LineColour));
        c.DrawWidth = 1;
    }
    ForgetPoints();
    return Branch::Finished;
}

Branch AnswerRegionsPress() {
    auto& e = E();
    auto& card = Card();
    auto& rs = render::rs;
    if (card.AnswerCount == 0) {
        if (e.PointCount < 2) return Branch::Ended;
        drawing::SuspendToolFeedback();
        const float x1 = e.PointsX[1], y1 = e.PointsY[1];
        rs.ExtentWidth = static_cast<int16_t>(Rounded(std::fabs(e.PointsX[2] - x1) + 1));
        rs.ExtentHeight = static_cast<int16_t>(Rounded(std::fabs(e.PointsY[2] - y1) + 1));
        card.AnswerLines[1] = (RegionQuiz() ? QStringLiteral("タイプ８,") : QStringLiteral("タイプ３,")) +
                              Plain(static_cast<int>(rs.ExtentWidth)) + u',' + Plain(static_cast<int>(rs.ExtentHeight));
        if (!AddRegion(x1, y1)) {
            ForgetPoints();
            return Branch::Finished;
        }
    } else {
        drawing::SuspendToolFeedback();
        // A twentieth answer line is refused with a beep: no region, no reminder.
        if (!AddRegion(e.PointsX[1], e.PointsY[1])) {
            ForgetPoints();
            return Branch::Finished;
        }
    }
    ForgetPoints();
    Canvas().Refresh();
    Reminder();
    return Branch::Finished;
}

Branch AnswerFieldsPress() {
    auto& e = E();
    auto& card = Card();
    if (RegionQuiz()) {
        const float x = e.PointsX[e.PointCount], y = e.PointsY[e.PointCount];
        ForgetPoints();
        if (const int i = PieceAt(x, y); i > 0) card.AnswerLines[1] += u',' + Signed(i);
        shell::SetEditorMenusEnabled(true);
        platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Picture10"), true);
        for (const char* c : {"Text18", "Command8", "Command60"})
            platform::SetControlVisible(QStringLiteral("Form1"), QString::fromLatin1(c), false);
        drawing::SetTool(drawing::ToolCode::Select);
        drawing::DrawToolStatus();
        ShowToolbox();
        return Branch::Finished;
    }
    if (e.PointCount == 1) {
        Frames(e.PointsX[1], e.PointsY[1], 4);
        Canvas().Refresh();
        platform::MsgBox(QStringLiteral("正答は、どのイメージですか。"));
        return Branch::Ended;
    }
    const float fx = e.PointsX[1], fy = e.PointsY[1];
    const float x = e.PointsX[e.PointCount], y = e.PointsY[e.PointCount];
    ForgetPoints();
    if (const int k = PieceAt(x, y); k > 0)
        render::quiz::AppendAnswerLine(PointLine(fx, fy) + u',' + Plain(k));
    platform::MsgBox(QStringLiteral("回答らんをすべて指定できたら、決定ボタンを押してください。"));
    return Branch::Finished;
}

}  // namespace editor
