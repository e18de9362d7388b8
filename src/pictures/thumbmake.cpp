/*
 * Makes fitted thumbnails and preview pictures, either at once on the caller's thread or on the
 * global thread pool. A grid takes a generation number for its page, looks for a kept thumbnail,
 * learns what kind of work a picture needs, then makes or requests it. A request checks its
 * generation, tries the disk cache before decoding, and queues its result to the application
 * object's thread. The map of kept thumbnails has no lock and belongs to that thread; workers
 * share only the atomic generations and count.
 */
#include "pictures/thumbmake.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/thumbdecode.h"

namespace pictures {

namespace {

constexpr int kFit = 95;
constexpr int kMaxKeptThumbnails = 4000;
// Up to this many pixels a picture decodes faster than a worker could take it over.
constexpr qint64 kDecodedInPassing = 512 * 512;

struct Kept {
    qint64 size = 0;
    qint64 changedMs = 0;
    Thumbnail thumbnail;
};

QHash<QString, Kept>& KeptByPath() {
    static QHash<QString, Kept> kept;
    return kept;
}

// There is one entry per path, so a changed file replaces its old thumbnail. A full map is emptied
// whole: the insert after 4000 entries leaves just the new one.
void Keep(const ThumbnailKey& key, const Thumbnail& t) {
    auto& kept = KeptByPath();
    if (kept.size() >= kMaxKeptThumbnails) kept.clear();
    kept.insert(key.localPath, Kept{key.size, key.changedMs, t});
}

std::array<std::atomic<quint64>, 2>& Generations() {
    static std::array<std::atomic<quint64>, 2> generations{};
    return generations;
}

std::atomic<int>& Outstanding() {
    static std::atomic<int> outstanding{0};
    return outstanding;
}

// The picture stretched into its thumbnail as a grid cell shows it.
Thumbnail Fitted(const QImage& picture, int width, int height) {
    Thumbnail t{QImage(), width, height};
    const QSize at = FittedSize(width, height);
    // A very long picture rounds its short side to 0: 1000 x 2 gives 95 x 0. The image still gets
    // one row, since a null picture means failure to the callers.
    t.picture = QImage(std::max(at.width(), 1), std::max(at.height(), 1), QImage::Format_RGB32);
    platform::StretchBlt(t.picture, 0, 0, at.width(), at.height(), picture, 0, 0, picture.width(),
                         picture.height(), platform::SRCCOPY);
    return t;
}

// A photo decoded at a fraction of its size, or a metafile drawn whole, then
// fitted as any picture is.
Thumbnail OnWorker(const QString& localPath, const WorkerPicture& worker) {
    if (worker.kind == WorkerPicture::Kind::Metafile) {
        const QImage drawn = platform::DecodeMetafileFile(localPath);
        if (drawn.isNull()) return {};
        return Fitted(drawn, drawn.width(), drawn.height());
    }
    const QSize size = worker.size;
    const QImage small =
        platform::DecodePictureAtLeast(localPath, FittedSize(size.width(), size.height()));
    if (small.isNull()) return {};
    // The thumbnail carries the photo's own size, not that of the reduced decode, because the grid
    // takes its extents from it.
    return Fitted(small, size.width(), size.height());
}

// Asked after decoding: a file rewritten meanwhile must not have its picture stored under the old
// size and time.
bool Unchanged(const ThumbnailKey& key) {
    const QFileInfo info(key.localPath);
    return info.size() == key.size && info.lastModified().toMSecsSinceEpoch() == key.changedMs;
}

// Hands a result to the window's thread; the count of work under way drops
// only there, so that a waiter sees the result drawn.
template <typename Result, typename Arrived>
void Deliver(Result result, Arrived arrived) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        // Without an application object no event loop would run the call, so the result is dropped
        // and the count settled here.
        --Outstanding();
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [result = std::move(result), arrived = std::move(arrived)] {
            --Outstanding();
            arrived(result);
        },
        Qt::QueuedConnection);
}

}  // namespace

// A square takes the second branch. Halves round to even: 200 x 100 gives 47.5 and so 95 x 48. The
// sides must not both be 0, which would divide zero by zero.
QSize FittedSize(int width, int height) {
    auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    if (height < width) return QSize(kFit, round(double(height) * kFit / width));
    return QSize(round(double(width) * kFit / height), kFit);
}

std::optional<ThumbnailKey> KeyOf(const QString& windowsPath) {
    const QFileInfo info(platform::LocalPath(windowsPath));
    if (!info.isFile()) return std::nullopt;
    return ThumbnailKey{info.absoluteFilePath(), info.size(),
                        info.lastModified().toMSecsSinceEpoch()};
}

std::optional<Thumbnail> KeptThumbnail(const ThumbnailKey& key) {
    const auto& kept = KeptByPath();
    const auto found = kept.constFind(key.localPath);
    // A stale entry is passed over but stays until Keep replaces it.
    if (found == kept.cend() || found->size != key.size || found->changedMs != key.changedMs)
        return std::nullopt;
    return found->thumbnail;
}

