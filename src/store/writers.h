#pragma once
// Writers that store the current card somewhere other than its own file: the
// scrapbook, another file of cards (post, send, transfer, gallery) and the
// archive work folder. All write the card file format of WriteCard.
#include <QString>
#include <QStringList>

namespace store {

// folder + "N_" + number + extension (".DAT", ".BMP"): a card's file in a file folder.
QString NumberedFile(const QString& folder, int number, const QString& extension);

// ScrapbookFolder + "N_" + ScrapCardNumber + ".DAT", with a renewed update
// stamp and the messages of WriteCard. Returns 0 written, 1 not.
int WriteScrapbookCard();

// TargetFileFolder + "N_" + TargetCardNumber + ".DAT", stamp kept. Shows
// nothing but the characters that could not be written as typed (see
// WriteTypedLines): returns 0 written, 1 not (also for a card that was not
// read whole, which is not written back over its file).
int WriteTargetCard();

// What a writer with its media could not do. Characters that could not be
// written as typed are told as WriteTypedLines does.
struct CardCopyResult {
    int flag = 0;         // 0 the card file was written, 1 it was not
    QStringList missed;   // thumbnail, media and size file that could not be copied or written
};

// The card with its thumbnail and media into the other file, under
// CurrentCardNumber; stamp kept.
CardCopyResult WriteCardForTransfer();
// The same under TargetCardNumber; the thumbnail of CurrentCardNumber is
// copied to that number.
CardCopyResult WriteCardForGallery();
// Into the archive work folder (TargetFileFolder), with the size file
// WorkFolder + "\FRAMESIZE.DAT"; the card file ends after the "！提示" section.
CardCopyResult WriteCardForArchive();

}  // namespace store
