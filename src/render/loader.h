#pragma once
// The picture loader: one picture file made into the image plane
// Form1.Picture6 and the mask plane Form1.Picture9, which callers draw with
// the mask by AND and then the image by OR. Its inputs and outputs are the
// loader fields of render::rs (PictureLoadPath, PictureOrientation, CutShape;
// ExtentWidth, ExtentHeight, TransparentPictureFlag, ConvertedPictureFlag,
// PicturePath) and its one-entry record LastPictureName,
// LastPictureOrientation, LastCutShape.
#include <QImage>
#include <QString>

#include "platform/colour.h"

namespace platform {
class Canvas;
}

namespace render {

// What the start-up picture test read back from the image plane for the key
// colour: pixels of either colour count as transparent in PNG pictures.
struct PictureKeys {
    platform::Colour KeyColour1 = 0;  // plane pixel at (1, 0); set once at start-up
    platform::Colour KeyColour2 = 0;  // plane pixel at (1, 1); set once at start-up
};

extern PictureKeys pictureKeys;

// The file path of a picture's MediaName: "STP:" names the stamp library in
// ProgramFolder's "IMG\" (a ".GIF" name is read as the PNG of the same name),
// "1:" and "2:" the open file's "IMG1\" and "IMG2\", anything else a file of
// ImageFolder. Empty when the name after its prefix is not one plain file
// name: such a picture counts as missing.
QString PicturePathOf(const QString& mediaName);

// Loads rs.PictureLoadPath into the planes, turned a quarter for orientations
// above 3, with its cut-out shape. Does nothing but set the extent to the
// planes' size when path, orientation and shape equal the last successful
// load and the planes still hold it. A picture that cannot be loaded
// leaves both planes empty (size 0), the extent 0 and both flags 0, and is
// not remembered. Returns whether the planes hold the picture.
bool LoadSpritePicture();
// The same for a picture the card draws at `scale` times its size: a large
// picture drawn smaller is decoded at about the size it is drawn and its
// planes are held at that size (their own size, no longer the extent, is
// then what a paste stretches from). The extent is still the picture's own
// size. A decode that lasts shows the wait's sign.
bool LoadSpritePictureDrawn(float scale);
// The same for a picture shown within a square of `side` pixels (a preview).
bool LoadSpritePictureWithin(int side);
// The sign shown while a large picture is decoded.
inline const QString kReadingPictureHeading = QStringLiteral("【画像を読みこんでいます。】");
// Told where a picture that cannot be loaded is chosen or placed.
inline const QString kUnreadablePictureMessage =
    QStringLiteral("この画像は読みこめませんでした。\nほかの画像をえらんでください。");
// Told instead for a picture beyond the program's limits: it is whole, only too large.
inline const QString kTooLargePictureMessage =
    QStringLiteral("この画像は大きすぎて使えません。\nほかの画像をえらんでください。");
// Whether the picture file at a Windows path is beyond the program's limits
// (see platform::PictureHeader); a work picture never is.
bool PictureTooLarge(const QString& windowsPath);
// Which of the two messages a picture that could not be loaded is told with.
const QString& UnloadedPictureMessage(const QString& windowsPath);

// Converts a picture of an old format (HGR, PCK, three-plane B1/R1/G1) into
// the work picture ProgramFolder + "TEST.BMP" and points path there; sets
// rs.ConvertedPictureFlag for HGR and PCK. Other paths stay as they are.
// False when a conversion failed (path is then left unchanged, so the
// picture fails to load as a missing one does).
bool ConvertOldImage(QString& path);

// Puts a picture into a plane (or any canvas): the canvas takes its size.
// An empty image leaves the canvas empty, of size 0.
void SetPlane(platform::Canvas& canvas, const QImage& picture);

// Forgets the loader's record, its kept pictures and the kept backgrounds
// (tests, start-up).
void ForgetLoadedPictures();

}  // namespace render