WorkerPicture WorkerPictureOf(const QString& windowsPath, const ThumbnailKey& key) {
    // A work picture of that name is what the loader would show instead.
    if (platform::FindWorkPicture(windowsPath)) return {};
    // Only a name listed as a metafile is opened to look: the other files of
    // a page, perhaps on a share, are opened once, as before.
    if (key.localPath.endsWith(QStringLiteral(".WMF"), Qt::CaseInsensitive) &&
        platform::IsMetafileFile(key.localPath))
        return {WorkerPicture::Kind::Metafile, QSize()};
    const platform::PictureHeader header = platform::PictureHeaderOf(key.localPath);
    if (header.tooLarge) return {WorkerPicture::Kind::TooLarge, header.size};
    const QSize size = header.size;
    // The product is taken in 64 bits so that large sides cannot overflow. 512 x 512 is still
    // decoded in passing, 513 x 512 goes to a worker; a header without a valid size is left to
    // LoadPicture.
    if (!size.isValid() || qint64(size.width()) * size.height() <= kDecodedInPassing) return {};
    return {WorkerPicture::Kind::Photo, size};
}

Thumbnail MakeThumbnail(const QString& windowsPath, const ThumbnailKey& key,
                        const WorkerPicture& worker) {
    Thumbnail t;
    if (worker.kind == WorkerPicture::Kind::TooLarge) return t;
    if (worker.kind != WorkerPicture::Kind::None) {
        t = OnWorker(key.localPath, worker);
    } else {
        const QImage full = platform::LoadPicture(windowsPath);
        if (!full.isNull() && full.width() > 0 && full.height() > 0)
            t = Fitted(full, full.width(), full.height());
    }
    // Failures are not kept, so an unreadable file is tried again the next time.
    if (!t.picture.isNull()) Keep(key, t);
    return t;
}

quint64 NewGeneration(int grid) { return ++Generations()[grid]; }
bool IsCurrentGeneration(int grid, quint64 generation) { return Generations()[grid] == generation; }
void EndAllGenerations() {
    for (auto& g : Generations()) ++g;
}

void RequestThumbnail(int grid, quint64 generation, const ThumbnailKey& key,
                      const WorkerPicture& worker, std::function<void(const Thumbnail&)> arrived) {
    // Counted before the job starts, so that a wait begun right after this call already sees it.
    ++Outstanding();
    QThreadPool::globalInstance()->start([=, arrived = std::move(arrived)] {
        Thumbnail t;
        // An outdated job still delivers a null thumbnail, which brings the count down; `arrived`
        // therefore has to check the generation itself before taking null for a damaged file.
        if (IsCurrentGeneration(grid, generation)) {
            if (const std::optional<Thumbnail> cached = ReadCachedThumbnail(key)) {
                t = *cached;
            } else {
                t = OnWorker(key.localPath, worker);
                if (!t.picture.isNull() && Unchanged(key)) WriteCachedThumbnail(key, t);
            }
        }
        Deliver(t, [key, arrived](const Thumbnail& made) {
            // Kept here and not in the worker because the map has no lock. A result whose page has
            // gone is kept too, ready for the next visit.
            if (!made.picture.isNull()) Keep(key, made);
            arrived(made);
        });
    });
}

namespace {

// A photo no larger than the preview draws it: the whole of it is never held.
QImage PreviewOf(const QString& localPath, QSize size) {
    const int longest = std::max(size.width(), size.height());
    if (longest <= kPreviewSide) return platform::DecodePictureFile(localPath);
    // 4000 x 3000 becomes 156 x 117. At 10000 x 30 the short side rounds to 0 and is raised to 1.
    const QSize fitted = (QSizeF(size) * (double(kPreviewSide) / longest)).toSize().expandedTo(QSize(1, 1));
    return platform::DecodePictureHeldAt(localPath, fitted).image;
}

}  // namespace

void RequestPreviewPicture(int grid, quint64 generation, const ThumbnailKey& key,
                           const WorkerPicture& worker, std::function<void(const QImage&)> arrived) {
    ++Outstanding();
    QThreadPool::globalInstance()->start([=, arrived = std::move(arrived)] {
        QImage picture;
        if (IsCurrentGeneration(grid, generation))
            picture = worker.kind == WorkerPicture::Kind::Metafile ? platform::DecodeMetafileFile(key.localPath)
                                                                    : PreviewOf(key.localPath, worker.size);
        Deliver(picture, arrived);
    });
}

void ForgetKeptThumbnails() { KeptByPath().clear(); }

void FinishThumbnailWork() {
    // Ending the generations first lets queued jobs skip their decoding. The wait covers the whole
    // global pool, and results already queued for delivery still need the event loop.
    EndAllGenerations();
    QThreadPool::globalInstance()->waitForDone();
}

bool ThumbnailsUnderWay() { return Outstanding() > 0; }

// Must run on the application object's thread, since the count drops in calls queued there.
void WaitForThumbnails() {
    while (Outstanding() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace pictures
