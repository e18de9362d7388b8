/*
 * Takes a picture from the screen or the clipboard into Form41, lets two clicks mark an area of
 * it, and saves that area or the whole picture as a PNG. PointCount carries the marking: 0 for
 * none, 1 while a rubber band follows the mouse, 2 when an area is chosen and already copied to
 * Picture2. The boxes are drawn into the picture itself, so they must be taken off again before
 * its pixels are saved whole. LastX at -1 means that no rubber band is on the picture.
 */
#include "pictures/capture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "drawing/state.h"
#include "editor/form2.h"
#include "pictures/cardpictures.h"
#include "pictures/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "render/state.h"
#include "store/state.h"
#include "store/textblock.h"
#include "store/unsaved.h"

namespace pictures {

namespace {

// The caption of Command3 is also the record of the chosen folder: the save compares it with these
// texts.
const QString kImg1Caption = QStringLiteral("専用１");
const QString kImg2Caption = QStringLiteral("専用２");

// Shot holds the picture taken in, with any box drawn on it; Area holds the copy that goes to the
// file.
platform::Canvas& Shot() { return platform::CanvasOf(kForm41, QStringLiteral("Picture1")); }
platform::Canvas& Area() { return platform::CanvasOf(kForm41, QStringLiteral("Picture2")); }

void Show(const QString& form, bool on) {
    // The form's visible value is set even when there is no window to show or hide.
    platform::SetControlVisible(form, form, on);
    // A window never made is not made to be hidden.
    if (QWidget* w = on ? platform::FindForm(form) : platform::FindBuiltForm(form)) {
        if (on && form == kForm41) w->showMaximized();  // the picture at one pixel per screen pixel
        else w->setVisible(on);
        if (on) w->raise();
    }
}

// A white box drawn in XOR: drawn twice, it is gone.
void XorBox(double x1, double y1, double x2, double y2) {
    // XOR with white inverts the colours below, so the line shows on dark and light alike. The
    // mode goes back to 13 so that later drawing is plain.
    platform::Canvas& c = Shot();
    c.DrawMode = 7;
    c.Line(x1, y1, x2, y2, 0xFFFFFF, platform::LineKind::Box);
    c.DrawMode = 13;
    c.Refresh();
}

void RemoveRubberBand() {
    auto& p = store::editPoints;
    auto& f = drawing::feedback;
    // The same two corners as in the last drawing are needed, or a second box would appear instead
    // of the first one going.
    if (f.LastX != -1) XorBox(f.LastX, f.LastY, p.PointsX[1], p.PointsY[1]);
    f.LastX = f.LastY = -1;
}

void RemoveChosenBox() {
    const auto& p = store::editPoints;
    // Works after the corners are put in order too, since they still span the same rectangle.
    XorBox(p.PointsX[1], p.PointsY[1], p.PointsX[2], p.PointsY[2]);
}

void CloseForm41() {
    Show(kForm41, false);
    // Shrinking the canvas lets go of a picture that may be as large as the screen.
    Shot().Resize(1, 1);
}

}  // namespace

QString BadFileNameReason(const QString& name) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    // Trimming serves the tests for an empty name and for dots, so " .. " is refused like "..";
    // the characters are tested in the name as typed. A name that passes still has to pass the
    // store's own test.
    const QString trimmed = name.trimmed();
    bool bad = trimmed.isEmpty() || trimmed == QStringLiteral(".") || trimmed == QStringLiteral("..");
    for (QChar ch : name) bad = bad || forbidden.contains(ch) || ch.unicode() < 32;
    // The card line that names the picture is CP932.
    if (!bad) return store::UnsavedNameRefusal(name);
    return QStringLiteral("ファイル名に \\ / : * ? \" < > | や .. は使えません。\nほかの名前をタイプしてください。");
}

bool TakePictureIn(const QImage& picture) {
    store::editPoints.PointCount = 0;
    if (picture.isNull()) {
        platform::Beep();  // nothing to show or save
        return false;
    }
    // Each picture taken in starts with IMG1 as its folder, whatever was chosen for the one
    // before.
    platform::SetControlText(kForm41, QStringLiteral("Command3"), kImg1Caption);
    platform::Canvas& shot = Shot();
    shot.Resize(picture.width(), picture.height());
    shot.image() = picture.convertToFormat(QImage::Format_RGB32);
    // The image is put in directly, not through a drawing call, so the whole of it is marked for
    // repainting.
    shot.Damage(QRect(0, 0, picture.width(), picture.height()));
    // The control gets the picture's own size, which keeps mouse positions equal to picture
    // pixels.
    platform::SetControlGeometry(kForm41, QStringLiteral("Picture1"), QRect(2, 20, picture.width(), picture.height()));
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
    Show(kForm41, true);
    return true;
}

void mnucapture_Click() {
    // The editor's window stays hidden until Form34_Command3_Click brings it back.
    Show(QStringLiteral("Form1"), false);
    editor::HideToolbox();
    Show(kForm34, true);
}

void mnuclip_Click() { TakePictureIn(ClipboardPicture()); }

void Form34_Command1_Click() {
    Show(kForm34, false);
    // Lets the hiding of the bar take effect before the screen is grabbed, or the bar could be in
    // the picture. Without a primary screen the image stays null and TakePictureIn beeps.
    QCoreApplication::processEvents();
    QImage screen;
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->grabWindow(0).toImage();
    TakePictureIn(screen);
    Show(kForm34, true);
}

void Form34_Command2_Click() {
    TakePictureIn(ClipboardPicture());
    // Showing the bar again raises it above the capture window, which has just been raised itself.
    Show(kForm34, true);
}

