/*
 * Puts the program's shared state back to its start for each test, then describes a stand-alone
 * machine with a user logged in. The resets come before the settings, because the state is global
 * and would otherwise carry over from the test before. SetUp writes no catalogue: a test builds
 * rows, often with Files, passes them to WriteCatalogue and loads the list itself.
 */
#pragma once
// A data folder with a catalogue and a logged-in user, for the home screen,
// new-file and open tests.
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/state.h"
#include "shell/cardpanel.h"
#include "shell/layout.h"
#include "shell/menus.h"
#include "shell/openfile.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/fileinfo.h"
#include "store/state.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace filesfixture {

inline const QString kProgram = QStringLiteral("C:\\KIPORIN\\");
// Ends in a backslash because paths are made by plain joining, as in kData + "KIPO_1\\N_1.DAT".
inline const QString kData = QStringLiteral("C:\\DATA\\CLASS_31\\");

// One catalogue row as the files hold it: 'title','folder','owner','created','type','remark','number'.
struct Row {
    // Files fills the first three members by position and leaves the type at its default, so their
    // order matters.
    QString title, folder, owner, type = QStringLiteral("カード");
};

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::ResetCatalogueState();
        store::fileInfo = store::FileInfo{};
        shell::ResetShellState();
        render::ResetRenderState();
        platform::ResetForms();
        shell::cardPanelHooks = shell::CardPanelHooks{};
        shell::SetScreenSize(1280, 1024);
        shell::state.ScreenPixelWidth = 1280;
        shell::state.MachineNumber = QStringLiteral("3");
        shell::state.NetworkModeText = QStringLiteral("単体");
        auto& f = store::folders;
        f.ProgramFolder = kProgram;
        f.DataFolder = QStringLiteral("C:\\DATA\\");
        f.CurrentFolder = kData;
        f.ImageFolder = kData + QStringLiteral("IMG\\");
        f.MediaFolder = kData + QStringLiteral("MMDRV\\");
        f.NetworkRoot = QStringLiteral("A:\\");
        store::session.UserName = QStringLiteral("はなこ");
        store::session.SchoolClassName = QStringLiteral("ひかり小学校3年1組");
        // The drives member is built before SetUp runs, so this folder is made on the temporary
        // drives.
        platform::MakeFolder(QStringLiteral("C:\\KIPORIN"));
    }

    // Writes the folder's catalogue as a Windows machine does (CP932, CR LF).
    void WriteCatalogue(const QList<Row>& rows) const {
        // The count line has a space on each side: two rows give " 2 ".
        QStringList lines = {QStringLiteral(" %1 ").arg(rows.size())};
        // The four values go in with one arg call, so a %2 inside a title is not replaced. Quotes
        // are not escaped.
        for (const Row& r : rows)
            lines << QStringLiteral("'%1','%2','%3','02/06/23 10','%4','','0'").arg(r.title, r.folder, r.owner, r.type);
        drives.WriteBytes(kData + store::kCatalogueFileName, testenv::Cp932Lines(lines));
    }
    // Worked out at each call, so a test that changes the session has to do so before it calls
    // Files.
    QString Own() const { return store::OwnerValue(store::session.UserName, store::session.SchoolClassName); }
    // n rows "ファイルk" in KIPO_k, the user's own.
    QList<Row> Files(int n) const {
        QList<Row> rows;
        // Numbering starts at 1; Files(0) gives no rows, and the catalogue is then the count line
        // alone.
        for (int k = 1; k <= n; ++k)
            rows << Row{QStringLiteral("ファイル%1").arg(k), QStringLiteral("KIPO_%1").arg(k), Own()};
        return rows;
    }
    QByteArray Bytes(const QString& path) const { return drives.ReadBytes(path); }
    bool Visible(const char* control) const { return platform::ControlVisible("Form1", control); }

    testenv::TempDrives drives;
    testenv::FixedClock clock;
};

}  // namespace filesfixture
