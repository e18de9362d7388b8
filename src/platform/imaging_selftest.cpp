// The start-up picture test: what the image plane shows for the test
// picture's key pixels, read back after the picture went through the same
// steps as every picture the program loads.
#include "platform/colour.h"
#include "platform/imaging.h"
#include "platform/paths.h"

namespace platform {

PictureSelfTest RunPictureSelfTest(const QString& programFolder) {
    PictureSelfTest result;
    const QImage picture = LoadPicture(JoinPath(programFolder, QStringLiteral("ayasiiotoko.png")));
    result.loaded = !picture.isNull();
    // Each step that fails is skipped, as at start-up.
    if (result.loaded) SavePicture(picture, JoinPath(programFolder, QStringLiteral("test.bmp")));
    MakeAndPl(JoinPath(programFolder, QStringLiteral("test.bmP")), kKeyColour);
    result.imagePlane = LoadPicture(JoinPath(programFolder, QStringLiteral("TEST.BMF")));
    result.maskPlane = LoadPicture(JoinPath(programFolder, QStringLiteral("TEST.BMB")));
    // A pixel the plane lacks reads as 0, which the loaders never take for a
    // key colour.
    const QImage& plane = result.imagePlane;
    if (plane.valid(1, 0)) result.KeyColour1 = FromQRgb(plane.pixel(1, 0));
    if (plane.valid(1, 1)) result.KeyColour2 = FromQRgb(plane.pixel(1, 1));
    return result;
}

}  // namespace platform
