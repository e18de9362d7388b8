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
// Local path of a Windows path (looked up once per path: the harnesses name
// the same files every run, and the names do not change case).
QString Local(const QString& windowsPath);
// Removes the file at a Windows path, if there is one.
void Remove(const QString& windowsPath);

// Resets what the file readers touch: the card store's shared state and
// current card and the dialog record, and points the folders at the fuzz
// drive's user folders. No reader draws: the renderer and the canvases are
// left as they are (clearing an 800 x 600 canvas every run took most of a
// reader's time).
void ResetReaderState();

// Empties the catalogue rows the last run's readers filled and their counts.
// The readers empty a row before filling it and read no row past their
// count, so the other rows of the two 1,000-row tables need no rebuilding
// (doing that every run took most of a run).
void ResetCatalogueRows();

// The class share of the network harnesses: ShareRoot() with its folders, in
// network mode as machine "5" of class 3-1, the pupil はなこ logged in with
// her folder UserFolder().
QString ShareRoot();
QString UserFolder();
// Resets the dialog record, the card store's shared state, the catalogue
// rows (ResetCatalogueRows), the shell's and the network's state, and sets
// up that share (its folders are made the first time).
void ResetShareState();

// ResetReaderState, and the renderer, the forms and Picture5 (800 x 600,
// white) for a drawing.
void ResetCardState();

}  // namespace fuzz
