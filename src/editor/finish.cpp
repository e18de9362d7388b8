// "終": the card is written and its thumbnail made from the canvas. A card
// that cannot be written keeps the editor open, with WriteCard's message;
// one refused as a link outside the drives may be saved in the link's place
// (where the card's file is the link) or left unsaved, so that the editor
// can always be left.

#include "drawing/feedback.h"
#include "drawing/toolcodes.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "editor/thumbshrink.h"
#include "editor/smalldialogs.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace editor {

namespace {
const QString kForm1 = QStringLiteral("Form1");
QString Box(const QString& name) { return platform::ControlText(kForm1, name); }

enum class LinkedFileChoice { Replace, Leave, Stay };

// After the refusal of a card file that is a link outside the drives.
LinkedFileChoice AskAboutLinkedCardFile() {
    const platform::MsgAnswer a = platform::MsgBox(
        QStringLiteral("このカードを、リンクのかわりにふつうのファイルとして保存しますか。\n"
                       "「はい」：リンクを消して、そこにカードを保存します。"
                       "リンクの先のファイルはそのままです。\n"
                       "「いいえ」：保存しないで、編集を終わります。\n"
                       "「キャンセル」：編集にもどります。"),
        platform::MsgButtons::YesNoCancel, QStringLiteral("ファイル保存メッセージ"),
        platform::MsgIcon::Question);
    if (a == platform::MsgAnswer::Yes) return LinkedFileChoice::Replace;
    if (a == platform::MsgAnswer::No) return LinkedFileChoice::Leave;
    return LinkedFileChoice::Stay;
}

// After the refusal of a card whose folder is a link outside the drives: no
// file put there would stay in the drives, so only leaving unsaved is
// offered. Enter keeps the card.
bool AskToLeaveUnsaved() {
    return platform::MsgBox(QStringLiteral("このカードを保存しないで、編集を終わりますか。\n"
                                           "「はい」：保存しないで、編集を終わります。\n"
                                           "「いいえ」：編集にもどります。"),
                            platform::MsgButtons::YesNo, QStringLiteral("ファイル保存メッセージ"),
                            platform::MsgIcon::Question, platform::MsgDefault::Second,
                            platform::MsgLetters::Ignore) == platform::MsgAnswer::Yes;
}

// Writes the card; false keeps the editor. `saved` is false when the user
// chose to leave without saving.
bool WriteEditedCard(bool& saved) {
    saved = true;
    store::LinkRefusal link = store::LinkRefusal::None;
    if (store::WriteCardFile(store::LinkedCardFile::Refuse, &link) == 0) return true;
    if (link == store::LinkRefusal::None) return false;
    if (link == store::LinkRefusal::Folder) {
        if (!AskToLeaveUnsaved()) return false;
        saved = false;
        return true;
    }
    switch (AskAboutLinkedCardFile()) {
        case LinkedFileChoice::Replace:
            return store::WriteCardFile(store::LinkedCardFile::ReplaceLink, nullptr) == 0;
        case LinkedFileChoice::Leave: saved = false; return true;
        case LinkedFileChoice::Stay: return false;
    }
    return false;
}
}  // namespace

namespace {

// The canvas without the snap grid's dots, which are no part of the card: each
// dot still showing takes the colour beside it.
QImage CardWithoutGridDots(const platform::Canvas& canvas) {
    QImage image = canvas.image().convertToFormat(QImage::Format_RGB32);
    const auto& v = render::view;
    if (v.GridFlag != 1 || v.GridPitch <= 0) return image;
    const auto& g = store::geometry;
    const QRgb dot = qRgb(128, 128, 128);
    for (int y = g.CardTop; y <= g.CardTop + g.CardHeight && y < image.height(); y += v.GridPitch) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = g.CardLeft; x <= g.CardLeft + g.CardWidth && x + 1 < image.width();
             x += v.GridPitch)
            if ((line[x] & 0xFFFFFF) == (dot & 0xFFFFFF)) line[x] = line[x + 1];
    }
    return image;
}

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
    ShrinkForThumbnail(CardWithoutGridDots(canvas), scratch.image(), 80, 50);
    const QString path = store::folders.FilePrefix +
                         QStringLiteral("_%1.BMP").arg(store::openFile.CurrentCardNumber);
    const QImage thumbnail = std::as_const(scratch).image();
    platform::WriteResult r = platform::WriteResult::Ok;
    // Handed to the helper thread whole inside the save's wait.
    platform::RunStep([&] {
        r = platform::SavePicture(thumbnail, path);
        // A read-only thumbnail is cleared and saved once more, not more.
        if (r == platform::WriteResult::ReadOnly && platform::ClearReadOnly(path))
            r = platform::SavePicture(thumbnail, path);
    });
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
    // On the share the card's put and its thumbnail take their time, one
    // call of them too: the window says so and goes on painting.
    const platform::Waiting saving{kSavingHeading, platform::Calls::Aside};
    bool saved = true;
    if (!WriteEditedCard(saved)) return 1;

    store::editPoints.PointCount = 0;
    drawing::SetTool(drawing::ToolCode::Select);
    render::view.SelectedLine = 0;
    HideToolbox();
    CloseEditorDialogs();
    // The quiz set-up's ○ and × belong to the card just closed.
    for (const char* b : {"Command63(0)", "Command63(1)"})
        if (platform::ControlDefined(kForm1, QString::fromLatin1(b)))
            platform::SetControlVisible(kForm1, QString::fromLatin1(b), false);
    // A thumbnail that cannot be saved only shows the old picture in the grid.
    if (saved) SaveCardThumbnail();
    return 0;
}

}  // namespace editor
