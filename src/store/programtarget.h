#pragma once
// What a program area may open: a web address, or a document inside the data
// folder that exists and is no program. Judged alike where a target is typed
// and where a pressed area opens it.
#include <QString>

namespace store {

// "http://" or "https://" at the start, in any case.
bool IsWebAddress(const QString& target);
// Why a target that is no web address cannot be opened (the message to
// show), or "" when it is a document the area opens.
QString ProgramTargetRefusal(const QString& target);
// Whether a folder is the data folder or lies inside it, every link on its
// way followed: outside it, no document is one an area opens.
bool FolderInsideDataFolder(const QString& windowsFolder);

}  // namespace store
