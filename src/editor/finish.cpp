// "終": the card is written and its thumbnail made from the canvas. A card
// that cannot be written keeps the editor open, with WriteCard's message.
#include "drawing/feedback.h"
#include "drawing/toolcodes.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace editor {

namespace {
const QString kForm1 = QStringLiteral("Form1");
QString Box(const QString& name) { return platform::ControlText(kForm1, name); }
}  // namespace

bool SaveCardThumbnail() {
    platform::Canvas& scratch = render::Picture6();
    // The scratch box no longer holds the loader's picture.
    render::rs.LastPictureName.clear();
    scratch.SetPicture(QImage());
    scratch.BackColor = platform::RGB(255, 255, 255);
    scratch.Resize(84, 54);
    scratch.Cls();
    const platform::Canvas& canvas = render::Picture5();
    platform::StretchBlt(scratch, 0, 0, 80, 50, canvas, 0, 0, canvas.Width(), canvas.Height(),
                         platform::SRCCOPY);
    const QString path = store::folders.FilePrefix +
                         QStringLiteral("_%1.BMP").arg(store::openFile.CurrentCardNumber);
    platform::WriteResult r = platform::SavePicture(scratch.image(), path);
    // A read-only thumbnail is cleared and saved once more, not more.
    if (r == platform::WriteResult::ReadOnly && platform::ClearReadOnly(path))
        r = platform::SavePicture(scratch.image(), path);
    return r == platform::WriteResult::Ok;
}

int StoreEditedCard() {
    drawing::SuspendToolFeedback();
    // Leaving the tool puts back what it held: an object being re-edited is
    // written as it was, a text block picked up to be moved where it was.
    // Any other tool stays while the card cannot be written.
    if (ReeditOpen() || drawing::ToolIs(drawing::ToolCode::TextBlockMove))
        drawing::SetTool(drawing::ToolCode::Select);
    auto& c = store::card;
    auto& f = store::openFile;
    c.CardTitle = Box(QStringLiteral("Text3"));
    if (f.FileTypeCode == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ")) {
        for (int i = 1; i <= 4; ++i) c.CardSources[i] = Box(QStringLiteral("Text%1").arg(4 + i));
        c.CardMemo = Box(QStringLiteral("Text18"));
        c.CardComment = Box(QStringLiteral("Text9"));
        for (int k = 0; k <= 3; ++k) {
            c.CardTags[k + 1] = Box(QStringLiteral("Combo1(%1)").arg(k));
            c.CardItems[k + 1] = Box(QStringLiteral("Text19(%1)").arg(k));
        }
        if (f.CardPosition >= 1 && f.CardPosition <= store::kMaxCards)
            f.CardHitFlags[f.CardPosition] = 1;
    } else if (f.FileTypeCode == QStringLiteral("ノート")) {
        c.CardMemo = Box(QStringLiteral("Text18"));
    }
    if (f.CardPosition >= 1 && f.CardPosition <= store::kMaxCards)
        f.CurrentCardNumber = f.CardOrder[f.CardPosition];
    if (store::WriteCard() != 0) return 1;

    store::editPoints.PointCount = 0;
    drawing::SetTool(drawing::ToolCode::Select);
    render::view.SelectedLine = 0;
    HideToolbox();
    // The quiz set-up's ○ and × belong to the card just closed.
    for (const char* b : {"Command63(0)", "Command63(1)"})
        if (platform::ControlDefined(kForm1, QString::fromLatin1(b)))
            platform::SetControlVisible(kForm1, QString::fromLatin1(b), false);
    // A thumbnail that cannot be saved only shows the old picture in the grid.
    SaveCardThumbnail();
    return 0;
}

}  // namespace editor
