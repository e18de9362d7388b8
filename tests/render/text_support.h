#pragma once
// Shared set-up of the text tests: a white editing canvas, fresh tables and
// a way to find where something was drawn.
#include <QImage>
#include <QRect>
#include <functional>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

namespace texttest {

inline void ResetAll() {
    store::ResetSharedState();
    store::card = store::CurrentCard{};
    store::parser = store::Parser{};
    store::InitTables();
    render::ResetRenderState();
    render::InstallDefaultHooks();
    platform::ResetForms();
    platform::Canvas& c = render::Picture5();
    c.Resize(800, 600);
    c.BackColor = platform::RGB(255, 255, 255);
    c.Cls();
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.FillStyle = 1;
    c.DrawMode = 13;
    c.FontName = QStringLiteral("ＭＳ 明朝");
}

// Bounding box of the pixels in `area` that match; empty when none do.
inline QRect Find(const QImage& img, QRect area, const std::function<bool(platform::Colour)>& match) {
    QRect box;
    area = area.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(platform::FromQRgb(img.pixel(x, y)))) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Anything but the white card and the yellow margin.
inline QRect Ink(const QImage& img, QRect area) {
    return Find(img, area, [](platform::Colour c) {
        return c != platform::RGB(255, 255, 255) && c != platform::RGB(255, 255, 176);
    });
}

inline QRect ColourAt(const QImage& img, QRect area, platform::Colour colour) {
    return Find(img, area, [colour](platform::Colour c) { return c == colour; });
}

inline platform::Colour Palette(int i) { return static_cast<platform::Colour>(store::PaletteColour(i)); }

}  // namespace texttest
