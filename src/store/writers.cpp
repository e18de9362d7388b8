/*
 * Writes the current card as an N_ file into another folder. Transfer, gallery and archive share
 * one path, which notes in result.missed what could not be copied and goes on; result.flag is set
 * there only when writing the card file itself fails. The scrapbook and target writers go straight
 * to the card file and return a number.
 */
#include "store/writers.h"

#include "platform/basic.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"
#include "store/media.h"
#include "store/state.h"

namespace store {

QString NumberedFile(const QString& folder, int number, const QString& extension) {
    return folder + QStringLiteral("N_") + QString::number(number) + extension;
}

namespace {

enum class Destination { Transfer, Gallery, Archive };

// Thumbnail and media first, the card file last: whoever sees the card on
// the other side finds what it names already there.
CardCopyResult WriteCardWithMedia(Destination destination) {
    CardCopyResult result;
    // The gallery gives the card the number in TargetCardNumber; a transfer or an archive keeps
    // its own.
    const int number =
        destination == Destination::Gallery ? target.TargetCardNumber : openFile.CurrentCardNumber;

    // The source goes by the open file's number even when the copy gets another. As FilePrefix
    // ends in N, card 12 sent to the gallery as 40 is copied from N_12.BMP to N_40.BMP.
    const QString thumbnail = folders.FilePrefix + u'_' + QString::number(openFile.CurrentCardNumber) +
                              QStringLiteral(".BMP");
    if (!platform::CopyFile(thumbnail, NumberedFile(target.TargetFileFolder, number, QStringLiteral(".BMP"))))
        result.missed.append(thumbnail);

    result.missed += destination == Destination::Archive ? CopyCardMediaForArchive() : CopyCardMediaToTarget();

    if (destination == Destination::Archive) {
        // The size file goes into the work folder, not the target's. WorkFolder has no final
        // backslash, so the name brings its own.
        const QString sizeFile = folders.WorkFolder + QStringLiteral("\\FRAMESIZE.DAT");
        const QStringList sizes{
            platform::NumberLine(geometry.ScreenWidth), platform::NumberLine(geometry.ScreenHeight),
            platform::NumberLine(geometry.CardLeft),    platform::NumberLine(geometry.CardTop),
            platform::NumberLine(geometry.CardWidth),   platform::NumberLine(geometry.CardHeight),
        };
        if (platform::WriteTextFile(sizeFile, sizes) != platform::WriteResult::Ok) result.missed.append(sizeFile);
    }

    const QStringList lines = CardFileLines(number, destination == Destination::Archive);
    if (WriteTypedLines(NumberedFile(target.TargetFileFolder, number, QStringLiteral(".DAT")), lines) !=
        platform::WriteResult::Ok)
        result.flag = 1;
    return result;
}

}  // namespace

int WriteScrapbookCard() {
    // Stamped before CardFileLines is called, so the lines are built from a card that already
    // carries the new stamp.
    card.CardUpdated = platform::CardStamp();
    const int number = openFile.ScrapCardNumber;
    return WriteCardLines(NumberedFile(folders.ScrapbookFolder, number, QStringLiteral(".DAT")),
                          CardFileLines(number), folders.ScrapbookFolder);
}

int WriteTargetCard() {
    // A damaged card is turned away before the target's file is touched, with the same 1 that a
    // failed write returns.
    if (card.Damaged) return 1;
    const int number = target.TargetCardNumber;
    return WriteTypedLines(NumberedFile(target.TargetFileFolder, number, QStringLiteral(".DAT")),
                           CardFileLines(number)) == platform::WriteResult::Ok
               ? 0
               : 1;
}

CardCopyResult WriteCardForTransfer() { return WriteCardWithMedia(Destination::Transfer); }
CardCopyResult WriteCardForGallery() { return WriteCardWithMedia(Destination::Gallery); }
CardCopyResult WriteCardForArchive() { return WriteCardWithMedia(Destination::Archive); }

}  // namespace store
