// "ちょっと、待って！！！": shown on the screen at once while slow work follows,
// and gone at the canvas's next repaint, because the stored image is put back.
#include <QPainter>
#include <QRect>

#include "drawing/objects.h"
#include "platform/canvas.h"
#include "render/canvases.h"
#include "store/state.h"
#include "store/tables.h"

namespace drawing {

namespace {

platform::Colour Palette(int index) { return static_cast<platform::Colour>(store::PaletteColour(index)); }

}  // namespace

void ShowWaitBanner() {
    const auto& g = store::geometry;
    platform::Canvas& c = render::Picture5();
    const double cx = g.CardLeft + g.CardWidth / 2.0, cy = g.CardTop + g.CardHeight / 2.0;
    // The saved area is the card and its margin; on a card too small for the
    // banner the rest of the image is kept too, so nothing is left behind.
    const QRect area(0, 0, g.CardWidth + 20, g.CardHeight + 20);
    const QRect banner(int(cx) - 201, int(cy) - 31, 403, 63);
    const QImage outside = area.contains(banner) ? QImage() : c.image().copy();
    render::CopyPicture5ToPicture11();

    const int fill = c.FillStyle;
    c.Line(cx - 200, cy - 30, cx + 200, cy + 30, Palette(7), platform::LineKind::FilledBox);
    c.FillStyle = 1;  // frames alone
    c.Line(cx - 200, cy - 30, cx + 200, cy + 30, Palette(0), platform::LineKind::Box);
    c.Line(cx - 198, cy - 28, cx + 198, cy + 28, Palette(1), platform::LineKind::Box);
    c.FillStyle = fill;
    c.FontSize = 20;
    c.ForeColor = Palette(2);
    c.CurrentX = cx - 150;
    c.CurrentY = cy - 15;
    c.Print(QStringLiteral("ちょっと、待って！！！"));
    c.Refresh();

    render::CopyPicture11ToPicture5();
    if (!outside.isNull()) {
        QPainter painter(&c.image());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(banner.topLeft(), outside, banner);
        painter.end();
        c.Damage(banner);
    }
}

}  // namespace drawing
