#pragma once
// The shell's own state: settings read at start-up, the screen shown, the
// machine's place on the class share. One instance.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace shell {

enum class ScreenCode : int16_t { Start = 0, Home = 1, CardList = 2, NewFile = 4, Canvas = 5 };

// What the next click on the card panel does.
enum class PanelMode : int16_t {
    Edit = 1,
    Run = 2,
    Insert = 3,
    Move = 4,
    Copy = 5,
    Delete = 6,
    MoveTarget = 14,
    CopyTarget = 15,
    ScrapStore = 20,
    ScrapInsert = 21,
    ScrapDelete = 22,
    ScrapTarget = 31,
    LinkTarget = 999,
    GameLinkTarget = 1999,
};

constexpr int kMaxScrapCards = 20;

struct ShellState {
    QString FloppyDrive = QStringLiteral("A:");  // the exchange drive of stand-alone mode
    QString CrsFolder;                          // line 4 of the drive settings
    QString MachineNumber;                      // "0" (master) to "99"
    QString SchoolName;                         // line 7 of the drive settings
    QString NetworkModeText;                    // "単体" or "ネットワーク"
    QString CommandLineArchive;                 // archive named on the command line
    QString DefaultUserName;                    // from riyousya.dat
    QStringList CurrentSettings;                // KIPODRV2.DAT's eight lines as this run wrote them last
    // Looked at once a start, each a round trip on a share: the program
    // folder whose record was read naming another machine (it never changes
    // then), and this machine's own folder there once it is known to stand.
    QString RecordOfAnotherIn;
    QString MachineFolderStanding;
    // A file of the start's that another account made its own alone: it
    // ends the start, named.
    QString StartReadRefused;
    int16_t PickerOpenedFlag = 0;
    int16_t LoginGrade = 0;         // school year of the login, 0 for the teacher and the shared accounts
    int16_t LoginClass = 0;         // class of the login (1..5; 1 and 2 for the shared accounts)
    QString ClassCode;              // "6-3", "01", "02"; "" for the teacher
    int16_t CurrentScreen = 0;      // ScreenCode of the panel shown
    int16_t ScreenPixelWidth = 0;   // width of the screen in pixels
    int16_t SelectedCatalogueRow = 0;
    // The home screen's tab: 0 my files, 1 friends' files, 2 bulletin board,
    // 3 gallery; the tab buttons set it, opening and creating a file read it.
    int16_t HomeTab = 0;
    int16_t SharedListFlag = 0;     // 1 while the list shows a shared folder (the files' own IMG, MMDRV)
    int16_t CurrentPanelMode = 0;   // PanelMode: what the next click on the card panel does
    int16_t PreviousPanelMode = 0;  // the mode a scrapbook mode returns to
    int16_t GridTopRow = 0;         // first grid row shown on the card panel
    int16_t PickerSelection = 0;    // picture picker cell chosen (1..30); -1 after a file is opened or created
    int16_t ScrapCount = 0;         // cards in the scrapbook, 0..20
    std::array<int16_t, 21> ScrapOrder{};  // scrapbook card numbers by slot, 1..ScrapCount

    // The card panel of the open file (with the fields above).
    float HoverColumn = -1;          // cell the hover band was last drawn on; -1 none
    float HoverRow = -1;             // 0..3 a grid row, 5 the scrapbook strip; -1 none
    int16_t MoveSourcePosition = -1; // card being moved or copied; -1 none
    int16_t LinkTargetPosition = 0;  // position clicked while a link target is picked
    int16_t ScrapSlot = 0;           // scrapbook slot clicked, 1..ScrapCount
    int16_t CardEditingFlag = 0;     // 1 while a card is in the editor (the window may not close)
};

extern ShellState state;

void ResetShellState();

// True once a user has logged in (the mail records and the user folder are known).
bool LoggedIn();
// True for the teacher's login (no class).
bool TeacherLogin();

}  // namespace shell
