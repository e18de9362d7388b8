#pragma once
// Making thumbnails: the kept ones first, small pictures decoded at once, and
// on worker threads large photos decoded at about their thumbnail's size and
// metafiles drawn by the metafile helper, the result handed back to the
// window's thread.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "pictures/thumbcache.h"
#include "pictures/thumbnails.h"

namespace pictures {

// Where a picture goes within its cell: the longer side fills 95 pixels.
QSize FittedSize(int width, int height);

// The file behind a Windows path, with its size and time of change; none
// when it is not a file.
std::optional<ThumbnailKey> KeyOf(const QString& windowsPath);

// A thumbnail made before for the file as it is now.
std::optional<Thumbnail> KeptThumbnail(const ThumbnailKey& key);

// A picture whose thumbnail is better made on a worker: a photo (a JPEG,
// PNG, BMP or GIF) too large to decode in passing, with its own size, or a
// ".WMF" file holding a metafile (its size known once drawn); a picture
// beyond the program's limits, never decoded; none for the others.
struct WorkerPicture {
    enum class Kind { None, Photo, Metafile, TooLarge } kind = Kind::None;
    QSize size;  // a photo's own size
};
WorkerPicture WorkerPictureOf(const QString& windowsPath, const ThumbnailKey& key);

// Made here and now (and kept); null when the file is not a picture.
// `worker` is WorkerPictureOf's answer: a photo is decoded at its thumbnail's size.
Thumbnail MakeThumbnail(const QString& windowsPath, const ThumbnailKey& key,
                        const WorkerPicture& worker);

// Each grid (0 picker, 1 browser) starts a new generation with every page;
// work for an older page is skipped or its result dropped.
quint64 NewGeneration(int grid);
bool IsCurrentGeneration(int grid, quint64 generation);
// Every generation ends (tests, a folder gone).
void EndAllGenerations();

// A worker makes the thumbnail of a picture WorkerPictureOf names; `arrived`
// runs later on the window's thread, with a null picture when it failed.
void RequestThumbnail(int grid, quint64 generation, const ThumbnailKey& key,
                      const WorkerPicture& worker, std::function<void(const Thumbnail&)> arrived);
// The picker's preview draws a picture at most this long a side.
inline constexpr int kPreviewSide = 156;
// A worker decodes the picture as the preview draws it: a photo no larger
// than kPreviewSide a side; `arrived` as above.
void RequestPreviewPicture(int grid, quint64 generation, const ThumbnailKey& key,
                           const WorkerPicture& worker, std::function<void(const QImage&)> arrived);

void ForgetKeptThumbnails();
// At the program's end: work not begun is skipped, work begun is waited for.
void FinishThumbnailWork();

}  // namespace pictures
