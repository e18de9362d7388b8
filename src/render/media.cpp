// Sound buttons, program areas and video areas: recorded for the run canvas;
// a sound button also shows its icon, a program area its frame while editing.
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "render/canvases.h"
#include "render/soundpaths.h"
#include "render/quotedline.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"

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
    const int n = ++rs.SoundAreaCount;
    const QString name = ReadQuotedFields(6);
    const QString path = SoundVideoPath(name);
    rs.SoundFiles[n] = path;
    rs.CardSoundPath = path;
    // A name that names no usable file is not handed on to be copied.
    rs.CardSoundName = path.isEmpty() ? QString() : name.startsWith(QStringLiteral("1:")) ? name.mid(2) : name;

    const store::Geometry& g = store::geometry;
    const double x = g.CardLeft + ParsedNumber(1);
    const double y = g.CardTop + ParsedNumber(2);
    rs.SoundRects[n][0] = Rounded(x);
    rs.SoundRects[n][1] = Rounded(y);
    rs.SoundRects[n][2] = Rounded(ParsedNumber(3));
    const double icon = store::parser.ParsedCount == 3 ? 0 : ParsedNumber(4);

    int width = 0;
    int height = 0;
    if (icon >= 2) {
        width = Rounded(ParsedNumber(5));
        height = Rounded(ParsedNumber(6));
    } else {
        const QString file = icon == 1 ? QStringLiteral("speeker.ico") : QStringLiteral("misc31.ico");
        // Without its icon the button is still recorded, with no size, and nothing is drawn.
        if (LoadIcon(store::folders.ProgramFolder + file)) {
            platform::Canvas& plane = Picture6();
            width = plane.Width();
            height = plane.Height();
            platform::Canvas& c = Picture5();
            const int left = Rounded(x), top = Rounded(y);
            platform::StretchBlt(c, left, top, width, height, plane, 0, 0, width, height, platform::SRCCOPY);
            c.DrawWidth = 1;
            Outline(c, left, top, left + width - 1, top + height - 1);
            c.DrawWidth = rs.CardDrawWidth;
        }
    }
    rs.ExtentWidth = static_cast<int16_t>(width);
    rs.ExtentHeight = static_cast<int16_t>(height);
    rs.SoundRects[n][3] = Rounded(x + width - 1);
    rs.SoundRects[n][4] = Rounded(y + height - 1);
}

void DrawProgramLine() {
    if (rs.ProgramAreaCount >= kMaxPrograms) {
        platform::Beep();
        return;
    }
    const int n = ++rs.ProgramAreaCount;
    // Only recorded here; the run mode decides how a target may be opened.
    rs.ProgramTargets[n] = ReadQuotedFields(6);
    const store::Geometry& g = store::geometry;
    const double x1 = g.CardLeft + ParsedNumber(1), y1 = g.CardTop + ParsedNumber(2);
    const double x2 = g.CardLeft + ParsedNumber(3), y2 = g.CardTop + ParsedNumber(4);
    rs.ProgramRects[n][0] = Rounded(x1);
    rs.ProgramRects[n][1] = Rounded(y1);
    rs.ProgramRects[n][2] = Rounded(x2);
    rs.ProgramRects[n][3] = Rounded(y2);
    if (view.CurrentRunMode != 0) return;
    platform::Canvas& c = Picture5();
    Outline(c, x1, y1, x2, y2);
    Outline(c, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void DrawVideoLine() {
    int16_t& count = store::card.VideoCount;
    if (count >= kMaxVideos) return;
    const int n = ++count;
    bool quoted = false;
    const QString name = ReadQuotedFields(5, &quoted);
    rs.VideoFiles[n] = quoted ? SoundVideoPath(name) : QString();
    const store::Geometry& g = store::geometry;
    rs.VideoRects[n][0] = Rounded(g.CardLeft + ParsedNumber(1));
    rs.VideoRects[n][1] = Rounded(g.CardTop + ParsedNumber(2));
    rs.VideoRects[n][2] = Rounded(ParsedNumber(5));
    rs.VideoRects[n][3] = Rounded(ParsedNumber(3));
    rs.VideoRects[n][4] = Rounded(ParsedNumber(4));
}

}  // namespace render
