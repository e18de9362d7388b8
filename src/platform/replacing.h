#pragma once
// A file copied into a class folder under the name the cards give it: where
// a different file already has that name, the copy would replace it for every
// card that names it, so the pupil is asked first.
#include <QString>

namespace platform {

// What has the name: nothing, a file of the same bytes, or a different file
// (or one that could not be looked at).
enum class NameHolder { None, SameBytes, Other };
// Looks (a wait under `heading`) at `holder`, the file that has the name: in
// the folder, or picked before in the same copy.
NameHolder LookAtNameHolder(const QString& fromWindowsPath, const QString& holderWindowsPath,
                            const QString& heading);

enum class CopyOver {
    Copy,      // nothing has the name, or the pupil said to replace what has it
    Same,      // what has the name holds the same bytes: nothing to copy
    Declined,  // the pupil kept the other file: nothing is copied
};
// The same look; a different file asks `question` (はい replaces) after the
// wait has ended.
CopyOver AskBeforeReplacing(const QString& fromWindowsPath, const QString& holderWindowsPath,
                            const QString& question, const QString& title, const QString& heading);

}  // namespace platform
