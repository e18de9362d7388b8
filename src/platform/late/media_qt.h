#pragma once
// The Qt Multimedia players behind the media layer, for the tests that play
// a file for real (they link the media module).
#include <QImage>
#include <QString>

class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace platform {

// The Qt player of a media player's name; null before its first OPEN.
QMediaPlayer* QtPlayerOf(const QString& player);
// Where a video's frames go (and from there to its display window).
QVideoSink* QtOffscreenSinkOf(const QString& player);
// How a display window turns a frame into its picture; null: Qt's own.
using FrameConversion = QImage (*)(const QVideoFrame&);
void SetFrameConversion(FrameConversion convert);

}  // namespace platform
