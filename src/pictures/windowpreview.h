#pragma once
// A picture window being made: the chosen picture shown in Form6 beside the
// box where its explanation is typed.
#include <QRect>
#include <QSize>
#include <QString>

namespace pictures {

// Where a picture of `size` is stretched in Form6's square: fitted into
// 490 × 490 at (6, 6) keeping its proportions, halves rounded to even.
QRect WindowPreviewPlace(QSize size);

// The picker's OK for the picture window tool: the file loaded plainly into
// Picture6, Form6's picture and text emptied, the picture fitted and Form6 shown.
void ShowWindowPreview(const QString& path);

}  // namespace pictures
