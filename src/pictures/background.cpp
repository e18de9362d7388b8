#include "pictures/background.h"

#include <QDialog>
#include <QWidget>

#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "pictures/picker.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/replacing.h"
#include "platform/waiting.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/unsaved.h"

namespace pictures {

namespace {

const QString kTitle = QStringLiteral("背景選択");

platform::Colour Rgb(int r, int g, int b) { return platform::Colour(r | (g << 8) | (b << 16)); }

platform::Canvas& Swatch(int i) {
    return platform::CanvasOf(kForm29, QStringLiteral("Picture1(%1)").arg(i));
}

int SwatchCode(int i) {
    if (i <= 14) return i + 1;
    if (i <= 23) return i + 2;
    if (i <= 28) return i + 27;
    if (i <= 30) return 100 + (i - 29);
    if (i <= 36) return i;
    if (i <= 40) return 100 + (i - 35);
    if (i <= 44) return 110 + (i - 41);
    return i;
}

// Row colours of the gradient swatches; t runs 0..255 from top to bottom.
platform::Colour GradientColour(int swatch, int t) {
    switch (swatch) {
    case 15: return Rgb(0, 0, t);
    case 16: return Rgb(0, t, 0);
    case 17: return Rgb(t, 0, 0);
    case 18: return Rgb(t, t, 255);
    case 19: return Rgb(t, 255, t);
    case 20: return Rgb(255, 255, t);
    case 21: return Rgb(255 - t, 255, 255);
    case 22: return Rgb(255 - t, 255, 255 - t);
    case 23: return Rgb(255, 255, 255 - t);
    case 45: return Rgb(255 - t, 0, 0);
    case 46: return Rgb(0, 255 - t, 0);
    case 47: return Rgb(0, 0, 255 - t);
    case 48: return Rgb(255 - t, 255 - t, 0);
    default: return Rgb(0, 255 - t, 255 - t);
    }
}

void EnsureSize(platform::Canvas& c, int w, int h) {
    if (c.Width() < w || c.Height() < h) c.Resize(std::max(c.Width(), w), std::max(c.Height(), h));
}

void DrawNotePages() {
    const platform::Colour pages[4] = {Rgb(255, 200, 200), Rgb(200, 255, 200), Rgb(200, 200, 255), Rgb(255, 255, 255)};
    for (int k = 0; k < 4; ++k) {
        platform::Canvas& c = Swatch(41 + k);
        EnsureSize(c, 353, 43);
        c.Line(0, 0, 100, 80, Rgb(240, 240, 240), platform::LineKind::FilledBox);
        c.Line(100, 0, 500, 40, pages[k], platform::LineKind::FilledBox);
    }
    // The binding picture, keyed out of its green, over each page.
    const QString binding = store::folders.ProgramFolder + QStringLiteral("ノート100.PNG");
    const QImage picture = platform::LoadPicture(binding);
    if (picture.isNull()) return;  // the pages show their boxes only
    render::rs.ExtentWidth = static_cast<int16_t>(picture.width());
    render::rs.ExtentHeight = static_cast<int16_t>(picture.height());
    const QString work = store::folders.ProgramFolder + QStringLiteral("test.bmp");
    platform::SavePicture(picture, work);
    const platform::Colour key = render::pictureKeys.KeyColour1 == 0x7DFF1D ? 0x1DFF7D : 0x1FFF7F;
    if (!platform::MakeAndPl(work, key)) return;
    const QImage image = platform::LoadPicture(store::folders.ProgramFolder + QStringLiteral("TEST.BMF"));
    const QImage mask = platform::LoadPicture(store::folders.ProgramFolder + QStringLiteral("TEST.BMB"));
    render::SetPlane(render::Picture6(), image);
    render::SetPlane(render::Picture9(), mask);
    render::rs.LastPictureName.clear();
    const int w = picture.width(), h = picture.height();
    for (int k = 0; k < 4; ++k) {
        platform::Canvas& c = Swatch(41 + k);
        platform::StretchBlt(c, 0, 0, w, h, mask, 0, 0, w, h, platform::SRCAND);
        platform::StretchBlt(c, 0, 0, w, h, image, 0, 0, w, h, platform::SRCPAINT);
    }
}

// Closes the window, redraws the tool status and shows the toolbox again.
void CloseForm29() {
    if (auto* w = qobject_cast<QDialog*>(platform::FindForm(kForm29))) w->accept();
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

}  // namespace

QString SwatchBackground(int swatch) {
    return QStringLiteral("back%1.PNG").arg(SwatchCode(swatch), 3, 10, QChar(u'0'));
}

void DrawSwatches() {
    for (int s : {15, 16, 17, 18, 19, 20, 21, 22, 23, 45, 46, 47, 48, 49}) {
        platform::Canvas& c = Swatch(s);
        EnsureSize(c, 89, 89);
        for (int i = 0; i <= 85; ++i) c.Line(0, i, 90, i, GradientColour(s, i * 255 / 85));
    }
    const std::pair<int, platform::Colour> pages[] = {{29, Rgb(255, 200, 200)}, {30, Rgb(200, 255, 200)},
                                                      {37, Rgb(200, 200, 255)}, {38, Rgb(250, 250, 200)},
                                                      {39, Rgb(255, 200, 255)}, {40, Rgb(190, 240, 240)}};
    for (const auto& [s, colour] : pages) {
        platform::Canvas& c = Swatch(s);
        EnsureSize(c, 89, 89);
        c.Line(0, 0, 90, 90, colour, platform::LineKind::FilledBox);
        for (int i = 0; i <= 80; i += 20) {
            c.Line(0, i, 90, i, 0xFFFFFF);
            c.Line(i, 0, i, 90, 0xFFFFFF);
        }
    }
    DrawNotePages();
    // The preview pictures are the shipped backgrounds themselves.
    for (int s = 0; s < kSwatchCount; ++s) {
        if (!(s <= 14 || (s >= 24 && s <= 28) || (s >= 31 && s <= 36))) continue;
        const QImage picture = platform::LoadPicture(store::folders.ProgramFolder + SwatchBackground(s));
        if (picture.isNull()) continue;
        platform::Canvas& c = Swatch(s);
        EnsureSize(c, 89, 89);
        platform::BitBlt(c, 0, 0, std::min(picture.width(), 89), std::min(picture.height(), 89), picture, 0, 0,
                         platform::SRCCOPY);
    }
}

void Form29_Picture1_Click(int swatch) {
    if (swatch < 0 || swatch >= kSwatchCount) return;
    store::card.CardBackground = SwatchBackground(swatch);
    CloseForm29();
}

void Form29_Command3_Click() {
    store::card.CardBackground.clear();
    CloseForm29();
}

void Form29_Command2_Click() { CloseForm29(); }

void Form29_Command1_Click() {
    platform::FileDialogSpec spec{
        QStringLiteral("背景イメージファイル　選択"), store::folders.ImageFolder,
        {QStringLiteral("画像"), QStringLiteral("*.BMP;*.JPEG;*.JPG;*.GIF;"), QStringLiteral("ＪＰＥＧ"),
         QStringLiteral("*.JPEG;"), QStringLiteral("WMF"), QStringLiteral("*.wmf;"), QStringLiteral("ＰＣＫ＆ＨＧＲ"),
         QStringLiteral("*.PCK;*.HGR;"), QStringLiteral("すべて"), QStringLiteral("*.*")}};
    // The card names its background in CP932.
    spec.refusal = store::UnsavedFileNameRefusal;
    const QString chosen = platform::FileDialog(spec);
    if (chosen.isEmpty()) {
        platform::Beep();
        CloseForm29();
        return;
    }
    // Copied under the name the card will give back for it.
    const QString name =
        store::StoredName(chosen.mid(std::max(chosen.lastIndexOf(u'\\'), chosen.lastIndexOf(u'/')) + 1));
    const QString target = store::folders.ImageFolder + name;
    switch (platform::AskBeforeReplacing(chosen, target, kSamePictureNameQuestion.arg(name), kTitle,
                                         kCopyingPicturesHeading)) {
    case platform::CopyOver::Declined: CloseForm29(); return;
    case platform::CopyOver::Same: break;
    case platform::CopyOver::Copy: {
        bool copied = false;
        {
            // A photo copied onto the share takes seconds, one call of it
            // too: the window says so and goes on painting.
            const platform::Waiting copying{kCopyingPicturesHeading, platform::Calls::Aside};
            copied = CopyPicture(chosen, target);
        }
        if (!copied) {
            // Without its copy the card would name a background it cannot show.
            platform::MsgBox(QStringLiteral("画像「%1」をコピーできませんでした。").arg(name),
                             platform::MsgButtons::Ok, kTitle);
            CloseForm29();
            return;
        }
        break;
    }
    }
    store::card.CardBackground = name;
    CloseForm29();
}

}  // namespace pictures
