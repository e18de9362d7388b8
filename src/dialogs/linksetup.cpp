// Setting up a new link button: Form16, the thumbnails, the hand-over to the
// editing canvas (and for 指定カード to the card panel first).

#include "dialogs/entry.h"
#include "dialogs/hooks.h"
#include "dialogs/linkbuttons.h"
#include "dialogs/state.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "render/canvases.h"
#include "render/state.h"
#include "shell/cardpanel.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

// Gathers the choices for a new link button and turns them into shared state that the canvas tool
// later writes out as a record. The menu handler stores the card, makes its two thumbnails and
// opens Form16 with default choices. OK fills linkButton with kind, caption, size and target, then
// asks for a picture or opens the card panel where the choice needs it. The button is added to the
// card later, by LinkButtonPress. The measuring and record functions here also serve that press
// and the caption edit in Form15.
class QDialog;

namespace dialogs {

QDialog* MakeForm16Window();
// PickLinkPicture may be unset; the set-up then goes on as if no picture had been chosen.
DialogHooks dialogHooks;

namespace {

auto& L() { return linkButton; }

bool Chosen(const char* option) {
    return platform::ControlChecked(kForm16, QString::fromLatin1(option));
}

// The whole canvas reduced into the top-left (w - 4) × (h - 4) of a w × h buffer, saved as BMP.
void MakeThumbnail(int w, int h, bool stored, bool large) {
    platform::Canvas& buffer = render::Picture6();
    buffer.SetPicture(QImage());
    // The buffer's picture has just been dropped, so the name remembered for the last loaded one
    // goes too.
    render::rs.LastPictureName.clear();
    buffer.Resize(w, h);
    buffer.Cls();
    // If the card could not be stored the buffer stays blank and no file is written.
    if (!stored) return;
    const platform::Canvas& canvas = render::Picture5();
    // A buffer of 84 × 54 takes an image of 80 × 50, one of 164 × 104 an image of 160 × 100, which
    // leaves 4 pixels free at the right and bottom.
    platform::StretchBlt(buffer, 0, 0, w - 4, h - 4, canvas, 0, 0, canvas.Width(), canvas.Height(),
                         platform::SRCCOPY);
    platform::SavePicture(buffer.image(), CardThumbnailPath(large));
}

}  // namespace

// Reads LinkButtonCaption and LinkTextSize, so both must be set beforehand; size 1 gives font size
// 14, size 2 gives 28. The result goes to render::rs, and the canvas keeps the font set here. The
// 12 is added before rounding half to even: a text width of 56.5 makes 68.5 and is stored as 68.
void MeasureLinkCaption() {
    platform::Canvas& c = render::Picture5();
    c.FontName = QStringLiteral("ＭＳ ゴシック");
    c.FontSize = L().LinkTextSize * 14;
    render::rs.ExtentWidth =
        static_cast<int16_t>(platform::RoundHalfEven(c.TextWidth(L().LinkButtonCaption) + 12));
    render::rs.ExtentHeight =
        static_cast<int16_t>(platform::RoundHalfEven(c.TextHeight(L().LinkButtonCaption) + 12));
}

namespace {

QString DefaultCaption(int kind, int target) {
    // A full-width space rather than an empty string, so that the button still has a caption to
    // measure.
    if (kind != 1) return QStringLiteral("　");
    switch (target) {
        case -2:
            return QStringLiteral("次へ");
        case -1:
            return QStringLiteral("前へ");
        case -999:
            return QStringLiteral("終わり");
        default:
            return QStringLiteral("　");
    }
}

// Used before the menus are disabled and the panel mode changes, so the tool, the points and the
// toolbox are what has to be put back.
void AbandonSetUp() {
    drawing::SetTool(drawing::ToolCode::Select);
    store::editPoints.PointCount = 0;
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

}  // namespace

QString LinkCaptionText(const QString& typed) { return QuoteSafe(typed); }

QString LinkButtonRecord(const QString& caption, int kind, int target, float x, float y, float w,
                         float h, int textSize) {
    using platform::NumTextSingle;
    // The caption stands between single quotes, so typed text goes through LinkCaptionText first.
    // The arg calls act on the literal alone, before the joining, so a caption containing %1 stays
    // as typed. Caption 次へ, kind 1 and target -2 begin the record as '次へ',1,-2, followed by x, y,
    // width, height, text size and a fixed 0.
    return u'\'' + caption + QStringLiteral("',%1,%2,").arg(kind).arg(platform::Str(target)) +
           NumTextSingle(x) + u',' + NumTextSingle(y) + u',' + NumTextSingle(w) + u',' +
           NumTextSingle(h) + u',' + QString::number(textSize) + QStringLiteral(",0");
}

// For card 12 the small file ends in _12.BMP and the large one in _M12.BMP. CurrentCardNumber must
// already be that of the card meant.
QString CardThumbnailPath(bool large) {
    return store::folders.FilePrefix + (large ? QStringLiteral("_M") : QStringLiteral("_")) +
           QString::number(store::openFile.CurrentCardNumber) + QStringLiteral(".BMP");
}

void Form1_MNUBUTTON_Click() {
    // The table holds 100 buttons: a 101st is refused before anything is set up.
    if (store::card.LinkButtonCount >= store::kMaxLinkButtons) {
        platform::MsgBox(kLinkButtonsFullMessage, platform::MsgButtons::Ok, QString(),
                         platform::MsgIcon::Exclamation);
        return;
    }
    // The card is written below: an object out for its re-edit goes back first.
    drawing::SetTool(drawing::ToolCode::Select);
    render::CopyPicture5ToPicture17();
    platform::SetControlText(kForm16, QStringLiteral("Text1"), QString());
    auto& f = store::openFile;
    // Set before the writing and the thumbnails, whose file names are built from this number.
    f.CurrentCardNumber = f.CardOrder[f.CardPosition];
    const bool stored = store::WriteCard() == 0;
    MakeThumbnail(84, 54, stored, false);
    MakeThumbnail(164, 104, stored, true);
    render::rs.LastPictureName.clear();
    for (const char* o :
         {"Option10", "Option9", "Option2", "Option3", "Option4", "Option6", "Option7", "Option8"})
        platform::SetControlChecked(kForm16, QString::fromLatin1(o), false);
    // The defaults are large text and a link to the next card, one choice in each frame.
    platform::SetControlChecked(kForm16, QStringLiteral("Option1"), true);
    platform::SetControlChecked(kForm16, QStringLiteral("Option5"), true);
    platform::Canvas& thumb = platform::CanvasOf(kForm16, QStringLiteral("Picture1"));
    thumb.SetPicture(platform::LoadPicture(CardThumbnailPath(false)));
    thumb.Resize(84, 54);
    thumb.Cls();
    editor::ShowModalForm(kForm16, MakeForm16Window);
}

void Form16_Command1_Click() {
    auto& l = L();
    const QString typed = platform::ControlText(kForm16, QStringLiteral("Text1"));
    if (RefuseUnsavedText(typed, QStringLiteral("リンクの設定"))) return;
    drawing::SetTool(drawing::ToolCode::LinkButton);
    l.LinkButtonCaption.clear();
    const QString caption = LinkCaptionText(typed);
    if (Chosen("Option1")) {
        l.LinkKind = 1;
        l.LinkButtonCaption = caption;
        l.LinkTextSize = 2;
    } else if (Chosen("Option10")) {
        l.LinkKind = 1;
        l.LinkButtonCaption = caption;
        l.LinkTextSize = 1;
    } else if (Chosen("Option2")) {
        l.LinkKind = 2;
    } else if (Chosen("Option3") || Chosen("Option4")) {
        l.LinkKind = Chosen("Option3") ? 3 : 4;
        l.LinkButtonCaption = caption;
    } else if (Chosen("Option9")) {
        l.LinkKind = 5;
        l.PictureScale = 1;
        l.PictureOrientation = 0;
    }
    // -2 is the next card, -1 the previous one and -999 the end of the run. 0 means a card still
    // to be picked on the panel; LinkButtonPress replaces it with LinkTargetCard.
    l.LinkTarget = Chosen("Option5") ? -2 : Chosen("Option6") ? -1 : Chosen("Option7") ? 0 : -999;
    editor::CloseModalForm(kForm16);
    if (l.LinkKind == 5) {
        const QString picture =
            dialogHooks.PickLinkPicture ? dialogHooks.PickLinkPicture() : QString();
        // A name that would shift the record's fields cannot be a button's picture.
        if (picture.isEmpty() || picture.contains(u'\'')) {
            if (picture.contains(u'\'')) platform::MsgBox(kQuotedPictureNameMessage);
            AbandonSetUp();
            return;
        }
        l.LinkButtonCaption = picture;
        // Kept because the panel's thumbnails displace the loaded picture; PickLinkTarget loads it
        // again from this path.
        l.PickedPicturePath = render::rs.PicturePath;
    } else if (l.LinkButtonCaption.isEmpty() && l.LinkKind != 2) {
        l.LinkButtonCaption = DefaultCaption(l.LinkKind, l.LinkTarget);
    }
    store::editPoints.PointCount = 0;
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    shell::state.CurrentPanelMode = static_cast<int16_t>(shell::PanelMode::LinkTarget);
    shell::SetEditorMenusEnabled(false);
    if (l.LinkTarget == 0) shell::ShowPanelForLinkPick();
    // With target 0 this message is left to PickLinkTarget, which shows it once the card has been
    // picked.
    if (l.LinkKind == 2 && l.LinkTarget != 0)
        platform::MsgBox(kTransparentButtonMessage, platform::MsgButtons::Ok,
                         QStringLiteral("透明ボタンメッセージ"));
    if ((l.LinkKind == 1 || l.LinkKind == 3 || l.LinkKind == 4) && !l.LinkButtonCaption.isEmpty()) {
        // Kinds 3 and 4 set no size above, and a size of 0 would measure the caption at font size
        // 0.
        if (l.LinkTextSize == 0) l.LinkTextSize = 1;
        MeasureLinkCaption();
    }
}

// Text1 is emptied before the form opens, so any text in it was typed since.
bool Form16_CaptionTyped() {
    return !platform::ControlText(kForm16, QStringLiteral("Text1")).isEmpty();
}

void Form16_Command2_Click() {
    editor::CloseModalForm(kForm16);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

}  // namespace dialogs
