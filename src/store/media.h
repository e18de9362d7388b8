#pragma once
// Copying the media files that the current card names (its own background,
// pictures, sounds, videos, game character and picture buttons) along with
// the card, from one place to another. The card file itself is the caller's.
#include <QString>
#include <QStringList>

namespace store {

// Each copier returns the media that could not be copied (a missing or
// unusable name, a missing source, a failing copy); an empty list when all
// went well. Nothing is shown: the caller decides what to tell the user.
QStringList CopyCardMediaToTarget();       // open file -> the other file (TargetFileFolder, TargetBaseFolder)
QStringList CopyCardMediaForArchive();     // open file -> the archive work folder
QStringList CopyCardMediaToScrapbook();    // open file -> scrapbook
QStringList CopyCardMediaFromScrapbook();  // scrapbook -> open file
QStringList CopyCardMediaFromTarget();     // the other file -> open file

// A file name with each voiced or semi-voiced kana written as its base kana
// followed by the half-width mark "ﾞ" or "ﾟ": how some pictures are named on
// disk when they cannot be found under the name a card gives.
QString SplitVoicedKana(const QString& name);

}  // namespace store
