// Starts the program: the main window, the subsystems' connections, start-up.
#include "dialogs/hooks.h"
#include "dialogs/placing.h"
#include "dialogs/textentry.h"
#include "drawing/hooks.h"
#include "drawing/objects.h"
#include "editor/connect.h"
#include "editor/edit.h"
#include "editor/hooks.h"
#include "network/connect.h"
#include "output/connect.h"
#include "output/state.h"
#include "pictures/capture.h"
#include "pictures/connect.h"
#include "pictures/hooks.h"
#include "pictures/picker.h"
#include "pictures/state.h"
#include "platform/paths.h"
#include "platform/processend.h"
#include "platform/removelater.h"
#include "platform/style.h"
#include "platform/windowrules.h"
#include "render/hooks.h"
#include "run/connect.h"
#include "run/navigation.h"
#include "run/popupwindow.h"
#include "shell/cardfinish.h"
#include "shell/cardgrid.h"
#include "shell/cardops.h"
#include "shell/cardpanel.h"
#include "shell/dataitems.h"
#include "shell/fileops.h"
#include "shell/form1.h"
#include "shell/menus.h"
#include "shell/program.h"
#include "shell/scrapbook.h"
#include "shell/search.h"
#include "shell/startup.h"
#include "shell/state.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdlib>

namespace {

// The shipped files lie beside the program when installed, else in the source tree.
QString FindShippedData() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    if (QFileInfo(beside).isDir()) return beside;
    return QStringLiteral(KIPORIN_DATA_DIR);
}

// Printing, the HTML export and the archives reach the card panel through these.
void ConnectOutput(shell::Form1& form) {
    output::hooks.RedrawCardPanel = [] {
        shell::DrawCardGrid();
        shell::DrawScrapbookStrip();
    };
    output::hooks.ArchiveFolder = [] { return shell::state.CrsFolder; };
    output::hooks.OpenArchive = [](const QString& path) {
        // The opening draws the grid, the strip and the title.
        if (!shell::OpenArchiveFromCommandLine(path)) return false;
        shell::SetMenuVisible("MNUFILE1", false);
        shell::SetMenuVisible("MNUFILE2", true);
        return true;
    };
    output::ConnectOutput(form.menuBar());
}

// For timing start-up from outside: with KIPORIN_QUIT_AT_FIRST_WINDOW set the
// program ends as soon as its first window has been shown and painted.
class QuitAtFirstWindow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The first paint of a window, not its show: only then has the user anything to see.
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::InstallProgramStyle();
    platform::InstallWindowRules();
    platform::InstallJapaneseToolkitTexts();
    QuitAtFirstWindow quitAtFirstWindow;
    if (qEnvironmentVariableIsSet("KIPORIN_QUIT_AT_FIRST_WINDOW")) app.installEventFilter(&quitAtFirstWindow);
    shell::SetShippedDataFolder(FindShippedData());
    // The program's own folder exists wherever the program is: its settings are written there.
    shell::MakeProgramFolder(shell::DefaultProgramFolder());

    shell::Form1 form;
    render::InstallDefaultHooks();
    drawing::InstallRenderHooks();
    run::InstallRunHooks();
    shell::ConnectShell();
    editor::ConnectEditor();
    dialogs::ConnectDialogs();
    run::ConnectRun();
    network::ConnectNetwork();
    pictures::ConnectPictures();
    pictures::pictureHooks.ShowWaitBanner = drawing::ShowWaitBanner;
    // The placing tools read the picture the pickers handed over; the part save
    // names its file by the capture's rule; a game card's arrows steer its walker.
    drawing::drawingHooks.PictureInHand = [] {
        auto& s = pictures::state;
        return drawing::HeldPicture{&s.PendingCommand, &s.PictureScale, &s.PictureTransparency};
    };
    editor::editorHooks.BadFileNameReason = pictures::BadFileNameReason;
    editor::editorHooks.PickGameCharacter = pictures::PickGameCharacter;
    dialogs::dialogHooks.PickLinkPicture = pictures::PickLinkButtonPicture;
    // The pop-up window doubles as the picture window's text entry while editing.
    pictures::pictureHooks.ShowForm6 = [] {
        run::ShowPopupWindow();
        return &run::PopupPicture();
    };
    run::PopupCloseClicked = [] {
        auto& s = pictures::state;
        const QString line = dialogs::Form6_Command1_Click(s.PendingCommand);
        if (!line.isEmpty()) s.PendingCommand = line;
    };
    pictures::pictureHooks.RemakeLinkPicture = dialogs::RemakePictureLinkButton;
    editor::editorHooks.SteerGameCharacter = [](int direction) {
        if (run::gameHooks.SteerWalker) run::gameHooks.SteerWalker(direction);
    };
    shell::cardPanelHooks.ResetEditorState = editor::OnCardOpened;
    shell::cardPanelHooks.EditorReady = editor::OnEditorReady;
    shell::cardFinishHooks.StoreEditedCard = editor::StoreEditedCard;
    shell::InstallCardOperations();
    shell::ConnectFileOperations();
    shell::ConnectSearch();
    shell::ConnectDataItems();
    shell::InstallScrapbook();
    ConnectOutput(form);
    // The window shows at its load step, sized for the screen setting.

    // The whole command line is one archive path.
    QStringList args = app.arguments();
    args.removeFirst();
    QString archive = args.join(u' ');
    // A file named from a terminal is found where it was named, once: no
    // path of the program is taken from the current folder after this.
    const bool drivePath = archive.size() >= 2 && archive[1] == u':' && archive[0].isLetter();
    if (!archive.isEmpty() && !drivePath) archive = QFileInfo(archive).absoluteFilePath();
    const shell::StartOutcome outcome = shell::RunStartup(shell::DefaultProgramFolder(), archive);
    if (outcome == shell::StartOutcome::End) shell::EndProgram(0);
    if (outcome == shell::StartOutcome::Failed) shell::EndProgram(1);
    const int code = app.exec();
    platform::FinishRemovals();
    // Not through exit(): the removal of a folder set aside may still run.
    platform::EndProcess(code);
}
