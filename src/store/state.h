#pragma once
// What the card store shares with the shell and the network: folders, the
// open file, the logged-in user, the card geometry and the other file of a
// transfer. The shell sets these; the store reads them. One instance each.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace store {

// The media folders inside a file's folder.
inline const QStringList kFileMediaFolders = {QStringLiteral("IMG1"), QStringLiteral("IMG2"),
                                              QStringLiteral("MMDRV1")};
// A folder that keeps cards of several files (the share's, the scrapbook)
// also holds the shared IMG and MMDRV.
inline const QStringList kAllMediaFolders = {QStringLiteral("IMG"), QStringLiteral("IMG1"),
                                             QStringLiteral("IMG2"), QStringLiteral("MMDRV"),
                                             QStringLiteral("MMDRV1")};

constexpr int kMaxCards = 1000;

struct Folders {
    QString ProgramFolder;    // the program's own folder, ending with "\"
    // Where this machine keeps its own settings and work folder: ProgramFolder,
    // or its own folder under it when the program folder is another machine's.
    QString MachineFolder;    // ending with "\"
    // Where this very copy keeps its work folder and current settings:
    // MachineFolder, or a folder of its own under it while another copy (a
    // second user of the computer) runs from MachineFolder.
    QString CopyFolder;       // ending with "\"
    QString WorkFolder;       // CopyFolder + "WORK", no final "\"
    QString DataFolder;       // the data folder of the drive settings, ending with "\"
    QString NetworkRoot;      // the class share's root, ending with "\"
    QString CurrentFolder;    // folder whose catalogue the home list shows, ending with "\"
    QString UserFolder;       // the logged-in user's folder, ending with "\"
    QString FileFolder;       // folder of the open file, ending with "\"
    QString FilePrefix;       // FileFolder + "N": base of the open file's file names
    QString ImageFolder;      // shared picture folder for names without prefix, ending with "\"
    QString MediaFolder;      // shared sound and video folder, ending with "\"
    QString ScrapbookFolder;  // the scrapbook, ending with "\"
};

struct OpenFile {
    int16_t CardCount = 0;                             // cards of the open file, at most 1000
    std::array<int16_t, kMaxCards + 1> CardOrder{};    // card number at each position, 1..CardCount
    std::array<int16_t, kMaxCards + 1> CardMarks{};    // 1 marked, 0 not, by position
    std::array<int16_t, kMaxCards + 1> CardHitFlags{}; // search hits of a database file, by position
    int16_t CardPosition = 0;                          // current position in CardOrder
    int16_t CurrentCardNumber = 0;                     // number of the current card
    int16_t ScrapCardNumber = 0;                       // number under which a card goes into the scrapbook
    QString FileTypeCode;                              // "カード", "ノート" or "ﾃﾞｰﾀﾍﾞｰｽ"
    QString FileTitle;                                 // title of the open file (its catalogue row)
};

struct Session {
    QString UserName;         // the logged-in user: author of new cards, owner of new files
    QString SchoolClassName;  // school and class of the user (the school alone for the teacher)
    int16_t FileListRefreshFlag = 0;  // 1 while the home list is in use; the renderer clears it
};

struct Geometry {
    int16_t ScreenWidth = 800;
    int16_t ScreenHeight = 600;
    int16_t CardLeft = 8;
    int16_t CardTop = 8;
    int16_t CardWidth = 776;
    int16_t CardHeight = 492;
};

// The other file of a post, send, transfer or take-in.
struct Target {
    QString TargetFolder;      // root on the other side, ending with "\"
    QString TargetBaseFolder;  // folder holding the other side's shared IMG\ and MMDRV\ folders
    QString TargetFileFolder;  // folder of the other file, ending with "\"
    std::array<int16_t, kMaxCards + 1> TargetCardOrder{};
    int16_t TargetCardCount = 0;
    int16_t TargetPosition = 0;
    int16_t TargetPositionCard = 0;  // the number LoadTargetCardAtPosition looked up
    int16_t TargetCardNumber = 0;
};

extern Folders folders;
extern OpenFile openFile;
extern Session session;
extern Geometry geometry;
extern Target target;

// Tests start from fresh state.
void ResetSharedState();

// Whether a screen and card size read from a file can be used: a screen of
// at most 4096 x 4096 pixels and a card of at least one pixel inside it. The
// canvases are made this size, so damaged numbers must not reach them.
bool UsableGeometry(const Geometry& g);

}  // namespace store
