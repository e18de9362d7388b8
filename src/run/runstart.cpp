// Entering run mode: the yellow ground with its frame and the title banner,
// then the first card with its transition.
#include <QRect>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "run/navigation.h"
#include "run/presentation.h"
#include "run/state.h"
#include "shell/cardsidepanels.h"
#include "shell/form1.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace run {

namespace {

const QString kForm = QStringLiteral("Form1");
// The program's own name, as the PDF title shows it.
const QString kBanner = QStringLiteral("「きぽりん」");

int Palette(int index) { return static_cast<int>(store::PaletteColour(index)); }

void Show(const char* control, bool visible) {
    platform::SetControlVisible(kForm, QString::fromLatin1(control), visible);
}

// The run canvas filled yellow with a red frame, and the run bar, for the screen width.
void PrepareRunCanvas() {
    const auto& g = store::geometry;
    // The frame is built from two corner points, so right() and bottom() give back exactly those
    // coordinates, such as 626 and 390 at width 640.
    QRect frame;
    QPoint bar;
    switch (g.ScreenWidth) {
        case 640:
            frame = QRect(QPoint(10, 10), QPoint(626, 390));
            bar = QPoint(0, 399);
            break;
        case 800:
            // A card 492 high puts the frame's foot at 500 and the bar at 513; one 462 high gives
            // 470 and 490.
            frame = QRect(QPoint(10, 10), QPoint(784, g.CardHeight == 492 ? 500 : 470));
            bar = QPoint(12, g.CardHeight == 462 ? 490 : 513);
            break;
        case 1024:
            frame = QRect(QPoint(10, 10), QPoint(1008, 650));
            bar = QPoint(100, 665);
            break;
        default:
            // Another screen width leaves the size of the canvases, the ground and the bar as they
            // were.
            return;
    }
    shell::SizeCardCanvases(true);
    platform::Canvas& c = render::Picture11();
    c.DrawMode = 13;
    c.Line(0, 0, 1200, 800, platform::RGB(236, 230, 32), platform::LineKind::FilledBox);
    // An outline only, whatever fill the last banner left on the canvas.
    c.FillStyle = 1;
    c.Line(frame.left(), frame.top(), frame.right(), frame.bottom(), platform::RGB(236, 0, 0),
           platform::LineKind::Box);
    const QRect old = platform::ControlGeometry(kForm, QStringLiteral("Picture7"));
    platform::SetControlGeometry(kForm, QStringLiteral("Picture7"), QRect(bar, old.size()));
}

// The title banner stays until the card's transition covers it.
void DrawTitleBanner() {
    const auto& g = store::geometry;
    platform::Canvas& c = render::Picture11();
    c.FontName = QStringLiteral("ＭＳ ゴシック");
    c.FontSize = 20;
    c.DrawWidth = 1;
    // The font is set before this point because the measured extent depends on it. The text and
    // its extent also go into the shared render state.
    render::rs.TypedText = kBanner;
    const int w = c.TextWidth(kBanner);
    const int h = c.TextHeight(kBanner);
    render::rs.ExtentWidth = static_cast<int16_t>(w);
    render::rs.ExtentHeight = static_cast<int16_t>(h);
    c.ForeColor = Palette(12);
    c.FillColor = Palette(61);
    c.FillStyle = 0;
    // The margin round the text is a sixth of its height: with h = 24 it is 4, so the plate runs
    // from CardTop + 26 to CardTop + 58, with a corner size of 12.
    const double sixth = h / 6.0;
    platform::RoundRect(
        c, platform::CInt(g.CardLeft + 15 - sixth), platform::CInt(g.CardTop + 30 - sixth),
        platform::CInt(g.CardLeft + w + 15 + sixth), platform::CInt(g.CardTop + h + 30 + sixth),
        platform::CInt(h / 2.0), platform::CInt(h / 2.0));
    c.ForeColor = Palette(2);
    c.CurrentX = g.CardLeft + 15;
    c.CurrentY = g.CardTop + 30;
    c.Print(kBanner);
    // Left at 0, the fill would carry over to shapes drawn later on this canvas.
    c.FillStyle = 1;
    c.Refresh();
}

}  // namespace

// Starts at the given card, or at the last one if the position lies beyond it: 12 in a file of 8
// cards gives 8. A file without cards changes nothing. The card is loaded first, then the canvas
// and the run state are prepared, and DrawCard and Present come after both.
void StartRun(int startPosition) {
    auto& f = store::openFile;
    if (f.CardCount == 0) return;
    shell::SetMenuEnabled("MNUFILE2", false);
    f.CardPosition = static_cast<int16_t>(std::min<int>(startPosition, f.CardCount));
    LoadShownCard(false);
    // The history begins again with this card as entry 1; older entries stay in the array but lie
    // outside the count.
    state.RunHistoryCount = 1;
    state.RunHistory[1] = f.CardPosition;
    shell::SetMenuVisible("mnumark", true);
    shell::SetMenuVisible("mnuback2", true);

    for (const char* panel : {"Picture1", "Picture2", "Picture4", "Picture5"}) Show(panel, false);
    Show("Picture11", true);
    Show("Picture10", false);
    PrepareRunCanvas();
    shell::ShowCardSidePanels(true);
    if (shell::Form1* form = shell::Form1::instance()) form->update();

    // Comes after PrepareRunCanvas, whose yellow box would paint over the banner.
    DrawTitleBanner();
    Show("Picture7", true);
    shell::state.CurrentScreen = static_cast<int16_t>(shell::ScreenCode::Canvas);
    render::view.CurrentRunMode = 1;
    render::view.LastNavigation = 1;
    state.RunPenColour = 2;
    render::view.GridFlag = 0;
    // A figure the editor left half made is no rectangle of this run.
    store::editPoints.PointCount = 0;
    // No rubber band or frame has been drawn in this run yet, so a position kept from an earlier
    // run must not count.
    state.LastX = -1;
    state.LastY = -1;
    DrawPenSwatch();

    render::DrawCard();
    if (f.FileTypeCode == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ")) store::ShowCardInfo();
    if (f.FileTypeCode == QStringLiteral("ノート")) {
        platform::SetControlText(kForm, QStringLiteral("Text18"), store::card.CardMemo);
    }
    Present();
    FocusRunCanvas();
}

}  // namespace run
