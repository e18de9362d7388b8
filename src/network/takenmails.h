#pragma once
// Drop files this machine has taken but could not remove (the share kept
// them open, or the folder lets a pupil make files but not remove them), as
// "name<TAB>stamp" entries. They are kept in the program's folder
// (MAILTAKEN.DAT), so that a restart does not take them again; the stamp
// (time written and size) tells a later mail under the same name from the
// one taken. A program folder on the server holds the entries of several
// machines: each reads and replaces only those of its own drop files
// (MAIL_<own>_…), the list read again and rewritten under its lock.
#include <QString>
#include <QStringList>
#include <optional>

namespace network {

QString TakenMailEntry(const QString& name, const QString& localPath);
// This machine's entries of the list; nothing where a list stands (or may:
// the look failed too) that could not be read.
std::optional<QStringList> ReadTakenMails();
// Rewrites machine `machine`'s entries of the list at `path` under its lock,
// the other machines' entries read again and kept; a write whose lock was
// taken over meanwhile runs again from its read. True when written; a list
// that stands but cannot be read is left as it is (false), its other
// machines' entries unknown.
bool SaveTakenMails(const QString& path, const QString& machine, const QStringList& entries);

// The list is written off the window's thread, which never waits for the
// lock. Called from the window's thread: `entries` becomes the list to write;
// it waits while an earlier list is being written.
void KeepTakenMails(const QStringList& entries);
// At each poll: takes in how the last write ended and starts writing the
// list that waits, also one that could not be written before (the lock busy
// for the whole wait, a folder that refused it, a list that could not be read).
void PassTakenMails();
// Waits for the write under way and takes in how it ended.
void WaitForTakenMails();
// At the program's end: waits for the write under way, then writes a list
// that still waits.
void FinishTakenMails();

}  // namespace network
