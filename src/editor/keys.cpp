// Keys on the editing canvas: they change what the current tool is about to
// place (a picture's scale, paste mode and orientation, the size of
// characters, the size and line of a text block, the grid's pitch) and draw
// its preview again at once. Nothing is written to the card here.
#include <algorithm>
#include <cmath>

#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/picture.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/hooks.h"
#include "editor/reedit.h"
#include "editor/state.h"
#include "editor/textbar.h"
#include "platform/basic.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/pictures.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace editor {

using drawing::Code;
using drawing::ToolCode;

namespace {

constexpr int kSpace = 32;
constexpr int kEscape = 27;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kP = 80, kT = 84, kX = 88, kZ = 90;

bool Is(ToolCode t) { return drawing::ToolIs(t); }
int Digit(int keyCode) { return keyCode >= 49 && keyCode <= 57 ? keyCode - 48 : 0; }
template <typename T>
void Step(T& value, int by, int low, int high) {
    value = static_cast<T>(std::clamp(static_cast<int>(value) + by, low, high));
}

// The keys a picture in hand and a picture link button share: a digit sets the
// scale, the arrows step it, P and T choose the paste mode, X turns and Z
// mirrors. True when the orientation changed (the picture is loaded again).
bool ChangePicture(int keyCode, float& scale, int16_t* transparency, int16_t& orientation) {
    static constexpr int16_t kTurn[8] = {4, 5, 6, 7, 2, 3, 0, 1};
    static constexpr int16_t kMirror[8] = {1, 0, 3, 2, 7, 6, 5, 4};
    if (const int d = Digit(keyCode)) {
        scale = 0.2f * static_cast<float>(d);
    } else if (keyCode == kUp || keyCode == kRight || keyCode == kDown || keyCode == kLeft) {
        scale += keyCode == kUp      ? 0.1f
                 : keyCode == kRight ? 0.01f
                 : keyCode == kDown  ? -0.1f
                                     : -0.01f;
        drawing::ClampPictureScale(scale);
    } else if ((keyCode == kP || keyCode == kT) && transparency) {
        *transparency = keyCode == kP ? 999 : 998;
    } else if (keyCode == kX || keyCode == kZ) {
        const int from = std::clamp(static_cast<int>(orientation), 0, 7);
        orientation = (keyCode == kX ? kTurn : kMirror)[from];
        return true;
    }
    return false;
}

// The picture in hand loaded again, turned as its orientation now says.
void ReloadHeldPicture() {
    auto& rs = render::rs;
    // A drawing of the card since may have loaded another picture.
    if (!drawing::held.Path.isEmpty()) rs.PicturePath = rs.PictureLoadPath = drawing::held.Path;
    rs.LastPictureName.clear();
    if (render::LoadSpritePicture()) drawing::KeepHeldPicture();
}

void PictureKey(int keyCode) {
    drawing::HeldPicture held;
    if (!drawing::TakeHeldPicture(held)) return;
    auto& rs = render::rs;
    auto& f = drawing::feedback;
    const auto& inHand = drawing::held;
    float& scale = *held.PictureScale;
    // The centre of the preview stays where it is.
    const float cx = f.LastX + static_cast<float>(inHand.Width) / 2 * scale;
    const float cy = f.LastY + static_cast<float>(inHand.Height) / 2 * scale;
    // The loader turns the planes a quarter for the codes above 3.
    if (ChangePicture(keyCode, scale, held.PictureTransparency, rs.PictureOrientation))
        ReloadHeldPicture();
    // No preview is shown before the pointer has moved over the canvas.
    if (f.LastX == -1) return;
    const auto& g = store::geometry;
    render::CopyPicture11ToPicture5();
    const double x =
        platform::RoundHalfEven(g.CardLeft + cx - static_cast<float>(inHand.Width) / 2 * scale);
    const double y =
        platform::RoundHalfEven(g.CardTop + cy - static_cast<float>(inHand.Height) / 2 * scale);
    f.LastX = static_cast<float>(x - g.CardLeft);
    f.LastY = static_cast<float>(y - g.CardTop);
    drawing::DrawPictureAt(f.LastX, f.LastY, scale, rs.PictureOrientation,
                           *held.PictureTransparency == 998);
    render::Picture5().Refresh();
}

// A picture link button hanging from the pointer (tool 18): the same keys
// change its scale, paste mode and orientation, kept with the button.
void LinkPictureKey(int keyCode) {
    if (!drawing::drawingHooks.ButtonInHand) return;
    const drawing::HeldButton held = drawing::drawingHooks.ButtonInHand();
    if (!held.LinkKind || *held.LinkKind != 5) return;
    auto& rs = render::rs;
    float& scale = *held.PictureScale;
    drawing::HeldPicture picture;
    const bool paste = drawing::TakeHeldPicture(picture);
    int16_t orientation =
        static_cast<int16_t>(std::clamp(static_cast<int>(*held.PictureOrientation), 0, 7));
    if (ChangePicture(keyCode, scale, paste ? picture.PictureTransparency : nullptr, orientation)) {
        *held.PictureOrientation = orientation;
        rs.PictureOrientation = orientation;
        ReloadHeldPicture();
    }
    auto& f = drawing::feedback;
    if (f.LastX == -1) return;
    render::CopyPicture11ToPicture5();
    drawing::DrawPictureAt(f.LastX, f.LastY, drawing::ClampPictureScale(scale),
                           static_cast<int>(*held.PictureOrientation),
                           paste && *picture.PictureTransparency == 998);
    render::DrawCardMargin();
    render::Picture5().Refresh();
}

void CharactersKey(int keyCode) {
    int16_t& size = state.TextFontSize;
    if (keyCode == kLeft) Step(size, -1, 6, 170);
    if (keyCode == kUp) Step(size, -5, 6, 170);
    if (keyCode == kRight) Step(size, 1, 6, 170);
    if (keyCode == kDown) Step(size, 5, 6, 170);
    RedrawTypedText();
}

void TextBlockKey(int keyCode, bool moving) {
    auto& tb = store::textBlock;
    int16_t& chars = drawing::feedback.TextBlockLineChars;
    static constexpr int16_t kPresets[5][2] = {{0, 0}, {14, 25}, {16, 20}, {18, 15}, {20, 15}};
    const int d = Digit(keyCode);
    if (!moving && d >= 1 && d <= 4) {
        tb.TextBlockFontSize = kPresets[d][0];
        chars = kPresets[d][1];
    }
    // The new block sizes its type with Up and Down; the moved one its line with Left and Right.
    if (keyCode == kUp) Step(tb.TextBlockFontSize, -1, 6, 60);
    if (keyCode == kDown) Step(tb.TextBlockFontSize, 1, 6, 60);
    if (keyCode == kLeft) Step(chars, -1, 6, 40);
    if (keyCode == kRight) Step(chars, 1, 6, 40);
    drawing::MeasureTextBlockCell(tb.TextBlockFontSize);
    const auto& rs = render::rs;
    const bool vertical = !moving && tb.TextBlockVertical == 1;
    tb.TextBlockLength =
        static_cast<int16_t>(chars * (vertical ? rs.ExtentHeight : rs.ExtentWidth));
    drawing::RedrawToolFeedback();
}

void GridKey(int keyCode) {
    int16_t& pitch = drawing::feedback.SquarePitch;
    if (keyCode == kLeft) Step(pitch, -4, 4, 80);
    if (keyCode == kUp) Step(pitch, -16, 4, 80);
    if (keyCode == kRight) Step(pitch, 4, 4, 80);
    if (keyCode == kDown) Step(pitch, 16, 4, 80);
    if (store::editPoints.PointCount > 0) drawing::RedrawToolFeedback();
}

}  // namespace

