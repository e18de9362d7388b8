/*
 * Fits a chosen picture into Form6's square and shows it there. ShowWindowPreview loads the file,
 * puts it into Picture6 and records its size in the shared render state, then stretches the same
 * picture into the rectangle that WindowPreviewPlace works out. The keyboard focus ends in Text1.
 */
#include "pictures/windowpreview.h"

#include <QWidget>
#include <cmath>

#include "pictures/hooks.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"

namespace pictures {

namespace {
const QString kForm6 = QStringLiteral("Form6");
int Even(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

QRect WindowPreviewPlace(QSize size) {
    const double w = size.width(), h = size.height();
    if (w <= 0 || h <= 0) return {};
    if (w > h) {
        // For 800 x 600 the height comes to 367.5, rounded to the even 368, and the top to (490 -
        // 368) / 2 + 6 = 67.
        const int height = Even(h * 490 / w);
        return {6, Even((490 - height) / 2.0 + 6), 490, height};
    }
    const int width = Even(w * 490 / h);
    return {Even((490 - width) / 2.0 + 6), 6, width, 490};
}

void ShowWindowPreview(const QString& path) {
    auto& rs = render::rs;
    // Without transparency: the picture as its file holds it.
    const QImage picture = platform::LoadPicture(path);
    platform::Canvas& plane = render::Picture6();
    render::SetPlane(plane, picture);
    rs.ExtentWidth = static_cast<int16_t>(picture.width());
    rs.ExtentHeight = static_cast<int16_t>(picture.height());
    rs.LastPictureName.clear();
    platform::Canvas* square = pictureHooks.ShowForm6 ? pictureHooks.ShowForm6() : nullptr;
    // Picture6 and the extents are set by now, so they hold even when there is no square to draw
    // on.
    if (!square) return;
    platform::Canvas& box = *square;
    box.Cls();
    platform::SetControlText(kForm6, QStringLiteral("Text1"), QString());
    if (const QRect r = WindowPreviewPlace(picture.size()); !r.isEmpty()) {
        platform::StretchBlt(box, r.x(), r.y(), r.width(), r.height(), picture, 0, 0, picture.width(), picture.height(),
                             platform::SRCCOPY);
    }
    box.Refresh();
    if (QWidget* text = platform::FindControl(kForm6, QStringLiteral("Text1"))) text->setFocus();
}

}  // namespace pictures
