#pragma once
// Thumbnails kept on disk between runs, one small file each, found by the
// picture's path, size and time of change. A missing, stale or damaged entry
// is simply not found. Safe to call from any thread.
#include <QString>
#include <optional>

#include "pictures/thumbnails.h"

namespace pictures {

struct ThumbnailKey {
    QString localPath;  // absolute
    qint64 size = 0;
    qint64 changedMs = 0;  // time of change, ms since the epoch
    bool operator==(const ThumbnailKey&) const = default;
};

// The folder (a local path) the entries go to; empty keeps none (tests).
void SetThumbnailCacheFolder(const QString& localFolder);
QString ThumbnailCacheFolder();

std::optional<Thumbnail> ReadCachedThumbnail(const ThumbnailKey& key);
// Written under a temporary name and renamed, so a reader never sees half an entry.
void WriteCachedThumbnail(const ThumbnailKey& key, const Thumbnail& thumbnail);

}  // namespace pictures
