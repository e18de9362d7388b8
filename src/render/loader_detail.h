#pragma once
// Shared by the picture loader's files: the planes being built, the work
// pictures' paths, the cut-out shapes and the kept pictures.
#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/colour.h"

namespace render {

// A file as it was read: its whole content, so that a picture replaced by
// another of the same size within the clock's resolution is still noticed.
// Reading the bytes costs little next to decoding and splitting them.
struct FileStamp {
    QString local;  // the file on this machine (the drive root may change)
    bool exists = false;
    QByteArray bytes;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const QString& windowsPath);

// The two planes of one picture while it is made.
struct Planes {
    QImage image;  // Form1.Picture6
    QImage mask;   // Form1.Picture9: white transparent, black opaque
};

// ProgramFolder + name: a work picture of the transparency functions.
QString WorkPath(const char* name);

// A pixel as a packed colour, -1 outside the picture.
platform::Colour PixelAt(const QImage& image, int x, int y);

// Reads the planes MakeAndPl left ("TEST.BMF", "TEST.BMB"), turned first
// into "TEST.BMF2" and "TEST.BMB2" when asked.
bool LoadSplitPlanes(Planes& out, bool turned);

// When a probe pixel of the image shows a colour the display gives the key
// colour, every pixel of that colour becomes transparent.
void ClearDisplayKeyColours(Planes& planes);

// Cuts a JPEG or BMP picture to rs.CutShape: draws the shape into the mask
// and blackens the image where the mask is not black.
void CutOut(Planes& planes);

// A picture loaded before with the same path, orientation, cut-out shape and
// display key colours whose file has not changed since: its planes, flags,
// loaded path and work pictures come back as the load left them.
bool FindKeptPicture(Planes& out);
// Keeps what the load just made (rs and the work pictures) for FindKeptPicture.
void KeepPicture(const Planes& planes);

}  // namespace render
