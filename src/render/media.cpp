// Sound buttons, program areas and video areas: recorded for the run canvas;
// a sound button also shows its icon, a program area its frame while editing.
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "render/canvases.h"
#include "render/linefields.h"
#include "render/soundpaths.h"
#include "render/quotedline.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"

#include <array>
#include <optional>

namespace render {

namespace {

constexpr int kMaxSounds = 50;
constexpr int kMaxPrograms = 100;
constexpr int kMaxVideos = 10;
constexpr platform::Colour kBlack = platform::RGB(0, 0, 0);

int16_t Rounded(double v) { return platform::CInt(v); }

// An outline only: the inside keeps what is under it whatever fill the canvas holds.
void Outline(platform::Canvas& c, double x1, double y1, double x2, double y2) {
    const int fill = c.FillStyle;
    c.FillStyle = 1;
    c.Line(x1, y1, x2, y2, kBlack, platform::LineKind::Box);
    c.FillStyle = fill;
}

// Loads a sound icon into Picture6 at its own size; false when it cannot be read.
bool LoadIcon(const QString& path) {
    rs.PicturePath = path;
    const QImage icon = platform::LoadPicture(path);
    rs.LastPictureName.clear();
    if (icon.isNull()) return false;
    platform::Canvas& plane = Picture6();
    plane.Resize(icon.width(), icon.height());
    plane.SetPicture(icon);
    return true;
}

}  // namespace

void DrawSoundLine() {
    if (rs.SoundAreaCount >= kMaxSounds) {
        platform::Beep();
        return;
    }
    const QString name = ReadQuotedFields(6);
    const double x = CardX(Field(1));
    const double y = CardY(Field(2));
    const double icon = FieldCount() == 3 ? 0 : Field(4);
    const auto left = ToInt16(x), top = ToInt16(y), start = ToInt16(Field(3));
    std::optional<int16_t> width = 0, height = 0;
    if (icon >= 2) {
        width = ToInt16(Field(5));
        height = ToInt16(Field(6));
    }
    // Numbers no button can have leave the button out.
    if (!left || !top || !start || !width || !height) return;

    const int n = ++rs.SoundAreaCount;
    const QString path = SoundVideoPath(name);
    rs.SoundFiles[n] = path;
    rs.CardSoundPath = path;
    // A name that names no usable file is not handed on to be copied.
    rs.CardSoundName = path.isEmpty() ? QString() : name.startsWith(QStringLiteral("1:")) ? name.mid(2) : name;
    rs.SoundRects[n][0] = *left;
    rs.SoundRects[n][1] = *top;
    rs.SoundRects[n][2] = *start;

    if (icon < 2) {
        const QString file = icon == 1 ? QStringLiteral("speeker.ico") : QStringLiteral("misc31.ico");
        // Without its icon the button is still recorded, with no size, and nothing is drawn.
        if (LoadIcon(store::folders.ProgramFolder + file)) {
            platform::Canvas& plane = Picture6();
            width = static_cast<int16_t>(plane.Width());
            height = static_cast<int16_t>(plane.Height());
            platform::Canvas& c = Picture5();
            platform::StretchBlt(c, *left, *top, *width, *height, plane, 0, 0, *width, *height, platform::SRCCOPY);
            c.DrawWidth = 1;
            Outline(c, *left, *top, *left + *width - 1, *top + *height - 1);
            c.DrawWidth = rs.CardDrawWidth;
        }
    }
    rs.ExtentWidth = *width;
    rs.ExtentHeight = *height;
    rs.SoundRects[n][3] = Rounded(x + *width - 1);
    rs.SoundRects[n][4] = Rounded(y + *height - 1);
}

void DrawProgramLine() {
    if (rs.ProgramAreaCount >= kMaxPrograms) {
        platform::Beep();
        return;
    }
    const QString target = ReadQuotedFields(6);
    const double x1 = CardX(Field(1)), y1 = CardY(Field(2)), x2 = CardX(Field(3)), y2 = CardY(Field(4));
    const std::array corners{ToInt16(x1), ToInt16(y1), ToInt16(x2), ToInt16(y2)};
    for (const auto& v : corners) {
        if (!v) return;  // no area of a card reaches that far
    }
    const int n = ++rs.ProgramAreaCount;
    // Only recorded here; the run mode decides how a target may be opened.
    rs.ProgramTargets[n] = target;
    for (int col = 0; col < 4; ++col) rs.ProgramRects[n][col] = *corners[col];
    if (view.CurrentRunMode != 0) return;
    platform::Canvas& c = Picture5();
    Outline(c, x1, y1, x2, y2);
    Outline(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void DrawVideoLine() {
    int16_t& count = store::card.VideoCount;
    if (count >= kMaxVideos) return;
    bool quoted = false;
    const QString name = ReadQuotedFields(5, &quoted);
    const std::array values{ToInt16(CardX(Field(1))), ToInt16(CardY(Field(2))), ToInt16(Field(5)), ToInt16(Field(3)),
                            ToInt16(Field(4))};
    for (const auto& v : values) {
        if (!v) return;
    }
    const int n = ++count;
    rs.VideoFiles[n] = quoted ? SoundVideoPath(name) : QString();
    for (int col = 0; col < 5; ++col) rs.VideoRects[n][col] = *values[col];
}

}  // namespace render
