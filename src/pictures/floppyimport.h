#pragma once
// The picture picker's "ﾌﾛｯﾋﾟｰﾃﾞｨｽｸから取り込む": the pictures of the floppy's
// top folder copied into the picker's folder, camera photos with a time prefix.
#include <QString>

namespace pictures {

// The prefix camera photos get: "yyyyMMddhhmmss_" of now when the first
// JPEG file's name (upper case) begins with "MVC-" or "DSC", else empty.
QString CameraPhotoPrefix(const QString& firstJpegName);

// Form3.Command6: asks, copies the PNG, JPEG, BMP and WMF passes, lists again.
void Form3_Command6_Click();

}  // namespace pictures
