#pragma once
// Pictures in place of the imaging control and the transparency and
// conversion libraries, on QImage (RGB32, every pixel opaque).
//
// The picture routines pass pictures to each other through work files
// ("test.bmp", "TEST.BMF", "TEST.BMB", …). Those live in memory, keyed by their
// file name without regard to case, and every loader here looks there first;
// nothing is written to disk for them. Other names are real files.
//
// Colours are packed values 0x00BBGGRR (see colour.h).
#include "platform/colour.h"
#include "platform/textfile.h"

#include <QImage>
#include <QString>
#include <optional>

namespace platform {

// ---- Work pictures (imaging_store.cpp)

// True when the file name of a path is one of the work pictures.
bool IsWorkPictureName(const QString& path);
// Keeps a picture under the file name of a path (any name may be kept; the
// savers below keep only work pictures here). The folder of the path is
// remembered: a later lookup from another folder does not find it, so a
// user's own "test.bmp" elsewhere is still read from its disk file.
void PutWorkPicture(const QString& path, const QImage& image);
// The kept picture of that name, when the path names no other folder.
std::optional<QImage> FindWorkPicture(const QString& path);
// Forgets one work picture.
void RemoveWorkPicture(const QString& path);
// Forgets every work picture (start-up and tests).
void ClearWorkPictures();

// ---- Loading and saving (imaging_files.cpp)

// Reads a picture: a work picture first, else the file (a Windows path, found
// without regard to case). BMP, JPEG, GIF, PNG, ICO and Windows metafiles
// (WMF, drawn on white) are read; anything else (EMF, the old HGR, PCK and
// B1/R1/G1 pictures, damaged files) fails with a null image. The result is
// RGB32 and takes the picture's own size (a metafile's at 96 dpi).
// An icon's transparent pixels come out white (the picture box's back colour);
// transparent pixels of a GIF or PNG come out in the colour TPcolor/pngtpcolor
// report for that file.
QImage LoadPicture(const QString& path);

// Whether a picture of this size is within the program's limit
// (kLargestPictureBytes); a larger one is not decoded and is told as too
// large. Safe on any thread.
bool PictureFits(QSize size);
// Tests lower the limit; 0 puts kLargestPictureBytes back.
void SetLargestPictureForTest(qint64 bytes);

// Writes a picture: a work picture name goes to memory, any other name to the
// file, as a 24-bit BMP, or a 24-bit PNG when the name ends in ".PNG". The
// file is written whole under a temporary name and renamed over the old one.
WriteResult SavePicture(const QImage& image, const QString& path);
// The bytes of such a file: a 24-bit PNG or BMP; empty when it cannot be
// made. Safe on any thread.
QByteArray PictureFileBytes(const QImage& image, bool png);

// ---- Transparency library (imaging_keys.cpp)

// From the BMP at bmpPath writes, in the same folder, "TEST.BMF" (pixels of the
// key colour black, the others unchanged) and "TEST.BMB" (pixels of the key
// colour white, the others black). The match is exact. False when the source
// cannot be read (nothing is written then).
bool MakeAndPl(const QString& bmpPath, Colour keyColour);
// The same from a picture in memory, writing into `folder`: a picture no one
// else holds becomes "TEST.BMF" itself, without a copy.
bool MakeAndPl(QImage picture, const QString& folder, Colour keyColour);

// Writes the picture at srcPath turned a quarter turn to the left (counter-
// clockwise) to dstPath; width and height change places. dstPath may name
// the source itself.
bool RotateL(const QString& dstPath, const QString& srcPath);

// Key colour of a GIF: 0 when it has no transparent pixels (2 is never
// returned, but callers also read it as "none").
Colour TPcolor(const QString& gifPath);
// Key colour of a PNG: -1 when it has no transparent pixels.
Colour pngtpcolor(const QString& pngPath);

// Meant to reduce a picture to at most 256 colours; it copies the picture
// unchanged, since a reduction could move the key colour. dstPath may name
// the source.
bool To256(const QString& dstPath, const QString& srcPath);

// Rewrites prefix + ".bmf" black wherever prefix + ".bmb" is not black.
bool touka(const QString& prefix);

// The old picture formats have no decoder: these fail and leave no target
// behind (not even the previous picture's work file), so the picture then
// fails to load as a missing one does.
bool Hgr_load(const QString& srcPath, const QString& dstPath);
bool Pck_load(const QString& srcPath, const QString& dstPath);
bool Beta_load(const QString& basePath, int baseLength, const QString& dstPath);

// The unused colour that a picture's pixels with alpha below 128 are painted
// in, or nothing when it has none. The same for every load of one file.
std::optional<Colour> TransparentKeyOf(const QImage& decoded);

// ---- Start-up self-test (imaging_selftest.cpp)

// The key colour the picture loaders hand to MakeAndPl.
inline constexpr Colour kKeyColour = 0x1DFF7D;

struct PictureSelfTest {
    bool loaded = false;       // the test picture was found and read
    Colour KeyColour1 = 0;   // image plane at (1, 0)
    Colour KeyColour2 = 0;   // image plane at (1, 1)
    QImage imagePlane;         // "TEST.BMF"
    QImage maskPlane;          // "TEST.BMB"
};

// Reads programFolder + "ayasiiotoko.png", keeps it as "test.bmp", splits it
// with kKeyColour and reads back the image plane's pixels (1, 0) and (1, 1):
// the colours the display shows for the test picture's key pixels.
PictureSelfTest RunPictureSelfTest(const QString& programFolder);

}  // namespace platform
