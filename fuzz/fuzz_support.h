#pragma once
// What every harness shares: an offscreen application, a throw-away drive
// root, a fake clock so that waits do not sleep, and scripted dialogs.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Sets everything up once; later calls do nothing.
void Init();

// The input as UTF-8 text (invalid sequences become U+FFFD).
QString Utf8(const uint8_t* data, size_t size);
QByteArray Bytes(const uint8_t* data, size_t size);

// Writes raw bytes to a Windows path under the fuzz drive root.
void WriteBytes(const QString& windowsPath, const QByteArray& bytes);
// Local path of a Windows path.
QString Local(const QString& windowsPath);

// Resets what the file readers touch: the card store's shared state and
// current card and the dialog record, and points the folders at the fuzz
// drive's user folders. No reader draws: the renderer and the canvases are
// left as they are (clearing an 800 x 600 canvas every run took most of a
// reader's time).
void ResetReaderState();

// ResetReaderState, and the renderer, the forms and Picture5 (800 x 600,
// white) for a drawing.
void ResetCardState();

}  // namespace fuzz
