#include "pictures/cardpictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>

#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/state.h"
#include "store/textblock.h"
#include "store/unsaved.h"

namespace pictures {

namespace {

void DrawAs(int printMode) {
    render::view.CurrentPrintMode = static_cast<int16_t>(printMode);
    render::DrawCard();
}

// The card block one pixel right of and below the card corner. The picture is
// made apart from the run canvas, whose copy of the editing canvas the
// placing feedback still needs.
QImage CopyCardToBuffer() {
    const auto& g = store::geometry;
    QImage buffer(g.CardWidth, g.CardHeight, QImage::Format_RGB32);
    buffer.fill(Qt::white);
    platform::BitBlt(buffer, 0, 0, g.CardWidth, g.CardHeight, render::Picture5().image(), g.CardLeft + 1,
                     g.CardTop + 1, platform::SRCCOPY);
    return buffer;
}

}  // namespace

QImage ClipboardPicture() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->image() : QImage();
}

void PutOnClipboard(const QImage& picture) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setImage(picture);
    }
}

void MNUIMGCOPY_Click() {
    DrawAs(1);
    PutOnClipboard(CopyCardToBuffer());
    DrawAs(0);
}

void MNUIMGCOPY2_Click() {
    DrawAs(2);
    const auto& g = store::geometry;
    const int w = static_cast<int>(std::nearbyint(g.CardWidth / 2.0));
    const int h = static_cast<int>(std::nearbyint(g.CardHeight / 2.0));
    QImage buffer(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    buffer.fill(Qt::white);
    platform::StretchBlt(buffer, 0, 0, w, h, render::Picture5().image(), g.CardLeft, g.CardTop, g.CardWidth,
                         g.CardHeight, platform::SRCCOPY);
    PutOnClipboard(buffer);
    DrawAs(0);
}

void MNUIMGSAVE2_Click() {
    platform::FileDialogSpec spec{QStringLiteral("イメージファイル　選択"), store::folders.ImageFolder,
                                  {QStringLiteral("画像"), QStringLiteral("*.BMP;"), QStringLiteral("すべて"),
                                   QStringLiteral("*.*")},
                                  true};
    // The picture is saved for the cards, whose lines name it in CP932.
    spec.refusal = store::UnsavedFileNameRefusal;
    spec.storedName = true;
    const QString chosen = platform::FileDialog(spec);
    if (chosen.isEmpty()) return;
    if (platform::MsgBox(QStringLiteral("保存しますか"), platform::MsgButtons::OkCancel,
                         QStringLiteral("ファイル保存メッセージ")) != platform::MsgAnswer::Ok)
        return;
    DrawAs(1);
    const QImage buffer = CopyCardToBuffer();
    const QString path = chosen.endsWith(QStringLiteral(".BMP"), Qt::CaseInsensitive) ? chosen
                                                                                       : chosen + QStringLiteral(".BMP");
    // The card is as it was; only the file is missing.
    const bool saved = platform::SavePicture(buffer, path) == platform::WriteResult::Ok;
    DrawAs(0);
    if (!saved)
        platform::MsgBox(QStringLiteral("画像ファイルを保存できませんでした。"), platform::MsgButtons::Ok,
                         QStringLiteral("ファイル保存メッセージ"));
}

void MNUIMGBSAVE_Click() {
    DrawAs(1);
    store::editPoints.PointCount = 0;
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    drawing::SetTool(drawing::ToolCode::PartSave);
    drawing::DrawToolStatus();
    // As for every tool chosen, the toolbox gives the canvas free for the corners.
    editor::HideToolbox();
}

}  // namespace pictures
