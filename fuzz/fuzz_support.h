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

// Resets the card store, the renderer and Picture5 (800 x 600, white), and
// points the folders at the fuzz drive's user folders.
void ResetCardState();

}  // namespace fuzz
