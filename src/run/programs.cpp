/*
 * Turns a press on the shown card into an opened target or a filled pop-up window. Both press
 * handlers search their areas in render::rs from the highest index down and report whether one was
 * hit. A program area passes its target on to the desktop; a window area loads its picture onto
 * Picture6, scales it into the pop-up's square and shows the window last.
 */
#include "run/programs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/opener.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"
#include "run/popupwindow.h"
#include "store/programtarget.h"
#include "store/state.h"

namespace run {

namespace {

int Round(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

}  // namespace

void OpenProgramTarget(const QString& target) {
    // Holds its own copy of target: OpenWithDesktop receives it as a callback, and a call after
    // this function returned must still have the text.
    const auto tellFailed = [target] {
        platform::MsgBox(QStringLiteral("「%1」を開けませんでした。").arg(target));
    };
    if (store::IsWebAddress(target)) {
        const QUrl url(target, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() ||
            platform::OpenWithDesktop(url, tellFailed) != platform::Opening::Opened) {
            tellFailed();
        }
        return;
    }
    const QString refusal = store::ProgramTargetRefusal(target);
    if (!refusal.isEmpty()) {
        platform::MsgBox(refusal);
        return;
    }
    const QFileInfo file(platform::LocalPath(target));
    switch (platform::OpenWithDesktop(QUrl::fromLocalFile(file.canonicalFilePath()), tellFailed)) {
        case platform::Opening::Opened: break;
        case platform::Opening::NoProgram:
            platform::MsgBox(QStringLiteral("「%1」を開くプログラムが、このコンピュータにありません。").arg(target));
            break;
        case platform::Opening::Failed:
            tellFailed();
            break;
    }
}

bool ProgramAreaMouseDown(double x, double y) {
    const auto& rs = render::rs;
    // Entries count from 1 and at most 100 are looked at. The comparisons are strict, so a press
    // exactly on an edge misses.
    for (int i = std::min<int>(rs.ProgramAreaCount, 100); i >= 1; --i) {
        const auto& r = rs.ProgramRects[i];
        if (!(r[0] < x && x < r[2] && r[1] < y && y < r[3])) continue;
        OpenProgramTarget(rs.ProgramTargets[i]);
        return true;
    }
    return false;
}

bool WindowAreaMouseDown(double x, double y) {
    auto& rs = render::rs;
    for (int i = std::min<int>(rs.WindowCount, 10); i >= 1; --i) {
        const auto& r = rs.WindowRects[i];
        // These rectangles keep their edges at 1 to 4, not at 0 to 3 as the program areas do.
        if (!(r[1] < x && x < r[3] && r[2] < y && y < r[4])) continue;
        QString text = rs.WindowTexts[i][2];
        text.replace(QStringLiteral("<BR>"), QStringLiteral("\r\n"));
        // The picture is read in memory; a missing one leaves the square empty.
        const QImage picture =
            rs.WindowTexts[i][1].isEmpty() ? QImage() : platform::LoadPicture(rs.WindowTexts[i][1]);
        platform::Canvas& plane = render::Picture6();
        render::SetPlane(plane, picture);
        const int w = picture.width(), h = picture.height();
        rs.ExtentWidth = static_cast<int16_t>(w);
        rs.ExtentHeight = static_cast<int16_t>(h);
        rs.LastPictureName.clear();

        platform::Canvas& square = PopupPicture();
        // Cleared first: a missing picture draws nothing and a non-square one leaves margins,
        // where the previous picture would still show.
        square.Cls();
        platform::SetControlText(QStringLiteral("Form6"), QStringLiteral("Text1"), text);
        if (w > 0 && h > 0) {
            int fw, fh, fl, ft;
            // The longer side fills 490 and the shorter one is centred. A 980 by 490 picture
            // becomes 490 by 245 at left 6, top 128 (128.5 rounded to even); equal sides take the
            // second branch and fill the square.
            if (h < w) {
                fw = 490;
                fh = Round(490.0 / w * h);
                fl = 6;
                ft = Round((490 - 490.0 / w * h) / 2 + 6);
            } else {
                fh = 490;
                fw = Round(490.0 / h * w);
                ft = 6;
                fl = Round((490 - 490.0 / h * w) / 2 + 6);
            }
            platform::StretchBlt(square, fl, ft, fw, fh, plane, 0, 0, w, h, platform::SRCCOPY);
        }
        square.Refresh();
        ShowPopupWindow();
        return true;
    }
    return false;
}

}  // namespace run
