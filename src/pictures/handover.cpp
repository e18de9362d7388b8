/*
 * Gives the command text a chosen picture starts with, and resets the shared state from which
 * placing begins.
 */
#include "pictures/handover.h"

#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "pictures/state.h"
#include "render/canvases.h"
#include "store/textblock.h"

namespace pictures {

// The head ends in an open quote; the picker adds prefix, name and closing quote, as in ＞ウィンド
// '1:A.PNG'.
QString CommandHeadFor(int tool) {
    using drawing::ToolCode;
    switch (static_cast<ToolCode>(tool)) {
    case ToolCode::Picture: return QStringLiteral("＞イメージ部品 '");
    case ToolCode::PictureWindow: return QStringLiteral("＞ウィンド '");
    case ToolCode::MovingStamp: return QStringLiteral("＞動くスタンプ '");
    case ToolCode::PictureMove: return QStringLiteral("＞画像移動 '");
    default: return {};
    }
}

void HandPictureToCanvas() {
    state.PictureScale = 1;
    drawing::KeepHeldPicture();
    render::CopyPicture5ToPicture11();
    // The first feedback then has nothing old to remove.
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    store::editPoints.PointCount = 0;
}

}  // namespace pictures
