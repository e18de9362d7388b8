#pragma once
// Windows metafiles, drawn by the metafile helper program: a metafile that
// crashes or hangs the old library costs a missing picture, never the
// program, and the helper holds none of the program's files or connections.
#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace platform::detail {

// Whether the bytes begin as a metafile does (a placeable header, or the
// header of a plain one).
bool LooksLikeMetafile(const QByteArray& bytes);

// The metafile drawn at its own size on white (RGB32); null when it cannot
// be drawn, is too large, or its drawing crashed or ran past the time limit.
// Such a metafile stays missing, without asking the helper again, until its
// bytes change; so does one under which the helper ended twice in a row.
// While a helper cannot be started or made ready, null at once.
QImage DecodeMetafile(const QByteArray& bytes);

// Tests: another helper program and its arguments (empty restores the
// program's own), which also forgets the metafiles that could not be drawn
// and lets a helper be started at once; the time limit; how long a helper may
// take to become ready, and how long no helper is started after one could
// not be; how many digests of metafiles were taken so far.
void SetMetafileHelperForTest(const QStringList& command);
void SetMetafileTimeLimitForTest(int ms);
void SetMetafileStartLimitsForTest(int startMs, int pauseMs);
int MetafileDigestsTakenForTest();

}  // namespace platform::detail
