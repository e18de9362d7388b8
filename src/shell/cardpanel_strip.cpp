// The mode strip along the top of the card panel. In the normal strip
// (CurrentRunMode 0) its buttons make and run cards; in the edit strip
// (CurrentRunMode 2) they insert, move, copy and delete them.
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "render/state.h"
#include "shell/exit.h"
#include "shell/cardgrid.h"
#include "shell/cardpanel.h"
#include "shell/layout.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/state.h"

#include <QWidget>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int kSelected = 0xC0C0FF;    // &H00C0C0FF
constexpr int kUnselected = 0xC0FFFF;  // &H00C0FFFF
constexpr int kMakingBack = 0xC0FFC0;  // window colour while making cards
constexpr int kRunningBack = 0xD09090;
constexpr int kEditStripBack = 0x70C070;

const char* const kStripButtons[] = {"Command5", "Command6", "Command21", "Command16"};

void SetMainBackColor(int colour) { platform::SetControlBackColor(kForm, kForm, colour); }

void Show(const char* control, bool visible) {
    platform::SetControlVisible(kForm, QString::fromLatin1(control), visible);
}

void SetPanelMode(PanelMode mode) { state.CurrentPanelMode = static_cast<int16_t>(mode); }

bool InEditStrip() { return render::view.CurrentRunMode != 0; }

void SetStripCaptions(bool editStrip) {
    static const char16_t* const normal[] = {u"作　る", u"実　行", u"編　集", u"ﾌｧｲﾙ選択", u"終わり"};
    static const char16_t* const edit[] = {u"あける", u"いどう", u"コピー", u"消　す", u"もどる"};
    static const char* const names[] = {"Command5", "Command6", "Command21", "Command16", "Command20"};
    for (int i = 0; i < 5; ++i) {
        platform::SetControlText(kForm, QString::fromLatin1(names[i]),
                                 QString::fromUtf16(editStrip ? edit[i] : normal[i]));
    }
}

// "終わり" of the normal strip: the program ends after the user agrees.
void ExitFromCardPanel() {
    if (platform::MsgBox(QStringLiteral("「きぽりん」を終了します。"), platform::MsgButtons::OkCancel,
                         QStringLiteral("きぽりん")) != platform::MsgAnswer::Ok) {
        return;
    }
    RemoveParticipantFile();
    if (!store::folders.WorkFolder.isEmpty()) EmptyWorkFolder();
    if (cardPanelHooks.EndProgram) {
        cardPanelHooks.EndProgram();
    } else {
        EndProgram(0);
    }
}

}  // namespace

bool IsEditableFile() { return state.HomeTab == 0 || (state.MachineNumber == QStringLiteral("0") && state.HomeTab == 3); }

void SelectStripButton(const char* name) {
    for (const char* b : kStripButtons) {
        const bool selected = qstrcmp(b, name) == 0;
        const QString control = QString::fromLatin1(b);
        platform::SetControlBackColor(kForm, control, selected ? kSelected : kUnselected);
        platform::SetControlFontBold(kForm, control, selected);
    }
}

void SetNormalStrip() {
    SelectStripButton("Command5");
    SetStripCaptions(false);
    render::view.CurrentRunMode = 0;
    SetPanelMode(PanelMode::Edit);
    SetMainBackColor(kMakingBack);
}

void ShowCardPanel() {
    for (const char* panel : {"Picture1", "Picture4", "Picture5"}) Show(panel, false);
    ShowCentredPanel("Picture2", 757, 513);
    state.CurrentScreen = static_cast<int16_t>(ScreenCode::CardList);
}

void ShowPanelForLinkPick() {
    for (const char* c : {"Command5", "Command6", "Command16", "Command21", "Picture10"}) Show(c, false);
    platform::SetControlText(kForm, QStringLiteral("Label13"), QStringLiteral(" リンク先を　指定してください。"));
    Show("Label13", true);
    ShowCardPanel();
    DrawCardGrid();
    DrawScrapbookStrip();
}

void Command5_Click() {
    SelectStripButton("Command5");
    if (InEditStrip()) {
        SetPanelMode(PanelMode::Insert);
    } else {
        SetPanelMode(PanelMode::Edit);
        SetMainBackColor(kMakingBack);
    }
}

void Command6_Click() {
    SelectStripButton("Command6");
    if (InEditStrip()) {
        SetPanelMode(PanelMode::Move);
    } else {
        SetMainBackColor(kRunningBack);
        SetPanelMode(PanelMode::Run);
    }
}

void Command21_Click() {
    SetMainBackColor(kEditStripBack);
    SelectStripButton("Command5");
    if (InEditStrip()) {
        SelectStripButton("Command21");
        SetPanelMode(PanelMode::Copy);
    } else {
        SetStripCaptions(true);
        render::view.CurrentRunMode = 2;
        SetPanelMode(PanelMode::Insert);
    }
}

void Command16_Click() {
    // The file list's own handler takes this button in both strips.
    if (cardPanelHooks.ReturnToFileList) {
        cardPanelHooks.ReturnToFileList();
    } else if (InEditStrip()) {
        SelectStripButton("Command16");
        SetPanelMode(PanelMode::Delete);
    }
}

void Command20_Click() {
    const bool editable = IsEditableFile();
    Show("Command6", true);
    if (editable) Show("Command21", true);
    Show("Label13", false);

    const auto mode = static_cast<PanelMode>(state.CurrentPanelMode);
    if (mode == PanelMode::LinkTarget || mode == PanelMode::GameLinkTarget) {
        if (cardPanelHooks.CancelLinkPick) cardPanelHooks.CancelLinkPick();
        return;
    }
    if (mode == PanelMode::MoveTarget || mode == PanelMode::CopyTarget) {
        platform::SetControlText(kForm, QStringLiteral("Command20"), QStringLiteral("もどる"));
        if (editable) {
            Show("Command5", true);
            Show("Command21", true);
        }
        Show("Command6", true);
        Show("Command16", true);
        state.CurrentPanelMode = static_cast<int16_t>(state.CurrentPanelMode - 10);
        Show("Label7", false);
        Show("Picture6", false);
        Show("Label24", true);
        DrawCardGrid();
        return;
    }
    if (InEditStrip()) {
        SetNormalStrip();
        return;
    }
    ExitFromCardPanel();
}

}  // namespace shell