void Form34_Command3_Click() {
    CloseForm41();
    Show(kForm34, false);
    Show(QStringLiteral("Form1"), true);
    editor::ShowToolbox();
}

void Form41_Picture1_MouseDown(int button, float x, float y) {
    auto& p = store::editPoints;
    auto& f = drawing::feedback;
    // The right button takes off whichever box is on the picture and starts the marking again.
    // With an area already chosen, other clicks change nothing until this is done or the area is
    // saved.
    if (button == 2) {
        if (p.PointCount == 1) RemoveRubberBand();
        if (p.PointCount == 2) RemoveChosenBox();
        p.PointCount = 0;
        return;
    }
    if (p.PointCount == 0) {
        p.PointsX[1] = x;
        p.PointsY[1] = y;
        f.LastX = f.LastY = -1;
        p.PointCount = 1;
    } else if (p.PointCount == 1) {
        p.PointsX[2] = x;
        p.PointsY[2] = y;
        p.PointCount = 2;
        // The band goes before the corners are swapped, because it was drawn from the first corner
        // as clicked.
        RemoveRubberBand();
        XorBox(p.PointsX[1], p.PointsY[1], p.PointsX[2], p.PointsY[2]);  // stays until saved or cleared
        // Puts the upper left corner first, so two clicks in any direction give positive extents
        // and a valid start for the copy.
        if (p.PointsX[1] > p.PointsX[2]) std::swap(p.PointsX[1], p.PointsX[2]);
        if (p.PointsY[1] > p.PointsY[2]) std::swap(p.PointsY[1], p.PointsY[2]);
        auto& rs = render::rs;
        rs.ExtentWidth = static_cast<int16_t>(std::nearbyint(p.PointsX[2] - p.PointsX[1]));
        rs.ExtentHeight = static_cast<int16_t>(std::nearbyint(p.PointsY[2] - p.PointsY[1]));
        // The pixels strictly inside the box; the box line is not part of it.
        const int w = std::max(rs.ExtentWidth - 1, 0), h = std::max(rs.ExtentHeight - 1, 0);
        platform::Canvas& area = Area();
        area.Resize(std::max(w, 1), std::max(h, 1));
        area.Cls();
        // Corners (10,20) and (50,40) give extents 40 and 20, so 39 by 19 pixels are copied from
        // (11,21).
        platform::StretchBlt(area, 0, 0, w, h, Shot(), int(p.PointsX[1]) + 1, int(p.PointsY[1]) + 1, w, h,
                             platform::SRCCOPY);
        if (w == 0 || h == 0) area.Resize(1, 1);
    }
}

void Form41_Picture1_MouseMove(float x, float y) {
    auto& p = store::editPoints;
    auto& f = drawing::feedback;
    // A move to the same place is skipped; otherwise the old band is drawn over to remove it, then
    // the new one is drawn.
    if (p.PointCount != 1 || (x == f.LastX && y == f.LastY)) return;
    if (f.LastX != -1) XorBox(f.LastX, f.LastY, p.PointsX[1], p.PointsY[1]);
    XorBox(x, y, p.PointsX[1], p.PointsY[1]);
    f.LastX = x;
    f.LastY = y;
}

void Form41_Command3_Click() {
    const QString now = platform::ControlText(kForm41, QStringLiteral("Command3"));
    platform::SetControlText(kForm41, QStringLiteral("Command3"), now == kImg1Caption ? kImg2Caption : kImg1Caption);
}

void Form41_Command2_Click() {
    auto& p = store::editPoints;
    const QString typed = platform::ControlText(kForm41, QStringLiteral("Text1"));
    // Each refusal returns before the boxes and points are touched, so the marked area is still
    // there for another try.
    if (typed.isEmpty()) {
        platform::MsgBox(QStringLiteral("ファイル名をタイプしてください。"));
        return;
    }
    if (const QString reason = BadFileNameReason(typed); !reason.isEmpty()) {
        platform::MsgBox(reason);
        return;
    }
    // Saved under the name the cards will give back for it.
    const QString name = store::StoredName(typed);
    const QString folder = store::folders.FileFolder +
        (platform::ControlText(kForm41, QStringLiteral("Command3")) == kImg1Caption ? QStringLiteral("IMG1\\")
                                                                                      : QStringLiteral("IMG2\\"));
    const QString path = folder + name + QStringLiteral(".PNG");
    if (platform::FileExists(path) &&
        platform::MsgBox(QStringLiteral("「%1.PNG」はもうあります。上書きしますか。").arg(name),
                         platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    if (p.PointCount == 2) {
        // The area was copied at the second click, so there is just the box to take off.
        RemoveChosenBox();
    } else {
        if (platform::MsgBox(QStringLiteral("全画面を保存します。"), platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
            return;
        // A band still on the picture would be copied into the saved file.
        if (p.PointCount == 1) RemoveRubberBand();
        render::rs.ExtentWidth = static_cast<int16_t>(Shot().Width());
        render::rs.ExtentHeight = static_cast<int16_t>(Shot().Height());
        Area().Resize(Shot().Width(), Shot().Height());
        platform::BitBlt(Area(), 0, 0, Shot().Width(), Shot().Height(), Shot(), 0, 0, platform::SRCCOPY);
    }
    // The marking starts afresh even when the write below fails.
    p.PointCount = 0;
    state.PictureSourceFolder = folder;
    // A file opened from a class file has no picture folder until one is put in it.
    platform::MakeFolder(folder.chopped(1));
    if (platform::SavePicture(Area().image(), path) != platform::WriteResult::Ok)
        platform::MsgBox(QStringLiteral("画像ファイルを保存できませんでした。"));
}

void Form41_Command1_Click() { CloseForm41(); }

}  // namespace pictures
