#pragma once
// What the sound and video pickers share: the list of the picker's folder,
// the names a user types or picks (one plain name, no quote that would end
// the card line's field), the file dialog for another folder and the copy
// into the picker's folder.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/textfile.h"

namespace dialogs {

inline const QString kBadFileNameMessage = QStringLiteral(
    "この名前はファイル名に使えません。\n「\\ / : * ? \" < > |」を使わず、名前だけを書いてください。");
inline const QString kQuoteInNameMessage =
    QStringLiteral("名前に「'」のあるファイルは使えません。\nファイル名を変えてから選んでください。");
inline const QString kCopyFailedMessage =
    QStringLiteral("ファイルをコピーできませんでした。ディスクの空きや書き込み先を確かめてください。");
// Why a copy failed, where that is known: the folder it goes to, the disk,
// or the file it comes from.
inline const QString kCopyFolderMessage =
    QStringLiteral("ファイルをコピーできませんでした。コピー先のフォルダ「%1」を作れないか、書きこめません。");
inline const QString kCopyDiskFullMessage =
    QStringLiteral("ファイルをコピーできませんでした。コピー先のディスクの空きが足りません。");
inline const QString kCopySourceMessage =
    QStringLiteral("ファイルをコピーできませんでした。コピーするファイル「%1」を読みこめません。");
inline const QString kRecordingFolderMessage =
    QStringLiteral("録音を保存できませんでした。保存先のフォルダ「%1」を作れないか、書きこめません。");
inline const QString kCopyQuestion = QStringLiteral("このファイルをコピーしてよろしいですか");
inline const QString kCopyQuestionTitle = QStringLiteral("ファイルコピーメッセージ");
inline const QString kCopyingHeading = QStringLiteral("【コピーしています。】");
inline const QString kSameFilmNameQuestion =
    QStringLiteral("同じ名前のビデオ「%1」がすでにあります。置きかえますか。");

// The picker folder's path of a name.
QString PickerPath(const QString& name);
// Fills `form`'s File1 with the picker folder's files of the list's patterns
// (those `keep` answers true for, where given).
void ListPickerFolder(const QString& form,
                      const std::function<bool(const QString& name)>& keep = {});

// False, after saying why, when `name` is no plain file name or holds a
// character the card cannot hold; `forCardLine` also refuses a "'". An
// accepted name is turned into the form the card gives back.
bool AcceptMediaName(QString& name, bool forCardLine);

// False, after saying which kinds the list shows, when `name` is of a kind
// the list of the picker's folder would not show: a file copied in under it
// would vanish from the list it was copied into.
bool AcceptListedKind(const QString& name);
// The message for a name of another kind; the kinds come from the list's
// patterns ("*.AVI;*.MPG" gives "AVI、MPG").
QString UnlistedKindMessage(const QString& name, const QString& patterns);

// ＯＫ of a picker: the name in `form`'s Text1 completes the pending head,
// the start code comes from its Option1 and the rubber band starts afresh.
// False, after a beep or a message, when the name is empty or refused.
bool TakePickedName(const QString& form);

// The file dialog for another folder, starting at the program's drive.
// The chosen file's Windows path, "" when cancelled.
QString PickOtherFile(const QString& title, const QStringList& filters);
// The name part of a Windows path, as the card will give it back.
QString NameOf(const QString& windowsPath);

// The question before a copy; Cancel beeps and empties `form`'s Text1.
bool ConfirmCopy(const QString& form);

// Makes the picker's folder where it is not there yet: a file opened from a
// class file, or written by another program, has no media folder of its own
// until something is put in it. False when it is neither there nor made.
bool MakePickerFolder();
// The picker's folder, without the final "\\".
QString PickerFolderPath();

// Copies a file into the picker folder under `name`, replacing a file of that
// name in one step; a file that already is that file is left alone. The
// folder is made when first needed. A film takes seconds, on a share far
// more: the copy is a wait with its sign and a bar, and what the pupil
// clicks meanwhile is not done. Empty when copied, else what the pupil is
// told: why, where that is known.
QString CopyIntoPickerFolder(const QString& fromWindowsPath, const QString& name);

}  // namespace dialogs