void Picture5_KeyDown(int keyCode, int) {
    if (keyCode == kEscape) {
        if (ReeditOpen()) {
            // As a right press: the object goes back as it was.
            EndOpenReedit();
            drawing::DrawToolStatus();
            ShowToolboxNearClick();
            return;
        }
        const int16_t tool = render::view.CurrentTool;
        const bool shapeTool = (tool >= Code(ToolCode::Point) && tool <= Code(ToolCode::Fill)) ||
                               Is(ToolCode::FreeLine);
        if (state.CurrentBlockMode == 0 && shapeTool && store::editPoints.PointCount >= 1)
            DropFigure();
        return;
    }
    if (keyCode == kSpace) {
        ToggleSnapping();
        return;
    }
    if (state.CurrentBlockMode == 0) {
        if (Is(ToolCode::Grid)) {
            GridKey(keyCode);
        } else if (Is(ToolCode::Picture) || Is(ToolCode::MovingStamp) ||
                   Is(ToolCode::PictureMove)) {
            PictureKey(keyCode);
        } else if (Is(ToolCode::LinkButton) ||
                   (Is(ToolCode::LinkEdit) && store::editPoints.PointCount == 1)) {
            LinkPictureKey(keyCode);
        } else if (Is(ToolCode::Text)) {
            CharactersKey(keyCode);
        } else if (Is(ToolCode::TextBlock)) {
            TextBlockKey(keyCode, false);
        } else if (Is(ToolCode::TextBlockMove)) {
            TextBlockKey(keyCode, true);
        }
    }
    if (store::card.GameLineCount != 0 && keyCode >= kLeft && keyCode <= kDown &&
        editorHooks.SteerGameCharacter) {
        static constexpr int kDirection[4] = {1, 3, 2, 0};  // Left, Up, Right, Down
        editorHooks.SteerGameCharacter(kDirection[keyCode - kLeft]);
    }
}

}  // namespace editor
