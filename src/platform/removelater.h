#pragma once
// Files that a change set aside and no longer needs, removed on a thread of
// their own: the window's thread waits for the new files only, not for a
// round trip through a slow share per old file.
#include <QString>
#include <QStringList>

namespace platform {

// Removes each of `localPaths` later, off the calling thread: only a file (a
// folder or anything else under the name stays), each tried as
// RemoveLocalFile does. The names are the caller's own set-aside names
// (hidden temporaries nobody else makes), so no other file is removed; one
// that went meanwhile is no failure.
void RemoveLater(const QStringList& localPaths);
// Waits until every file handed over is removed or given up. The program
// calls it before it ends; one ended without it leaves the rest as stale
// temporaries, which a later write into their folder sweeps.
void FinishRemovals();

}  // namespace platform
