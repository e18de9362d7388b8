#pragma once
// Shared by the picture loader's files: the planes being built, the work
// pictures' paths, the cut-out shapes and the kept pictures.
#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/colour.h"

namespace render {

// A file as it was read. One whose change time lies well before the moment
// it was stamped is told by its size, change times and inode alone; one
// changed just before (a share's clock may count whole seconds, and another
// machine's clock may differ a little) is told by its whole content as well,
// so that a picture replaced by another of the same size at once is still
// noticed.
struct FileStamp {
    QString asked;           // the Windows path it was stamped by
    QString root;            // the drive root then
    QString local;           // the file on this machine (the drive root may change)
    bool spelled = false;    // local spells the asked path exactly: no other file's name can win
    bool exists = false;     // a plain file that could be opened
    qint64 size = 0;         // in bytes
    qint64 modified = 0;     // the content's change time, in nanoseconds
    qint64 changed = 0;      // the inode's change time, in nanoseconds
    quint64 inode = 0;       // with the device: a file put in its place by a rename
    quint64 device = 0;
    bool settled = false;    // modified long enough before the stamp to trust the times
    QByteArray bytes;        // the content, kept only while not settled
};
FileStamp StampOf(const QString& windowsPath);
// Whether the file is still as stamped. A stamp that was not settled and
// whose file's content is unchanged becomes settled once the file is old
// enough, so that later checks read nothing.
bool StillAsStamped(FileStamp& stamp, const QString& windowsPath);

// The two planes of one picture while it is made.
struct Planes {
    QImage image;  // Form1.Picture6
    QImage mask;   // Form1.Picture9: white transparent, black opaque
    QSize whole;   // the picture's own size when the planes hold it smaller
    float scale = 0;  // the scale it was asked to be drawn at then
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
// A picture held smaller is found only for the scale it was drawn at.
bool FindKeptPicture(Planes& out, float scale);
// Keeps what the load just made (rs and the work pictures) for FindKeptPicture.
void KeepPicture(const Planes& planes);

}  // namespace render
