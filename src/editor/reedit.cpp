// Re-editing a picked object: its line comes out of the card, the tool of its
// kind takes over with the object's own colours, pen and sizes, and the
// pointer goes to the point that now follows it. An end or corner pressed is
// dragged with the opposite one kept; pressed elsewhere the object moves whole.
#include "editor/reedit.h"

#include <utility>

#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/picture.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "editor/edit.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "editor/textbar.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/pointer.h"
#include "render/canvases.h"
#include "render/linefields.h"
#include "render/loader.h"
#include "render/quotedline.h"
#include "render/state.h"
#include "render/textlayout.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace editor {

using drawing::ToolCode;
using store::KeywordCode;

namespace {

const QString kForm1 = QStringLiteral("Form1");

float F(int i) { return static_cast<float>(render::Field(i)); }
int Count() { return render::FieldCount(); }
int16_t Int(int i) { return platform::CInt(F(i)); }
int32_t Long(int i) { return platform::CLng(F(i)); }

// The shape word of a "＞座標" line: between the keyword (and the blanks after it) and the first
// comma.
QString ShapeWord(const QString& line) {
    const QString& keyword = store::tables.KeywordTable[static_cast<int>(KeywordCode::Shape)];
    int from = static_cast<int>(keyword.size());
    while (from < line.size() && (line[from] == u' ' || line[from] == u'　')) ++from;
    const int comma = static_cast<int>(line.indexOf(u',', from));
    return line.mid(from, comma < 0 ? -1 : comma - from);
}

bool HasReeditTool(const QString& line) {
    switch (static_cast<KeywordCode>(store::LineKind(line))) {
        case KeywordCode::Shape: {
            static const QStringList words = {QStringLiteral("点"), QStringLiteral("線"),
                                              QStringLiteral("箱"), QStringLiteral("角丸"),
                                              QStringLiteral("円"), QStringLiteral("楕円")};
            return words.contains(ShapeWord(line));
        }
        case KeywordCode::PicturePart:
            return static_cast<bool>(drawing::drawingHooks.PictureInHand);
        case KeywordCode::Sound:
        case KeywordCode::Video:
            return static_cast<bool>(editorHooks.MediaInHand);
        case KeywordCode::Text:
        case KeywordCode::Arrow:
            return true;
        default:
            return false;
    }
}

// Whether the press (canvas pixels) lies on the card point: strictly within 5 pixels both ways.
bool OnHandle(float x, float y, float px, float py) {
    const auto& g = store::geometry;
    return x > g.CardLeft + px - 5 && x < g.CardLeft + px + 5 && y > g.CardTop + py - 5 &&
           y < g.CardTop + py + 5;
}

// The kind being placed again, in the label under the canvas.
void ShowKind(const QString& kind) {
    if (platform::ControlDefined(kForm1, QStringLiteral("Label7")))
        platform::SetControlText(kForm1, QStringLiteral("Label7"), kind);
}

void PointerOn(double x, double y) {
    const auto& g = store::geometry;
    platform::MovePointerTo(kForm1, QStringLiteral("Picture5"), g.CardLeft + x, g.CardTop + y);
}

// The object's width and style from field `first` on, when the line holds them;
// otherwise those of the last finished command stay.
void TakePen(int first) {
    if (Count() < first) return;
    state.NewLineWidth = Int(first);
    state.NewLineStyle = Int(first + 1);
    platform::Canvas& c = render::Picture5();
    c.DrawWidth = state.NewLineWidth;
    c.DrawStyle = state.NewLineStyle;
}

void KeepPoint(float x, float y) {
    auto& e = store::editPoints;
    e.PointsX[1] = x;
    e.PointsY[1] = y;
    e.PointCount = 1;
}

// Moved whole by the clicked point: the left end or corner first, the extent in point 1.
void MoveWhole(ToolCode tool) {
    float x1 = F(1), y1 = F(2), x2 = F(3), y2 = F(4);
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    state.EditColour = Long(5);
    KeepPoint(x2 - x1, y2 - y1);
    drawing::SetTool(tool);
    PointerOn(x1, y1);
}

// A line or arrow: by its first end (the second kept), its second end (the first kept), or whole.
void TwoEnds(ToolCode firstEnd, ToolCode secondEnd, ToolCode whole, float x, float y) {
    TakePen(6);
    if (OnHandle(x, y, F(1), F(2))) {
        drawing::SetTool(firstEnd);
        KeepPoint(F(3), F(4));
    } else if (OnHandle(x, y, F(3), F(4))) {
        drawing::SetTool(secondEnd);
        KeepPoint(F(1), F(2));
    } else {
        MoveWhole(whole);
        return;
    }
    state.EditColour = Long(5);
}

void Box(ToolCode tool, ToolCode whole, float x, float y) {
    state.EditColour = Long(5);
    state.EditFillColour = Long(6);
    state.EditFillStyle = Long(7);
    TakePen(8);
    // Each corner with the one diagonally opposite; the first under the press wins.
    const int corners[4][4] = {{1, 2, 3, 4}, {3, 4, 1, 2}, {1, 4, 3, 2}, {3, 2, 1, 4}};
    for (const auto& k : corners) {
        if (OnHandle(x, y, F(k[0]), F(k[1]))) {
            drawing::SetTool(tool);
            KeepPoint(F(k[2]), F(k[3]));
            return;
        }
    }
    MoveWhole(whole);
}

void Round(ToolCode tool, bool ellipse) {
    auto& f = drawing::feedback;
    state.EditColour = Long(4);
    state.EditFillColour = Long(5);
    state.EditFillStyle = Long(6);
    f.EditRadius = F(3);
    if (ellipse) f.EditAspect = F(7);
    TakePen(ellipse ? 8 : 7);
    drawing::SetTool(tool);
    store::editPoints.PointCount = 1;
    PointerOn(F(1), F(2));
}

void Shape(const QString& line, float x, float y) {
    const int comma = static_cast<int>(line.indexOf(u','));
    store::ParseFieldsOf(line, comma < 0 ? static_cast<int>(line.size()) + 1 : comma + 2);
    const QString word = ShapeWord(line);
    if (word == QStringLiteral("点")) {
        drawing::SetTool(ToolCode::Point);
        state.EditColour = Long(3);
        drawing::feedback.EditRadius = F(4);
        store::editPoints.PointCount = 0;
    } else if (word == QStringLiteral("線")) {
        TwoEnds(ToolCode::Line, ToolCode::Line, ToolCode::LineEdit, x, y);
    } else if (word == QStringLiteral("箱")) {
        Box(ToolCode::Box, ToolCode::BoxEdit, x, y);
    } else if (word == QStringLiteral("角丸")) {
        Box(ToolCode::RoundBox, ToolCode::RoundBoxEdit, x, y);
    } else if (word == QStringLiteral("円")) {
        Round(ToolCode::CircleEdit, false);
    } else if (word == QStringLiteral("楕円")) {
        Round(ToolCode::EllipseEdit, true);
    }
}

void Arrow(const QString& line, float x, float y) {
    const int after =
        static_cast<int>(store::tables.KeywordTable[static_cast<int>(KeywordCode::Arrow)].size());
    store::ParseFieldsOf(line, after + 1);
    TwoEnds(ToolCode::ArrowStartEdit, ToolCode::Arrow, ToolCode::ArrowMove, x, y);
}

// The still picture placed again with its scale, paste mode, orientation and cut
// shape; false when its file cannot be loaded.
bool Picture(const QString& line) {
    drawing::HeldPicture held;
    if (!drawing::TakeHeldPicture(held)) return false;
    auto& p = store::parser;
    auto& rs = render::rs;
    // The size suffix is no field.
    p.ParseLine = line.left(line.indexOf(u'<'));
    const QString name = render::ReadQuotedFields(1);
    rs.PicturePath = render::PicturePathOf(name);
    rs.PictureLoadPath = rs.PicturePath;
    *held.PictureScale = F(3);
    *held.PictureTransparency = Int(4);
    rs.PictureOrientation = Count() >= 5 ? Int(5) : int16_t{0};
    rs.CutShape = Count() == 6 ? Int(6) : int16_t{0};
    const float x = F(1), y = F(2), scale = F(3);
    ShowKind(QStringLiteral("スタンプ"));
    if (!render::LoadSpritePicture()) return false;
    drawing::KeepHeldPicture();
    drawing::SetTool(ToolCode::Picture);
    render::CopyPicture5ToPicture11();
    *held.PendingCommand = QStringLiteral("＞イメージ部品 '") + name + u'\'';
    PointerOn(x + rs.ExtentWidth / 2.0 * scale, y + rs.ExtentHeight / 2.0 * scale);
    store::editPoints.PointCount = 0;
    return true;
}

void Characters(const QString& line) {
    auto& p = store::parser;
    auto& rs = render::rs;
    auto& e = store::editPoints;
    ShowKind(QStringLiteral("文字"));
    p.ParseLine = line;
    QString text = render::ReadQuotedFields(1);
    text.replace(QStringLiteral("<CR>"), QStringLiteral("\r\n"));
    state.TypedText = text;
    state.LastAcceptedText = text;
    state.EditColour = Long(3);
    state.TextFontCode = Int(4);
    state.TextFontSize = Int(5);
    state.TextBoxColour = Int(6);
    state.EditFillColour = state.TextBoxColour;
    state.EditFillStyle = Long(7);
    // Characters that slide in keep their way in.
    const int slide = Count() >= 8 ? Int(8) : 0;
    const float x = F(1), y = F(2);
    drawing::SetTool(ToolCode::Text);
    // Where the text box's change handler previews them until the pointer moves.
    e.PointsX[2] = x;
    e.PointsY[2] = y;
    SetSlideChoice(slide);
    e.PointCount = 1;
    PointerOn(x, y);
    platform::Canvas& c = render::Picture5();
    const int code = state.TextFontCode;
    c.FontName =
        code != 0 && code != 10 ? QStringLiteral("ＭＳ ゴシック") : QStringLiteral("ＭＳ 明朝");
    c.FontSize = state.TextFontSize;
    QString measured = text;
    render::MeasureUnwrappedText(measured, state.TextFontSize, code);
    const auto across = static_cast<int16_t>(platform::RoundHalfEven(c.TextHeight(text)));
    (code < 10 ? rs.ExtentHeight : rs.ExtentWidth) = across;
    // Last, when the re-edit is ready: the text box's change handler previews
    // the characters and lets waiting events run.
    platform::SetControlText(kForm1, QStringLiteral("Text21"),
                             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// The icon of a sound button into the image plane, its size the extent.
void LoadSoundIcon(int icon) {
    auto& rs = render::rs;
    rs.PicturePath = store::folders.ProgramFolder +
                     (icon == 1 ? QStringLiteral("speeker.ico") : QStringLiteral("misc31.ico"));
    const QImage picture = platform::LoadPicture(rs.PicturePath);
    platform::Canvas& plane = render::Picture6();
    if (!picture.isNull()) render::SetPlane(plane, picture);
    rs.LastPictureName.clear();
    rs.ExtentWidth = static_cast<int16_t>(plane.Width());
    rs.ExtentHeight = static_cast<int16_t>(plane.Height());
    drawing::KeepHeldPicture();
}

void Media(const QString& line, bool sound) {
    const HeldMedia m = editorHooks.MediaInHand();
    auto& rs = render::rs;
    store::parser.ParseLine = line;
    const QString name = render::ReadQuotedFields(1);
    if (sound) {
        if (m.PendingMediaCommand)
            *m.PendingMediaCommand = QStringLiteral("＞サウンド '") + name + QStringLiteral("',");
        if (m.MediaPausedFlag) *m.MediaPausedFlag = Int(3);
        // The button keeps its look: its icon, or an invisible area given anew by two presses.
        const double look = Count() >= 4 ? F(4) : 0;
        const int16_t icon = look >= 2 ? 2 : look == 1 ? 1 : 0;
        if (m.SoundIcon) *m.SoundIcon = icon;
        if (icon < 2) LoadSoundIcon(icon);
        drawing::SetTool(ToolCode::Sound);
    } else {
        if (m.PendingMediaCommand)
            *m.PendingMediaCommand = QStringLiteral("＞ビデオ '") + name + QStringLiteral("',");
        if (m.MediaPausedFlag) *m.MediaPausedFlag = Int(5);
        rs.ExtentWidth = Int(3);
        rs.ExtentHeight = Int(4);
        drawing::KeepHeldSize(Int(3), Int(4));
        drawing::SetTool(ToolCode::Video);
    }
    render::CopyPicture5ToPicture11();
    PointerOn(F(1), F(2));
    store::editPoints.PointCount = 0;
}

}  // namespace

bool ReeditOpen() { return render::view.CurrentEditSubMode == 2 && render::view.SelectedLine > 0; }

namespace {
bool arming = false;

// While it lives, the tool changes are the re-edit's own.
struct Arming {
    Arming() { arming = true; }
    ~Arming() { arming = false; }
    Arming(const Arming&) = delete;
    Arming& operator=(const Arming&) = delete;
};
}  // namespace

bool ReeditArming() { return arming; }

void ArmReeditTool(ToolCode tool) {
    const Arming own;
    drawing::SetTool(tool);
}

namespace {
// Whether the undo copy is still the one the re-edit took: the card with the
// object's old line in its slot. A re-edit begun elsewhere took none.
bool UndoCopyIsTheReedits() {
    const auto& c = store::card;
    const int k = render::view.SelectedLine;
    if (!state.ReeditUndoSaved || c.UndoLineCount != c.CardLineCount) return false;
    for (int i = 1; i <= c.CardLineCount; ++i)
        if (c.UndoLines[i] != (i == k ? state.EditLineCopy : c.CardLines[i])) return false;
    return true;
}
}  // namespace

void PutReeditedLineBack() {
    auto& v = render::view;
    auto& c = store::card;
    if (ReeditOpen()) {
        if (UndoCopyIsTheReedits()) {
            c.UndoLines = state.ReeditUndoLines;
            c.UndoLineCount = state.ReeditUndoLineCount;
        }
        c.CardLines[v.SelectedLine] = state.EditLineCopy;
    }
    state.ReeditUndoSaved = false;
    v.CurrentEditSubMode = 0;
    v.SelectedLine = 0;
}

void EndOpenReedit() {
    if (!ReeditOpen()) return;
    drawing::SuspendToolFeedback();
    PutReeditedLineBack();
    store::editPoints.PointCount = 0;
    drawing::SetTool(ToolCode::Select);
    RedrawCard();
}

void ReeditSelectedObject(float x, float y) {
    auto& v = render::view;
    auto& c = store::card;
    if (drawing::drawingHooks.EnableCorrectButton) drawing::drawingHooks.EnableCorrectButton(false);
    const int k = v.SelectedLine;
    if (k < 1 || k > c.CardLineCount) return;
    const QString line = c.CardLines[k];
    // A kind no tool re-edits is not taken out: nothing could put it back but a right press.
    if (!HasReeditTool(line)) return;

    // Undo after the re-edit gives the card back as it was before it.
    state.ReeditUndoLines = c.UndoLines;
    state.ReeditUndoLineCount = c.UndoLineCount;
    state.ReeditUndoSaved = true;
    store::TakeUndoCopy();

    state.EditLineCopy = line;
    c.CardLines[k].clear();
    RedrawCard();
    v.CurrentEditSubMode = 2;
    platform::Canvas& canvas = render::Picture5();
    canvas.DrawWidth = v.LineWidth;
    canvas.DrawStyle = v.LineStyle;
    auto& f = drawing::feedback;
    f.LastX = -1;
    f.LastY = -1;

    const Arming own;
    switch (static_cast<KeywordCode>(store::LineKind(line))) {
        case KeywordCode::Shape:
            Shape(line, x, y);
            break;
        case KeywordCode::Arrow:
            Arrow(line, x, y);
            break;
        case KeywordCode::PicturePart:
            if (!Picture(line)) {
                // A picture whose file cannot be read has nothing to follow the pointer.
                PutReeditedLineBack();
                v.SelectedLine = static_cast<int16_t>(k);
                RedrawCard();
                platform::Beep();
                return;
            }
            break;
        case KeywordCode::Text:
            Characters(line);
            break;
        case KeywordCode::Sound:
        case KeywordCode::Video:
            Media(line, store::LineKind(line) == static_cast<int>(KeywordCode::Sound));
            break;
        default:
            break;
    }
    f.LastX = -1;
    f.LastY = -1;
}

}  // namespace editor
