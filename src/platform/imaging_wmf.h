#pragma once
// Windows metafiles, drawn by the metafile module in a child process: a
// metafile that crashes or hangs the old library costs a missing picture,
// never the program.
#include <QByteArray>
#include <QImage>

#include "platform/late/api.h"

namespace platform::detail {

// Whether the bytes begin as a metafile does (a placeable header, or the
// header of a plain one).
bool LooksLikeMetafile(const QByteArray& bytes);

// The metafile drawn at its own size on white (RGB32); null when it cannot
// be drawn, is too large, or its drawing crashed or ran past the time limit.
QImage DecodeMetafile(const QByteArray& bytes);

// Tests: another renderer (null restores the module's) and time limit.
void SetMetafileRendererForTest(late::RenderMetafileEntry* renderer);
void SetMetafileTimeLimitForTest(int ms);

}  // namespace platform::detail
