#include "shell/cardops.h"

#include "platform/atomicfile.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/putfiles.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "render/canvases.h"
#include "render/state.h"
#include "shell/cardgrid.h"
#include "shell/cardorder.h"
#include "shell/cardpanel.h"
#include "shell/state.h"
#include "store/order.h"
#include "store/state.h"

namespace shell {

std::function<bool()> form12Answer;
int16_t CardOperationConfirmed = 0;

namespace {

const QString kForm = QStringLiteral("Form1");

void Show(const char* name, bool visible) { platform::SetControlVisible(kForm, QString::fromLatin1(name), visible); }

QString ThumbnailOf(int mode) {
    if (mode == int(PanelMode::ScrapInsert))
        return store::folders.ScrapbookFolder + QStringLiteral("N_%1.BMP").arg(store::openFile.ScrapCardNumber);
    return store::folders.FilePrefix + QStringLiteral("_%1.BMP").arg(store::openFile.CurrentCardNumber);
}

void Redraw() {
    DrawCardGrid();
    DrawScrapbookStrip();
}

bool OnCard() {
    const auto& f = store::openFile;
    return f.CardPosition >= 1 && f.CardPosition <= f.CardCount;
}

QString CardPath(int number, const char* extension) {
    return store::folders.FilePrefix + QStringLiteral("_%1").arg(number) + QString::fromLatin1(extension);
}

}  // namespace

QString Form12Question(int mode) {
    switch (static_cast<PanelMode>(mode)) {
        case PanelMode::Insert: return QStringLiteral("【あける】ここに新しいカードを作りますか？");
        case PanelMode::Move: return QStringLiteral("【いどう】このカードをいどうしますか？");
        case PanelMode::Copy: return QStringLiteral("【コピー】このカードをコピーしますか？");
        case PanelMode::ScrapInsert: return QStringLiteral("【ｽｸﾗｯﾌﾟﾌﾞｯｸ】このカードをコピーしますか？");
        case PanelMode::Delete: return QStringLiteral("【消す】　このカードをけしますか？");
        default: return QString();
    }
}

bool ShowForm12() {
    const int mode = state.CurrentPanelMode;
    const bool ok = form12Answer ? form12Answer() : ShowForm12Window(Form12Question(mode), ThumbnailOf(mode));
    CardOperationConfirmed = ok ? 1 : 0;
    if (!ok) return false;
    if (mode == int(PanelMode::Move) || mode == int(PanelMode::Copy) || mode == int(PanelMode::ScrapInsert)) {
        platform::Canvas& carried = render::Picture6();
        render::rs.LastPictureName.clear();
        const QImage thumb = platform::LoadPicture(ThumbnailOf(mode));
        carried.SetPicture(thumb);
        if (!thumb.isNull()) carried.Resize(thumb.width(), thumb.height());
        carried.Cls();
        Show("Picture6", true);
        Show("Label24", false);
        platform::SetControlText(kForm, QStringLiteral("Label13"),
                                 mode == int(PanelMode::Move) ? QStringLiteral("いどう先を　おしえてください。")
                                                              : QStringLiteral("コピー先を　おしえてください。"));
        Show("Label13", true);
        for (const char* c : {"Command5", "Command6", "Command16", "Command21"}) Show(c, false);
        if (mode == int(PanelMode::ScrapInsert)) Show("Command20", false);
        else platform::SetControlText(kForm, QStringLiteral("Command20"), QStringLiteral("ｷｬﾝｾﾙ"));
        state.CurrentPanelMode = int16_t(mode + 10);
    }
    return true;
}

void BackToSourcePicking(int mode) {
    platform::SetControlText(kForm, QStringLiteral("Command20"), QStringLiteral("もどる"));
    if (IsEditableFile()) {
        Show("Command5", true);
        Show("Command21", true);
    }
    Show("Command6", true);
    Show("Command16", true);
    Show("Command20", true);
    Show("Label13", false);
    state.CurrentPanelMode = int16_t(mode);
    Show("Picture6", false);
    Show("Label24", true);
}

void InsertCard() {
    auto& f = store::openFile;
    if (!OnCard()) return;
    if (f.CardCount >= store::kMaxCards) {
        platform::Beep();
        return;
    }
    f.CurrentCardNumber = f.CardOrder[f.CardPosition];
    if (!ShowForm12()) return;
    const int at = f.CardPosition;
    int16_t number = 0;
    const bool done = ChangeCardOrder(
        [&](QList<int16_t>& order, QList<int16_t>& marks) {
            number = store::FreeCardNumber(order, store::folders.FilePrefix);
            if (number <= 0) return false;
            order.insert(at - 1, number);
            marks.insert(at - 1, 0);
            return true;
        },
        [&](platform::PutFiles& put) {
            const QStringList lines = {QStringLiteral("！カード %1").arg(number),
                                       QStringLiteral("！テキスト"), QStringLiteral("！表"),
                                       QStringLiteral("！ボタン"), QStringLiteral("！提示")};
            return put.PutNew(CardPath(number, ".DAT"), platform::TextFileBytes(lines)) ==
                   platform::WriteResult::Ok;
        });
    if (done) f.CurrentCardNumber = number;
    Redraw();
}

void PickCardToMoveOrCopy() {
    auto& f = store::openFile;
    if (!OnCard()) return;
    f.CurrentCardNumber = f.CardOrder[f.CardPosition];
    if (!ShowForm12()) return;
    state.MoveSourcePosition = f.CardPosition;
    Redraw();
    CardOperationConfirmed = 0;
}

void MoveCardHere() {
    auto& f = store::openFile;
    const int from = state.MoveSourcePosition;
    if (from < 1 || from > f.CardCount) {
        BackToSourcePicking(int(PanelMode::Move));
        return;
    }
    const int to = std::min<int>(f.CardPosition, f.CardCount);
    const int16_t number = f.CardOrder[from];
    ChangeCardOrder([&](QList<int16_t>& order, QList<int16_t>& marks) {
        const int16_t mark = marks[from - 1];
        order.removeAt(from - 1);
        marks.removeAt(from - 1);
        order.insert(to - 1, number);
        marks.insert(to - 1, mark);
        return true;
    });
    state.MoveSourcePosition = -1;
    Redraw();
    BackToSourcePicking(int(PanelMode::Move));
}

void CopyCardHere() {
    auto& f = store::openFile;
    const int from = state.MoveSourcePosition;
    if (from < 1 || from > f.CardCount) {
        BackToSourcePicking(int(PanelMode::Copy));
        return;
    }
    if (f.CardCount >= store::kMaxCards) {
        platform::Beep();
        state.MoveSourcePosition = -1;
        Redraw();
        BackToSourcePicking(int(PanelMode::Copy));
        return;
    }
    const int16_t source = f.CardOrder[from];
    f.CurrentCardNumber = source;
    const int at = f.CardPosition > f.CardCount ? f.CardCount + 1 : f.CardPosition;
    const int16_t number = InsertCardCopy(CardPath(source, ".DAT"), CardPath(source, ".BMP"), at);
    if (number > 0) store::target.TargetCardNumber = number;
    state.MoveSourcePosition = -1;
    Redraw();
    BackToSourcePicking(int(PanelMode::Copy));
}

void DeleteCard() {
    auto& f = store::openFile;
    if (f.CardCount <= 0 || !OnCard()) return;
    const int16_t number = f.CardOrder[f.CardPosition];
    f.CurrentCardNumber = number;
    if (!ShowForm12()) return;
    const int at = f.CardPosition;
    {
        // One wait for both steps: its sign does not go and come back between them.
        const platform::Waiting deleting{kCardChangingHeading, platform::Calls::Aside};
        // The order forgets the card first: its files go only once no order names it.
        const bool done = ChangeCardOrder([&](QList<int16_t>& order, QList<int16_t>& marks) {
            order.removeAt(at - 1);
            marks.removeAt(at - 1);
            return true;
        });
        // The card file goes last: while it stands no other machine gives out
        // its number, so the thumbnail removed is still this card's. One that
        // cannot go now is taken back later, not left naming nothing.
        if (done)
            platform::RemoveUnderLock(store::folders.FilePrefix + QStringLiteral("FRAME.DAT"),
                                      {CardPath(number, ".BMP"), CardPath(number, ".DAT")});
    }
    Redraw();
}

void InstallCardOperations() {
    cardPanelHooks.InsertCard = InsertCard;
    cardPanelHooks.PickCardToMoveOrCopy = PickCardToMoveOrCopy;
    cardPanelHooks.DeleteCard = DeleteCard;
    cardPanelHooks.MoveCardHere = MoveCardHere;
    cardPanelHooks.CopyCardHere = CopyCardHere;
}

}  // namespace shell
