#pragma once
// What the picture picker, the folder browser and the stamp picker keep for
// the whole run, and what their OK leaves for the editing canvas.
#include <QString>
#include <array>
#include <cstdint>

namespace pictures {

inline constexpr int kMaxListedPictures = 3000;
inline constexpr int kMaxStampCategories = 300;
inline constexpr int kStampSlots = 40;  // five rows of eight on a stamp page

struct PicturesState {
    // Picker list (Form3.Picture2).
    QString PickerFolder;             // folder listed, ending in "\"
    int16_t PickerTypeFilter = 0;     // 0 all, 1 JPEG, 2 BMP, 3 PNG, 4 WMF
    std::array<QString, kMaxListedPictures + 1> PickerFileNames;  // 1..PickerFileCount
    int16_t PickerFileCount = 0;
    int16_t PickerTopRow = 0;         // list row shown in the first grid row
    // The selected cell is shell::state.PickerSelection, which opening a file resets.
    QString PictureSourceFolder;      // folder the chosen picture comes from, ending in "\"
    QString PickerPrefix;             // "1:", "2:" or empty: media prefix of that folder
    // Browse list (Form40.Picture1).
    QString BrowseFolder;             // ending in "\"
    std::array<QString, kMaxListedPictures + 1> BrowseFileNames;
    int16_t BrowseFileCount = 0;
    int16_t BrowseTopRow = 0;
    std::array<int16_t, kMaxListedPictures + 1> BrowseMarks{};  // 1 marked for copying
    int16_t BrowseMarkCount = 0;      // number of 1 entries in BrowseMarks

    // Stamp library and picker (Form33).
    std::array<std::array<QString, 4>, kMaxStampCategories + 1> StampCategories;  // columns 1 list, 2 strip, 3 caption
    int16_t StampCategoryCount = 0;   // 0: the master has not been read
    int16_t StampFirstCategory = 1;   // category in page row 0
    std::array<QString, kStampSlots + 1> StampNames;  // row r in slots 8r+1..8r+8; slot 0 empty
    int16_t StampNameCount = 0;       // last slot filled while the page was drawn
    int16_t StampSelection = -1;      // selected cell row*8+column, -1 none yet
    float MarkX = -1;                 // column of the framed cell; -1 no frame
    float MarkY = -1;                 // its row
    bool StampPickerLoaded = false;   // the window's loading has run

    // What the pickers leave for the editing canvas's next click.
    QString PendingCommand;           // command head waiting for its place
    QString LinkButtonCaption;        // caption of a picture link button being made
    QString PickedPicturePath;        // full path of the picture chosen for a link button
    int16_t PictureTransparency = 999;  // PasteMode: 998 masked, 999 opaque
    float PictureScale = 1;
};

extern PicturesState state;

// Everything back to the start of a run (tests).
void ResetPicturesState();

}  // namespace pictures
