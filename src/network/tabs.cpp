// The home tabs: which folder's catalogue the file list shows.
#include "network/home.h"
#include "network/share.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/waiting.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/filelist.h"
#include "store/state.h"

namespace network {

namespace {

const QString kForm1 = QStringLiteral("Form1");

struct Tab {
    const char* button;
    const char* strip;
    int screenColour;
};
const Tab kTabs[4] = {
    {"Command48", "Picture25", 0x8080FF},
    {"Command50", "Picture24", 0xFF8080},
    {"Command49", "Picture23", 0x00F000},
    {"Command61", "Picture20", 0x404000},
};

void ShowTab(int tab) {
    shell::state.HomeTab = static_cast<int16_t>(tab);
    platform::SetControlBackColor(kForm1, QStringLiteral("Picture1"), kTabs[tab].screenColour);
    for (int i = 0; i < 4; ++i) {
        platform::SetControlBackColor(kForm1, QString::fromLatin1(kTabs[i].button),
                                      i == tab ? 0xFFC0C0 : 0xC0FFFF);
        platform::SetControlVisible(kForm1, QString::fromLatin1(kTabs[i].strip), i == tab);
    }
}

// A list on the share takes its time, one call of it too: the window says
// so and goes on painting. The list is drawn once the wait is over.
// `mergeFirst`: the fragments that wait in the folder are merged first; one
// that cannot be merged now waits for the next press, one that can never be
// read is set aside, so the list always comes.
void ShowList(bool mergeFirst = false) {
    {
        const platform::Waiting reading{kReadingListHeading, platform::Calls::Aside};
        if (mergeFirst) MergeFragments(store::folders.CurrentFolder);
        store::LoadCatalogue();
    }
    platform::SetControlRange(kForm1, QStringLiteral("VScroll2"), 0, store::catalogue.VScroll2Max);
    store::DrawCatalogue();
}

void ShowSharedFolder(int tab, const QString& folder) {
    ShowTab(tab);
    store::folders.CurrentFolder = folder;
    shell::state.SharedListFlag = 1;
    ShowList();
}

}  // namespace

void Command48_Click() {
    ShowTab(0);
    auto& f = store::folders;
    f.CurrentFolder = f.UserFolder;
    f.ImageFolder = f.CurrentFolder + QStringLiteral("IMG\\");
    f.MediaFolder = f.CurrentFolder + QStringLiteral("MMDRV\\");
    shell::state.SharedListFlag = 0;
    ShowList();
}

void Command49_Click() { ShowSharedFolder(2, BoardFolder()); }
void Command61_Click() { ShowSharedFolder(3, GalleryFolder()); }

void Command50_Click() {
    ShowTab(1);
    if (shell::state.NetworkModeText == QStringLiteral("単体"))
        platform::MsgBox(QStringLiteral("フロッピーディスクを、") + shell::state.FloppyDrive +
                         QStringLiteral("に入れてください。"));
    store::folders.CurrentFolder = MachineInbox(shell::state.MachineNumber);
    shell::state.SharedListFlag = 1;
    ShowList(true);
}

}  // namespace network
