#pragma once
// Saves a canvas as a PNG for looking at: only when KIPORIN_DUMP_DIR is set,
// so test runs write nothing by default.
#include <QDir>
#include <QString>

#include "platform/canvas.h"

namespace testenv {

inline void DumpCanvas(const platform::Canvas& canvas, const QString& name) {
    const QString dir = qEnvironmentVariable("KIPORIN_DUMP_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    canvas.image().save(QDir(dir).filePath(name + ".png"));
}

}  // namespace testenv
